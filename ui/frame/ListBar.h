// The main toolbar. Three of its buttons differ from plain ones: Open and
// Execute carry drop-down lists of the recent documents and recent command
// files, and Zoom is a drop-down box that chooses the zoom of the view.
#pragma once

#include <QToolBar>

class CCommandActions;
class QComboBox;
class QToolButton;

class CListBar : public QToolBar {
    Q_OBJECT
public:
    CListBar(const QString& title, QWidget* parent);

    // Puts the three special buttons in place of the plain ones (after the
    // buttons were loaded and after every reset); true.
    bool ReplaceSpecialButtons(CCommandActions& commands);
    // The zoom box part of it; true.
    bool InsertZoomCombo(CCommandActions& commands);

    // nullptr while the buttons are plain ones.
    QComboBox* ZoomBox() const;
    QToolButton* RecentFilesButton(int command) const;

signals:
    // A zoom item was chosen in the box (0 to 6).
    void ZoomChosen(int choice);

private:
    void ReplaceByMenuButton(CCommandActions& commands, int command, int firstRecentCommand);
};
