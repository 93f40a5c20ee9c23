// The command-line box's history as a plain list, top first.
#pragma once

#include "app/ports/UserInterface.h"

#include <string>
#include <vector>

// Keeps the history lines in a public vector that a test can preset or inspect, while exports are
// only noted by name and answered with exportResult, without writing a file.
class FakeCommandHistory : public ICommandHistory {
public:
    std::vector<std::string> lines;          // index 0 is the top
    std::vector<std::string> exportedFiles;  // names given to ExportHistory
    bool exportResult = true;

    void InsertAtTop(const std::string& line) override { lines.insert(lines.begin(), line); }
    // Leaves exactly one line, the placeholder, so Count gives 1 and not 0 after a reset.
    void ResetToPlaceholder() override { lines.assign(1, kEmptyHistoryEntry); }
    void ReplaceAll(const std::vector<std::string>& newLines) override { lines = newLines; }
    int Count() const override { return static_cast<int>(lines.size()); }
    std::string Entry(int index) const override;
    bool ExportHistory(const std::string& fileName) override;
};

inline std::string FakeCommandHistory::Entry(int index) const {
    // With two lines, indexes 0 and 1 are valid; -1 and 2 give an empty string.
    if (index < 0 || index >= Count()) return {};
    return lines[static_cast<std::size_t>(index)];
}

inline bool FakeCommandHistory::ExportHistory(const std::string& fileName) {
    exportedFiles.push_back(fileName);
    return exportResult;
}
