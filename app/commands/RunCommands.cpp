// The run commands: NEWACQUISITION (and "_NEW"), STARTACQUISITION,
// PAUSEACQUISITION, REWINDLISTMODEFILE, STOPACQUISITION, GETDAQPARAMETERS,
// UPDATESPECTRUM and FORCELMFFLUSHAFTEREVENT.
//
// A request to the run is a compare-and-swap on ListModeStatus (see
// engine/runs/ListModeStatus.h); the commands then wait, pumping messages,
// until the acquisition thread has carried it out.
#include "app/commands/RunCommands.h"
#include "app/interpreter/CommandHandlers.h"

#include "app/application/ApplicationServices.h"
#include "app/application/VarnexApp.h"
#include "app/commands/NumberedFileCheck.h"
#include "app/document/VarnexDoc.h"
#include "app/loader/ModuleLoader.h"
#include "app/ports/FileDialogs.h"
#include "app/ports/RunDialogs.h"
#include "app/ports/UserInterface.h"
#include "engine/listmode/ListModeFlags.h"
#include "engine/listmode/VarnexListMode.h"
#include "engine/multifile/LMFMultiFile.h"
#include "engine/runs/ListModeStatus.h"
#include "engine/runs/RunPreparation.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"

#include <cstdlib>
#include <filesystem>
#include <limits>

namespace {

// Texts of the string table.
const char* const kRunAlreadyOpen = "An event-file is already\nopen.\nType 'stop' to close file";  // 5017
const char* const kRunMultiRunning = "LMF Multi is running\nStop before using new command!";
const char* const kRunNoDAq = "No DAq module name given. Please select one!\n   Menu->File->%s";
const char* const kRunNoDAn = "No DAn module name given. Please select one!\n   Menu->File->%s";
const char* const kRunNoWriteHeader = "New Command failed!\n\nPlease contact Tesmarin for further help.";
const char* const kRunNoParameters = "New Command failed!\n\nNo Parameters defined.";
const char* const kRunMultiRangeReversed =
    "Multi File option is selected and\nthe end base number %d is below\nthe start base number %d!\n\nNo run has been prepared.";
const char* const kRunMultiNoFile =
    "Multi File option is selected, but none of the files\n   %s.NNNNN.lmf\nfrom %d to %d exists.\n\nNo run has been prepared.";
const char* const kGetParametersNoEntry =
    "GetDAqParameters:\nDAqGetParameters function not found in DAq Module or \nfunction return an error like "
    "Hardware not found!";
const char* const kGetParametersSeek = "GetDAqParameters:\nFile seek operation failed in DAqGetParameters function!";
const char* const kGetParametersFile =
    "GetDAqParameters:\nDAqGetParameters function not found in DAq Module or \nfunction return an error!";

constexpr std::uint64_t kUnlimitedHardware = 0x7FFFFFFFFFFFFFFFull;
constexpr std::uint64_t kUnlimitedFile = 0xFFFFFFFFFFFFFFFFull;

std::string LeftTrimmed(std::string text) {
    text.erase(0, std::min(text.find_first_not_of(" \t"), text.size()));
    return text;
}

bool IsPrefixOf(const std::string& text, std::string_view word) { return word.substr(0, text.size()) == text; }

bool EndsWithNoCase(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && ToLowerAscii(text.substr(text.size() - tail.size())) == tail;
}

// A base name loses its extension and a trailing ".nnnnn" number.
std::string NumberedBase(std::string base, std::string_view extension) {
    if (EndsWithNoCase(base, extension)) base.erase(base.size() - extension.size());
    if (base.size() >= 6 && base[base.size() - 6] == '.' &&
        base.find_first_not_of("0123456789", base.size() - 5) == std::string::npos)
        base.erase(base.size() - 6);
    return base;
}

// The file name of a run: its folder, the name without extension, ".lmf".
std::string ListModeFileName(const std::string& name) {
    const std::string normal = NormalizeSeparators(name);
    const std::string folder = GetFolderPart(normal);
    std::string stem = RemoveFileExtension(GetFileNamePart(normal));
    if (stem.empty()) stem = GetFileNamePart(normal);
    std::string file = stem + ".lmf";
    if (folder.empty()) return file;
    return folder.back() == '/' ? folder + file : folder + "/" + file;
}

// A relative list-mode name lies in the default list-mode folder (in the
// working folder while none is set); resolved once here, so that the checks,
// the run and every later line use the same file whatever the working folder
// is then.
std::string InListModeFolder(const std::string& name) {
    return InDefaultFolder(GetApplicationServices().LMFPath, name);
}

std::int64_t LeadingNumber(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

void RedrawAllViews(CVarnexDoc& doc) {
    if (IVarnexView* view = doc.GetDocActiveView()) view->UpdateView(0);
}

void ResetSpectrumWindow(CVarnexDocSpectrum& s) {
    s.ResetDisplayWindow(false, s.Type == SPECTRUM_1D, true);
    FindDisplayExtremes(s);
}

// The settings of the run from the parameters (two or more).
void RequestFromParameters(const CommandCall& call, NewRunRequest& r) {
    const int n = call.ParameterCount();
    r.FileName = call.Token(2);
    if (n >= 3) r.Analysis = std::string_view("ANALYSIS").find(ToUpperAscii(LeftTrimmed(call.Token(3)))) !=
                             std::string_view::npos;
    if (n >= 4) {
        const std::int64_t v = LeadingNumber(call.Token(4));
        if (r.Hardware)
            r.EventCount = static_cast<std::uint64_t>(v);
        else
            r.StartEvent = v < 0 ? 0 : static_cast<std::uint64_t>(v);
    }
    if (n >= 5) {
        if (r.Hardware) {
            std::string comment = call.Token(5);
            if (n == 5) {
                for (std::size_t at; (at = comment.find("\\n")) != std::string::npos;) comment.replace(at, 2, "\r\n");
            }
            r.Comment = comment;
        } else {
            r.EventCount = static_cast<std::uint64_t>(LeadingNumber(call.Token(5)));
        }
    }
    if (n >= 6) {
        r.MultiFile = true;
        r.FirstNumber = CompatAtoi(call.Token(6).c_str());
    }
    if (n >= 7) r.LastNumber = CompatAtoi(call.Token(7).c_str());
    if (n >= 8) r.CommandFileBase = call.Token(8);
    if (n >= 9) r.FlagB = ToUpperAscii(call.Token(9)).rfind('Y', 0) == 0;
    if (n >= 10) r.FlagA = ToUpperAscii(call.Token(10)).rfind('Y', 0) == 0;
    if (r.MultiFile) r.LMFBase = r.FileName;
}

bool IsHardwareWord(const std::string& token) {
    const std::string word = ToUpperAscii(LeftTrimmed(token));
    return std::string_view("HARDWARE").find(word) != std::string_view::npos;
}


// A single run from its settings (the file name already rebuilt): steps
// shared by NEWACQUISITION and the files of a numbered series.
bool PrepareSingleRun(CVarnexDoc& doc, IListModeModules& modules, NewRunRequest& request) {
    CVarnexListMode& lm = doc.ListMode;
    if (!request.FileName.empty() && !EndsWithNoCase(request.FileName, ".lmf")) request.FileName += ".lmf";
    if (static_cast<std::int64_t>(request.EventCount) <= 0)
        request.EventCount = request.Hardware ? kUnlimitedHardware : kUnlimitedFile;
    if (doc.Parameters.Values.GetSize() == 0) {
        AfxMessageBox(kRunNoParameters, MB_OK | MB_ICONSTOP);
        doc.CommandError = true;
        return false;
    }
    const int result = request.Hardware
                           ? StartOnlineRun(lm, modules, *doc.ListModeHost, request, &doc.Parameters.Values)
                           : lm.ReadLMFHeader(request);
    doc.ListModeStatus = result == 1 ? LM_STATUS_PAUSE : LM_STATUS_IDLE;
    return doc.ListModeStatus != LM_STATUS_IDLE;
}

// GETDAQPARAMETERS of the series' first file (name given) or of the hardware
// (empty name), with the name carried as a token as it stands.
void FetchSeriesParameters(CommandCall& call, const std::string& fileName) {
    std::string line;
    CommandCall fetch(call.Interpreter, call.Document, call.Chain, line);
    fetch.Tokens.assign(kMaxTokens, std::string());
    fetch.Tokens[0] = "GETDAQPARAMETERS";
    fetch.TokenCount = 1;
    if (!fileName.empty()) {
        fetch.Tokens[1] = fileName;
        fetch.TokenCount = 2;
    }
    GetDAqParameters(fetch);
}

// Hands a numbered series to its multi-file object; the LMF thread prepares
// and starts its files one after another once STARTACQUISITION starts it.
void PrepareMultiFileRun(CommandCall& call, const NewRunRequest& request, bool overwriteAgreed) {
    if (request.LastNumber < request.FirstNumber) {
        AfxMessageBox(FormatString(kRunMultiRangeReversed, request.LastNumber, request.FirstNumber),
                      MB_OK | MB_ICONSTOP);
        call.Fail();
        return;
    }
    auto multiFile = std::make_shared<CLMFMultiFile>(request);
    multiFile->SetFrameAndSaveFormat(GetMainFrame(), GetApplicationServices().PreferedSaveFileType != SAVETYPE_QDF);
    // Only a Yes to the numbered-file check lets the series replace its files
    // unasked; otherwise the LMF thread asks for each file that exists.
    multiFile->SetOverwriteConfirmed(overwriteAgreed);
    std::string first;
    if (!request.Hardware) {
        first = multiFile->FindFirstExistingMultiFile();
        if (first.empty()) {
            AfxMessageBox(FormatString(kRunMultiNoFile, request.LMFBase.c_str(), request.FirstNumber,
                                       request.LastNumber),
                          MB_OK | MB_ICONSTOP);
            call.Fail();
            return;
        }
        GetApplicationServices().AddToRecentLMFList(first);
    }
    FetchSeriesParameters(call, first);
    if (IMainFrame* frame = GetMainFrame()) frame->SetFileCounterRange(request.FirstNumber, request.LastNumber);
    multiFile->SetStarted(false);
    pMultiFile.Install(std::move(multiFile));
}

}  // namespace

// ---- NEWACQUISITION ----------------------------------------------------------------

// True when a run is left prepared (the dispatcher then waits for the
// paused state).
bool NewCommand(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    CVarnexApp& app = VarnexApp();
    CVarnexListMode& lm = doc.ListMode;
    const bool internal = call.Token(0) == "_NEW";

    if (lm.RunPrepared) {
        AfxMessageBox(kRunAlreadyOpen, MB_OK);
        call.Fail();
        return false;
    }
    if (!internal && doc.GetMultiFile()) {
        AfxMessageBox(kRunMultiRunning, MB_OK | MB_ICONSTOP);
        call.Fail();
        return false;
    }
    IListModeModules& modules = *doc.ListModeModules;
    if (!modules.HasDAqModule()) {
        AfxMessageBox(FormatString(kRunNoDAq, app.MenuItemText(ID_LOAD_DAQ_MODULE).c_str()), MB_OK | MB_ICONEXCLAMATION);
        call.Fail();
        return false;
    }
    if (!modules.HasDAnModule()) {
        AfxMessageBox(FormatString(kRunNoDAn, app.MenuItemText(ID_LOAD_DAN_MODULE).c_str()), MB_OK | MB_ICONEXCLAMATION);
        call.Fail();
        return false;
    }
    lm.ListModeFlags = 0;

    NewRunRequest request;
    const int n = call.ParameterCount();
    if (n == 0) {
        if (!GetRunDialogs().RunNewAcquisitionWizard(request)) return false;
        if (!request.Hardware && request.FileName.empty()) {
            ListModeFileDialogRequest open;
            open.Title = kLMFSelectTitle;
            open.DefaultExtension = "lmf";
            open.Filter = kLMFFilter;
            open.StartFolder = GetApplicationServices().LMFPath;
            if (GetFileDialogs().DoModalListMode(open) != DIALOG_OK) return false;
            request.FileName = open.PathName;
            if (GetFileNamePart(request.FileName).find('.') == std::string::npos) request.FileName += ".lmf";
        }
    } else {
        request.Hardware = IsHardwareWord(call.Token(1));
        request.EventCount = 0;
        if (n == 1) {
            if (!request.Hardware) request.FileName = call.Token(1);
        } else {
            RequestFromParameters(call, request);
        }
    }

    // The names the run will use, resolved once.
    if (request.MultiFile) {
        // The numbered command files lie where EXECUTE finds them.
        request.CommandFileBase =
            InDefaultFolder(GetApplicationServices().CommandFilePath, NumberedBase(request.CommandFileBase, ".qcm"));
        request.LMFBase = InListModeFolder(NumberedBase(request.LMFBase, ".lmf"));
    }
    if (!request.FileName.empty()) request.FileName = InListModeFolder(ListModeFileName(request.FileName));

    // Every form checks those very names, the wizard's included (a name may
    // have been typed there): a read needs its file, a recording asks before
    // it replaces one. A Yes that the wizard's Browse button got for the same
    // names is not asked again.
    bool overwriteAgreed = false;
    if (!(internal && doc.GetMultiFile())) {
        const bool checked = request.MultiFile ? !request.LMFBase.empty() : !request.FileName.empty();
        if (n == 0 && request.OverwriteConfirmed && request.Hardware) {
            overwriteAgreed = true;
        } else if (checked &&
            !CNumberedFileCheck::ConfirmOverwrite(request.MultiFile ? request.LMFBase : request.FileName, "lmf",
                                                  request.MultiFile, request.FirstNumber, request.LastNumber,
                                                  request.Hardware, overwriteAgreed)) {
            call.Fail();
            return false;
        }
    }

    if (request.MultiFile && request.FirstNumber == request.LastNumber) {
        const std::string text = std::string("Multi File option is selected and\n") +
                                 "the start and end base numbers are equally\n" +
                                 FormatString("set to %d!\n", request.FirstNumber) + "\n" +
                                 "To proceed with these settings press ok!";
        if (AfxMessageBox(text, MB_OKCANCEL) == IDCANCEL) return false;
    }

    if (request.Hardware && !modules.HasDAqLMFWriteUserHeader()) {
        AfxMessageBox(kRunNoWriteHeader, MB_OK | MB_ICONSTOP);
        call.Fail();
        return false;
    }
    if (request.MultiFile) {
        PrepareMultiFileRun(call, request, overwriteAgreed);
        return false;  // the runs are prepared file by file by the LMF thread
    }
    return PrepareSingleRun(doc, modules, request);
}
int HandleNewAcquisition(CommandCall& call) { return NewCommand(call); }

bool PrepareSeriesFileRun(CVarnexDoc& doc, NewRunRequest request) {
    CVarnexApp& app = VarnexApp();
    CVarnexListMode& lm = doc.ListMode;
    if (lm.RunPrepared) {
        AfxMessageBox(kRunAlreadyOpen, MB_OK);
        doc.CommandError = true;
        return false;
    }
    IListModeModules& modules = *doc.ListModeModules;
    if (!modules.HasDAqModule() || !modules.HasDAnModule()) {
        const bool daq = !modules.HasDAqModule();
        AfxMessageBox(FormatString(daq ? kRunNoDAq : kRunNoDAn,
                                   app.MenuItemText(daq ? ID_LOAD_DAQ_MODULE : ID_LOAD_DAN_MODULE).c_str()),
                      MB_OK | MB_ICONEXCLAMATION);
        doc.CommandError = true;
        return false;
    }
    lm.ListModeFlags = 0;
    if (!request.FileName.empty()) request.FileName = ListModeFileName(request.FileName);
    if (request.Hardware && !modules.HasDAqLMFWriteUserHeader()) {
        AfxMessageBox(kRunNoWriteHeader, MB_OK | MB_ICONSTOP);
        doc.CommandError = true;
        return false;
    }
    return PrepareSingleRun(doc, modules, request);
}

// ---- run control ---------------------------------------------------------------------

int HandleStartAcquisition(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    // A series that has not been started starts with its first file; the
    // LMF thread prepares and starts each file's run.
    const std::shared_ptr<CLMFMultiFile> multiFile = doc.GetMultiFile();
    if (multiFile && !multiFile->IsStarted()) {
        multiFile->StartMultiFileRun();
        return CMDRESULT_DONE;
    }
    if (doc.IsRunPrepared()) {
        // A rewind under way ends in the paused state; the start follows it.
        if (doc.ListModeStatus == LM_STATUS_REWIND) CVarnexCommand::WaitForAcquisitionState(&doc, LM_STATUS_PAUSE);
        RequestListModeStart(doc.ListModeStatus);
    }
    CVarnexCommand::WaitForAcquisitionState(&doc, LM_STATUS_RUNNING);
    return CMDRESULT_DONE;
}

int HandleStopAcquisition(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    // STOPACQUISITION MULTIFILEMODE (any beginning of the word, also an empty
    // one) ends a series after its current file's run, which stops now.
    if (call.ParameterCount() == 1 && IsPrefixOf(ToLowerAscii(call.Token(1)), "multifilemode")) {
        if (const std::shared_ptr<CLMFMultiFile> multiFile = doc.GetMultiFile()) multiFile->RequestMultiFileStop();
    }
    if (doc.IsRunPrepared()) RequestListModeStop(doc.ListModeStatus);
    CVarnexCommand::WaitForAcquisitionState(&doc, LM_STATUS_IDLE);
    return CMDRESULT_DONE;
}

int HandlePauseAcquisition(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    RequestListModePause(doc.ListModeStatus);
    CVarnexCommand::WaitForAcquisitionState(&doc, LM_STATUS_PAUSE);
    return CMDRESULT_DONE;
}

int HandleRewindListModeFile(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    if (doc.IsRunPrepared() && (doc.ListMode.ListModeFlags & LM_FILEREAD)) RequestListModeRewind(doc.ListModeStatus);
    return CMDRESULT_DONE;
}

// ---- GETDAQPARAMETERS ------------------------------------------------------------------

// The new value of CommandError: true when the parameters could not be had.
bool GetDAqParameters(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    IListModeModules& modules = *doc.ListModeModules;
    CDoubleArray* parameters = &doc.Parameters.Values;
    // The module writes (and may resize) the parameters that a running
    // replay reads: under the lock, in a hold that its boxes give up, and
    // counted as a change of the arrays.
    const CDocumentLock::YieldingGuard guard(doc.DocumentLock());
    struct NoteChange {
        CDocumentLock& lock;
        ~NoteChange() { lock.NoteStructureChange(); }
    } note{doc.DocumentLock()};
    bool failed = false;
    if (call.ParameterCount() == 0) {
        bool found = false;
        bool result = true;
        try {
            result = modules.DAqGetParameters(nullptr, parameters, 0, 0, found);
        } catch (...) {
            found = false;
        }
        failed = !found || result;
        if (failed && !call.IsTryMode()) AfxMessageBox(kGetParametersNoEntry, MB_OK | MB_ICONSTOP);
    } else {
        std::string name = call.Token(1);
        if (name.find('.') == std::string::npos) name += ".lmf";
        name = InListModeFolder(name);
        CLMFFile file;
        std::string reason;
        if (!file.Open(name, CLMFFile::modeRead, &reason)) {
            if (!call.IsTryMode())
                AfxMessageBox("The list-mode file\n" + name + "\ncannot be opened:\n" + reason, MB_OK | MB_ICONSTOP);
            doc.CommandError = true;
            return true;
        }
        std::uint32_t headerWord = 0;
        std::uint64_t userHeaderSize = 0;
        if (!CVarnexListMode::SeekLMFUserHeader(file, headerWord, userHeaderSize)) {
            failed = true;
            if (!call.IsTryMode()) AfxMessageBox(kGetParametersSeek, MB_OK | MB_ICONSTOP);
        } else {
            bool found = false;
            bool result = true;
            try {
                CLMFBufferedArchive archive(file, CArchive::load, CVarnexListMode::kHeaderBufferSize, name);
                result = modules.DAqGetParameters(&archive.Archive(), parameters, headerWord, userHeaderSize, found);
                archive.Abandon();
            } catch (...) {
                found = false;
            }
            failed = !found || result;
            if (failed && !call.IsTryMode()) AfxMessageBox(kGetParametersFile, MB_OK | MB_ICONSTOP);
        }
        doc.SetModifiedFlag();
        file.Abort();
    }
    doc.CommandError = failed;
    return failed;
}

int HandleGetDAqParameters(CommandCall& call) {
    GetDAqParameters(call);
    return CMDRESULT_DONE;
}

// ---- UPDATESPECTRUM and FORCELMFFLUSHAFTEREVENT ----------------------------------------

namespace {
// The longest interval whose milliseconds fit the view's 32-bit timer.
constexpr std::int64_t kMaxAutoUpdateSeconds = std::numeric_limits<std::int32_t>::max() / 1000;
}  // namespace

void UpdateSpectrumCommand(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    const int n = call.ParameterCount();
    std::string first = ToLowerAscii(call.Token(1));
    if (first.find("all") != std::string::npos) {
        {
            auto guard = doc.Lock();
            for (auto& s : doc.Spectra)
                if (s) ResetSpectrumWindow(*s);
        }
        RedrawAllViews(doc);
        return;
    }
    if (!doc.CurrentSpectrum || doc.AutoUpdateActive) return;
    if (n == 0) RedrawAllViews(doc);

    // The times are read in 64 bits: an interval whose milliseconds do not
    // fit the timer, and negative counts or periods, are refused before
    // anything changes (a wrapped interval made the view repaint every
    // millisecond, a negative period cleared the counts on every tick).
    const auto refuse = [&call](const std::string& what) {
        AfxMessageBox("UpdateSpectrum: " + what, MB_OK | MB_ICONEXCLAMATION);
        call.Fail();
    };
    std::int64_t seconds = 30;
    std::int32_t mode = 1;
    std::int64_t step = 0;
    if (first.find('s') != std::string::npos) {
        seconds = LeadingNumber(first);
        if (seconds < 0 || seconds > kMaxAutoUpdateSeconds) {
            refuse("the update interval must lie between 0 and " + std::to_string(kMaxAutoUpdateSeconds) +
                   " seconds.");
            return;
        }
    } else if (first.find('c') != std::string::npos) {
        mode = 2;
        step = LeadingNumber(first);
        if (step < 0 || step > std::numeric_limits<std::int64_t>::max() - doc.EventCounter.load()) {
            refuse("the number of events between updates must not be negative.");
            return;
        }
        seconds = 1;
    } else if (first.empty()) {
        {
            auto guard = doc.Lock();
            if (doc.CurrentSpectrum) ResetSpectrumWindow(*doc.CurrentSpectrum);
        }
        RedrawAllViews(doc);
        return;
    }
    const std::string second = ToLowerAscii(call.Token(2));
    std::int64_t period = 0;
    if (n == 2 && second.find('d') != std::string::npos) {
        period = LeadingNumber(second);
        if (period < 0 || period > std::numeric_limits<std::int32_t>::max()) {
            refuse("the clear period must lie between 0 and " +
                   std::to_string(std::numeric_limits<std::int32_t>::max()) + " updates.");
            return;
        }
    }
    doc.AutoUpdateMode = mode;
    if (mode == 2) {
        doc.AutoUpdateEventStep = step;
        doc.AutoUpdateEventTarget = doc.EventCounter.load() + step;
    }
    doc.AutoUpdateClearCount = 0;
    doc.AutoUpdateClearPeriod = static_cast<std::int32_t>(period);
    if (IVarnexView* view = doc.GetDocActiveView()) view->StartAutoUpdateTimer(static_cast<int>(seconds * 1000));
    doc.AutoUpdateActive = true;
    return;
}

int HandleUpdateSpectrum(CommandCall& call) {
    UpdateSpectrumCommand(call);
    return CMDRESULT_DONE;
}

void SetForceLMFFlushAfterEvent(CommandCall& call) {
    if (call.ParameterCount() != 1) return;
    const std::string word = ToLowerAscii(LeftTrimmed(call.Token(1)));
    call.Document->ForceLMFFlushAfterEvent = IsPrefixOf(word, "enabled");
}

int HandleForceLMFFlushAfterEvent(CommandCall& call) {
    SetForceLMFFlushAfterEvent(call);
    return CMDRESULT_DONE;
}
