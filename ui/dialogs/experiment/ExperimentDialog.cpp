/*
 * Edits an experiment's title and caption in a modal dialog and prints them on request. The
 * constructor fills the edits from the caller's strings, and DoModal writes back to those strings
 * only after OK, so they must outlive the dialog. Print takes its texts from the edits through
 * ShownTitle and ShownCaption and leaves the strings alone. The virtual ChoosePrinter and
 * PrintTexts separate the printer choice and the output from that sequence.
 */
#include "ui/dialogs/experiment/ExperimentDialog.h"

#include "platform/Prompt.h"
#include "platform/qt/QtText.h"
#include "ui/dialogs/experiment/ExperimentPrintout.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The caption is kept with CR-LF line ends; the edit shows plain lines.
QString CaptionForEdit(const std::string& caption) {
    QString text = ToDisplayText(caption);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string CaptionFromEdit(const QString& shown) {
    QString text = shown;
    // Existing CR-LF pairs are reduced to LF first, otherwise the next step would turn them into
    // CR-CR-LF. For example, "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromDisplayText(text);
}

}  // namespace

CDExperiment::CDExperiment(std::string& title, std::string& caption, QWidget* parent)
    : QDialog(parent),
      m_title(title),
      m_caption(caption),
      m_titleEdit(new QLineEdit(this)),
      m_captionEdit(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("CDExperiment"));
    setWindowTitle(QStringLiteral("Define Experiment"));
    m_titleEdit->setObjectName(QStringLiteral("Title"));
    m_captionEdit->setObjectName(QStringLiteral("Caption"));
    m_captionEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Title"), m_titleEdit);
    form->addRow(QStringLiteral("Caption"), m_captionEdit);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* print = buttons->addButton(QStringLiteral("Print"), QDialogButtonBox::ActionRole);
    print->setObjectName(QStringLiteral("Print"));
    // Push buttons in a dialog are auto-default unless told otherwise. Switching that off keeps
    // Enter from triggering Print in place of OK.
    print->setAutoDefault(false);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("OK"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("Cancel"));
    layout->addWidget(buttons);
    connect(print, &QPushButton::clicked, this, [this] { Print(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_titleEdit->setText(ToDisplayText(title));
    m_captionEdit->setPlainText(CaptionForEdit(caption));
    resize(520, 360);
}

int CDExperiment::DoModal() {
    if (exec() != QDialog::Accepted) return IDCANCEL;
    // Untouched texts keep their bytes as they were.
    if (ToDisplayText(m_title) != m_titleEdit->text()) m_title = ShownTitle();
    // Both sides are compared in the form the edit shows. A stored caption with bare LF ends thus
    // counts as unchanged and is not rewritten with CR-LF, which ShownCaption would do.
    if (CaptionForEdit(m_caption) != m_captionEdit->toPlainText()) m_caption = ShownCaption();
    return IDOK;
}

std::string CDExperiment::ShownTitle() const { return FromDisplayText(m_titleEdit->text()); }
std::string CDExperiment::ShownCaption() const { return CaptionFromEdit(m_captionEdit->toPlainText()); }

bool CDExperiment::ChoosePrinter(QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return dialog.exec() == QDialog::Accepted;
}

void CDExperiment::Print() {
    QPrinter printer(QPrinter::HighResolution);
    // Cancelling the print dialog ends only the printing; this dialog stays open with its edits as
    // they are.
    if (!ChoosePrinter(printer)) return;
    PrintTexts(printer, ShownTitle(), ShownCaption());
}

void CDExperiment::PrintTexts(QPrinter& printer, const std::string& title, const std::string& caption) {
    PrintExperiment(printer, title, caption);
}
