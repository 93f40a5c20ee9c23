/*
 * Moves spectrum counts and integration rows between the document and the clipboard or data files,
 * and tells which of these transfers can be offered. Outgoing paths build their text or record
 * under a short Reading hold and let it go before they touch the clipboard, a dialog or the disk.
 * Incoming text is fetched and parsed with no hold; a Changing hold is then taken and the target
 * looked up again, because it may have changed meanwhile. ChooseDataFile settles the path for both
 * file directions.
 */
#include "app/exchange/SpectrumExchange.h"

#include "app/application/ApplicationServices.h"
#include "app/application/LastErrorBox.h"
#include "app/commands/SpectrumCommandSupport.h"
#include "app/document/IntegrationRows.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/ports/ExchangeClipboard.h"
#include "app/ports/FileDialogs.h"
#include "engine/exchange/SpectrumClipboardRecord.h"
#include "engine/exchange/SpectrumText.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/ReplacingFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// Holds of the document lock that count no structure change, so that a
// running list-mode step keeps its fill plan: one for reading, one for
// changing counts.
struct Reading : CDocumentLock::ReadingGuard {
    explicit Reading(CVarnexDoc& doc) : CDocumentLock::ReadingGuard(doc.DocumentLock()) {}
};
struct Changing : CDocumentLock::YieldingGuard {
    explicit Changing(CVarnexDoc& doc) : CDocumentLock::YieldingGuard(doc.DocumentLock()) {}
};

// Pairs of description and pattern separated by '|', with "||" closing the list.
constexpr const char* kExportFilter =
    "Data Export File (*qdt)|*.qdt|Data File (*dat)|*.dat|Common Files (*.qdt, *.dat)|*.qdt;*.dat|All Files(*.*)|*.*||";
constexpr const char* kExportTitle = "Create Varnex Export File";
constexpr const char* kImportFilter =
    "Common Files (*.qdt, *.dat)|*.qdt;*.dat|Data Import File (*.qdt) |*.qdt|Data File (*dat)|*.dat|All Files "
    "(*.*)|*.*||";
constexpr const char* kImportTitle = "Open Varnex Import File";

// A failure the user is told about unless the line began with "try".
bool Fail(CVarnexDoc& doc, const std::string& text) {
    // Set before the try-mode test, so a failure whose message is held back still shows in
    // CommandError.
    doc.CommandError = true;
    if (!ActiveInterpreterIsTryMode()) AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// A failure the user is always told about.
bool FailAlways(CVarnexDoc& doc, const std::string& text) {
    doc.CommandError = true;
    AfxMessageBox(text, MB_OK);
    return false;
}

// Paste and import call this after their Changing block has closed, so the views are not updated
// under that hold. The bitmap goes first, so that no view finds one made from the old counts.
void ShowChanged(CVarnexDoc& doc) {
    doc.SetModifiedFlag();
    DropFastBitmap(doc);
    UpdateAllViews(doc);
}

// An index that GetCoordinateName answers with an exception gives an empty name, so one unresolved
// coordinate does not stop the copy of the whole spectrum.
std::string CoordinateNameOrEmpty(const CVarnexDoc& doc, std::int32_t index) {
    try {
        return doc.GetCoordinateName(index);
    } catch (const std::exception&) {
        return {};
    }
}

// The data file's name from the dialog (empty path) or from the caller; ""
// when the dialog was cancelled.
std::string ChooseDataFile(const std::string& path, bool open) {
    CApplicationServices& app = GetApplicationServices();
    const std::string& folder = open ? app.ImportFilePath : app.ExportFilePath;
    // A path from the caller never opens the dialog; a relative one is completed with the stored
    // folder.
    if (!path.empty()) return DataFileName(path, folder);
    FileDialogRequest request;
    request.Open = open;
    request.Flags = open ? (OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT)
                         : (OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT);
    request.Filter = open ? kImportFilter : kExportFilter;
    request.Title = open ? kImportTitle : kExportTitle;
    request.DefaultExtension = "dat";
    request.InitialFolder = folder;
    // An accepted dialog without a path counts as cancelled too, and the callers take "" as
    // nothing to do.
    if (GetFileDialogs().DoModal(request) != DIALOG_OK || request.PathName.empty()) return {};
    // With an empty folder only the extension rule applies: "/data/run7" becomes "/data/run7.dat".
    return DataFileName(request.PathName, {});
}

// The text goes to file.Path() and takes the place of name only at Commit, so a return before that
// does not put a partial file under the wanted name.
bool WriteDataFile(CVarnexDoc& doc, const std::string& name, const std::string& text) {
    CReplacingFile file(name);
    if (!file.Created()) return Fail(doc, "The data file\n" + name + "\ncould not be created: " + file.Error());
    {
        // Binary mode keeps the line ends as the text has them. The stream lives only in this
        // block, so the file is closed before Commit runs.
        std::ofstream out(file.Path(), std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Without the flush, an error in writing the buffered rest would come up only in the
        // destructor, after the test below.
        out.flush();
        if (!out) return Fail(doc, "The data file\n" + name + "\ncould not be written: " + std::strerror(errno));
    }
    if (!file.Commit()) return Fail(doc, "The data file\n" + name + "\ncould not be written: " + file.Error());
    // Reached only after Commit, so a failed export leaves the stored export path as it was.
    GetApplicationServices().SetExportFilePath(name);
    return true;
}

// With current set, the spectrum exported is the one current when the dialog closes, not the one
// current when it opened; the first block then only tells whether there is anything to export.
// Otherwise wanted names the spectrum.
bool ExportSpectrum(CVarnexDoc& doc, const DelimitedFormat& format, CVarnexDocSpectrum* wanted, bool current,
                    const std::string& path) {
    {
        Reading guard(doc);
        if (current) wanted = doc.CurrentSpectrum;
        if (!wanted) return true;
    }
    const std::string name = ChooseDataFile(path, false);
    if (name.empty()) return true;
    std::string text;
    {
        Reading guard(doc);
        // The spectrum may have gone while the dialog was open.
        CVarnexDocSpectrum* spectrum = current ? doc.CurrentSpectrum : wanted;
        // Only addresses are compared: the pointer is not followed until it has been found in the
        // document's list.
        bool present = false;
        for (const auto& s : doc.Spectra) present = present || s.get() == spectrum;
        if (!present) return true;
        text = SpectrumToDelimitedText(*spectrum, format);
    }
    return WriteDataFile(doc, name, text);
}

// Every spectrum's counts cleared, as "ClearSpectrum All" does.
void ClearAllSpectraLocked(CVarnexDoc& doc) {
    // The caller holds the Changing guard. An entry is cleared only when its number equals its
    // position: one at index 3 with number 5 keeps its counts.
    for (std::size_t i = 0; i < doc.Spectra.size(); ++i)
        if (doc.Spectra[i]->SpectrumNumber == static_cast<std::int32_t>(i)) doc.Spectra[i]->ClearCounts();
    doc.SpectrumEventCount = 0;
    // While list mode is not idle the event counter keeps its value, so clearing the spectra does
    // not set it back in the middle of a run.
    if (doc.ListModeStatus == LM_STATUS_IDLE) doc.EventCounter = 0;
}

// Needs the Changing hold and a spectrum of the type the text was read for. Values are added, not
// set: a bin at 10 given 5 ends at 15, and two lines for one bin add up.
void AddValuesLocked(CVarnexDocSpectrum& spectrum, const DelimitedReading& reading) {
    for (const DelimitedValue& v : reading.Values) {
        if (reading.Form == DelimitedForm::OneDimensional)
            spectrum.AddToBin1D(v.X, v.Value);
        else
            spectrum.AddToBin2D(v.X, v.Y, v.Value);
    }
}

}  // namespace

DelimitedFormat MakeDelimitedFormat(const std::string& delimiter, int decimalPoint) {
    return DelimitedFormat{delimiter, decimalPoint != 0};
}

bool CopyAsciiToClipboard(CVarnexDoc& doc, const DelimitedFormat& format) {
    std::string text;
    {
        Reading guard(doc);
        if (!doc.CurrentSpectrum) return true;
        const std::int32_t type = doc.CurrentSpectrum->Type;
        // Any other type leaves the clipboard untouched and still counts as success.
        if (type != SPECTRUM_1D && type != SPECTRUM_2D) return true;
        text = SpectrumToDelimitedText(*doc.CurrentSpectrum, format);
    }
    const ClipboardResult result = GetExchangeClipboard().SetText(text);
    if (result == ClipboardResult::Refused) {
        doc.CommandError = true;
        // Shown in try mode as well, unlike the message of Fail. The error number is a fixed 0,
        // not a system code.
        MessageBox(FormatString("%s failed with error %d: %s", "SetClipboard", 0, "the clipboard refused the text"),
                   "Error", MB_OK);
        return false;
    }
    return true;
}

bool CopyIntegrationDataToClipboard(CVarnexDoc& doc, const DelimitedFormat& format) {
    std::vector<IntegrationResultRow> rows;
    {
        // The row count and the arrays are read under one hold, so that n fits the values copied.
        // Formatting then works on the copied rows, after the hold has ended.
        Reading guard(doc);
        const int n = IntegrationRowCount(doc);
        if (n <= 1) return true;
        for (int i = 0; i < n; ++i) {
            IntegrationResultRow row;
            row.Spectrum = doc.IntegrationSpectrum[static_cast<std::size_t>(i)];
            row.Value = doc.IntegrationValue[i];
            row.XFrom = doc.IntegrationXFrom[i];
            row.XTo = doc.IntegrationXTo[i];
            row.YFrom = doc.IntegrationYFrom[i];
            row.YTo = doc.IntegrationYTo[i];
            rows.push_back(row);
        }
    }
    if (GetExchangeClipboard().SetText(IntegrationRowsToDelimitedText(rows, format)) == ClipboardResult::Refused)
        return FailAlways(doc, "Cannot set \nclipboard data.");
    return true;
}

bool PasteAsciiFromClipboard(CVarnexDoc& doc, const DelimitedFormat& format, bool clear) {
    std::int32_t type = 0;
    {
        Reading guard(doc);
        if (!doc.CurrentSpectrum) return true;
        // Kept for two uses: it tells the reader how to take the text, and it is compared with the
        // current spectrum's type before any value goes in.
        type = doc.CurrentSpectrum->Type;
    }
    const std::optional<std::string> text = GetExchangeClipboard().GetText();
    if (!text) return FailAlways(doc, "Cannot get \nclipboard data.");
    const DelimitedReading reading = ReadPastedText(*text, format, type);
    // Tested before the Changing hold is taken, so refused text does not clear the spectrum even
    // when clear is set.
    if (reading.NoDelimiter) return FailAlways(doc, "No dilimiter found in file.\nAborting paste function.");
    {
        Changing guard(doc);
        CVarnexDocSpectrum* spectrum = doc.CurrentSpectrum;
        // The current spectrum may have been switched or removed since type was read. If none is
        // left or its type differs, the values are dropped and the call still gives true.
        if (spectrum && spectrum->Type == type) {
            // Cleared under the same hold as the adding, so no reader taking the lock finds the
            // spectrum empty in between.
            if (clear) spectrum->ClearCounts();
            AddValuesLocked(*spectrum, reading);
        }
    }
    ShowChanged(doc);
    return true;
}

std::string DataFileName(const std::string& name, const std::string& folder) {
    std::string result = name;
    // Only the last component is searched, so "v1.2/run" still becomes "v1.2/run.dat".
    if (GetFileNamePart(result).find('.') == std::string::npos) result += ".dat";
    // The length tests come first to keep the indexing in range. A name such as ".dat" is neither
    // here nor above, since no separator follows its dot, and so goes into the folder.
    const bool here = result.size() >= 2 && result[0] == '.' && IsPathSeparator(result[1]);
    const bool above = result.size() >= 3 && result[0] == '.' && result[1] == '.' && IsPathSeparator(result[2]);
    if (!folder.empty() && !IsAbsolutePath(result) && !here && !above) result = JoinPath(folder, result);
    return result;
}

bool ExportAsciiFile(CVarnexDoc& doc, const DelimitedFormat& format, const std::string& path) {
    return ExportSpectrum(doc, format, nullptr, true, path);
}

bool ExportAsciiSpectrumFile(CVarnexDoc& doc, const DelimitedFormat& format, const std::string& number,
                             const std::string& path) {
    const int n = CompatAtoi(number.c_str());
    CVarnexDocSpectrum* spectrum = nullptr;
    {
        Reading guard(doc);
        // The number is a position in Spectra: with 4 spectra, 0 to 3 are taken, while -1 and 4
        // end here before any dialog opens.
        if (n < 0 || n >= static_cast<int>(doc.Spectra.size())) return true;
        spectrum = doc.Spectra[static_cast<std::size_t>(n)].get();
    }
    // The pointer outlives the hold it was read under; ExportSpectrum looks for it in the list
    // again before using it.
    return ExportSpectrum(doc, format, spectrum, false, path);
}

bool ImportAsciiFile(CVarnexDoc& doc, const DelimitedFormat& format, const std::string& path, bool clear) {
    std::int32_t type = 0;
    {
        Reading guard(doc);
        // A current spectrum is needed even for a file in the spectrum-number form, which fills
        // the spectra it names instead.
        if (!doc.CurrentSpectrum) return true;
        type = doc.CurrentSpectrum->Type;
    }
    const std::string name = ChooseDataFile(path, true);
    if (name.empty()) return true;
    std::string text;
    {
        std::ifstream in(name, std::ios::binary);
        if (!in) return Fail(doc, "The data file\n" + name + "\ncould not be opened: " + std::strerror(errno));
        std::ostringstream content;
        content << in.rdbuf();
        // Only the input stream is tested. An empty file sets the fail bit of content, not of in,
        // and so goes on to the reader as empty text.
        if (in.bad()) return Fail(doc, "The data file\n" + name + "\ncould not be read.");
        text = content.str();
    }
    // Stored once the file has been read, so a file refused below for its contents still sets the
    // import path.
    GetApplicationServices().SetImportFilePath(name);
    const DelimitedReading reading = ReadImportedText(text, format, type);
    if (reading.NoDelimiter) return FailAlways(doc, "No dilimiter found in file.\nAborting import function.");
    if (reading.Form == DelimitedForm::SpectrumNumber) {
        {
            int refused = -1;
            {
                Reading guard(doc);
                // A first pass over all values, before anything is cleared or added, so that a
                // line refused late in the file cannot leave the earlier ones applied.
                for (const DelimitedValue& v : reading.Values) {
                    // A number outside the list is passed over here and in the filling loop, not
                    // refused: with 4 spectra, a line for spectrum 7 has no effect.
                    if (v.Spectrum < 0 || v.Spectrum >= static_cast<std::int32_t>(doc.Spectra.size())) continue;
                    if (doc.Spectra[static_cast<std::size_t>(v.Spectrum)]->Type != SPECTRUM_2D) {
                        refused = v.Spectrum;
                        break;
                    }
                }
            }
            if (refused >= 0)
                return Fail(doc, FormatString("Spectrum %d is not a two-dimensional spectrum.\nAborting import "
                                              "function.",
                                              refused));
            Changing guard(doc);
            if (clear) ClearAllSpectraLocked(doc);
            for (const DelimitedValue& v : reading.Values)
                if (v.Spectrum >= 0 && v.Spectrum < static_cast<std::int32_t>(doc.Spectra.size()))
                    doc.Spectra[static_cast<std::size_t>(v.Spectrum)]->AddToBin2D(v.X, v.Y, v.Value);
        }
        ShowChanged(doc);
        return true;
    }
    {
        Changing guard(doc);
        CVarnexDocSpectrum* spectrum = doc.CurrentSpectrum;
        // As in the paste: values read for one type do not go into a spectrum of another.
        if (spectrum && spectrum->Type == type) {
            if (clear) spectrum->ClearCounts();
            AddValuesLocked(*spectrum, reading);
        }
    }
    ShowChanged(doc);
    return true;
}

bool CopySpectrumBinaryToClipboard(CVarnexDoc& doc) {
    std::vector<std::uint8_t> record;
    {
        Reading guard(doc);
        const CVarnexDocSpectrum* spectrum = doc.CurrentSpectrum;
        if (!spectrum) return true;
        // Both coordinate names are looked up under the same hold as the spectrum they belong to.
        record = StoreSpectrumClipboardRecord(*spectrum, CoordinateNameOrEmpty(doc, spectrum->CoordinateX),
                                              CoordinateNameOrEmpty(doc, spectrum->CoordinateY));
    }
    if (GetExchangeClipboard().SetSpectrumRecord(record) == ClipboardResult::Refused) {
        doc.CommandError = true;
        ShowLastErrorBox("Clipboard Error");
        return false;
    }
    return true;
}

bool PasteSpectrumBinaryFromClipboard(CVarnexDoc& doc) {
    const std::optional<std::vector<std::uint8_t>> record = GetExchangeClipboard().GetSpectrumRecord();
    if (!record) return true;
    std::string error;
    // Decoded without a hold, since the new spectrum is not yet part of the document. A null
    // result comes with its reason in error.
    std::unique_ptr<CVarnexDocSpectrum> spectrum = LoadSpectrumClipboardRecord(*record, error);
    if (!spectrum) return Fail(doc, "The spectrum on the clipboard could not be read:\n" + error);
    {
        // The number is the place it takes, fixed under the same hold as the
        // append so that no other addition comes between.
        auto guard = doc.Lock();
        // With 4 spectra present the new one gets number 4, which keeps number and position equal
        // as ClearAllSpectraLocked asks. The full Lock is used instead of Changing because the
        // list itself grows.
        spectrum->SpectrumNumber = static_cast<std::int32_t>(doc.Spectra.size());
        doc.Spectra.push_back(std::move(spectrum));
    }
    // The fast bitmap is kept, as no existing spectrum's counts have changed.
    doc.SetModifiedFlag();
    UpdateAllViews(doc);
    return true;
}

void ClearExchangeClipboard() { GetExchangeClipboard().Clear(); }

bool CanCopySpectrum(CVarnexDoc& doc, bool fastDrawing) {
    Reading guard(doc);
    if (!doc.CurrentSpectrum) return false;
    // A two-dimensional spectrum can be copied only with fast drawing on.
    return fastDrawing || doc.CurrentSpectrum->Type != SPECTRUM_2D;
}

bool CanCopyIntegrationData(CVarnexDoc& doc) {
    Reading guard(doc);
    // The same limit as in CopyIntegrationDataToClipboard, so the command is not offered for a
    // single row.
    return IntegrationRowCount(doc) > 1;
}

bool CanPasteAscii(CVarnexDoc& doc, bool fastDrawing) {
    {
        Reading guard(doc);
        if (!doc.CurrentSpectrum) return false;
        if (!fastDrawing) return doc.CurrentSpectrum->Type != SPECTRUM_2D;
    }
    // Asked after the block has ended, so the document is not held during the clipboard call.
    return GetExchangeClipboard().HasText();
}

bool CanPasteSpectrumBinary(CVarnexDoc& doc, bool fastDrawing) {
    {
        Reading guard(doc);
        if (!doc.CurrentSpectrum) return false;
        // Fast drawing matters only for a two-dimensional spectrum; for the rest the clipboard's
        // content decides.
        if (!fastDrawing && doc.CurrentSpectrum->Type == SPECTRUM_2D) return false;
    }
    return GetExchangeClipboard().HasSpectrumRecord();
}

bool CanExportImport(CVarnexDoc& doc) {
    Reading guard(doc);
    return doc.CurrentSpectrum != nullptr;
}

bool CanClearClipboard() {
    IExchangeClipboard& clipboard = GetExchangeClipboard();
    // Either kind of content is enough to offer the command.
    return clipboard.HoldsOwnTextOrImage() || clipboard.HasSpectrumRecord();
}
