/*
 * Shows a check box for each entry of VarnexFileTypes() and passes the checked ones to
 * CFileTypeRegistration when OK is pressed. Boxes and types are matched by index alone, so m_boxes
 * must keep the order of that list. The registration object is held by reference and has to
 * outlive the dialog.
 */
#include "ui/dialogs/filetypes/FileTypeRegisterDialog.h"

#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "ui/dialogs/forms/FieldDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

CDFileTypeRegister::CDFileTypeRegister(CFileTypeRegistration& registration, QWidget* parent)
    : QDialog(parent), m_registration(registration) {
    setObjectName(QStringLiteral("CDFileTypeRegister"));
    setWindowTitle(QStringLiteral("Reroute File Types"));
    auto* layout = new QVBoxLayout(this);
    for (const VarnexFileType& type : VarnexFileTypes()) {
        auto* box = new QCheckBox(QString::fromLatin1(type.CheckBox), this);
        box->setObjectName(QStringLiteral("Type%1").arg(ControlName(QString::fromLatin1(type.Extension))));
        box->setChecked(m_registration.PointsToProgram(type));
        m_boxes.push_back(box);
        layout->addWidget(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    // Connected to the override, so the registration runs before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CDFileTypeRegister::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int CDFileTypeRegister::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CDFileTypeRegister::accept() {
    std::vector<const VarnexFileType*> chosen;
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i]->isChecked()) chosen.push_back(&VarnexFileTypes()[i]);
    // The pointers in chosen refer to elements of the static type list, so they stay valid
    // throughout the call.
    const CFileTypeRegistration::Result result = m_registration.Register(chosen);
    if (!result.NotRegistered.empty()) {
        // A failed write gets the reinstall message, other failures the milder heading; either way
        // the affected types follow, one per line.
        std::string text = result.WriteFailed ? std::string(kReinstallMessage) + "\n\n"
                                              : std::string("These file types are not known to the desktop yet:\n\n");
        for (const std::string& line : result.NotRegistered) text += line + "\n";
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
    // The dialog closes with OK even after a reported failure, so IDOK from DoModal does not mean
    // that every type was registered.
    QDialog::accept();
}

int RunFileTypeRegisterDialog(QWidget* owner) {
    CFileTypeRegistration registration(CFileTypeRegistration::UserDataFolder(), ProgramFolder() + "VarnexPC");
    CDFileTypeRegister dialog(registration, owner);
    return dialog.DoModal();
}
