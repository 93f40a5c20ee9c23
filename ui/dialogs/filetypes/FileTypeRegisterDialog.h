// "Reroute File Types": one box per file type of the program, checked where
// the type already opens with VarnexPC; OK makes VarnexPC the default of the
// checked types and says which could not be registered. Unchecked boxes
// change nothing.
#pragma once

#include "ui/dialogs/filetypes/FileTypeRegistration.h"

#include <QDialog>

#include <vector>

class QCheckBox;

class CDFileTypeRegister : public QDialog {
    Q_OBJECT
public:
    explicit CDFileTypeRegister(CFileTypeRegistration& registration, QWidget* parent = nullptr);
    int DoModal();  // IDOK or IDCANCEL

protected:
    void accept() override;

private:
    CFileTypeRegistration& m_registration;
    std::vector<QCheckBox*> m_boxes;
};

// The message of a failed write.
inline constexpr const char* kReinstallMessage = "For this function it is\nnecessary to reinstall\nthe VarnexPC program.";

// The Reroute command: the dialog over the user's data folder and this program.
int RunFileTypeRegisterDialog(QWidget* owner);
