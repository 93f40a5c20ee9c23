// SHOW: a message box, one of the document's lists in the list window, or a
// request for a status window or the rate meter, which the status or the rate
// thread opens on its own.
#include "app/interpreter/CommandHandlers.h"

#include "app/document/VarnexDoc.h"
#include "app/lists/ListKinds.h"
#include "app/ports/ListWindow.h"
#include "app/ports/WorkerThreads.h"
#include "engine/listmode/ListModeFlags.h"
#include "engine/multifile/LMFMultiFile.h"
#include "engine/runs/RunWindows.h"
#include "engine/runs/StatusRequests.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"

#include <string>

namespace {

bool IsPrefixOf(const std::string& word, const char* keyword) {
    return std::string(keyword).compare(0, word.size(), word) == 0;
}

// The two-character sequence backslash-n of a typed text as a line break.
std::string MessageText(const std::string& typed) {
    std::string text;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (typed[i] == '\\' && i + 1 < typed.size() && typed[i + 1] == 'n') {
            text += '\n';
            ++i;
        } else {
            text += typed[i];
        }
    }
    return text;
}

// The status window that fits the run: the hardware read status while a
// hardware run is prepared or a file is recorded, the list-mode file status
// while a file is read, else the kind of the numbered series; 0 when there
// is nothing to show.
int StatusWindowKind(const CVarnexDoc& doc, const CLMFMultiFile* series) {
    const std::int32_t flags = doc.ListMode.ListModeFlags.load();
    if (flags & (LM_HARDWARE | LM_WRITEFILE)) return SHOWREQUEST_HARDWARE;
    if (flags & LM_FILEREAD) return SHOWREQUEST_FILESTATUS;
    if (series) return series->IsHardware() ? SHOWREQUEST_HARDWARE : SHOWREQUEST_FILESTATUS;
    return 0;
}

// SHOW STATUS and SHOW RATEMETER. Whether the window can be shown is decided
// here, while the line runs: the thread opens it later, when the command
// error would belong to whatever line runs then.
int RequestStatusWindow(CommandCall& call, bool rateMeter) {
    CVarnexDoc* doc = call.Document;
    if (!doc) return 0;
    const std::shared_ptr<CLMFMultiFile> series = doc->GetMultiFile();
    const int kind = StatusWindowKind(*doc, series.get());
    if (kind == 0) return 0;
    if (doc->ListModeStatus.load() == LM_STATUS_IDLE && !series) {
        AfxMessageBox(kStatusNeedsRunMessage, MB_OK | MB_ICONEXCLAMATION);
        call.Fail();
        return 0;
    }
    IRunHost* host = GetWorkerThreads().RunHostOf(*doc);
    if (!host) return 0;
    const bool batch = call.Chain.FileDepth != 0;
    if (rateMeter) {
        ShowRateMailbox();
        PostRateRequest(host, batch, series != nullptr);
        SetRateRequestPending();
    } else {
        ShowStatusMailbox();
        PostStatusRequest(host, batch, series != nullptr);
        SetStatusRequestKind(kind);
        SetStatusRequestPending();
    }
    return 1;
}

}  // namespace

int HandleShow(CommandCall& call) {
    const std::string word = ToUpperAscii(call.Token(1));
    if (call.ParameterCount() == 2 && IsPrefixOf(word, "MESSAGE")) {
        AfxMessageBox(MessageText(call.Token(2)), MB_OK);
        return 1;
    }
    if (call.ParameterCount() != 1) {
        AfxMessageBox("Please specify all\nrequired parameters!", MB_OK);
        call.Fail();
        return 0;
    }
    if (word.empty()) return 0;
    // Before the list words, so that "SHOW S" never opens the spectra list.
    if (IsPrefixOf(word, "STATUS")) return RequestStatusWindow(call, false);
    if (IsPrefixOf(word, "RATEMETER")) return RequestStatusWindow(call, true);

    const ListKindInfo* kind = FindListKindByPrefix(word);
    CVarnexDoc* doc = call.Document;
    if (!kind || !doc) return 0;
    int spectrumNumber = 0;
    if (kind->NeedsCurrentSpectrum) {
        if (!doc->CurrentSpectrum) return 0;
        spectrumNumber = doc->CurrentSpectrum->SpectrumNumber;
    }
    GetListWindow().ShowList(*doc, kind->Kind, ListCaption(*kind, spectrumNumber), kind->ListName);
    return 1;
}
