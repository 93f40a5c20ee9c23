#include "platform/ReplacingFile.h"

#include "platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process's file-creation mask. Asking umask() for it means setting it,
// which races with every thread that creates files meanwhile; the kernel
// shows it in /proc, and only where it does not is it asked once, while the
// library is loaded and no worker thread runs yet.
mode_t ReadProcessUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

const mode_t g_processUmask = ReadProcessUmask();

}  // namespace

std::string ResolveSymbolicLinks(const std::string& path) {
    std::string current = path;
    // As many hops as the kernel follows itself; a longer chain is a loop.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
        if (n < 0 || static_cast<std::size_t>(n) >= buffer.size()) return current;
        const std::string link(buffer.data(), static_cast<std::size_t>(n));
        current = IsAbsolutePath(link) ? link : GetFolderPart(current) + link;
    }
    return current;
}

CReplacingFile::CReplacingFile(std::string target) : m_target(ResolveSymbolicLinks(target)) {
    const std::string folder = GetFolderPart(m_target);
    std::string pattern = folder + "." + GetFileNamePart(m_target) + ".save-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
        m_error = std::strerror(errno);
        return;
    }
    m_path = buffer.data();
    // The new file keeps the old one's permissions; a new name gets the
    // usual ones (0666 less the umask) instead of mkstemp's 0600.
    struct stat old {};
    mode_t mode;
    if (::stat(m_target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode = 0666 & ~g_processUmask;
    }
    ::fchmod(fd, mode);
    ::close(fd);
}

CReplacingFile::~CReplacingFile() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
}

bool CReplacingFile::Commit() {
    if (m_path.empty()) return false;
    const int fd = ::open(m_path.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        m_error = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    if (std::rename(m_path.c_str(), m_target.c_str()) != 0) {
        m_error = std::strerror(errno);
        return false;
    }
    m_path.clear();
    const std::string folder = GetFolderPart(m_target);
    const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}
