#include "platform/ReplacingFile.h"

#include "platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CReplacingFile::CReplacingFile(std::string target) : m_target(std::move(target)) {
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
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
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
