// The list window of a program without a display: SHOW writes the list to
// standard output instead, so that a batch job can keep it. The caption
// first, then the column headers and one line per item in the document's
// order, the cells separated by tabs; an empty line ends the list.
#pragma once

#include "app/ports/ListWindow.h"

#include <iosfwd>

class CHeadlessListWindow : public IListWindow {
public:
    // The lists go to out (standard output by default).
    CHeadlessListWindow();
    explicit CHeadlessListWindow(std::ostream& out) : m_out(out) {}
    void ShowList(CVarnexDoc& doc, int kind, const std::string& caption, const std::string& listName) override;

private:
    std::ostream& m_out;
};
