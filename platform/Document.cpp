#include "platform/Document.h"

#include "platform/Archive.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/ReplacingFile.h"

#include <cerrno>
#include <chrono>
#include <memory>
#include <utility>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

// ---- CDocumentLock ---------------------------------------------------------

namespace {

// The lock that the calling thread holds through a YieldingGuard.
thread_local CDocumentLock* t_yieldingLock = nullptr;
// Levels of document locks the calling thread holds, every kind counted.
thread_local int t_heldLevels = 0;

std::mutex g_waitHookMutex;
std::shared_ptr<const std::function<void()>> g_waitHook;

std::shared_ptr<const std::function<void()>> WaitHook() {
    std::lock_guard guard(g_waitHookMutex);
    return g_waitHook;
}

}  // namespace

std::function<void()> CDocumentLock::SetWaitHook(std::function<void()> hook) {
    auto next = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
    std::lock_guard guard(g_waitHookMutex);
    auto previous = std::exchange(g_waitHook, std::move(next));
    return previous ? *previous : std::function<void()>();
}

void CDocumentLock::Acquire(bool countChange, bool countHold) {
    if (!m_mutex.try_lock()) {
        // Someone else holds it. While waiting, the hook serves what the
        // holder may be waiting for (a call sent to this thread); the waiter
        // count lets the list-mode step, between its batches, let us in.
        // A hook that throws must not leave a waiter counted for ever: the
        // list-mode step would hold back before every batch.
        struct WaiterCount {
            std::atomic<int>& count;
            explicit WaiterCount(std::atomic<int>& c) : count(c) { count.fetch_add(1); }
            ~WaiterCount() { count.fetch_sub(1); }
            WaiterCount(const WaiterCount&) = delete;
            WaiterCount& operator=(const WaiterCount&) = delete;
        } waiting(m_waiters);
        for (;;) {
            if (auto hook = WaitHook()) (*hook)();
            if (m_mutex.try_lock()) break;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
    ++t_heldLevels;
    if (m_depth++ == 0) {
        m_owner.store(std::this_thread::get_id());
        if (countChange) m_generation.fetch_add(1, std::memory_order_acq_rel);
        if (countHold) m_holds.fetch_add(1, std::memory_order_acq_rel);
    }
}

std::uint64_t CDocumentLock::FirstGeneration() {
    static std::atomic<std::uint64_t> locks{0};
    return (locks.fetch_add(1, std::memory_order_relaxed) + 1) << 32;
}

void CDocumentLock::lock() { Acquire(true); }

bool CDocumentLock::try_lock() {
    if (!m_mutex.try_lock()) return false;
    ++t_heldLevels;
    if (m_depth++ == 0) {
        m_owner.store(std::this_thread::get_id());
        m_generation.fetch_add(1, std::memory_order_acq_rel);
        m_holds.fetch_add(1, std::memory_order_acq_rel);
    }
    return true;
}

void CDocumentLock::unlock() {
    --t_heldLevels;
    if (--m_depth == 0) m_owner.store(std::thread::id{});
    m_mutex.unlock();
}

bool CDocumentLock::HeldByCaller() const { return m_owner.load() == std::this_thread::get_id(); }

bool CDocumentLock::CallerHoldsLockAcrossWait() {
    if (t_heldLevels == 0) return false;
    // All levels held through the yielding hold are given up by a wait.
    return !(t_yieldingLock && t_yieldingLock->HeldByCaller() && t_yieldingLock->m_depth == t_heldLevels);
}

bool CDocumentLock::CallerMayYield() { return t_yieldingLock != nullptr && t_yieldingLock->HeldByCaller(); }

CDocumentLock::YieldingGuard::YieldingGuard(CDocumentLock& lock) : m_lock(lock), m_previous(t_yieldingLock) {
    // Commands waiting for the lock go first (for a while at most): one batch
    // follows the other, and the short gap between them would else hardly
    // ever be theirs.
    for (int i = 0; i < 2000 && m_lock.m_waiters.load() > 0 && !m_lock.HeldByCaller(); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    m_lock.Acquire(false);
    t_yieldingLock = &m_lock;
}

CDocumentLock::YieldingGuard::~YieldingGuard() {
    t_yieldingLock = m_previous;
    m_lock.unlock();
}

CDocumentLock::ReleaseForBlockingCall::ReleaseForBlockingCall() {
    CDocumentLock* lock = t_yieldingLock;
    if (!lock || !lock->HeldByCaller()) return;
    m_lock = lock;
    m_depth = lock->m_depth;
    for (int i = 0; i < m_depth; ++i) lock->unlock();
    t_yieldingLock = nullptr;
}

CDocumentLock::ReleaseForBlockingCall::~ReleaseForBlockingCall() {
    if (!m_lock) return;
    // Taking it back counts no change of its own; what others changed
    // meanwhile shows in the generation.
    for (int i = 0; i < m_depth; ++i) m_lock->Acquire(false);
    t_yieldingLock = m_lock;
}

// ---- CDocument --------------------------------------------------------------

CDocument::CDocument() = default;
CDocument::~CDocument() = default;

std::string CDocument::MakeAbsolutePath(const std::string& path) {
    if (path.empty()) return {};
    std::string normal = NormalizeSeparators(path);
    std::filesystem::path p(normal);
    std::error_code ec;
    if (!p.is_absolute()) {
        const auto cwd = std::filesystem::current_path(ec);
        if (!ec) p = cwd / p;
    }
    return p.lexically_normal().string();
}

void CDocument::SetPathName(const std::string& path, bool addToRecent) {
    m_pathName = MakeAbsolutePath(path);
    m_title = GetFileNamePart(m_pathName);
    if (addToRecent && !m_pathName.empty()) AddToRecentFileList(m_pathName);
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    m_pathName.clear();
    SetModifiedFlag(false);
    return true;
}

void CDocument::ReportFileError(const std::string& text) { AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION); }

bool CDocument::OnOpenDocument(const std::string& path) {
    const std::string full = MakeAbsolutePath(path);
    CFileStream stream;
    if (!stream.Open(full, CFileStream::modeRead)) {
        const int err = errno;
        ReportFileError("Cannot open the document\n" + full + "\n" + std::strerror(err));
        return false;
    }
    DeleteContents();
    SetModifiedFlag(true);  // dirty while loading: a half-read document is not clean
    try {
        CArchive ar(stream, CArchive::load, full);
        Serialize(ar);
    } catch (const std::exception& e) {
        ReportFileError("Cannot read the document\n" + full + "\n" + e.what());
        DeleteContents();
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const std::string& path) {
    const std::string full = MakeAbsolutePath(path);
    CReplacingFile temp(full);
    if (!temp.Created()) {
        ReportFileError("Cannot save the document\n" + full + "\n" + temp.Error());
        return false;
    }
    try {
        CFileStream stream;
        if (!stream.Open(temp.Path(), CFileStream::modeCreate)) {
            ReportFileError("Cannot save the document\n" + full + "\n" + std::strerror(errno));
            return false;
        }
        {
            // The archive carries the target's name: records choose their
            // compression by its ending, not by the temporary name.
            CArchive ar(stream, CArchive::store, full);
            Serialize(ar);
            ar.Flush();
        }
        stream.Close();
    } catch (const std::exception& e) {
        ReportFileError("Cannot save the document\n" + full + "\n" + e.what());
        return false;
    }
    if (!temp.Commit()) {
        ReportFileError("Cannot save the document\n" + full + "\n" + temp.Error());
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void CDocument::OnCloseDocument() { DeleteContents(); }

bool CDocument::DoFileSave() {
    std::string target = m_pathName;
    if (target.empty()) target = DoPromptFileName();
    if (target.empty()) return false;
    if (!OnSaveDocument(target)) return false;
    SetPathName(target, true);
    return true;
}

bool CDocument::SaveModified() {
    m_saveModifiedCancelled = false;
    if (!IsModified()) return true;
    const std::string name = m_title.empty() ? std::string("Untitled") : m_title;
    // Nobody to answer (a batch run): saving would rewrite the file opened
    // before, or ask for a name nobody gives; the changes are let go instead.
    switch (MessageBoxUnattended("Save changes to " + name + "?", "", MB_YESNOCANCEL | MB_ICONEXCLAMATION, IDNO)) {
    case IDCANCEL:
        m_saveModifiedCancelled = true;
        return false;
    case IDYES:
        return DoFileSave();
    default:
        return true;
    }
}
