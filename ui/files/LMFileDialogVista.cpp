/*
 * Extends Qt's own file dialog with a preview of the selected list-mode file. Show resolves the
 * start folder through a library loaded for that purpose, applies filters and title, adds the
 * controls and runs the dialog. While it is open, each change of the current file goes through
 * UpdatePreview, which reads the header and either fills or empties the labels. The controls are
 * not kept in members: they are found again by object names made from their numeric ids, so ids,
 * table and names must agree.
 */
#include "ui/files/LMFileDialogVista.h"

#include "ui/files/DCamacIni.h"
#include "ui/files/FileDialogEx.h"
#include "ui/files/FileDialogFilters.h"

#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/qt/QtText.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct PreviewGroup {
    int id;
    const char* label;
};

// The groups of the preview, each holding the text control id + 1.
constexpr PreviewGroup kPreviewGroups[] = {
    {1000, "Start time of acquisition"},
    {1002, "Stop time of acquisition"},
    {1004, "List-Mode Data Format"},
    {1006, "Number of Coordinates in LM-file"},
    {1008, "Events in LM-file"},
    {1010, "Header Length"},
    {1012, "UserHeader Length"},
    {1014, "UserHeader Length (from User Header)"},
    {1016, "DAq-Information"},
    {1018, "Written with Version"},
    {1020, "Time-Stamp Information"},
};

// Both the creation of a control and its later lookup use this name, for example "Control1001" for
// id 1001.
QString ControlName(int id) { return QStringLiteral("Control%1").arg(id); }

// A process can load only libraries of its own bitness, hence two file names.
const char* ItemgateFileName() { return IsProcess64() ? "Itemgate_x64.dll" : "Itemgate.dll"; }

}  // namespace

CLMFileDialogVista::CLMFileDialogVista(QWidget* ownerWindow) : QFileDialog(ownerWindow) {
    setObjectName(QStringLiteral("LMFileDialogVista"));
    // The preview needs Qt's widget-based dialog: a native one has no Qt layout or button box to
    // add controls to.
    setOption(QFileDialog::DontUseNativeDialog);
    setSizeGripEnabled(true);
    setAcceptMode(QFileDialog::AcceptOpen);
    // Names of files that do not exist yet are accepted.
    setFileMode(QFileDialog::AnyFile);
    connect(this, &QFileDialog::currentChanged, this,
            [this](const QString& path) { UpdatePreview(FromQtPath(path)); });
}

// Frees the library if a caller of the public BindItemgate left it bound.
CLMFileDialogVista::~CLMFileDialogVista() { UnbindItemgate(); }

QLabel* CLMFileDialogVista::Text(int id) const { return findChild<QLabel*>(ControlName(id)); }

QPushButton* CLMFileDialogVista::Button(int id) const { return findChild<QPushButton*>(ControlName(id)); }

bool CLMFileDialogVista::BindItemgate() {
    // A second call first gives back the library already held; otherwise its handle would be
    // overwritten and its load never balanced by a FreeLibrary.
    if (m_itemgate && !UnbindItemgate()) {
        AfxMessageBox(IsProcess64() ? "Itemgate_x64.dll module\nis still in use.\nCannot unbind Itemgate.dll"
                                    : "Itemgate.dll module\nis still in use.\nCannot unbind Itemgate.dll",
                      MB_OK | MB_ICONERROR);
        return false;
    }
    m_itemgate = LoadLibrary(ProgramFolder() + ItemgateFileName());
    if (!m_itemgate) {
        AfxMessageBox(IsProcess64() ? "No Itemgate_x64.dll found" : "No Itemgate.dll found", MB_OK | MB_ICONERROR);
        return false;
    }
    // The address comes back untyped, so the declared type of m_createItem must match the
    // library's routine exactly; nothing checks this at run time.
    m_createItem = reinterpret_cast<decltype(m_createItem)>(GetProcAddress(m_itemgate, "callSHCreateItemFromParsingName"));
    if (!m_createItem) {
        AfxMessageBox("Could not find\n   callSHCreateItemFromParsingName\nroutine in Itemgate.dll", MB_OK | MB_ICONERROR);
        // The library stays loaded here with m_createItem null; SetStartFolderItem then does
        // nothing, and the next UnbindItemgate frees it.
        return false;
    }
    return true;
}

bool CLMFileDialogVista::UnbindItemgate() {
    if (!m_itemgate) return true;
    // On failure both pointers are kept, so the call can be repeated. On success both are cleared
    // together, since the routine's address is invalid once the library is gone.
    if (!FreeLibrary(m_itemgate)) return false;
    m_itemgate = nullptr;
    m_createItem = nullptr;
    return true;
}

void CLMFileDialogVista::SetStartFolderItem() {
    // Only a bound library is called; without it the dialog opens in the
    // folder it chooses itself.
    if (!m_createItem) return;
    const std::wstring folder = WidePath(m_startFolder);
    void* out = nullptr;
    // A negative HRESULT means failure. The output pointer is checked as well before it is used as
    // an item.
    if (m_createItem(folder.c_str(), nullptr, IID_IShellItem, &out) < 0 || !out) return;
    auto* item = static_cast<IShellItem*>(out);
    std::wstring path;
    if (item->GetDisplayName(SIGDN_FILESYSPATH, path) >= 0) setDirectory(ToQtPath(NarrowPath(path)));
    // Gives back the reference received from the create call; the path has already been copied
    // into a local string.
    item->Release();
}

void CLMFileDialogVista::AddCustomControls() {
    // Show can run more than once on the same dialog; a second pass must not add a second panel
    // with the same object names.
    if (m_controlsAdded) return;
    m_controlsAdded = true;
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Preview"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The table's order is the order from top to bottom. The entry 1000 makes the box
    // "Control1000" and inside it the label "Control1001", which Text(IDC_START_TIME) finds.
    for (const PreviewGroup& g : kPreviewGroups) {
        auto* group = new QGroupBox(QString::fromLatin1(g.label), panel);
        group->setObjectName(ControlName(g.id));
        auto* inner = new QVBoxLayout(group);
        inner->setContentsMargins(6, 2, 6, 2);
        auto* text = new QLabel(group);
        text->setObjectName(ControlName(g.id + 1));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setMinimumWidth(200);
        inner->addWidget(text);
        column->addWidget(group);
    }
    auto* additional = new QGroupBox(QStringLiteral("Additional Information"), panel);
    additional->setObjectName(ControlName(IDC_ADDITIONAL_GROUP));
    auto* buttons = new QHBoxLayout(additional);
    for (const auto& [id, label] : {std::pair{IDC_SHOW_COMMENT, "Show LMF Comment"}, std::pair{IDC_SHOW_CIF, "Show CAMAC CIF"}}) {
        auto* button = new QPushButton(QString::fromLatin1(label), additional);
        button->setObjectName(ControlName(id));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // press this one instead of Open.
        button->setAutoDefault(false);
        // The init-capture gives each button its own copy of id; C++17 does not let a structured
        // binding be captured by name.
        connect(button, &QPushButton::clicked, this, [this, id = id] { OnButtonClicked(id); });
        buttons->addWidget(button);
    }
    column->addWidget(additional);
    column->addStretch(1);
    // The panel goes into a new column to the right of the existing ones and spans all rows
    // present at this moment.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);
    else if (layout())
        layout()->addWidget(panel);

    // Beside the dialog's own buttons.
    auto* update = new QPushButton(QStringLiteral("Update LMF Information"), this);
    update->setObjectName(ControlName(IDC_UPDATE));
    update->setAutoDefault(false);
    QFont bold = update->font();
    bold.setBold(true);
    update->setFont(bold);
    connect(update, &QPushButton::clicked, this, [this] { OnButtonClicked(IDC_UPDATE); });
    // The lookup relies on the object name Qt gives the box inside its file dialog. A button with
    // ActionRole neither accepts nor rejects, so the dialog stays open when it is clicked; without
    // the box the button goes below the preview.
    if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
        box->addButton(update, QDialogButtonBox::ActionRole);
    else
        column->addWidget(update);
}

int CLMFileDialogVista::Show() {
    BindItemgate();
    SetStartFolderItem();
    const QStringList filters = QtNameFilters(m_filters);
    // With no usable filter the call is left out and Qt's default filter stays.
    if (!filters.isEmpty()) setNameFilters(filters);
    setWindowTitle(ToDisplayText(m_title));
    UnbindItemgate();
    AddCustomControls();
    if (exec() == QDialog::Accepted) {
        m_pathName = ChosenPath(*this);
        m_result = 1;
    } else {
        m_pathName.clear();
        m_result = 2;
    }
    return m_result;
}

void CLMFileDialogVista::UpdatePreview(const std::string& path) {
    LMFHeaderInfo info;
    if (ReadLMFHeaderInfo(info, path))
        FillPreviewControls(info);
    else
        ClearPreviewControls();
}

void CLMFileDialogVista::FillPreviewControls(const LMFHeaderInfo& info) {
    const std::pair<int, const std::string*> texts[] = {
        {IDC_START_TIME, &info.StartTimeText},
        {IDC_STOP_TIME, &info.StopTimeText},
        {IDC_DATA_FORMAT, &info.DataFormatText},
        {IDC_COORDINATES, &info.CoordinatesText},
        {IDC_EVENTS, &info.EventCountText},
        {IDC_HEADER_SIZE, &info.HeaderSizeText},
        {IDC_USER_HEADER_SIZE, &info.UserHeaderSizeText},
        {IDC_USER_HEADER_LENGTH, &info.UserHeaderLengthText},
        {IDC_DAQ_INFO, &info.DAqInfoText},
        {IDC_VERSION, &info.VersionText},
        {IDC_TIME_STAMP, &info.TimeStampText},
    };
    for (const auto& [id, text] : texts)
        if (QLabel* label = Text(id)) label->setText(ToDisplayText(*text));
    for (int id : {IDC_SHOW_COMMENT, IDC_SHOW_CIF, IDC_UPDATE}) {
        if (QPushButton* button = Button(id)) {
            button->setVisible(true);
            // Comment and update buttons are enabled for any header that was read; the CIF button
            // also needs the CAMAC acquisition id.
            button->setEnabled(id != IDC_SHOW_CIF || info.DAqId == DAQ_ID_CAMAC);
        }
    }
}

void CLMFileDialogVista::ClearPreviewControls() {
    for (const PreviewGroup& g : kPreviewGroups)
        if (QLabel* label = Text(g.id + 1)) label->clear();
    for (int id : {IDC_SHOW_COMMENT, IDC_SHOW_CIF, IDC_UPDATE}) {
        if (QPushButton* button = Button(id)) {
            button->setVisible(true);
            // The buttons stay visible but disabled until FillPreviewControls runs for a readable
            // header.
            button->setEnabled(false);
        }
    }
}

std::string CLMFileDialogVista::GetSelectedPath() const {
    for (const QString& file : selectedFiles())
        if (!file.isEmpty()) return FromQtPath(file);
    return {};
}

void CLMFileDialogVista::OnButtonClicked(int id) {
    const std::string path = GetSelectedPath();
    if (id == IDC_UPDATE) {
        UpdatePreview(path);
        return;
    }
    if (id != IDC_SHOW_COMMENT && id != IDC_SHOW_CIF) return;
    LMFHeaderInfo info;
    // The header is read again at each click, so the window shows the file's present content
    // rather than that of the last preview. An unreadable file opens an empty window.
    const bool read = ReadLMFHeaderInfo(info, path);
    const std::string text = !read ? std::string() : id == IDC_SHOW_COMMENT ? info.Comment : info.CifText;
    ShowTextWindow(this, id == IDC_SHOW_COMMENT ? QStringLiteral("LMF Comment") : QStringLiteral("LMF CIF"), text);
}
