// Paths and file names.
//
// Paths given by users, command files and stored documents may use '\' or '/'
// as folder separator; both mean the same. Case is folded only to compare
// names: a path handed to the file system is never lower-cased.
//
// Folders returned by ProgramFolder, ApplicationDataFolder and TemporaryFolder
// end with '/', so that a file name can be appended directly.
#pragma once

#include <string>
#include <string_view>

// '\' and '/' are folder separators.
constexpr bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// Every '\' becomes '/'; nothing else changes.
std::string NormalizeSeparators(std::string_view path);

// The folder of the running program (from /proc/self/exe), with a trailing '/'.
std::string ProgramFolder();
// Replaces the program folder (tests); an empty folder restores the real one.
// A missing trailing separator is added.
void SetProgramFolder(std::string folder);

// a and b with exactly one separator between them: '/' unless a already ends
// with a separator. An empty a gives b, an empty b gives a; a b that starts
// with a separator is a full path and is returned as it stands.
std::string JoinPath(std::string_view a, std::string_view b);

// ASCII letters only; bytes of 0x80 and above stay as they are.
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
// Byte position of the first occurrence ignoring case, or npos.
std::size_t FindNoCase(std::string_view text, std::string_view part);

// The extension of the file-name part with its dot ("a/b.LMF" -> ".LMF",
// "archive.tar.gz" -> ".gz"); "" when the name has no dot. A dot in a folder
// name is not an extension.
std::string GetFileExtension(std::string_view path);
// The path without the extension of its file-name part.
std::string RemoveFileExtension(std::string_view path);
// The part after the last separator (all of it when there is none).
std::string GetFileNamePart(std::string_view path);
// The part up to and including the last separator ("" when there is none).
std::string GetFolderPart(std::string_view path);
// Starts with a separator.
bool IsAbsolutePath(std::string_view path);

// The path to use for a file named in a command or a stored document:
// separators normalised; when that path does not exist, each component is
// matched against the folder's entries ignoring case (files written on a
// system that ignores case keep working). Returns the normalised path when no
// match is found, so that the caller's error names it.
std::string ResolvePath(std::string_view path);

// The user's application-data folder: $XDG_CONFIG_HOME when it is set to a
// full path, else ~/.config; with a trailing '/'.
std::string ApplicationDataFolder();
// $TMPDIR when it is set to a full path, else /tmp; with a trailing '/'.
std::string TemporaryFolder();
