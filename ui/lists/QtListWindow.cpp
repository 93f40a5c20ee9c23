/*
 * Runs the list window as a local object, so ShowList returns only after it closes.
 */
#include "ui/lists/QtListWindow.h"

#include "ui/lists/ListWindow.h"

#include <QApplication>

void CQtListWindow::ShowList(CVarnexDoc& doc, int kind, const std::string& caption, const std::string& listName) {
    CDList window(doc, kind, caption, listName, QApplication::activeWindow());
    window.DoModal();
}
