// "Customize": which bars the main window shows, and a reset of a toolbar to
// the buttons its resource lists.
#pragma once

#include <QDialog>

class CMainFrame;
class QListWidget;

class CCustomizeDialog : public QDialog {
    Q_OBJECT
public:
    explicit CCustomizeDialog(CMainFrame* frame);

    QListWidget* Bars() const { return m_bars; }
    // Resets the toolbar of the selected row.
    void ResetSelected();

private:
    CMainFrame* m_frame;
    QListWidget* m_bars;
};
