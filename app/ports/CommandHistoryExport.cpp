/*
 * Settles the target name first, then writes the lines to the path a CReplacingFile supplies and
 * commits only once writing, flushing and closing have all succeeded. A failure to create or to
 * write ends in a message box and false.
 */
#include "app/ports/CommandHistoryExport.h"

#include "app/ports/FileDialogs.h"
#include "platform/Prompt.h"
#include "platform/ReplacingFile.h"

#include <cstdio>

namespace {

constexpr const char* kHistoryFilter = "History File (*.log)|*.log|Common Files (*.log, *.txt)|*.log;*.txt||";
constexpr const char* kHistoryTitle = "Save  Varnex History File";

void ReportExportFailure(const char* what, const std::string& path) {
    AfxMessageBox(std::string("The command history export failed.\n") + what + "\n\t" + path,
                  MB_OK | MB_ICONERROR);
}

bool WriteLines(std::FILE* file, const std::vector<std::string>& lines) {
    // Walks from the back because index 0 is the newest: {"c", "b", "a"} is written as a, b, c.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (!line->empty() && std::fwrite(line->data(), 1, line->size(), file) != line->size()) return false;
        if (std::fwrite("\r\n", 1, 2, file) != 2) return false;
    }
    // Pushes out what stdio still buffers, so a full disk can count as a failed write.
    return std::fflush(file) == 0;
}

}  // namespace

bool ExportHistoryLines(const std::vector<std::string>& lines, std::string fileName) {
    if (fileName.empty()) {
        FileDialogRequest request;
        request.Open = false;
        request.Flags = OFN_OVERWRITEPROMPT;
        request.Filter = kHistoryFilter;
        request.Title = kHistoryTitle;
        request.DefaultExtension = "log";
        if (GetFileDialogs().DoModal(request) != DIALOG_OK || request.PathName.empty()) return true;
        fileName = request.PathName;
    }
    CReplacingFile target(fileName);
    // Binary mode, since text mode on Windows would turn CR LF into CR CR LF.
    std::FILE* file = target.Created() ? std::fopen(target.Path().c_str(), "wb") : nullptr;
    if (!file) {
        ReportExportFailure("Could not create ", fileName);
        return false;
    }
    const bool written = WriteLines(file, lines);
    // Closes even after a failed write, and before Commit, so the file is complete when it takes
    // the target's name.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || !target.Commit()) {
        ReportExportFailure("Could not write to file", fileName);
        return false;
    }
    return true;
}
