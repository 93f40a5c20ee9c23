/*
 * Builds the classic list-mode dialog from Qt's file dialog and a fixed panel of labels, a comment
 * box and two buttons. A change of the current file stores its path in m_current and calls
 * OnFileNameChange, which reads the preview and passes each text to SetText. The same method
 * serves the button that reads the file again. Two texts outlive the call: m_comment, which the
 * caller fetches after DoModal, and m_cifText, which the CAMAC viewer shows.
 */
#include "ui/files/LMFileDialogXP.h"

#include "ui/files/DCamacIni.h"
#include "ui/files/FileDialogEx.h"
#include "ui/files/FileDialogFilters.h"

#include "engine/listmode/LMFClassicPreview.h"
#include "platform/qt/QtText.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QString ControlName(int id) { return QStringLiteral("Control%1").arg(id); }

}  // namespace

CLMFileDialogXP::CLMFileDialogXP(const std::string& filter, const std::string& defaultExtension, unsigned options,
                                 QWidget* parent)
    : QFileDialog(parent) {
    setObjectName(QStringLiteral("LMFileDialogXP"));
    setOption(QFileDialog::DontUseNativeDialog);
    setSizeGripEnabled(true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode((options & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = QtNameFilters(SplitFilterText(filter));
    if (!filters.isEmpty()) setNameFilters(filters);
    if (!defaultExtension.empty()) setDefaultSuffix(ToDisplayText(defaultExtension));
    AddTemplate();
    // Must follow AddTemplate, because the controls are looked up by name and none exist before
    // it. This also starts the dialog with the CAMAC button disabled.
    ClearPreview();
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) {
        // The path is remembered so that "Get LMF Information" can read the same file again
        // without a new selection.
        m_current = FromQtPath(path);
        OnFileNameChange();
    });
}

void CLMFileDialogXP::SetTitle(const std::string& title) { setWindowTitle(ToDisplayText(title)); }

void CLMFileDialogXP::SetInitialFolder(const std::string& folder) {
    if (!folder.empty()) setDirectory(ToQtPath(folder));
}

// Returns the common base class because the ids belong to labels, buttons and a text box; null
// when no control has the id.
QWidget* CLMFileDialogXP::Control(int id) const { return findChild<QWidget*>(ControlName(id)); }

void CLMFileDialogXP::AddTemplate() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Template226"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(3);
    const auto label = [&](const char* text, int row, int column) {
        grid->addWidget(new QLabel(QString::fromLatin1(text), panel), row, column);
    };
    // The object name set here is what ties the cell to its id for SetText. The label is returned
    // so that a caller can adjust its alignment or wrapping.
    const auto field = [&](int id, int row, int column, int columnSpan = 1) {
        auto* text = new QLabel(panel);
        text->setObjectName(ControlName(id));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setMinimumWidth(110);
        grid->addWidget(text, row, column, 1, columnSpan);
        return text;
    };
    label("Start time of acquisition", 0, 0);
    field(IDC_START_TIME, 0, 1);
    label("Stop time of acquisition", 1, 0);
    field(IDC_STOP_TIME, 1, 1);
    label("List-Mode Data Format", 2, 0);
    field(IDC_DATA_FORMAT, 2, 1);
    label("Number of coordinates in the LM-file", 3, 0);
    field(IDC_COORDINATES, 3, 1);
    auto* versionLabel = new QLabel(QStringLiteral("Written with Version"), panel);
    versionLabel->setObjectName(ControlName(IDC_VERSION_LABEL));
    grid->addWidget(versionLabel, 3, 2, Qt::AlignRight);
    label("Events in LM-file", 4, 0);
    field(IDC_EVENTS, 4, 1);
    field(IDC_VERSION, 4, 2)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label("Header Length", 5, 0);
    field(IDC_HEADER_LENGTH, 5, 1);
    label("UserHeader Length", 6, 0);
    field(IDC_USER_HEADER_LENGTH, 6, 1);
    field(IDC_TIME_STAMP, 6, 2)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label("User - Header Length", 7, 0);
    field(IDC_STATED_USER_HEADER_LENGTH, 7, 1);
    label("DAq-Information", 8, 0);
    // This text may be long, so it spans columns 1 and 2, wraps, and keeps room for at least two
    // lines.
    QLabel* daq = field(IDC_DAQ_INFO, 8, 1, 2);
    daq->setWordWrap(true);
    daq->setMinimumHeight(2 * daq->fontMetrics().height());
    daq->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label("Comment Lines", 9, 0);
    auto* comment = new QPlainTextEdit(panel);
    comment->setObjectName(ControlName(IDC_COMMENT));
    comment->setReadOnly(true);
    comment->setLineWrapMode(QPlainTextEdit::NoWrap);
    comment->setMinimumHeight(5 * comment->fontMetrics().height());
    grid->addWidget(comment, 10, 0, 1, 3);

    auto* get = new QPushButton(QStringLiteral("Get LMF Information"), panel);
    get->setObjectName(ControlName(IDC_GET_LMF_INFORMATION));
    // Keeps Enter for the dialog's own default button.
    get->setAutoDefault(false);
    connect(get, &QPushButton::clicked, this, [this] { OnGetLMFInformation(); });
    grid->addWidget(get, 0, 2);
    auto* cif = new QPushButton(QStringLiteral("Get CAMAC.CIF"), panel);
    cif->setObjectName(ControlName(IDC_GET_CAMAC_CIF));
    cif->setAutoDefault(false);
    connect(cif, &QPushButton::clicked, this, [this] { OnGetCamacCif(); });
    grid->addWidget(cif, 1, 2);
    // Row 10 holds the comment box, which takes the extra height when the dialog grows; the label
    // rows stay compact.
    grid->setRowStretch(10, 1);

    // The width and height of the dialog's grid are taken before the panel is added: it gets the
    // next free column and spans the existing rows.
    if (auto* dialogGrid = qobject_cast<QGridLayout*>(layout()))
        dialogGrid->addWidget(panel, 0, dialogGrid->columnCount(), dialogGrid->rowCount(), 1);
    else if (layout())
        layout()->addWidget(panel);
}

void CLMFileDialogXP::SetText(int id, const std::string& text) {
    QWidget* control = Control(id);
    // The kind of widget decides how the text is set. For an unknown id both casts give null and
    // nothing happens.
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(ToDisplayText(text));
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) {
        QString shown = ToDisplayText(text);
        // Only the displayed copy changes: "a\r\nb" is shown as two lines, while m_comment keeps
        // the line ends as they were read.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        edit->setPlainText(shown);
    }
}

void CLMFileDialogXP::ClearPreview() {
    if (QWidget* cif = Control(IDC_GET_CAMAC_CIF)) cif->setEnabled(false);
    for (int id : {IDC_START_TIME, IDC_STOP_TIME, IDC_DATA_FORMAT, IDC_COORDINATES, IDC_EVENTS, IDC_COMMENT, IDC_VERSION,
                   IDC_TIME_STAMP, IDC_HEADER_LENGTH, IDC_USER_HEADER_LENGTH, IDC_STATED_USER_HEADER_LENGTH,
                   IDC_DAQ_INFO})
        SetText(id, {});
    // Without this GetComment would still return the comment of the file previewed before.
    m_comment.clear();
}

void CLMFileDialogXP::OnFileNameChange() {
    const LMFClassicPreview shown = ReadLMFClassicPreview(m_current);
    if (!shown.Shown) {
        ClearPreview();
        return;
    }
    // A file without CAMAC data leaves the earlier text in m_cifText; the button is disabled in
    // the next step, so a click cannot bring that text up for the wrong file.
    if (shown.CamacFile) m_cifText = shown.CifText;
    if (QWidget* cif = Control(IDC_GET_CAMAC_CIF)) cif->setEnabled(shown.CamacFile);
    SetText(IDC_START_TIME, shown.StartTime);
    SetText(IDC_STOP_TIME, shown.StopTime);
    SetText(IDC_DATA_FORMAT, shown.DataFormat);
    SetText(IDC_COORDINATES, shown.Coordinates);
    SetText(IDC_EVENTS, shown.Events);
    SetText(IDC_COMMENT, shown.Comment);
    m_comment = shown.Comment;
    SetText(IDC_TIME_STAMP, shown.TimeStamp);
    SetText(IDC_VERSION, shown.Version);
    SetText(IDC_HEADER_LENGTH, shown.HeaderLength);
    SetText(IDC_USER_HEADER_LENGTH, shown.UserHeaderLength);
    SetText(IDC_STATED_USER_HEADER_LENGTH, shown.StatedUserHeaderLength);
    SetText(IDC_DAQ_INFO, shown.DAqInformation);
}

void CLMFileDialogXP::OnGetCamacCif() {
    CDCamacIni viewer(this);
    // The viewer gets the text stored by the last CAMAC preview; the file is not read again here.
    viewer.SetText(m_cifText);
    viewer.DoModal();
}

int CLMFileDialogXP::DoModal() {
    if (exec() != QDialog::Accepted) {
        // Drops the path of an earlier run, so PathName() is empty after each Cancel.
        m_pathName.clear();
        return DIALOG_CANCEL;
    }
    m_pathName = ChosenPath(*this);
    // An accepted dialog that yields no file name counts as cancelled, so DIALOG_OK guarantees a
    // path that is not empty.
    return m_pathName.empty() ? DIALOG_CANCEL : DIALOG_OK;
}
