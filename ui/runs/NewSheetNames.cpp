/*
 * Turns a path picked in a file dialog into one file's name or a series' base, looking only at
 * what follows the last slash.
 */
#include "ui/runs/NewSheetNames.h"

#include <algorithm>
#include <cctype>

namespace {

std::size_t NameStart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

bool NameHasExtension(const std::string& path, const std::string& extension) {
    const std::size_t start = NameStart(path);
    const std::string tail = "." + extension;
    // Keeps the subtraction below inside the file name; a name that is just ".lmf" passes and
    // counts as having the extension.
    if (path.size() - start < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), path.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

}  // namespace

std::string SingleFileName(const std::string& path, const std::string& extension) {
    if (path.empty() || NameHasExtension(path, extension)) return path;
    return path + "." + extension;
}

// Strips in a fixed order: "/d/run.00012.lmf" loses ".lmf", then "00012", then the dot, leaving
// "/d/run". Only the last five digits go, so "run123456" becomes "run1".
std::string SeriesBaseName(const std::string& path, const std::string& extension) {
    std::string base = path;
    if (NameHasExtension(base, extension)) base.erase(base.size() - extension.size() - 1);
    const std::size_t start = NameStart(base);
    if (base.size() - start >= 5 &&
        std::all_of(base.end() - 5, base.end(), [](char c) { return c >= '0' && c <= '9'; }))
        base.erase(base.size() - 5);
    // The name must not be empty here, or back() would look at the folder part.
    if (base.size() > NameStart(base) && base.size() > 1 && base.back() == '.') base.pop_back();
    return base;
}
