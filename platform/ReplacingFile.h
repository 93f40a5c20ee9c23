// A file that replaces another only when it is complete: it is written under a
// temporary name in the target's folder, then synced and renamed over the
// target. Until Commit succeeds the old file stays as it was; a replacing
// file that is never committed is removed. A target that is a symbolic link
// is followed first: the real file is replaced in its own folder, with its
// own permissions, and the link stays a link.
#pragma once

#include <string>

// The file a path finally names after following its symbolic links (a
// dangling link names its missing target); the path itself when it is no
// link or the chain loops.
std::string ResolveSymbolicLinks(const std::string& path);

class CReplacingFile {
public:
    explicit CReplacingFile(std::string target);
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    // False when the temporary file could not be made (Error says why).
    bool Created() const { return !m_path.empty(); }
    // The temporary file to write.
    const std::string& Path() const { return m_path; }
    const std::string& Error() const { return m_error; }
    // Syncs the written file and renames it over the target; false (Error set)
    // when that failed, the target then being untouched.
    bool Commit();

private:
    std::string m_target;
    std::string m_path;
    std::string m_error;
};
