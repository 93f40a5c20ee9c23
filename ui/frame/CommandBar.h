// The command bar: a toolbar docked at the bottom of the main window with the
// "Delete Command History" button and the input box, which takes the rest of
// the bar's width.
#pragma once

#include <QToolBar>

class CInputBox;
class QMainWindow;
class QRect;

class CCommandBar : public QToolBar {
    Q_OBJECT
public:
    explicit CCommandBar(QWidget* parent = nullptr);

    // Creates the bar's buttons and its input box inside the frame; the
    // delete action is the frame's command action (shared with the menu).
    bool CreateBar(QMainWindow* frame, QAction* deleteHistory);
    // Fits the input box to the bar (the frame's width, or rect's when
    // given). Always true.
    bool LayoutInputBox(const QRect* rect, QMainWindow* frame);

    CInputBox* InputBox() const { return m_inputBox; }

private:
    CInputBox* m_inputBox = nullptr;
};
