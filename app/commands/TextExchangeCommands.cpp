// COPYASCII, COPYINTEGRATIONDATA, EXPORTASCII, IMPORTASCII and PASTEASCII:
// the current spectrum or the integration rows as delimited text, through
// the clipboard or a data file. The active view does the exchange in its
// own text form (headless: the process's clipboard and the files); it
// reports its failures, and the command error tells a command file about
// them.
#include "app/commands/SpectrumCommandSupport.h"
#include "app/document/IntegrationRows.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/CommandHandlers.h"
#include "app/ports/UserInterface.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "platform/Paths.h"

#include <string>

namespace {

IVarnexView* ActiveView() {
    IMainFrame* frame = GetMainFrame();
    return frame ? frame->GetActiveView() : nullptr;
}

// The view's answer as the line's result: no view to do it is a failure too.
void Exchange(CommandCall& call, bool (*operation)(IVarnexView&, CommandCall&)) {
    IVarnexView* view = ActiveView();
    if (!view || !operation(*view, call)) call.Fail();
}

// "noclear" (or its beginning, in any case) keeps the counts that are there.
bool ClearsFirst(std::string& parameter) {
    parameter = ToLowerAscii(parameter);
    return parameter.empty() || std::string("noclear").compare(0, parameter.size(), parameter) != 0;
}

}  // namespace

int HandleCopyAscii(CommandCall& call) {
    if (!call.Document || !call.Document->CurrentSpectrum) return 1;
    Exchange(call, [](IVarnexView& view, CommandCall&) { return view.CopyAscii(); });
    return 1;
}

int HandleCopyIntegrationData(CommandCall& call) {
    if (!call.Document || IntegrationRowCount(*call.Document) <= 1) return 1;
    Exchange(call, [](IVarnexView& view, CommandCall&) { return view.CopyIntegrationData(); });
    return 1;
}

// EXPORTASCII [file] writes the current spectrum; EXPORTASCII spectrum, file
// writes that spectrum, which is current only meanwhile. A page of pictures
// has no values of its own to write: whichever spectrum would be written,
// the line is refused and nothing is written.
int HandleExportAscii(CommandCall& call) {
    CVarnexDoc* doc = call.Document;
    if (!doc) return 1;
    const bool named = call.ParameterCount() == 2;
    if (!named && !doc->CurrentSpectrum) return 1;
    if (named) {
        const int number = CompatAtoi(call.Token(1).c_str());
        const CVarnexDocSpectrum* spectrum = doc->GetSpectrum(number);
        if (!spectrum) {
            RefuseCommand(call, FormatString("Spectrum %d is not defined.", number).c_str());
            return 1;
        }
        if (spectrum->Type == SPECTRUM_MULTIVIEW) {
            ShowMultiSpectrumRefusal(call, "Export");
            return 1;
        }
        Exchange(call, [](IVarnexView& view, CommandCall& c) { return view.ExportAsciiSpectrum(c.Token(1), c.Token(2)); });
        return 1;
    }
    if (doc->CurrentSpectrum->Type == SPECTRUM_MULTIVIEW) {
        ShowMultiSpectrumRefusal(call, "Export");
        return 1;
    }
    Exchange(call, [](IVarnexView& view, CommandCall& c) { return view.ExportAscii(c.Token(1)); });
    return 1;
}

// IMPORTASCII [file [, noclear]]: the file's values into the current
// spectrum, cleared first unless "noclear" is given.
int HandleImportAscii(CommandCall& call) {
    if (!call.Document || !call.Document->CurrentSpectrum) return 1;
    Exchange(call, [](IVarnexView& view, CommandCall& c) {
        const bool clear = ClearsFirst(c.Tokens[2]);
        return view.ImportAscii(c.Token(1), clear);
    });
    return 1;
}

// PASTEASCII [noclear]: the clipboard's values into the current spectrum.
int HandlePasteAscii(CommandCall& call) {
    if (!call.Document || !call.Document->CurrentSpectrum) return 1;
    Exchange(call, [](IVarnexView& view, CommandCall& c) { return view.PasteAscii(ClearsFirst(c.Tokens[1])); });
    return 1;
}
