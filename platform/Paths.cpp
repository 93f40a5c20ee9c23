/*
 * Cuts, joins and compares path text, finds files whose names differ from the request only in
 * letter case, and works out the program, settings and temporary folders. The text helpers never
 * touch the disk; ResolvePath does, reading folders entry by entry. The folder functions return
 * their result with a trailing separator, so a file name can be appended directly. The only state
 * that changes at run time is the program folder override, read and written under its mutex.
 */
#include "platform/Paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

std::mutex g_folderMutex;
std::string g_programFolderOverride;

// Only A to Z are folded, whatever the locale. Bytes of UTF-8 sequences pass unchanged, so names
// that differ in the case of an accented letter count as different.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string WithTrailingSeparator(std::string folder) {
    // An empty folder would become "/", the root, which is why SetProgramFolder tests for empty
    // before coming here.
    if (folder.empty() || !IsPathSeparator(folder.back())) folder += '/';
    return folder;
}

std::string RealProgramFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return "./";
        // readlink neither terminates the text nor reports that it was cut. A result that fills
        // the buffer may be incomplete, so 4096 bytes returned means another try with 8192.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            const std::string exe(buffer.data(), static_cast<std::size_t>(n));
            const std::size_t slash = exe.rfind('/');
            return slash == std::string::npos ? "./" : exe.substr(0, slash + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The position of the file-name part's extension dot, or npos.
std::size_t ExtensionDot(std::string_view path) {
    std::size_t name = 0;
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1])) {
            name = i;
            break;
        }
    // A dot in front of the name belongs to a folder: in "a.b/c" the name starts at 4 and the dot
    // is at 1, so there is no extension. A leading dot does count, which makes all of ".profile"
    // an extension.
    const std::size_t dot = path.rfind('.');
    return (dot == std::string_view::npos || dot < name) ? std::string_view::npos : dot;
}

std::string FolderFromEnvironment(const char* variable, std::string fallback) {
    const char* value = std::getenv(variable);
    // A relative value is ignored like an unset one, as it would mean a different folder after
    // each change of the working folder.
    if (value && value[0] == '/') return WithTrailingSeparator(value);
    return WithTrailingSeparator(std::move(fallback));
}

bool Exists(const std::string& path) {
    struct stat st;
    // lstat looks at a link itself, so a link whose target is gone still counts as an existing
    // entry.
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string NormalizeSeparators(std::string_view path) {
    std::string s(path);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

std::string ProgramFolder() {
    {
        std::lock_guard lock(g_folderMutex);
        if (!g_programFolderOverride.empty()) return g_programFolderOverride;
    }
    // Worked out once, at the first call that finds no override; the language makes this
    // initialisation thread-safe, so it needs no mutex. Removing the override brings this value
    // back.
    static const std::string real = RealProgramFolder();
    return real;
}

void SetProgramFolder(std::string folder) {
    std::lock_guard lock(g_folderMutex);
    g_programFolderOverride = folder.empty() ? std::string() : WithTrailingSeparator(std::move(folder));
}

std::string JoinPath(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    // A second part that starts with a separator replaces the first: "/a" and "/b" give "/b".
    if (IsPathSeparator(b.front())) return std::string(b);
    std::string s(a);
    if (!IsPathSeparator(s.back())) s += '/';
    s += b;
    return s;
}

std::string ToLowerAscii(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = LowerAscii(c);
    return s;
}

std::string ToUpperAscii(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = UpperAscii(c);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    // The size test must come first: with a suffix longer than the text the unsigned subtraction
    // would wrap and substr would throw.
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

std::size_t FindNoCase(std::string_view text, std::string_view part) {
    if (part.size() > text.size()) return std::string_view::npos;
    // An empty part is found at 0, even in an empty text.
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
        if (EqualsNoCase(text.substr(i, part.size()), part)) return i;
    return std::string_view::npos;
}

std::string GetFileExtension(std::string_view path) {
    const std::size_t dot = ExtensionDot(path);
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string RemoveFileExtension(std::string_view path) {
    // Without an extension the count is npos, which substr takes as everything up to the end.
    return std::string(path.substr(0, ExtensionDot(path)));
}

std::string GetFileNamePart(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1])) return std::string(path.substr(i));
    return std::string(path);
}

std::string GetFolderPart(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1])) return std::string(path.substr(0, i));
    return std::string();
}

bool IsAbsolutePath(std::string_view path) { return !path.empty() && IsPathSeparator(path.front()); }

// An exact match is returned at once; otherwise "/data/run.txt" can come back as "/Data/Run.TXT".
// If one component has no single match, the whole normalised input is returned, without the parts
// already matched.
std::string ResolvePath(std::string_view path) {
    const std::string normal = NormalizeSeparators(path);
    if (normal.empty() || Exists(normal)) return normal;

    // Walk the components, keeping each one as it is when it exists and
    // replacing it by the single entry that matches it ignoring case.
    std::string resolved = IsAbsolutePath(normal) ? "/" : "";
    std::size_t pos = resolved.size();
    // The bound includes the size so that a path ending in '/' gets a last, empty component. After
    // the last component pos is size + 1, which ends the loop.
    while (pos <= normal.size()) {
        std::size_t end = normal.find('/', pos);
        if (end == std::string::npos) end = normal.size();
        const std::string component = normal.substr(pos, end - pos);
        const bool last = end == normal.size();
        if (!component.empty()) {
            std::string candidate = resolved + component;
            if (!Exists(candidate) && component != "." && component != "..") {
                // The first component of a relative path has nothing resolved in front of it, so
                // the working folder is read.
                DIR* dir = ::opendir(resolved.empty() ? "." : resolved.c_str());
                if (!dir) return normal;
                std::string match;
                int matches = 0;
                while (dirent* entry = ::readdir(dir)) {
                    if (EqualsNoCase(entry->d_name, component)) {
                        match = entry->d_name;
                        ++matches;
                    }
                }
                ::closedir(dir);
                // None, or several differing only in case: nothing to choose.
                if (matches != 1) return normal;
                candidate = resolved + match;
            }
            resolved = candidate;
        }
        if (!last) resolved += '/';
        pos = end + 1;
    }
    return resolved;
}

std::string ApplicationDataFolder() {
    std::string home;
    // A relative HOME is passed over in favour of the user database, and /tmp serves when that has
    // no entry either.
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        home = "/tmp";
    }
    return FolderFromEnvironment("XDG_CONFIG_HOME", JoinPath(home, ".config"));
}

std::string TemporaryFolder() { return FolderFromEnvironment("TMPDIR", "/tmp"); }
