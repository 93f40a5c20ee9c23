/*
 * Builds the names of a numbered series and finds their numbers again on disk. The listing walks
 * the base's folder once, parses each entry name to a number or -1, and keeps regular files within
 * the range. Writer and parser must agree on the name format.
 */
#include "engine/multifile/NumberedFiles.h"

#include "platform/Compat.h"
#include "platform/Paths.h"

#include <algorithm>
#include <filesystem>
#include <limits>

std::string NumberedFileName(const std::string& base, std::int32_t number, const std::string& extension) {
    return FormatString("%s.%05d.%s", base.c_str(), number, extension.c_str());
}

namespace {

// The number of "<stem>.NNNNN.<extension>", or -1 when name is no file of
// the series.
std::int64_t NumberOf(const std::string& name, const std::string& stem, const std::string& extension) {
    const std::string tail = "." + extension;
    // Keeps the index and substring lengths below in bounds: stem "run" with extension "lmf" needs
    // at least 13 characters.
    if (name.size() < stem.size() + 1 + 5 + tail.size()) return -1;
    if (name.compare(0, stem.size(), stem) != 0 || name[stem.size()] != '.') return -1;
    if (name.compare(name.size() - tail.size(), tail.size(), tail) != 0) return -1;
    const std::string digits = name.substr(stem.size() + 1, name.size() - stem.size() - 1 - tail.size());
    // Ten digits hold INT_MAX and cannot overflow stoll; the range check then has to precede the
    // narrowing cast.
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    const std::int64_t number = std::stoll(digits);
    if (number > std::numeric_limits<std::int32_t>::max()) return -1;
    // Only the name the series itself writes: "007" or "000007" are not 7.
    if (FormatString("%05d", static_cast<std::int32_t>(number)) != digits) return -1;
    return number;
}

}  // namespace

std::vector<std::int32_t> ExistingNumberedFiles(const std::string& base, const std::string& extension,
                                                std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> numbers;
    if (first > last) return numbers;
    const std::string normal = NormalizeSeparators(base);
    const std::string folder = GetFolderPart(normal);
    const std::string stem = GetFileNamePart(normal);
    if (stem.empty()) return numbers;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder),
                                           ec);
    // A folder that cannot be opened gives an empty list; an error midway keeps the numbers found
    // so far.
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::int64_t n = NumberOf(it->path().filename().string(), stem, extension);
        if (n < first || n > last) continue;
        // Kept apart from ec, so an entry whose type cannot be read is skipped without ending the
        // walk.
        std::error_code typeError;
        if (!std::filesystem::is_regular_file(it->path(), typeError)) continue;
        numbers.push_back(static_cast<std::int32_t>(n));
    }
    // Directory order is unspecified, and unique drops only neighbouring duplicates.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}
