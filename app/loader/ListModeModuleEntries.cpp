/*
 * Forwards the list-mode object's calls to the loaded DAq and DAn modules. A call looks its
 * routine up in the loader's entry table at the moment of the call, and when the loader, the
 * module or that single routine is absent it does nothing or returns a fixed value that stands for
 * "missing". Many of the calls also raise a counter in the loader while they last, and the loader
 * refuses to unload the module until it is back at zero. BindListModeModules ties one such object
 * to a document, which then owns it; the loader is only pointed to and must outlive it.
 */
#include "app/loader/ListModeModuleEntries.h"

#include "app/loader/ModuleLoader.h"
#include "app/document/VarnexDoc.h"
#include "utilities/SourceCodeInformation.h"

#include <atomic>

namespace {
// A null table means no loader. A loaded table can still hold null slots, so callers test the
// table first and then the slot they want.
const DAqEntryPoints* DAq(const CModuleLoader* l) { return l ? &l->Entries().DAq : nullptr; }
const DAnEntryPoints* DAn(const CModuleLoader* l) { return l ? &l->Entries().DAn : nullptr; }

// Marks a call into a module for its length, so that a command line the
// module runs meanwhile cannot unload it under its own feet. The per-event
// entries need no mark: a running run already keeps its modules loaded.
class CallScope {
public:
    // The loader is const here, yet its counters change, so they have to be mutable members.
    // Counting instead of setting a flag lets marked calls nest: the inner one ends at depth 1,
    // and the module stays locked until the outer one ends too.
    CallScope(const CModuleLoader* loader, bool daq)
        : m_depth(loader ? (daq ? &loader->DAqCallDepth : &loader->DAnCallDepth) : nullptr) {
        if (m_depth) ++*m_depth;
    }
    ~CallScope() {
        if (m_depth) --*m_depth;
    }
    // A copy would lower the counter a second time on destruction and release the module early.
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    std::atomic<int>* m_depth;
};
}  // namespace

bool CListModeModuleEntries::IsDAqModuleRAW() const { return m_loader && m_loader->IsDAqModuleRAW(); }

void CListModeModuleEntries::DAqSetLMHeaderVersion(std::uint32_t headerWord) {
    const CallScope scope(m_loader, true);
    if (auto* e = DAq(m_loader); e && e->DAqSetLMHeaderVersion) e->DAqSetLMHeaderVersion(headerWord);
}

bool CListModeModuleEntries::DAqLMFReadUserHeader(CArchive* ar, CDoubleArray* parameters,
                                                  std::uint64_t userHeaderSize) {
    const CallScope scope(m_loader, true);
    auto* e = DAq(m_loader);
    if (!e || !e->DAqLMFReadUserHeader) return false;  // no module: the file cannot be read
    return e->DAqLMFReadUserHeader(ar, parameters, userHeaderSize);
}

bool CListModeModuleEntries::DAqLMFWriteUserHeader(CArchive* ar, CDoubleArray* parameters,
                                                   std::uint64_t* userHeaderSize) {
    const CallScope scope(m_loader, true);
    auto* e = DAq(m_loader);
    // The caller can ask HasDAqLMFWriteUserHeader first to tell a missing routine from a write
    // that failed; both give false here.
    if (!e || !e->DAqLMFWriteUserHeader) return false;
    return e->DAqLMFWriteUserHeader(ar, parameters, userHeaderSize);
}

int CListModeModuleEntries::DAqOfflineReadEvent(CArchive* ar, CDoubleArray* eventData, CDoubleArray* parameters,
                                                LMFPreEventData* preEventData) {
    auto* e = DAq(m_loader);
    // Without the routine the result is 0, the same value a module itself may return.
    if (!e || !e->DAqOfflineReadEvent) return 0;
    return e->DAqOfflineReadEvent(ar, eventData, parameters, preEventData);
}

void CListModeModuleEntries::DAqOnlineFinalize(CArchive* ar, CDoubleArray* parameters) {
    const CallScope scope(m_loader, true);
    if (auto* e = DAq(m_loader); e && e->DAqOnlineFinalize) e->DAqOnlineFinalize(ar, parameters);
}

void CListModeModuleEntries::DAqOfflineFinalize(CArchive* ar, CDoubleArray* parameters) {
    const CallScope scope(m_loader, true);
    if (auto* e = DAq(m_loader); e && e->DAqOfflineFinalize) e->DAqOfflineFinalize(ar, parameters);
}

void CListModeModuleEntries::DAqFinalize(CDoubleArray* parameters) {
    const CallScope scope(m_loader, true);
    if (auto* e = DAq(m_loader); e && e->DAqFinalize) e->DAqFinalize(parameters);
}

bool CListModeModuleEntries::DAqGetLastStartTime(std::int64_t& time) {
    auto* e = DAq(m_loader);
    if (!e || !e->DAqGetLastStartTime) return false;
    // The module hands out a pointer to its own variable. The value is copied at once, and null
    // means there is no start time; in that case the caller's variable keeps its old value.
    const std::int64_t* t = e->DAqGetLastStartTime();
    if (!t) return false;
    time = *t;
    return true;
}

void CListModeModuleEntries::AnalysisFinalize(CDoubleArray* eventData, CDoubleArray* parameters,
                                              CDoubleArray* weighParameters) {
    const CallScope scope(m_loader, false);
    if (auto* e = DAn(m_loader); e && e->AnalysisFinalize) e->AnalysisFinalize(eventData, parameters, weighParameters);
}

std::vector<std::pair<std::string, std::string>> CListModeModuleEntries::GetDAnSourceTexts() {
    std::vector<std::pair<std::string, std::string>> out;
    if (!m_loader) return out;
    CSourceCodeInformation* info = m_loader->GetDAnSourceCodeInformation();
    if (!info) return out;
    // The file actually opened is preferred, since a fallback name may have been used; the name as
    // given serves when no file is recorded.
    const std::string module = m_loader->DAnModuleFile.empty() ? m_loader->DAnModuleName : m_loader->DAnModuleFile;
    for (std::intptr_t i = 0; i < info->GetCount(); ++i) {
        const auto k = static_cast<unsigned>(i);
        std::string text = info->GetSourceCode(module, info->GetIDAt(k), info->GetTypeAt(k));
        out.emplace_back(info->GetFileNameAt(k), std::move(text));
    }
    return out;
}

int CListModeModuleEntries::DAqInitialize(CDoubleArray* parameters, std::int32_t* dataFormat,
                                          std::uint64_t requestedEvents) {
    const CallScope scope(m_loader, true);
    auto* e = DAq(m_loader);
    // A missing DAq routine gives -1, unlike AnalysisInitialize, which gives 0: a run needs a
    // source of events but can do without an analysis.
    if (!e || !e->DAqInitialize) return -1;
    return e->DAqInitialize(parameters, dataFormat, requestedEvents);
}

int CListModeModuleEntries::DAqOnlineReadEvent(CArchive* ar, CDoubleArray* eventData, CDoubleArray* parameters,
                                               LMFPreEventData* preEventData) {
    auto* e = DAq(m_loader);
    if (!e || !e->DAqOnlineReadEvent) return 0;
    return e->DAqOnlineReadEvent(ar, eventData, parameters, preEventData);
}

bool CListModeModuleEntries::HasDAqLMFWriteUserHeader() const {
    auto* e = DAq(m_loader);
    return e && e->DAqLMFWriteUserHeader;
}

bool CListModeModuleEntries::DAqGetParameters(CArchive* ar, CDoubleArray* parameters, std::uint32_t headerWord,
                                              std::uint64_t userHeaderSize, bool& found) {
    const CallScope scope(m_loader, true);
    auto* e = DAq(m_loader);
    // Reports whether the module offers the routine, apart from the result. Without it the call
    // returns true with found set to false, so that an optional routine does not count as a failed
    // read.
    found = e && e->DAqGetParameters;
    if (!found) return true;
    return e->DAqGetParameters(ar, parameters, headerWord, userHeaderSize);
}

int CListModeModuleEntries::AnalysisInitialize(CDoubleArray* eventData, CDoubleArray* parameters,
                                               CDoubleArray* weighParameters) {
    const CallScope scope(m_loader, false);
    auto* e = DAn(m_loader);
    if (!e || !e->AnalysisInitialize) return 0;
    return e->AnalysisInitialize(eventData, parameters, weighParameters);
}

void CListModeModuleEntries::AnalysisProcessEvent(CDoubleArray* eventData, CDoubleArray* parameters,
                                                  CDoubleArray* weighParameters, LMFPreEventData* preEventData) {
    auto* e = DAn(m_loader);
    if (e && e->AnalysisProcessEvent) e->AnalysisProcessEvent(eventData, parameters, weighParameters, preEventData);
}

namespace {
// Stands in for a missing analysis routine, so that the caller of AnalysisProcessEventEntry gets a
// pointer it can call without a null test per event.
void NoAnalysis(CDoubleArray*, CDoubleArray*, CDoubleArray*, LMFPreEventData*) {}
}  // namespace

// Gives the routine's address itself, so calls through it no longer pass the table. The pointer
// holds for the module loaded now and must be fetched again after a load or unload.
IListModeModules::AnalysisEventEntry CListModeModuleEntries::AnalysisProcessEventEntry() {
    auto* e = DAn(m_loader);
    return e && e->AnalysisProcessEvent ? e->AnalysisProcessEvent : &NoAnalysis;
}

bool CListModeModuleEntries::HasDAqModule() const { return m_loader && m_loader->DAqModule; }
bool CListModeModuleEntries::HasDAnModule() const { return m_loader && m_loader->DAnModule; }

void BindListModeModules(CVarnexDoc& doc, const CModuleLoader* loader) {
    auto entries = std::make_unique<CListModeModuleEntries>(loader);
    // The list-mode object gets the new pointer before the assignment below destroys the object
    // the document held until now, so it never points to a deleted one. Moving the unique_ptr does
    // not change the address.
    doc.ListMode.SetModuleEntries(entries.get());
    doc.ListModeModules = std::move(entries);
}
