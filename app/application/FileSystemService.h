// Path and file questions of the configuration code (and of others that need
// them), answered with the system's file functions. Made where needed and
// dropped right after use; it holds nothing.
//
// Read-only means what a user of the file means: a file or folder without any
// write permission is read-only even for a user whom the system would let
// write anyway (such as root), and so is one the calling user cannot write.
// A path that does not exist is read-only when its folder is.
#pragma once

#include <string>

class FileSystemService {
public:
    FileSystemService() = default;
    virtual ~FileSystemService() = default;

    // The part after the last separator ("" for an empty path).
    virtual std::string GetFileName(const std::string& path);
    virtual std::string GetFileNameWithoutExtension(const std::string& path);
    // The part before the last separator, without it ("" for an empty path or
    // a bare name; "/" for a file in the root folder).
    virtual std::string GetDirectoryName(const std::string& path);
    virtual bool FileExists(const std::string& path);
    virtual bool FolderExists(const std::string& path);
    // "ApplicationData" (the user's configuration folder) and "TempPath";
    // "" for any other name. Without a trailing separator.
    virtual std::string GetSpecialFolder(const std::string& folderName);
    virtual bool CreateFolder(const std::string& path);
    // Copies source over target; false when that failed.
    virtual bool CopyFileTo(const std::string& source, const std::string& target);
    virtual bool IsReadOnly(const std::string& path);
    // Gives the owner write permission (the copy of a read-only file must be
    // writable to be used).
    virtual bool MakeWritable(const std::string& path);
    virtual bool DeleteFileAt(const std::string& path);
    // Creates an empty file (an existing one is left as it is).
    virtual bool CreateEmptyFile(const std::string& path);
};
