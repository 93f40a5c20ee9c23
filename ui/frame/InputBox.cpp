#include "ui/frame/InputBox.h"

#include "app/document/VarnexDoc.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/ports/CommandHistoryExport.h"
#include "platform/qt/QtText.h"
#include "ui/frame/FrameCommandIds.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QThread>

#include <algorithm>

namespace {

bool OnGuiThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Changing the list of an editable box may put an entry into its edit field
// (the first entry of an empty list becomes current): the typed text stays.
class KeepEditText {
public:
    explicit KeepEditText(QComboBox& box) : m_box(box), m_text(box.currentText()), m_blocker(&box) {}
    ~KeepEditText() {
        m_box.setCurrentIndex(-1);
        m_box.setEditText(m_text);
    }
    KeepEditText(const KeepEditText&) = delete;
    KeepEditText& operator=(const KeepEditText&) = delete;

private:
    QComboBox& m_box;
    QString m_text;
    QSignalBlocker m_blocker;
};

}  // namespace

CInputBox::CInputBox(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("InputBox"));
    setProperty("controlId", IDC_INPUT_BOX);
    setEditable(true);
    // Lines enter the list only through the history rules below, never by
    // the box's own insertion on Enter.
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMaxVisibleItems(std::max(1, kDropDownHeight / std::max(1, fontMetrics().height() + 2)));
    setToolTip(QStringLiteral("This is the command input line"));
    setWhatsThis(QStringLiteral("The command line: type a command and press Enter. The list holds the lines that ran, "
                                "newest first. HELP and a command word open its page of the reference."));
    // An editable box completes a typed prefix from its list by default, and
    // the focus rule's deselection turns the completed tail into typed text:
    // Enter must run exactly what was typed.
    setCompleter(nullptr);
    lineEdit()->setCompleter(nullptr);
    lineEdit()->installEventFilter(this);
    installEventFilter(this);
    m_lines.emplace_back(kEmptyHistoryEntry);
    SyncList();
}

// ---- the history lines ------------------------------------------------------------

template <class Change>
void CInputBox::ChangeLines(Change change) {
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        change(m_lines);
        m_listInSync = false;
        m_pendingTop.clear();
    }
    SyncLater();
}

void CInputBox::InsertAtTop(const std::string& line) {
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_lines.insert(m_lines.begin(), line);
        if (m_listInSync) m_pendingTop.push_back(line);
    }
    SyncLater();
}

void CInputBox::SyncLater() {
    if (OnGuiThread()) {
        SyncList();
    } else {
        QPointer<CInputBox> self(this);
        QMetaObject::invokeMethod(this, [self] {
            if (self) self->SyncList();
        }, Qt::QueuedConnection);
    }
}

void CInputBox::SyncList() {
    std::vector<std::string> lines;
    std::vector<std::string> tops;
    bool whole = false;
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        // Lines inserted at the top since the last sync go in one by one: a
        // command file of thousands of lines must not rebuild the list per
        // line. Any other change rebuilds it once.
        whole = !m_listInSync;
        if (whole)
            lines = m_lines;
        else
            tops.swap(m_pendingTop);
        m_listInSync = true;
        m_pendingTop.clear();
    }
    if (!whole && tops.empty()) return;
    const KeepEditText keep(*this);
    if (whole) {
        clear();
        QStringList items;
        items.reserve(static_cast<qsizetype>(lines.size()));
        for (const std::string& line : lines) items.append(ToDisplayText(line));
        addItems(items);
        return;
    }
    for (const std::string& line : tops) insertItem(0, ToDisplayText(line));
}

void CInputBox::ResetToPlaceholder() {
    ChangeLines([](std::vector<std::string>& lines) { lines.assign(1, kEmptyHistoryEntry); });
}

void CInputBox::ReplaceAll(const std::vector<std::string>& newLines) {
    ChangeLines([&newLines](std::vector<std::string>& lines) { lines = newLines; });
}

int CInputBox::Count() const {
    const std::lock_guard<std::mutex> guard(m_mutex);
    return static_cast<int>(m_lines.size());
}

std::string CInputBox::Entry(int index) const {
    const std::lock_guard<std::mutex> guard(m_mutex);
    if (index < 0 || index >= static_cast<int>(m_lines.size())) return {};
    return m_lines[static_cast<std::size_t>(index)];
}

std::vector<std::string> CInputBox::Lines() const {
    const std::lock_guard<std::mutex> guard(m_mutex);
    return m_lines;
}

bool CInputBox::ExportHistory(const std::string& fileName) { return ExportHistoryLines(Lines(), fileName); }

std::string CInputBox::EditText() const { return FromDisplayText(currentText()); }

void CInputBox::SetEditText(const std::string& text) { setEditText(ToDisplayText(text)); }

// ---- Enter ---------------------------------------------------------------------------

bool CInputBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Alt+Enter is the full-screen accelerator, not a line.
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           !(key->modifiers() & Qt::AltModifier);
        if (enter && PreTranslateMessage(key)) return true;
    }
    return QComboBox::eventFilter(watched, event);
}

bool CInputBox::PreTranslateMessage(QKeyEvent* event) {
    // During a pending WAIT the key goes on as any other: nothing runs and the
    // text stays in the box.
    if (WaitMode.load() != 0) return false;
    // One press runs one line, however long the key is held.
    if (event->isAutoRepeat()) return true;
    IMainFrame* frame = GetMainFrame();
    IVarnexView* view = frame ? frame->GetActiveView() : nullptr;
    if (!view) return true;

    std::string line = EditText();
    ChangeLines([](std::vector<std::string>& lines) {
        const auto placeholder = std::find(lines.begin(), lines.end(), kEmptyHistoryEntry);
        if (placeholder == lines.end()) return;
        if (lines.size() <= 1)
            lines.clear();
        else
            lines.erase(placeholder);
    });

    // The interpreter is held across the line: the view may go away while
    // the line runs, and its success flag is read afterwards.
    const std::shared_ptr<CVarnexCommand> interpreter = view->GetInterpreter();
    QPointer<CInputBox> self(this);
    const int result = RunCommandMessage(*view, line);
    // The program is closing: the box is not touched again.
    if (result == CMDRESULT_EXIT || !self) return true;

    const bool succeeded = interpreter && interpreter->LastCommandSucceeded();
    ChangeLines([&](std::vector<std::string>& lines) {
        if (result != CMDRESULT_NONE && !line.empty() && succeeded) lines.insert(lines.begin(), line);
        // Lines that command files entered meanwhile are trimmed here too, so
        // that the list never stays above its limit after an Enter.
        if (lines.size() > static_cast<std::size_t>(kMaxHistoryLines)) lines.resize(kMaxHistoryLines);
        if (lines.empty()) lines.emplace_back(kEmptyHistoryEntry);
    });
    setEditText(QString());
    return true;
}
