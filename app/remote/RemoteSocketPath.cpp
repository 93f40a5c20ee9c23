/*
 * Chooses the socket's path and checks that its folder is private. DefaultRemoteSocketPath picks
 * from the environment or falls back to /tmp, and PrepareRemoteSocketFolder creates the last
 * folder of a path and has IsPrivateFolder judge it.
 */
#include "app/remote/RemoteSocketPath.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

std::string RemoteSocketFileName(const std::string& name) {
    std::string out;
    for (const char c : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (std::isalnum(static_cast<unsigned char>(c)))
            out.push_back(c);
        else if (!out.empty() && out.back() != '-')
            out.push_back('-');
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out + ".socket";
}

std::string DefaultRemoteSocketPath(const std::string& name) {
    const std::string chosen = Environment("VARNEX_REMOTE_SOCKET");
    // Returned as it stands; its folder is checked only when PrepareRemoteSocketFolder is called.
    if (!chosen.empty()) return chosen;
    const std::string file = RemoteSocketFileName(name);
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    // A runtime folder that is relative or not private is passed over without an error.
    if (!runtime.empty() && runtime[0] == '/' && IsPrivateFolder(runtime)) return runtime + "/" + file;
    return "/tmp/varnexpc-" + std::to_string(::geteuid()) + "/" + file;
}

bool IsPrivateFolder(const std::string& folder, std::string* reason) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        if (reason) *reason = folder + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        if (reason) *reason = folder + " is not a folder";
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        if (reason) *reason = folder + " belongs to another user";
        return false;
    }
    // Masks the group and other bits: 0700 leaves 0 and passes, 0750 leaves 050 and fails.
    if (st.st_mode & 077) {
        if (reason) *reason = folder + " is open to other users";
        return false;
    }
    return true;
}

bool PrepareRemoteSocketFolder(const std::string& socketPath, std::string* reason) {
    const std::string folder = FolderOf(socketPath);
    // An existing entry is no error here, since the check below decides whether it will do.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (reason) *reason = folder + ": " + std::strerror(errno);
        return false;
    }
    return IsPrivateFolder(folder, reason);
}
