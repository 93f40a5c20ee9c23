/*
 * Answers path and file questions with std::filesystem and POSIX calls. Paths are normalised
 * before they reach the system, and failures come back as false or "" instead of exceptions.
 * IsReadOnly builds on WritableEntry and, for a path that cannot be examined, on GetDirectoryName.
 */
#include "app/application/FileSystemService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace {

// "/data//" becomes "/data", while "/" stays, as the last character is never removed.
std::string WithoutTrailingSeparator(std::string folder) {
    while (folder.size() > 1 && IsPathSeparator(folder.back())) folder.pop_back();
    return folder;
}

// Both tests are needed. For root, access() accepts a file of mode 0444, so the mode bits must
// refuse it; for another user's 0644 file the bits pass and access() refuses.
bool WritableEntry(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

std::string FileSystemService::GetFileName(const std::string& path) { return GetFileNamePart(path); }

std::string FileSystemService::GetFileNameWithoutExtension(const std::string& path) {
    return RemoveFileExtension(GetFileNamePart(path));
}

std::string FileSystemService::GetDirectoryName(const std::string& path) {
    std::string folder = GetFolderPart(path);
    // Returning here keeps back() below from being called on an empty string.
    if (folder.empty()) return folder;
    const std::string trimmed = WithoutTrailingSeparator(folder);
    // After trimming, only the root can still end in a separator.
    return IsPathSeparator(trimmed.back()) ? "/" : trimmed;
}

bool FileSystemService::FileExists(const std::string& path) {
    std::error_code ec;
    // Only regular files count, so a folder of that name gives false; symbolic links are followed.
    return !path.empty() && fs::is_regular_file(NormalizeSeparators(path), ec);
}

bool FileSystemService::FolderExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(NormalizeSeparators(path), ec);
}

std::string FileSystemService::GetSpecialFolder(const std::string& folderName) {
    if (folderName == "ApplicationData") return WithoutTrailingSeparator(ApplicationDataFolder());
    if (folderName == "TempPath") return WithoutTrailingSeparator(TemporaryFolder());
    return {};
}

bool FileSystemService::CreateFolder(const std::string& path) {
    std::error_code ec;
    // A folder that already exists is no error here, so the call succeeds for it; missing parents
    // are not created.
    fs::create_directory(NormalizeSeparators(path), ec);
    return !ec && FolderExists(path);
}

bool FileSystemService::CopyFileTo(const std::string& source, const std::string& target) {
    std::error_code ec;
    fs::copy_file(NormalizeSeparators(source), NormalizeSeparators(target), fs::copy_options::overwrite_existing, ec);
    return !ec;
}

bool FileSystemService::IsReadOnly(const std::string& path) {
    const std::string p = NormalizeSeparators(path);
    struct stat st;
    if (::stat(p.c_str(), &st) == 0) return !WritableEntry(p);
    // Reached when stat fails. A bare "new.cfg" is judged by ".", and if the folder is missing
    // too, the answer is read-only.
    const std::string folder = GetDirectoryName(p);
    return !WritableEntry(folder.empty() ? "." : folder);
}

bool FileSystemService::MakeWritable(const std::string& path) {
    const std::string p = NormalizeSeparators(path);
    struct stat st;
    // The mask drops the file type and keeps the permission bits: 0100444 becomes 0444, and with
    // the owner's write bit 0644.
    return ::stat(p.c_str(), &st) == 0 && ::chmod(p.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool FileSystemService::DeleteFileAt(const std::string& path) {
    // For a symbolic link the link itself goes, not its target; a missing file gives false.
    return ::unlink(NormalizeSeparators(path).c_str()) == 0;
}

bool FileSystemService::CreateEmptyFile(const std::string& path) {
    // Without O_TRUNC an existing file keeps its content, but it must be open to writing or the
    // call fails. O_CLOEXEC keeps the descriptor from passing to a program started meanwhile.
    const int fd = ::open(NormalizeSeparators(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}
