// The application's recent-file lists (command files, documents, list-mode
// files) with their storage and their menu entries, and the settings toggles
// of the menu.
#include "app/application/VarnexApp.h"

#include "app/commands/RunCommands.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/ports/UserInterface.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "utilities/XMLProfile.h"

#include <filesystem>

namespace {

// Keeps three recent-file lists and answers the menu commands for them and for the settings
// toggles. Each list owns a range of command numbers, so a command is first turned into a list and
// an index, and the path found there goes to the active view, its document or its interpreter.
// Adding a path, or removing one that failed to open, writes the lists to the XML profile at once,
// and the exit writes them again. LoadRecentFileLists has to run before the other methods find
// entries. The toggles change values in memory, which the exit stores.
constexpr const char* kRecentEntryFormat = "File%d";
constexpr const char* kRecentEmptyText = "Recent File";

// The entry names come from kRecentEntryFormat, so the stored keys are File1, File2 and so on
// within the given section. A changed format would leave the entries already stored unread.
std::unique_ptr<CRecentFileList> MakeList(int firstCommand, const char* section, const char* statusText) {
    return std::make_unique<CRecentFileList>(firstCommand, section, kRecentEntryFormat, kRecentFileCount,
                                             kRecentFileDisplayLength, kRecentEmptyText, statusText);
}

// Documents kept in the application-data folder (settings, copies the
// program makes for itself) are not the user's documents.
bool IsApplicationDataPath(const std::string& path) {
    const std::string lower = ToLowerAscii(NormalizeSeparators(path));
    if (lower.find("/appdata/local") != std::string::npos) return true;
    const std::string folder = ToLowerAscii(ApplicationDataFolder());
    // The empty test matters: a prefix of length 0 matches any path, and without the test no
    // document would ever enter the list.
    return !folder.empty() && lower.compare(0, folder.size(), folder) == 0;
}

// The entry i of a command: base + i within the list's range, else -1.
int EntryOfCommand(const CRecentFileList* list, int command) {
    if (!list) return -1;
    // With a first command of 100 and a size of 4, command 102 gives 2, while 99 gives -1 and 104
    // gives 4, so both are refused. An index in range can still name an empty slot, which the
    // callers test for themselves.
    const int index = command - list->FirstCommand();
    return index >= 0 && index < list->GetSize() ? index : -1;
}

// Null when there is no main frame or it has no active view; the callers then leave the list as it
// is.
IVarnexView* ActiveView() {
    IMainFrame* frame = GetMainFrame();
    return frame ? frame->GetActiveView() : nullptr;
}

bool IsRegularFile(const std::string& path) {
    // The error code form does not throw: a path that is missing or cannot be queried counts as no
    // regular file.
    std::error_code ec;
    return std::filesystem::is_regular_file(ResolvePath(path), ec);
}

}  // namespace

// ---- storage ------------------------------------------------------------------------

void CVarnexApp::LoadRecentFileLists() {
    // The three first commands must lie at least a list's size apart, since a command is matched
    // to its list by range alone.
    m_recentCommandFiles = MakeList(APPCMD_RECENT_COMMAND_FILE, "Recent QCM List", "Open QCM File");
    // The start-up reads entry File1 of this section directly to reopen the last document, so the
    // section name must stay the same in both places.
    m_recentDocuments = MakeList(APPCMD_RECENT_DOCUMENT, "Recent QDF List", "Open QDF File");
    m_recentLMFFiles = MakeList(APPCMD_RECENT_LMF, "Recent LMF List", "Open LMF File");
    ReadRecentFileList(*m_recentCommandFiles, pxmlProfile);
    ReadRecentFileList(*m_recentDocuments, pxmlProfile);
    ReadRecentFileList(*m_recentLMFFiles, pxmlProfile);
    PreviewPages = pxmlProfile ? pxmlProfile->GetXMLProfileInt("Settings", "PreviewPages", 0) : 0;
}

// Catches nothing itself: ExitInstance calls it inside its profile update and handles a CComError
// there, so the lists and the other settings are committed together.
void CVarnexApp::SaveRecentFileLists() {
    for (const CRecentFileList* list : {m_recentCommandFiles.get(), m_recentDocuments.get(), m_recentLMFFiles.get()})
        if (list) WriteRecentFileList(*list, pxmlProfile);
    if (pxmlProfile) pxmlProfile->SetXMLProfileInt("Settings", "PreviewPages", PreviewPages);
}

// Called at the exit after the commit, as the lists are the source of what is written. Afterwards
// the pointers are null, which the add and open methods take as "no list".
void CVarnexApp::FreeRecentFileLists() {
    m_recentCommandFiles.reset();
    m_recentDocuments.reset();
    m_recentLMFFiles.reset();
}

void CVarnexApp::WriteRecentFileList(const CRecentFileList& list, CXMLProfile* profile) { list.WriteList(profile); }

void CVarnexApp::ReadRecentFileList(CRecentFileList& list, CXMLProfile* profile) { list.ReadList(profile); }

namespace {
// All three lists in one save; a configuration that cannot be written keeps
// its old entries (the exit writes the lists again).
void WriteAllLists(CVarnexApp& app) {
    // Without a profile the change still holds in memory for this run.
    if (!pxmlProfile) return;
    try {
        // One update spans the three lists, and Commit is reached after the last of them; an error
        // on the way skips it.
        CXMLProfileUpdate update(pxmlProfile);
        for (const CRecentFileList* list : {app.RecentCommandFiles(), app.RecentDocuments(), app.RecentLMFFiles()})
            if (list) app.WriteRecentFileList(*list, pxmlProfile);
        update.Commit();
    } catch (const CComError&) {
    }
}
}  // namespace

void CVarnexApp::AddToRecentDocumentList(const std::string& path) {
    // This filter applies to documents; command files and list-mode files are added from any
    // folder.
    if (IsApplicationDataPath(path) || !m_recentDocuments) return;
    m_recentDocuments->Add(path);
    WriteAllLists(*this);
}

void CVarnexApp::AddToRecentCommandFileList(const std::string& path) {
    if (!m_recentCommandFiles) return;
    m_recentCommandFiles->Add(path);
    WriteAllLists(*this);
}

void CVarnexApp::AddToRecentLMFList(const std::string& path) {
    if (!m_recentLMFFiles) return;
    m_recentLMFFiles->Add(path);
    WriteAllLists(*this);
}

// ---- menu entries ------------------------------------------------------------------------

CRecentFileList* CVarnexApp::RecentListOfCommand(int command) {
    // The first list whose range holds the command wins, and null means that the command belongs
    // to none of them.
    for (CRecentFileList* list : {m_recentCommandFiles.get(), m_recentDocuments.get(), m_recentLMFFiles.get()})
        if (EntryOfCommand(list, command) >= 0) return list;
    return nullptr;
}

// The result tells whether the command named a filled entry of this list, not whether the file
// ran: with no active view, or after a failed run, it is still true.
bool CVarnexApp::OpenRecentCommandFile(int command) {
    const int index = EntryOfCommand(m_recentCommandFiles.get(), command);
    if (index < 0 || (*m_recentCommandFiles)[index].empty()) return false;
    // A copy, because the list may change while the file runs.
    const std::string path = (*m_recentCommandFiles)[index];
    if (IVarnexView* view = ActiveView()) {
        if (!view->ExecuteCommandFile(path)) {
            m_recentCommandFiles->Remove(index);
            WriteAllLists(*this);
        }
    }
    return true;
}

bool CVarnexApp::OpenRecentDocument(int command) {
    const int index = EntryOfCommand(m_recentDocuments.get(), command);
    if (index < 0 || (*m_recentDocuments)[index].empty()) return false;
    const std::string path = (*m_recentDocuments)[index];
    IVarnexView* view = ActiveView();
    CVarnexDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc) return true;
    // Has to come before OnNewDocument, which starts a new document in the same object; after a
    // cancel both the document and the list stay untouched.
    if (!doc->SaveModified()) return true;  // the user cancelled
    doc->OnNewDocument();
    if (!doc->OpenDocumentFile(path)) {
        // Opening may have put the entry at the top again: it is looked up
        // by its path.
        for (int i = 0; i < m_recentDocuments->GetSize(); ++i)
            if ((*m_recentDocuments)[i] == path) {
                // Removing shifts the entries behind it, so the loop ends here instead of going on
                // with a stale index.
                m_recentDocuments->Remove(i);
                break;
            }
        WriteAllLists(*this);
    }
    return true;
}

bool CVarnexApp::OpenRecentLMF(int command) {
    const int index = EntryOfCommand(m_recentLMFFiles.get(), command);
    if (index < 0 || (*m_recentLMFFiles)[index].empty()) return false;
    const std::string path = (*m_recentLMFFiles)[index];
    IVarnexView* view = ActiveView();
    CVarnexDoc* doc = view ? view->GetDocument() : nullptr;
    // The shared pointer keeps the interpreter alive while the call below holds a reference to it.
    const std::shared_ptr<CVarnexCommand> interpreter = view ? view->GetInterpreter() : nullptr;
    if (!doc || !interpreter) return true;
    // NEWACQUISITION with the path as its one parameter, carried as it
    // stands (a name with a comma or ';' stays whole).
    std::string line;
    CommandChain chain;
    CommandCall call(*interpreter, doc, chain, line);
    // The token array gets its full size although two are used, so a handler may look at any index
    // below kMaxTokens and finds an empty string.
    call.Tokens.assign(kMaxTokens, std::string());
    call.Tokens[0] = "NEWACQUISITION";
    call.Tokens[1] = path;
    // The command name counts as a token, so one parameter makes 2.
    call.TokenCount = 2;
    const bool prepared = NewCommand(call);
    // Only a file that is gone leaves the list: a refusal for another reason
    // (a run already open, no module) keeps the entry for later.
    if (!prepared && !IsRegularFile(path)) {
        m_recentLMFFiles->Remove(index);
        WriteAllLists(*this);
    }
    return true;
}

bool CVarnexApp::OpenRecentFile(int command) {
    // The choice goes by range and not by the result of the open methods, so an empty slot ends in
    // false from its own list.
    if (EntryOfCommand(m_recentCommandFiles.get(), command) >= 0) return OpenRecentCommandFile(command);
    if (EntryOfCommand(m_recentDocuments.get(), command) >= 0) return OpenRecentDocument(command);
    if (EntryOfCommand(m_recentLMFFiles.get(), command) >= 0) return OpenRecentLMF(command);
    return false;
}

// ---- settings toggles -----------------------------------------------------------------------

namespace {
// Settings whose bit value 2 marks the choice unavailable.
MenuToggleState BitState(int value) { return MenuToggleState{(value & 2) == 0, (value & 1) != 0}; }
}  // namespace

// False means the command is no toggle. The entries with ^= 1 flip the lowest bit and keep the
// others: 3 becomes 2, then 3 again, so the mark for "unavailable" survives.
bool CVarnexApp::ToggleSetting(int command) {
    switch (command) {
        // Only the lowest bit is the switch; the print code tests that bit.
        case APPCMD_PRINT_PAGE_HEADER: PrintHeader ^= 1; return true;
        // Loaded as stored, so it may be any number: 2 counts as on, becomes 0, and the next
        // toggle makes it 1.
        case APPCMD_SOUND_SUPPORT: ErrorCommand = ErrorCommand ? 0 : 1; return true;
        case APPCMD_LOAD_LAST_DOCUMENT: LoadLastDoc = LoadLastDoc ? 0 : 1; return true;
        case APPCMD_IGNORE_MODIFIED_FLAG: IgnoreDocumentModified = IgnoreDocumentModified ? 0 : 1; return true;
        case APPCMD_LOAD_LAST_DAQ_DAN: LoadLastDAqDAn = !LoadLastDAqDAn; return true;
        case APPCMD_CLEAR_EVENT_DATA: ClearEventDataArray = !ClearEventDataArray; return true;
        case APPCMD_SAVE_DAQ_SOURCE_WITH_LMF: Modules.LMFIncludeDAqSource ^= 1; return true;
        case APPCMD_SAVE_DAN_SOURCE_WITH_LMF: Modules.LMFIncludeDAnSource ^= 1; return true;
        case APPCMD_SAVE_QCM_HISTORY_WITH_LMF: LMFIncludeQCMHistory ^= 1; return true;
        case APPCMD_SAVE_DAN_SOURCE_WITH_DOC: Modules.DocIncludeDAnSource ^= 1; return true;
        case APPCMD_USE_DAQ_DAN_WIZARD: UseLastDAqDAnWizard ^= 1; return true;
        case APPCMD_PROJECTION_AUTO_MODE: UseProjectAutoMode = !UseProjectAutoMode; return true;
        case APPCMD_SHOW_SPLASH_AT_STARTUP: ShowAtStartup = !ShowAtStartup; return true;
        default: return false;
    }
}

// The first value tells whether the entry is available, the second whether it is checked.
MenuToggleState CVarnexApp::GetToggleState(int command) {
    switch (command) {
        case APPCMD_PRINT_PAGE_HEADER: return {true, (PrintHeader & 1) != 0};
        case APPCMD_SOUND_SUPPORT: return {true, ErrorCommand != 0};
        case APPCMD_LOAD_LAST_DOCUMENT: return {true, LoadLastDoc != 0};
        case APPCMD_IGNORE_MODIFIED_FLAG: return {true, IgnoreDocumentModified != 0};
        case APPCMD_LOAD_LAST_DAQ_DAN: return {true, LoadLastDAqDAn};
        case APPCMD_CLEAR_EVENT_DATA: return {true, ClearEventDataArray};
        // A value of 3 gives checked but unavailable, 1 checked and available, 0 unchecked and
        // available.
        case APPCMD_SAVE_DAQ_SOURCE_WITH_LMF: return BitState(Modules.LMFIncludeDAqSource);
        case APPCMD_SAVE_DAN_SOURCE_WITH_LMF: return BitState(Modules.LMFIncludeDAnSource);
        case APPCMD_SAVE_QCM_HISTORY_WITH_LMF: return BitState(LMFIncludeQCMHistory);
        case APPCMD_SAVE_DAN_SOURCE_WITH_DOC: return BitState(Modules.DocIncludeDAnSource);
        // LoadSettings stores 0 or 1 here, so this test agrees with the bit flip in ToggleSetting.
        case APPCMD_USE_DAQ_DAN_WIZARD: return {true, UseLastDAqDAnWizard != 0};
        case APPCMD_PROJECTION_AUTO_MODE: return BitState(UseProjectAutoMode ? 1 : 0);
        case APPCMD_SHOW_SPLASH_AT_STARTUP: return BitState(ShowAtStartup ? 1 : 0);
        default: return {false, false};
    }
}

void CVarnexApp::ApplyPreferedSaveFileType(int dialogResult) {
    // Any other dialog result leaves both the current and the stored preference as they are.
    if (dialogResult != SAVETYPE_QDF && dialogResult != SAVETYPE_QDFZ && dialogResult != SAVETYPE_QDFD) return;
    PreferedSaveFileType = dialogResult;
    // Kept where the start-up reads it.
    if (!pxmlProfile) return;
    try {
        // Written at once because SaveSettings does not include this value. If the write fails,
        // the choice still holds for this run.
        pxmlProfile->SetXMLProfileInt("Settings\\Save", "PreferedSaveFileType", dialogResult);
    } catch (const CComError&) {
    }
}
