// Where the configuration file lives. It belongs in the program folder; when
// that folder (or the file in it) cannot be written, the file moves to the
// user's configuration folder ($XDG_CONFIG_HOME, below "Tesmarin/VarnexPC
// 2011/10.1.1109.1"), or else to the temporary folder, and the user is told.
#pragma once

#include <string>

class CXMLProfile;
class FileSystemService;

// The folder below the user's configuration folder that holds the file.
inline constexpr const char* kConfigMakerFolder = "Tesmarin";
inline constexpr const char* kConfigProgramFolder = "VarnexPC 2011";
inline constexpr const char* kConfigVersionFolder = "10.1.1109.1";

// Finds the file to use for the configuration file path given, binds the
// profile to it (LoadFile) and returns it; "" after the error box when no
// usable file exists. A read-only file of the program folder is copied to the
// new place only when the user has no file there yet, so that the user's own
// settings are never replaced. service: the file functions to use (nullptr:
// the system's).
std::string LocateConfigFile(CXMLProfile* profile, const std::string& configurationFile,
                             FileSystemService* service = nullptr);
// The file name in the user's configuration folder (the folders are created);
// "" when that folder is unknown or cannot be written.
std::string GetApplicationDataFolder(const std::string& fileName, FileSystemService* service = nullptr);
// The file name in the temporary folder; "" when that cannot be written.
std::string GetTempFolder(const std::string& fileName, FileSystemService* service = nullptr);
