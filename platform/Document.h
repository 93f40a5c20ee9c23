// A small document base: modified flag, title, path, the save-modified
// question, and open/save through an archive.
//
// Saving never writes over the target directly: the archive goes into a
// temporary file in the target's folder, which is flushed, synced and then
// renamed over the target. A save that fails at any point leaves the old file
// as it was and removes the temporary file.
//
// Paths are kept absolute: a relative name is resolved against the working
// folder at the moment of the open or save, so a later save does not land in
// a different (or nested) folder after the working folder changed.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class CArchive;

// The lock that guards a document's arrays. Recursive, so that a command that
// holds it may call helpers that take it again; it also knows whether the
// calling thread holds it (the bridge must not block such a thread).
//
// Structure changes: every outermost acquisition through lock() counts as a
// possible change of the arrays and raises Generation(). The list-mode step
// takes the lock through a YieldingGuard, which does not count: it compares
// the generation with the one its fill plan was built for and rebuilds the
// plan when they differ. A YieldingGuard lets commands that wait for the
// lock go first, so the gap between two batches is theirs.
//
// Holds: every outermost hold of any kind, but the painter's own, raises
// Holds(). Counts change only under a hold, so a painter that finds Holds()
// where it was at its last copy (taken as an outermost hold) knows that no
// count has changed since and may keep what it worked out from them.
//
// Blocking calls: a thread that holds the lock through a YieldingGuard gives
// it up for the length of a ReleaseForBlockingCall scope (a call sent to the
// user-interface thread, a message box) and takes it again afterwards, so the
// user-interface thread, which may be waiting for the lock, can serve that
// call. While a thread waits for the lock, the installed wait hook runs now
// and then (the user-interface thread serves the calls sent to it there).
class CDocumentLock {
public:
    class Guard {
    public:
        explicit Guard(CDocumentLock& lock) : m_lock(&lock) { m_lock->lock(); }
        Guard(Guard&& other) noexcept : m_lock(other.m_lock) { other.m_lock = nullptr; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        Guard& operator=(Guard&&) = delete;
        ~Guard() { Unlock(); }
        void Unlock() {
            if (m_lock) m_lock->unlock();
            m_lock = nullptr;
        }

    private:
        CDocumentLock* m_lock;
    };

    // A hold for work that changes values, not the arrays (the list-mode
    // step's batches, math programs): no structure change is counted, and
    // blocking calls made meanwhile release the lock for their wait.
    class YieldingGuard {
    public:
        explicit YieldingGuard(CDocumentLock& lock);
        ~YieldingGuard();
        YieldingGuard(const YieldingGuard&) = delete;
        YieldingGuard& operator=(const YieldingGuard&) = delete;

    private:
        CDocumentLock& m_lock;
        CDocumentLock* m_previous;
    };

    // A hold by a reader that changes neither values nor arrays (the view
    // painting the spectra): like a Guard, but it counts no structure change,
    // so the list-mode step keeps its fill plan.
    class ReadingGuard {
    public:
        explicit ReadingGuard(CDocumentLock& lock) : m_lock(lock) { m_lock.Acquire(false); }
        ~ReadingGuard() { m_lock.unlock(); }
        ReadingGuard(const ReadingGuard&) = delete;
        ReadingGuard& operator=(const ReadingGuard&) = delete;

    private:
        CDocumentLock& m_lock;
    };

    // The painter's hold while it copies what a page shows and hands its
    // display fields back: it reads the counts and writes only fields that
    // painting computes, so it counts neither a structure change nor a hold
    // (Holds). Outermost tells whether the caller held the lock before.
    class PaintingGuard {
    public:
        explicit PaintingGuard(CDocumentLock& lock) : m_lock(lock) {
            m_lock.Acquire(false, false);
            m_outermost = m_lock.m_depth == 1;
        }
        ~PaintingGuard() { m_lock.unlock(); }
        PaintingGuard(const PaintingGuard&) = delete;
        PaintingGuard& operator=(const PaintingGuard&) = delete;
        bool Outermost() const { return m_outermost; }

    private:
        CDocumentLock& m_lock;
        bool m_outermost = false;
    };

    // Gives up the calling thread's yielding hold (all its levels) for the
    // life of the scope; nothing when the thread holds no lock that way.
    class ReleaseForBlockingCall {
    public:
        ReleaseForBlockingCall();
        ~ReleaseForBlockingCall();
        ReleaseForBlockingCall(const ReleaseForBlockingCall&) = delete;
        ReleaseForBlockingCall& operator=(const ReleaseForBlockingCall&) = delete;

    private:
        CDocumentLock* m_lock = nullptr;
        int m_depth = 0;
    };

    void lock();
    void unlock();
    bool try_lock();
    // True when the calling thread holds the lock.
    bool HeldByCaller() const;
    // Raised by every outermost lock() (and by NoteStructureChange).
    std::uint64_t Generation() const { return m_generation.load(std::memory_order_acquire); }
    void NoteStructureChange() {
        m_generation.fetch_add(1, std::memory_order_acq_rel);
        m_holds.fetch_add(1, std::memory_order_acq_rel);
    }
    // Raised by every outermost hold of any kind but a PaintingGuard, and
    // by NoteStructureChange: whoever changes a count holds the lock, so
    // while this stays where it was, no count has changed.
    std::uint64_t Holds() const { return m_holds.load(std::memory_order_acquire); }
    // The owner and generation words themselves, for a check made inline by
    // code in another library (BridgeDirectFillGate).
    const std::atomic<std::thread::id>& OwnerWord() const { return m_owner; }
    const std::atomic<std::uint64_t>& GenerationWord() const { return m_generation; }
    // Threads waiting for the lock just now (the list-mode step lets them in).
    int WaiterCount() const { return m_waiters.load(); }
    // True when the calling thread holds a document lock that a blocking
    // call would release (a YieldingGuard).
    static bool CallerMayYield();
    // True when the calling thread holds a document lock that it would keep
    // across a blocking call: a message box or a pump must not run then
    // (debug builds assert it).
    static bool CallerHoldsLockAcrossWait();

    // Runs while a thread waits for any document lock; an empty function
    // removes it. Returns the previous hook.
    static std::function<void()> SetWaitHook(std::function<void()> hook);

private:
    void Acquire(bool countChange, bool countHold = true);

    std::recursive_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    std::atomic<int> m_waiters{0};
    // Each lock counts in a range of its own, so that generations of two
    // documents (one made where the other was) never compare equal.
    std::atomic<std::uint64_t> m_generation{FirstGeneration()};
    std::atomic<std::uint64_t> m_holds{FirstGeneration()};
    static std::uint64_t FirstGeneration();
    int m_depth = 0;  // touched only by the owner
};

class CDocument {
public:
    CDocument();
    virtual ~CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // ---- state -----------------------------------------------------------
    bool IsModified() const { return m_modified.load(); }
    virtual void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    const std::string& GetTitle() const { return m_title; }
    virtual void SetTitle(const std::string& title) { m_title = title; }
    // The absolute path of the file behind the document; "" when none.
    const std::string& GetPathName() const { return m_pathName; }
    // Makes the path absolute and keeps it; the title becomes the path's file
    // name. With addToRecent the path goes to the recent list as well.
    virtual void SetPathName(const std::string& path, bool addToRecent = true);

    // ---- operations the framework runs -------------------------------------
    // Empties the document and forgets its path. FALSE when it cannot.
    virtual bool OnNewDocument();
    // Empties the document and reads it from path. FALSE (after a message)
    // when the file cannot be opened or read; the document is then empty.
    virtual bool OnOpenDocument(const std::string& path);
    // Writes the document to path through a temporary file in the same
    // folder, renamed over path when everything was written. FALSE (after a
    // message) on any failure; the old file is then unchanged.
    virtual bool OnSaveDocument(const std::string& path);
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    virtual void Serialize(CArchive& ar) {}

    // The save-modified question: asks whether changes to a modified document
    // are to be saved. Yes saves (under the path, or after asking for one
    // through DoSaveAs), No discards; false when the user cancelled or the
    // save failed.
    virtual bool SaveModified();
    // True when the last save-modified question was answered Cancel by the
    // user (not when a save that was asked for failed).
    bool SaveModifiedCancelled() const { return m_saveModifiedCancelled; }
    // Saves under the document's path; without one asks for a name
    // (DoPromptFileName). False on cancel or failure.
    virtual bool DoFileSave();
    // Asks for a file name to save under; "" when cancelled. The base has no
    // dialog and answers "".
    virtual std::string DoPromptFileName() { return {}; }
    // Called when a path should enter the recent-file list (nothing here).
    virtual void AddToRecentFileList(const std::string& path) {}

    // The message shown when an open or save fails.
    virtual void ReportFileError(const std::string& text);

    // Resolves a file name against the working folder (absolute stays as it
    // is; separators normalised) without touching the file system otherwise.
    static std::string MakeAbsolutePath(const std::string& path);

private:
    // Written by the list-mode step on the acquisition thread, read by the
    // user-interface thread.
    std::atomic<bool> m_modified{false};
    std::string m_title;
    std::string m_pathName;
    bool m_saveModifiedCancelled = false;
};
