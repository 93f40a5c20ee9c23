/*
 * Decides from the files on disk whether a run may go ahead. The shorter overload hands everything
 * to the longer one, which follows either the series branch or the single-file branch. In both, a
 * file that exists lets a reading run through and makes a writing run ask, while a missing one
 * lets a writing run through and is reported to a reading run.
 */
#include "app/commands/NumberedFileCheck.h"

#include "app/application/ApplicationServices.h"
#include "engine/multifile/NumberedFiles.h"
#include "platform/Compat.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"

#include <filesystem>

namespace {

const char* const kSeriesFound = "%s-Files\n   %s\nfound in the region of\n   %05d to %05d\n\nOverwrite files?";
const char* const kSeriesNotFound = "%s-Files\n   %s\nnot found in the region of\n   %05d to %05d";
const char* const kFileFound = "File\n   %s\nfound!\n\nOverwrite file?";
const char* const kFileNotFound = "File\n   %s\nnot found";

// The error code overload does not throw: a lookup that fails with an error counts as not there.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool AskOverwrite(const std::string& text) {
    return MessageBoxUnattended(text, "", MB_YESNO | MB_ICONQUESTION, IDNO) == IDYES;
}

}  // namespace

bool CNumberedFileCheck::ConfirmOverwrite(std::string path, std::string extension, bool multiFile,
                                          std::int32_t startNumber, std::int32_t endNumber, bool writing) {
    bool agreed = false;
    return ConfirmOverwrite(std::move(path), std::move(extension), multiFile, startNumber, endNumber, writing, agreed);
}

bool CNumberedFileCheck::ConfirmOverwrite(std::string path, std::string extension, bool multiFile,
                                          std::int32_t startNumber, std::int32_t endNumber, bool writing,
                                          bool& overwriteAgreed) {
    // Cleared before any return, so true with this flag still false means that no question was
    // needed.
    overwriteAgreed = false;
    path = NormalizeSeparators(path);
    const std::string dotted = "." + extension;
    if (multiFile) {
        std::string base = path;
        // With extension "lmf", "data/Run.LMF" becomes "data/Run", while "data/run.v2" stays
        // whole.
        if (EndsWithNoCase(base, dotted)) base.erase(base.size() - dotted.size());
        const std::string shown = GetFileNamePart(base);
        const std::string upper = ToUpperAscii(extension);
        const auto found = ExistingNumberedFiles(base, extension, startNumber, endNumber);
        if (!found.empty()) {
            // Runs before the question, so the folder is taken over even when the user then
            // answers No.
            GetApplicationServices().SetLMFPath(NumberedFileName(base, found.front(), extension));
            if (!writing) return true;
            overwriteAgreed = AskOverwrite(FormatString(kSeriesFound, upper.c_str(), shown.c_str(), startNumber, endNumber));
            return overwriteAgreed;
        }
        if (writing) return true;
        MessageBox(FormatString(kSeriesNotFound, upper.c_str(), shown.c_str(), startNumber, endNumber), "",
                   MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // With extension "lmf", "run" is looked up as "run.lmf", but "run.dat" keeps its own ending.
    const std::string file = GetFileExtension(path).empty() ? path + dotted : path;
    const std::string shown = GetFileNamePart(file);
    if (Exists(file)) {
        if (!writing) return true;
        overwriteAgreed = AskOverwrite(FormatString(kFileFound, shown.c_str()));
        return overwriteAgreed;
    }
    if (writing) return true;
    MessageBox(FormatString(kFileNotFound, shown.c_str()), "", MB_OK | MB_ICONINFORMATION);
    return false;
}
