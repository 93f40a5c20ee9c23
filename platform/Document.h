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
#include <mutex>
#include <string>
#include <thread>

class CArchive;

// The lock that guards a document's arrays. Recursive, so that a command that
// holds it may call helpers that take it again; it also knows whether the
// calling thread holds it (the bridge must not block such a thread).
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

    void lock();
    void unlock();
    bool try_lock();
    // True when the calling thread holds the lock.
    bool HeldByCaller() const;

private:
    std::recursive_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0;  // touched only by the owner
};

class CDocument {
public:
    CDocument();
    virtual ~CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // ---- state -----------------------------------------------------------
    bool IsModified() const { return m_modified; }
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
    bool m_modified = false;
    std::string m_title;
    std::string m_pathName;
};
