#include "ui/dialogs/PreferedSaveFileTypeDialog.h"

#include "app/application/ApplicationServices.h"
#include "platform/Prompt.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CDPreferedSaveFileType::CDPreferedSaveFileType(int current, QWidget* parent)
    : QDialog(parent), m_group(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("PreferedSaveFileType"));
    setWindowTitle(QStringLiteral("Prefered Save File Type"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select the prefered storage format"), this));
    const struct {
        const char* text;
        int id;
    } choices[] = {{"QDF (Normal)", SAVETYPE_QDF}, {"QDFZ (Zipped)", SAVETYPE_QDFZ}, {"QDFD (Deflated)", SAVETYPE_QDFD}};
    for (const auto& c : choices) {
        auto* button = new QRadioButton(QString::fromUtf8(c.text), this);
        button->setObjectName(QStringLiteral("Choice%1").arg(c.id));
        button->setChecked(c.id == current);
        m_group->addButton(button, c.id);
        layout->addWidget(button);
    }
    if (!m_group->checkedButton()) m_group->button(SAVETYPE_QDFZ)->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int CDPreferedSaveFileType::DoModal() { return exec() == QDialog::Accepted ? m_group->checkedId() : IDCANCEL; }
