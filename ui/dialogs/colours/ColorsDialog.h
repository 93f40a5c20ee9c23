// "Define Colors": the fifteen objects of the colour table in one sorted
// list, each with a screen and a print swatch. Every pick is written into
// the table at once; RunColorsCommand puts the old table back on Cancel.
#pragma once

#include <QDialog>

class QComboBox;
class CUDButton;

class CDColors : public QDialog {
    Q_OBJECT
public:
    explicit CDColors(QWidget* parent = nullptr);
    int DoModal();  // IDOK or IDCANCEL

    // Shows the swatches of the object at index (9, "Header", has no screen colour).
    void SelectObject(int index);

private:
    void PickScreen();
    void PickPrint();
    void ResetToDefault();

    QComboBox* m_objects;
    CUDButton* m_screen;
    CUDButton* m_print;
};

// The main window's Colors command: runs the dialog, puts every colour back
// after Cancel; true after OK (the caller repaints).
bool RunColorsCommand(QWidget* owner);
