// SHOW: a message box, or one of the document's lists in the list window.
#include "app/interpreter/CommandHandlers.h"

#include "app/commands/PendingHandlers.h"
#include "app/document/VarnexDoc.h"
#include "app/lists/ListKinds.h"
#include "app/ports/ListWindow.h"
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
    // The status windows are not built yet: their words are still recognised
    // before the list words, so that "SHOW S" never opens the spectra list.
    if (IsPrefixOf(word, "STATUS")) return PendingCommand(call, "SHOW STATUS", 0);
    if (IsPrefixOf(word, "RATEMETER")) return PendingCommand(call, "SHOW RATEMETER", 0);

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
