/*
 * Turns each message box into a PromptRequest, hands it to the one installed prompter and returns
 * the answer code. MessageBox and AfxMessageBox both end in MessageBoxUnattended, the one place
 * that calls Show. The installed pointer is shared by all threads and is never null, because the
 * headless prompter stands in when nothing else is installed. Prompters are not owned here: an
 * installed one must outlive its installation.
 */
#include "platform/Prompt.h"

#include "platform/Document.h"

#include <atomic>
#include <cassert>
#include <cstdio>

namespace {

HeadlessPrompter g_headless;
std::atomic<Prompter*> g_prompter{&g_headless};
std::string g_caption = "VarnexPC";

}  // namespace

// The row is the button set and the column the default button, so the rows must stay in the order
// of the MB_ values. Example: MB_YESNO | MB_DEFBUTTON2 is 0x104, which gives row 4, column 1,
// IDNO. Sets with fewer than three buttons repeat their last one, so every column holds a valid
// answer.
int DefaultAnswer(unsigned type) {
    static const int buttons[][3] = {
        {IDOK, IDOK, IDOK},                 // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},         // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},       // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},            // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},                // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL},      // MB_RETRYCANCEL
    };
    unsigned set = type & MB_TYPEMASK;
    // The mask lets 6 to 15 through, which have no row in the table.
    if (set > MB_RETRYCANCEL) set = MB_OK;
    unsigned def = (type & MB_DEFMASK) >> 8;
    // The mask also allows 3 to 15 here; these fall back to the first button.
    if (def > 2) def = 0;
    return buttons[set][def];
}

int UnattendedAnswer(const PromptRequest& request) {
    // 0 can mean "none named" because the answer codes start at 1.
    return request.unattendedAnswer != 0 ? request.unattendedAnswer : DefaultAnswer(request.type);
}

const char* AnswerName(int answer) {
    switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "?";
    }
}

// The exchange swaps and returns the old pointer in one step. The result is never null, so it can
// be passed back later to restore the earlier state.
Prompter* SetPrompter(Prompter* prompter) { return g_prompter.exchange(prompter ? prompter : &g_headless); }
Prompter* GetPrompter() { return g_prompter.load(); }

void SetDefaultCaption(std::string caption) { g_caption = std::move(caption); }
const std::string& GetDefaultCaption() { return g_caption; }

int MessageBox(std::string_view text, std::string_view caption, unsigned type) {
    return MessageBoxUnattended(text, caption, type, 0);
}

int MessageBoxUnattended(std::string_view text, std::string_view caption, unsigned type, int unattendedAnswer) {
    // The request owns copies of both strings, so a prompter may keep it after the caller's
    // buffers are gone.
    PromptRequest r{std::string(text), caption.empty() ? g_caption : std::string(caption), type, unattendedAnswer};
    // A box waits for a person (or for the user-interface thread that shows
    // it): the list-mode step gives the document lock up meanwhile.
    const CDocumentLock::ReleaseForBlockingCall release;
    // Checked after the release object exists. That object lives until the function returns, so it
    // covers the whole Show call.
    assert(!CDocumentLock::CallerHoldsLockAcrossWait() && "a message box under the document lock");
    return g_prompter.load()->Show(r);
}

int AfxMessageBox(std::string_view text, unsigned type) { return MessageBox(text, g_caption, type); }

int HeadlessPrompter::Show(const PromptRequest& request) {
    const int answer = UnattendedAnswer(request);
    std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
    // A box with a single button informs; one with a choice is a question,
    // and a script's reader needs to know what was chosen for it.
    if ((request.type & MB_TYPEMASK) != MB_OK) std::fprintf(stderr, "[%s] answered: %s\n", request.caption.c_str(), AnswerName(answer));
    std::fflush(stderr);
    return answer;
}

ScriptedPrompter::ScriptedPrompter() : m_previous(SetPrompter(this)) {}
// Puts back m_previous whatever is installed by then, so nested scripted prompters must be
// destroyed in reverse order of creation.
ScriptedPrompter::~ScriptedPrompter() { SetPrompter(m_previous); }

// Planned answers are used first in, first out, and are not checked against the box's buttons.
// After PlanAnswer(IDNO), two plain MB_YESNO boxes get 7, then 6 from the default button.
int ScriptedPrompter::Show(const PromptRequest& request) {
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
    if (m_answers.empty()) return UnattendedAnswer(request);
    const int a = m_answers.front();
    m_answers.pop_front();
    return a;
}

void ScriptedPrompter::PlanAnswer(int answer) {
    std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

// Returns a copy, since a reference would be read after the lock is released.
std::vector<PromptRequest> ScriptedPrompter::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<std::string> ScriptedPrompter::Texts() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> t;
    for (const auto& r : m_requests) t.push_back(r.text);
    return t;
}

std::size_t ScriptedPrompter::Count() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

void ScriptedPrompter::Clear() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    m_answers.clear();
}
