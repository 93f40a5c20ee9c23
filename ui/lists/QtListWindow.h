// The Qt form of the list window that SHOW opens (app/ports/ListWindow.h).
#pragma once

#include "app/ports/ListWindow.h"

class CQtListWindow : public IListWindow {
public:
    void ShowList(CVarnexDoc& doc, int kind, const std::string& caption, const std::string& listName) override;
};
