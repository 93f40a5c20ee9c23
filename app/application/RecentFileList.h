// A recent-file list of the File menu: a fixed number of paths, newest
// first, kept in a section of the configuration under the entry names
// "File1", "File2", ... and shown as menu items from a first command
// identifier on. The application keeps three of them (command files,
// documents, list-mode files); they are used on the user-interface thread.
#pragma once

#include <string>
#include <vector>

class CXMLProfile;

class CRecentFileList {
public:
    CRecentFileList(int firstCommand, std::string section, std::string entryFormat, int size, int maxDisplayLength,
                    std::string emptyText, std::string statusText);

    int GetSize() const { return static_cast<int>(m_paths.size()); }
    // Entry i (from 0); "" for an empty entry and outside the list.
    const std::string& operator[](int index) const;
    bool IsEmpty() const;
    // Adds path at the top: an equal entry moves up, the last entry drops
    // out. The path is made absolute first (kept as given when it cannot
    // be); an empty path changes nothing.
    void Add(const std::string& path);
    // Empties entry i; the entries below move up.
    void Remove(int index);

    // Every entry by its name ("File1" ... ), empty ones as empty texts, so
    // that an entry removed in this run does not come back from an earlier
    // write. Nothing without a profile.
    void WriteList(CXMLProfile* profile) const;
    // Every position from its entry (default empty).
    void ReadList(CXMLProfile* profile);

    // The menu text of entry i: "&<i + 1> <name>", the name relative to
    // currentFolder when the file lies below it, shortened to the display
    // length and with every '&' doubled.
    std::string MenuText(int index, const std::string& currentFolder) const;
    // The name alone, as MenuText shows it.
    std::string DisplayName(int index, const std::string& currentFolder) const;

    int FirstCommand() const { return m_firstCommand; }
    const std::string& Section() const { return m_section; }
    const std::string& EmptyText() const { return m_emptyText; }
    const std::string& StatusText() const { return m_statusText; }
    std::string EntryName(int index) const;

private:
    int m_firstCommand;
    std::string m_section;
    std::string m_entryFormat;
    int m_maxDisplayLength;
    std::string m_emptyText;
    std::string m_statusText;
    std::vector<std::string> m_paths;
};

// The absolute, normalised form under which a path enters a list; the path
// as given when it cannot be made absolute.
std::string RecentFilePath(const std::string& path);
// A path shortened to at most maxLength characters: the file name stays
// whole, the folders nearest to it are kept as far as they fit and the rest
// becomes "...".
std::string AbbreviatePath(const std::string& path, int maxLength);
