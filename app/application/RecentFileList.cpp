/*
 * Keeps a fixed number of paths, newest first, and turns them into configuration entries and menu
 * texts. The number of positions never changes after construction: adding and removing shift texts
 * between positions, and an empty string marks a free one. Paths are normalised on their way in,
 * so that finding a duplicate is a plain string comparison. On the way out, DisplayName strips the
 * current folder and shortens the rest, and MenuText adds the number and the mnemonic.
 */
#include "app/application/RecentFileList.h"

#include "platform/Compat.h"
#include "platform/Paths.h"
#include "utilities/XMLProfile.h"

#include <algorithm>
#include <filesystem>

namespace {
// Gives operator[] something lasting to refer to when the index is outside the list.
const std::string kNoEntry;
}

std::string RecentFilePath(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    // Works on the text of the path and the current directory; the file need not exist, and
    // symbolic links are not resolved.
    const std::filesystem::path absolute = std::filesystem::absolute(NormalizeSeparators(path), ec);
    if (ec) return path;
    return absolute.lexically_normal().string();
}

// Lengths count bytes, not displayed characters. With maxLength 20, "/home/user/data/run1.qcm"
// (24) becomes "/.../data/run1.qcm" (18): "data" fits, but adding "user" would make 23. A
// maxLength of 0 or less means no limit, and a long file name is returned whole even when it
// exceeds the limit.
std::string AbbreviatePath(const std::string& path, int maxLength) {
    if (maxLength <= 0 || static_cast<int>(path.size()) <= maxLength) return path;
    const std::string name = GetFileNamePart(path);
    const std::string ellipsis = "...";
    const std::string root = IsAbsolutePath(path) ? "/" : "";
    // The file name alone when nothing else fits.
    if (static_cast<int>(root.size() + ellipsis.size() + 1 + name.size()) > maxLength) return name;
    // Folders nearest to the file, as many as fit after ".../".
    std::string tail = name;
    std::string folders = GetFolderPart(path);
    while (!folders.empty() && IsPathSeparator(folders.back())) folders.pop_back();
    while (!folders.empty()) {
        const std::string folder = GetFileNamePart(folders);
        const std::string candidate = folder + "/" + tail;
        if (static_cast<int>(root.size() + ellipsis.size() + 1 + candidate.size()) > maxLength) break;
        tail = candidate;
        // Trailing separators have to go before the next round, which takes the last part of this
        // text as the folder name.
        folders = GetFolderPart(folders);
        while (!folders.empty() && IsPathSeparator(folders.back())) folders.pop_back();
    }
    return root + ellipsis + "/" + tail;
}

// A negative size gives a list without positions, on which Add does nothing.
CRecentFileList::CRecentFileList(int firstCommand, std::string section, std::string entryFormat, int size,
                                 int maxDisplayLength, std::string emptyText, std::string statusText)
    : m_firstCommand(firstCommand),
      m_section(std::move(section)),
      m_entryFormat(std::move(entryFormat)),
      m_maxDisplayLength(maxDisplayLength),
      m_emptyText(std::move(emptyText)),
      m_statusText(std::move(statusText)),
      m_paths(static_cast<std::size_t>(std::max(size, 0))) {}

const std::string& CRecentFileList::operator[](int index) const {
    if (index < 0 || index >= GetSize()) return kNoEntry;
    return m_paths[static_cast<std::size_t>(index)];
}

bool CRecentFileList::IsEmpty() const {
    return std::all_of(m_paths.begin(), m_paths.end(), [](const std::string& p) { return p.empty(); });
}

void CRecentFileList::Add(const std::string& path) {
    if (path.empty() || m_paths.empty()) return;
    const std::string entry = RecentFilePath(path);
    auto found = std::find(m_paths.begin(), m_paths.end(), entry);
    // An equal entry moves up; otherwise the last one drops out.
    if (found == m_paths.end()) found = m_paths.end() - 1;
    // Moves the found position to the front and the ones before it down by one. Adding C to A, B,
    // C gives C, A, B. Adding D picks the last position, rotates to C, A, B and then overwrites C,
    // leaving D, A, B.
    std::rotate(m_paths.begin(), found, found + 1);
    m_paths.front() = entry;
}

void CRecentFileList::Remove(int index) {
    if (index < 0 || index >= GetSize()) return;
    // The erased position is replaced by an empty one at the end, which keeps GetSize constant.
    m_paths.erase(m_paths.begin() + index);
    m_paths.emplace_back();
}

std::string CRecentFileList::EntryName(int index) const {
    // Positions count from 0 but entry names from 1. The format must take exactly one int.
    return FormatString(m_entryFormat.c_str(), index + 1);
}

void CRecentFileList::WriteList(CXMLProfile* profile) const {
    if (!profile) return;
    for (int i = 0; i < GetSize(); ++i) profile->SetXMLProfileString(m_section, EntryName(i), (*this)[i]);
}

void CRecentFileList::ReadList(CXMLProfile* profile) {
    // Without a profile every position is emptied, so old paths do not stay behind.
    for (int i = 0; i < GetSize(); ++i)
        m_paths[static_cast<std::size_t>(i)] = profile ? profile->GetXMLProfileString(m_section, EntryName(i), "") : "";
}

std::string CRecentFileList::DisplayName(int index, const std::string& currentFolder) const {
    std::string name = (*this)[index];
    if (name.empty()) return name;
    std::string folder = NormalizeSeparators(currentFolder);
    // The closing separator makes the prefix test stop at a folder boundary: "/data/run" must not
    // match "/data/run2/a.qcm".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (!folder.empty() && name.size() > folder.size() && name.compare(0, folder.size(), folder) == 0)
        name.erase(0, folder.size());
    return AbbreviatePath(name, m_maxDisplayLength);
}

std::string CRecentFileList::MenuText(int index, const std::string& currentFolder) const {
    std::string name;
    for (const char c : DisplayName(index, currentFolder)) {
        // Menus take a single '&' as the mnemonic mark. Doubling comes after the shortening, so
        // the extra characters do not count towards the display length.
        if (c == '&') name += '&';
        name += c;
    }
    return "&" + std::to_string(index + 1) + " " + name;
}
