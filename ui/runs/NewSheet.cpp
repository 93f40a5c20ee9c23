/*
 * Asks for the settings of a new run in a sheet with two tabs and turns them into a run request.
 * The first tab chooses between list-mode file and hardware, and the sheet swaps the second tab to
 * match. Each acquisition page holds its values twice, in its controls and in Fields, and
 * UpdateData moves them either way. The order is DoModal, which fills the pages, then accept,
 * which checks the numbers and stores the choice, then FillRequest, which reads Fields only.
 */
#include "ui/runs/NewSheet.h"

#include "ui/runs/NewSheetNames.h"

#include "app/application/ApplicationServices.h"
#include "app/commands/NumberedFileCheck.h"
#include "app/ports/FileDialogs.h"
#include "platform/Prompt.h"
#include "utilities/XMLProfile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include <charconv>

namespace {

const char* const kSheetsSection = "Settings\\Sheets";
const char* const kSheetsEntry = "NewSheet0";
// Each filter is a list of pairs, the text shown and then its pattern, parted by bars and closed
// by a double bar.
const char* const kLMFFilter = "ListMode File (*lmf*) |*lmf*|Runs (*.r*)|*.r*|All Files (*.*)|*.*||";
const char* const kQCMFilter = "Varnex Command File (*.qcm) |*.qcm|All Files (*.*)|*.*||";
const char* const kTitleSingle = "Select List-Mode File";
const char* const kTitleSeries = "Select any List-Mode File of the set";
const char* const kTitleQCM = "Select any QCM File of the set";

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Digits only, as the number edits accept.
void DigitsOnly(QLineEdit* edit) {
    // The edit owns the validator and deletes it with itself. The pattern also accepts an empty
    // edit, so ReadNumber still has to check for that.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

// The number of an edit within [low, high]; the standard message and false
// when the text is no number or out of range.
template <class T>
bool ReadNumber(QLineEdit* edit, T low, T high, T& value) {
    const std::string text = edit->text().trimmed().toStdString();
    unsigned long long v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Three outcomes are told apart. "12a" and "-5" are no numbers, because the whole text must be
    // digits and an unsigned parse takes no sign. A row of 30 digits is a number that overflows,
    // so it gets the range message instead of the other one.
    const bool isNumber = !text.empty() && error != std::errc::invalid_argument && end == text.data() + text.size();
    const bool inRange = isNumber && error == std::errc() && v >= static_cast<unsigned long long>(low) &&
                         v <= static_cast<unsigned long long>(high);
    // On failure value keeps what it had, and the edit is focused with its text selected so that
    // typing replaces it.
    if (!inRange) {
        const std::string message = isNumber ? "Please enter an integer between " + std::to_string(low) + " and " +
                                                   std::to_string(high) + "."
                                             : std::string("Please enter an integer.");
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = static_cast<T>(v);
    return true;
}

std::string FolderOf(const std::string& path) {
    // "/data/run7.lmf" gives "/data"; a name without a slash gives an empty folder.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::int32_t StoredChoice() {
    CXMLProfile* profile = GetActualXMLProfile();
    // Without a profile, or when reading it throws, the choice falls back to the list-mode file,
    // so the sheet can open in either case.
    if (!profile) return IDC_NEW_READ_LMF;
    try {
        return profile->GetXMLProfileInt(kSheetsSection, kSheetsEntry, IDC_NEW_READ_LMF);
    } catch (const CComError&) {
        return IDC_NEW_READ_LMF;
    }
}

}  // namespace

// ---- the acquisition pages ----------------------------------------------------------

CDNewSheetAcquisitionPage::CDNewSheetAcquisitionPage(bool hardware, const QString& caption, QWidget* parent)
    : QWidget(parent), m_hardware(hardware) {
    // One constructor builds both acquisition pages, and hardware picks the labels and the edits
    // that differ. The window title doubles as the caption of the tab when the sheet adds the
    // page.
    setWindowTitle(caption);
    auto* grid = new QGridLayout(this);

    m_analysis = new QRadioButton(QStringLiteral("Using the Analysis"), this);
    m_analysis->setObjectName(QStringLiteral("UsingTheAnalysis"));
    m_noAnalysis = new QRadioButton(QStringLiteral("Not using the Analysis"), this);
    m_noAnalysis->setObjectName(QStringLiteral("NotUsingTheAnalysis"));
    m_multiFile = new QCheckBox(hardware ? QStringLiteral("Multi File Mode (*.nnnnn.*) and Restart Acquisition")
                                         : QStringLiteral("New File (*nnnnn.*) and Restart Acquisition"),
                                this);
    m_multiFile->setObjectName(QStringLiteral("MultiFile"));
    auto* top = new QHBoxLayout;
    top->addWidget(m_analysis);
    top->addWidget(m_noAnalysis);
    top->addSpacing(12);
    top->addWidget(m_multiFile);
    top->addStretch();
    grid->addLayout(top, 0, 0, 1, 4);

    auto* counts = new QGridLayout;
    int row = 0;
    // Adds one labelled edit in the next row of the counts grid. The edit is handed back through
    // the reference, and the label only where the caller passes a place for it, as is done for the
    // two numbers that are shown and hidden.
    auto addNumber = [&](const QString& label, const char* name, QLineEdit*& edit, QLabel** labelOut) {
        auto* l = new QLabel(label, this);
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        // Wide enough for the 19 digits of the largest signed 64-bit number, plus a small margin.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("9223372036854775807")) + 16);
        l->setBuddy(edit);
        counts->addWidget(l, row, 0);
        counts->addWidget(edit, row, 1);
        ++row;
        if (labelOut) *labelOut = l;
    };
    addNumber(hardware ? QStringLiteral("Number of Events\nto Acquire") : QStringLiteral("Number of Events to read"),
              "EventCount", m_eventCount, nullptr);
    // Only the file page gets an edit for the first event, which is why UpdateData tests
    // m_firstEvent before using it.
    if (hardware)
        DigitsOnly(m_eventCount);
    else
        addNumber(QStringLiteral("Start with Event"), "FirstEvent", m_firstEvent, nullptr);
    addNumber(QStringLiteral("Start with Number"), "StartNumber", m_startNumber, &m_startLabel);
    addNumber(QStringLiteral("End with Number"), "EndNumber", m_endNumber, &m_endLabel);
    DigitsOnly(m_startNumber);
    DigitsOnly(m_endNumber);
    m_autoClear = new QCheckBox(QStringLiteral("Auto-Clear between Files"), this);
    m_autoClear->setObjectName(QStringLiteral("AutoClear"));
    m_autoSave = new QCheckBox(QStringLiteral("Auto-Save between Files"), this);
    m_autoSave->setObjectName(QStringLiteral("AutoSave"));
    counts->addWidget(m_autoClear, row++, 1);
    counts->addWidget(m_autoSave, row++, 1);
    counts->setRowStretch(row, 1);
    grid->addLayout(counts, 1, 2, 1, 2);

    auto* commentLabel = new QLabel(QStringLiteral("Comment Lines"), this);
    m_comment = new QPlainTextEdit(this);
    m_comment->setObjectName(QStringLiteral("Comment"));
    // On the file page the comment cannot be typed; it arrives with the file chosen in
    // OnBrowseFile.
    m_comment->setReadOnly(!hardware);
    commentLabel->setBuddy(m_comment);
    grid->addWidget(commentLabel, 1, 0, Qt::AlignTop);
    grid->addWidget(m_comment, 1, 1);

    m_commandFileLabel = new QLabel(QStringLiteral("Enter QCM-Basename"), this);
    m_commandFile = new QLineEdit(this);
    m_commandFile->setObjectName(QStringLiteral("CommandFileBase"));
    m_commandFileBrowse = new QPushButton(QStringLiteral("Browse..."), this);
    m_commandFileBrowse->setObjectName(QStringLiteral("BrowseCommandFile"));
    grid->addWidget(m_commandFileLabel, 2, 0);
    grid->addWidget(m_commandFile, 2, 1, 1, 2);
    grid->addWidget(m_commandFileBrowse, 2, 3);

    m_fileLabel = new QLabel(QStringLiteral("Enter LM-Filename"), this);
    m_fileLabel->setObjectName(QStringLiteral("LabelLMFilename"));
    m_baseLabel = new QLabel(QStringLiteral("Enter LMF-Basename"), this);
    m_baseLabel->setObjectName(QStringLiteral("LabelLMFBasename"));
    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName(QStringLiteral("FileName"));
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(QStringLiteral("BrowseFile"));
    auto* labels = new QVBoxLayout;
    labels->addWidget(m_fileLabel);
    labels->addWidget(m_baseLabel);
    grid->addLayout(labels, 3, 0);
    grid->addWidget(m_fileName, 3, 1, 1, 2);
    grid->addWidget(browse, 3, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    // Qt sends clicked for the user's clicks but not for setChecked, so filling the controls from
    // Fields does not run these handlers. The ones that flip a field rely on this: a second flip
    // would leave the field opposite to its check box.
    connect(m_analysis, &QRadioButton::clicked, this, [this] { Fields.UseAnalysis = 1; });
    connect(m_noAnalysis, &QRadioButton::clicked, this, [this] { Fields.UseAnalysis = 0; });
    connect(m_multiFile, &QCheckBox::clicked, this, [this] { OnMultiFile(); });
    connect(m_autoClear, &QCheckBox::clicked, this, [this] { Fields.AutoClear = !Fields.AutoClear; });
    connect(m_autoSave, &QCheckBox::clicked, this, [this] { Fields.AutoSave = !Fields.AutoSave; });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowseFile(); });
    connect(m_commandFileBrowse, &QPushButton::clicked, this, [this] { OnBrowseCommandFile(); });
    // The page keeps its layout when the multi-file controls come and go.
    for (QWidget* w : std::initializer_list<QWidget*>{m_startNumber, m_endNumber, m_startLabel, m_endLabel, m_autoClear,
                                                      m_autoSave, m_commandFile, m_commandFileLabel,
                                                      m_commandFileBrowse}) {
        // A hidden widget normally gives up its space in the layout; with this policy the space
        // stays reserved. The two file name labels are not in the list, because one of them is
        // shown whenever the other is hidden.
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    ShowMultiFileControls(false);
}

void CDNewSheetAcquisitionPage::OnInitPage() {
    // Runs each time the sheet puts the page in. The kept Fields go into the controls first, then
    // the analysis is switched on and the multi-file mode off, whatever they were before. File
    // name, comment, counts and numbers are kept.
    UpdateData(false);
    m_analysis->setChecked(true);
    Fields.UseAnalysis = 1;
    Fields.MultiFile = 0;
    m_multiFile->setChecked(false);
    ShowMultiFileControls(false);
}

// With save false, Fields are written into the controls, which cannot fail. With save true, the
// controls are read into Fields, and false means that a number was refused and the user has
// already been told.
bool CDNewSheetAcquisitionPage::UpdateData(bool save) {
    NewSheetFields& f = Fields;
    if (!save) {
        m_analysis->setChecked(f.UseAnalysis == 1);
        m_noAnalysis->setChecked(f.UseAnalysis == 0);
        m_comment->setPlainText(FromUtf8(f.Comment));
        m_fileName->setText(FromUtf8(f.FileName));
        m_commandFile->setText(FromUtf8(f.CommandFileBase));
        m_eventCount->setText(QString::number(f.EventCount));
        if (m_firstEvent) m_firstEvent->setText(QString::number(f.FirstEvent));
        m_endNumber->setText(QString::number(f.EndNumber));
        m_startNumber->setText(QString::number(f.StartNumber));
        m_multiFile->setChecked(f.MultiFile != 0);
        m_autoClear->setChecked(f.AutoClear != 0);
        m_autoSave->setChecked(f.AutoSave != 0);
        return true;
    }
    f.UseAnalysis = m_analysis->isChecked() ? 1 : 0;
    f.Comment = m_comment->toPlainText().toStdString();
    f.FileName = m_fileName->text().toStdString();
    f.CommandFileBase = m_commandFile->text().toStdString();
    // The numbers are read in turn and the first bad one ends the reading: the texts above are
    // stored by then, while that number and the later ones keep their old values. A hardware run
    // needs at least one event, whereas the file page also accepts 0.
    if (!ReadNumber<std::uint64_t>(m_eventCount, m_hardware ? 1 : 0, kNewSheetMaxEvents, f.EventCount)) return false;
    if (m_firstEvent && !ReadNumber<std::uint64_t>(m_firstEvent, 0, kNewSheetMaxEvents, f.FirstEvent)) return false;
    if (!ReadNumber<std::int32_t>(m_endNumber, 0, 2147483647, f.EndNumber)) return false;
    if (!ReadNumber<std::int32_t>(m_startNumber, 0, 2147483647, f.StartNumber)) return false;
    f.MultiFile = m_multiFile->isChecked() ? 1 : 0;
    f.AutoClear = m_autoClear->isChecked() ? 1 : 0;
    f.AutoSave = m_autoSave->isChecked() ? 1 : 0;
    return true;
}

void CDNewSheetAcquisitionPage::OnMultiFile() {
    // The field leads and the box follows: the field is flipped, then the check mark and the
    // visible controls are set from it.
    Fields.MultiFile = !Fields.MultiFile;
    m_multiFile->setChecked(Fields.MultiFile != 0);
    ShowMultiFileControls(Fields.MultiFile != 0);
}

void CDNewSheetAcquisitionPage::ShowMultiFileControls(bool shown) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_startNumber, m_endNumber, m_startLabel, m_endLabel, m_autoClear,
                                                      m_autoSave, m_commandFile, m_commandFileLabel,
                                                      m_commandFileBrowse, m_baseLabel})
        w->setVisible(shown);
    // Exactly one of the two labels beside the file name is visible, the file name label for a
    // single file and the base name label for a series.
    m_fileLabel->setVisible(!shown);
}

// Only the edit changes here; Fields.FileName follows at the next UpdateData(true).
void CDNewSheetAcquisitionPage::SetFileName(const std::string& name) { m_fileName->setText(FromUtf8(name)); }

void CDNewSheetAcquisitionPage::SetCommandFileBase(const std::string& name) {
    m_commandFile->setText(FromUtf8(name));
}

CDNewSheetFileread::CDNewSheetFileread(QWidget* parent)
    : CDNewSheetAcquisitionPage(false, QStringLiteral("Read from ListMode File"), parent) {
    setObjectName(QStringLiteral("CDNewSheetFileread"));
}

void CDNewSheetFileread::OnBrowseFile() {
    ListModeFileDialogRequest request;
    request.DefaultExtension = "lmf";
    request.Title = Fields.MultiFile ? kTitleSeries : kTitleSingle;
    request.Filter = kLMFFilter;
    request.StartFolder = GetApplicationServices().ChangeToDefaultPath(DEFAULT_PATH_LISTMODE);
    request.FileMustExist = false;
    // Asks again until the dialog is left without OK or the overwrite check lets the name pass.
    // The request lives outside the loop, so the next round starts from what this one left in it.
    for (;;) {
        if (GetFileDialogs().DoModalListMode(request) != DIALOG_OK) return;
        Fields.Comment = request.Comment;
        // The comment must be in the control before UpdateData(true) below, which reads the
        // control back into Fields and would otherwise restore the old text.
        m_comment->setPlainText(FromUtf8(request.Comment));
        SetFileName(Fields.MultiFile ? SeriesBaseName(request.PathName, "lmf") : SingleFileName(request.PathName, "lmf"));
        // The overwrite check works on Fields, so the new name and the typed start and end numbers
        // have to be read in first.
        UpdateData(true);
        if (CNumberedFileCheck::ConfirmOverwrite(Fields.FileName, "lmf", Fields.MultiFile != 0, Fields.StartNumber,
                                                 Fields.EndNumber, false))
            return;
        // After a refusal the dialog opens again in the folder of the file just chosen, not in the
        // default one.
        request.StartFolder = FolderOf(request.PathName);
    }
}

void CDNewSheetFileread::OnBrowseCommandFile() {
    ListModeFileDialogRequest request;
    request.DefaultExtension = "qcm";
    request.Title = kTitleQCM;
    request.Filter = kQCMFilter;
    request.StartFolder = GetApplicationServices().ChangeToDefaultPath(DEFAULT_PATH_COMMANDFILE);
    request.FileMustExist = false;
    // The same loop as for the list-mode file, except that the comment is left alone and the start
    // folder is not moved on after a refusal.
    for (;;) {
        if (GetFileDialogs().DoModalListMode(request) != DIALOG_OK) return;
        SetCommandFileBase(Fields.MultiFile ? SeriesBaseName(request.PathName, "qcm")
                                            : SingleFileName(request.PathName, "qcm"));
        UpdateData(true);
        if (CNumberedFileCheck::ConfirmOverwrite(Fields.CommandFileBase, "qcm", Fields.MultiFile != 0,
                                                 Fields.StartNumber, Fields.EndNumber, false))
            return;
    }
}

CDNewSheetHardware::CDNewSheetHardware(QWidget* parent)
    : CDNewSheetAcquisitionPage(true, QStringLiteral("Read from Hardware"), parent) {
    setObjectName(QStringLiteral("CDNewSheetHardware"));
}

void CDNewSheetHardware::OnBrowseFile() {
    const std::string folder = GetApplicationServices().ChangeToDefaultPath(DEFAULT_PATH_LISTMODE);
    // A save dialog, set up afresh for each round with the same folder. The name goes into the
    // edit, UpdateData brings it into Fields, and the check then decides whether to ask again.
    for (;;) {
        FileDialogRequest request;
        request.Open = false;
        request.Flags = OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT;
        request.Filter = kLMFFilter;
        request.DefaultExtension = "lmf";
        request.Title = Fields.MultiFile ? kTitleSeries : kTitleSingle;
        request.InitialFolder = folder;
        if (GetFileDialogs().DoModal(request) != DIALOG_OK) return;
        SetFileName(Fields.MultiFile ? SeriesBaseName(request.PathName, "lmf") : SingleFileName(request.PathName, "lmf"));
        UpdateData(true);
        bool agreed = false;
        if (CNumberedFileCheck::ConfirmOverwrite(Fields.FileName, "lmf", Fields.MultiFile != 0, Fields.StartNumber,
                                                 Fields.EndNumber, true, agreed)) {
            // The agreement is stored with the name, mode and numbers it was given for, so that a
            // later edit makes it void. When the check passes without the user having agreed to
            // anything, an older agreement is wiped.
            m_confirmed = agreed ? Confirmed{Fields.FileName, Fields.MultiFile, Fields.StartNumber, Fields.EndNumber}
                                 : Confirmed{};
            return;
        }
        // The refused name is removed from both Fields and the edit, so cancelling the next round
        // leaves an empty name and not the refused one.
        m_confirmed = Confirmed{};
        Fields.FileName.clear();
        SetFileName(std::string());
    }
}

void CDNewSheetHardware::OnBrowseCommandFile() {
    FileDialogRequest request;
    request.Open = false;
    // The dialog itself asks before an existing file is taken, so there is no loop with a separate
    // check here. Fields receives the name only at the next UpdateData(true), at the latest when
    // the sheet is accepted.
    request.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXTENSIONDIFFERENT;
    request.Filter = kQCMFilter;
    request.DefaultExtension = "qcm";
    request.Title = kTitleQCM;
    request.InitialFolder = GetApplicationServices().ChangeToDefaultPath(DEFAULT_PATH_COMMANDFILE);
    if (GetFileDialogs().DoModal(request) != DIALOG_OK) return;
    SetCommandFileBase(Fields.MultiFile ? SeriesBaseName(request.PathName, "qcm")
                                        : SingleFileName(request.PathName, "qcm"));
}

bool CDNewSheetHardware::OverwriteConfirmed() const {
    // An empty name means that nothing was agreed. Numbers count only for a series: an agreement
    // for numbers 1 to 5 no longer holds once the end is changed to 9, but for a single file the
    // same change has no effect.
    return !m_confirmed.Name.empty() && m_confirmed.Name == Fields.FileName &&
           m_confirmed.MultiFile == Fields.MultiFile &&
           (!Fields.MultiFile ||
            (m_confirmed.StartNumber == Fields.StartNumber && m_confirmed.EndNumber == Fields.EndNumber));
}

// ---- the type page ---------------------------------------------------------------------

CDNewSheetType::CDNewSheetType(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CDNewSheetType"));
    setWindowTitle(QStringLiteral("Select New-Function Type"));
    auto* layout = new QVBoxLayout(this);
    m_file = new QRadioButton(QStringLiteral("Read from ListMode File"), this);
    m_file->setObjectName(QStringLiteral("Control%1").arg(IDC_NEW_READ_LMF));
    m_hardwareButton = new QRadioButton(QStringLiteral("Read from Hardware"), this);
    m_hardwareButton->setObjectName(QStringLiteral("Control%1").arg(IDC_NEW_READ_HARDWARE));
    layout->addWidget(m_file);
    layout->addWidget(m_hardwareButton);
    layout->addStretch();
    // These run on the user's click only, so the setChecked calls in OnInitPage do not switch
    // pages a second time.
    connect(m_file, &QRadioButton::clicked, this, [this] { OnReadFile(); });
    connect(m_hardwareButton, &QRadioButton::clicked, this, [this] { OnReadHardware(); });
}

void CDNewSheetType::OnInitPage() {
    const std::int32_t value = StoredChoice();
    // A stored value that is neither leaves both buttons unchecked.
    m_file->setAutoExclusive(false);
    // An exclusive radio button refuses to be unchecked directly, so the rule is lifted while both
    // are set and put back afterwards.
    m_hardwareButton->setAutoExclusive(false);
    m_file->setChecked(value == IDC_NEW_READ_LMF);
    m_hardwareButton->setChecked(value == IDC_NEW_READ_HARDWARE);
    m_file->setAutoExclusive(true);
    m_hardwareButton->setAutoExclusive(true);
    // Any stored value other than the list-mode one selects the hardware page, even one that
    // leaves both buttons unchecked.
    HardwareSelected = value == IDC_NEW_READ_LMF ? 0 : 1;
    if (Sheet)
        Sheet->SetAcquisitionPage(HardwareSelected ? static_cast<CDNewSheetAcquisitionPage*>(&Sheet->HardwarePage)
                                                   : &Sheet->FilereadPage);
}

void CDNewSheetType::OnReadFile() {
    // A click on the choice already in force changes nothing, so the page keeps its state.
    if (HardwareSelected == 0) return;
    HardwareSelected = 0;
    if (Sheet) Sheet->SetAcquisitionPage(&Sheet->FilereadPage);
}

void CDNewSheetType::OnReadHardware() {
    if (HardwareSelected == 1) return;
    HardwareSelected = 1;
    if (Sheet) Sheet->SetAcquisitionPage(&Sheet->HardwarePage);
}

// Called from accept once the numbers have passed, so a cancelled sheet leaves the stored choice
// as it was.
void CDNewSheetType::OnWizardOK() {
    CXMLProfile* profile = GetActualXMLProfile();
    if (!profile) return;
    try {
        profile->SetXMLProfileInt(kSheetsSection, kSheetsEntry,
                                  HardwareSelected ? IDC_NEW_READ_HARDWARE : IDC_NEW_READ_LMF);
    } catch (const CComError&) {
        // A profile that cannot be written keeps the old choice; the run goes on.
    }
}

// ---- the sheet ---------------------------------------------------------------------------

CDNewSheet::CDNewSheet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CDNewSheet"));
    setWindowTitle(QStringLiteral("New"));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("Pages"));
    layout->addWidget(m_tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDNewSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDNewSheet::reject);
    // OnInitPage needs this pointer to put in the second tab. It runs from DoModal, when the sheet
    // is fully built.
    TypePage.Sheet = this;
    m_tabs->addTab(&TypePage, TypePage.windowTitle());
    FilereadPage.hide();
    HardwarePage.hide();
    resize(900, 440);
}

int CDNewSheet::DoModal() {
    // Restores the stored choice and thereby adds the matching acquisition tab, so it must come
    // before exec. The sheet then opens on the type tab.
    TypePage.OnInitPage();
    m_tabs->setCurrentIndex(0);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDNewSheet::SetAcquisitionPage(CDNewSheetAcquisitionPage* page) {
    // Keeps a repeated call for the same page from resetting it through OnInitPage.
    if (m_acquisition == page) return;
    if (m_acquisition) {
        // The fields survive the page's removal with what was typed.
        m_acquisition->UpdateData(true);
        // Removing a tab does not delete its page. The page is then detached from the tab widget
        // and hidden, and waits with its Fields until it is chosen again.
        m_tabs->removeTab(m_tabs->indexOf(m_acquisition));
        m_acquisition->setParent(nullptr);
        m_acquisition->hide();
    }
    m_acquisition = page;
    if (page) {
        // The controls are filled before the tab appears. A page that comes back shows its earlier
        // texts and numbers, but starts again with the analysis on and in single file mode.
        page->OnInitPage();
        m_tabs->addTab(page, page->windowTitle());
    }
}

void CDNewSheet::accept() {
    // A refused number keeps the sheet open and brings its page to the front, even if OK was
    // pressed on the type tab. Nothing is stored in the profile in that case.
    if (m_acquisition && !m_acquisition->UpdateData(true)) {
        m_tabs->setCurrentWidget(m_acquisition);
        return;
    }
    TypePage.OnWizardOK();
    QDialog::accept();
}

void CDNewSheet::FillRequest(NewRunRequest& request) const {
    const bool hardware = TypePage.HardwareSelected != 0;
    // Fields of the chosen page are read, not its controls, so this gives the accepted values only
    // after accept has run UpdateData.
    const NewSheetFields& f = hardware ? HardwarePage.Fields : FilereadPage.Fields;
    request.Hardware = hardware;
    request.FileName = f.FileName;
    request.Analysis = f.UseAnalysis != 0;
    request.MultiFile = f.MultiFile != 0;
    // FlagA carries the auto-clear setting and FlagB the auto-save setting.
    request.FlagA = f.AutoClear != 0;
    request.FlagB = f.AutoSave != 0;
    request.CommandFileBase = f.CommandFileBase;
    // For a single file these three members are not written and keep what the caller had in them.
    if (request.MultiFile) {
        request.FirstNumber = f.StartNumber;
        request.LastNumber = f.EndNumber;
        request.LMFBase = f.FileName;
    }
    request.EventCount = f.EventCount;
    // The hardware page has no edit for the first event, so 0 is passed.
    request.StartEvent = hardware ? 0 : f.FirstEvent;
    request.Comment = f.Comment;
    request.OverwriteConfirmed = hardware && HardwarePage.OverwriteConfirmed();
}
