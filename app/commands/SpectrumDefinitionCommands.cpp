// DEFINE1DIMENSIONALSPECTRUM, DEFINE2DIMENSIONALSPECTRUM,
// DEFINEMULTIVIEWSPECTRUM, DEFINEEXPERIMENT and CLEARSPECTRUM.
//
// A new spectrum is made and defined on its own and joins the end of the
// document's list only when its definition succeeded, so that a refused
// definition leaves the list, the current spectrum and the modified flag as
// they were, and the acquisition thread never meets a half-defined spectrum.
#include "app/interpreter/CommandHandlers.h"
#include "app/document/DocumentSpectrumHost.h"
#include "app/ports/SpectrumDefinitionDialogs.h"
#include "app/ports/UserInterface.h"
#include "app/document/VarnexDoc.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"

#include <memory>

namespace {

constexpr const char* kParameterNotDefined =
    "One of the specified parameters is not defined. Please adjust parameters.";  // 8007

// A numeric limit may name a parameter: "p" followed by its number (every
// "p" is dropped before the number is read). The text is then replaced by
// the parameter's value in "%le" form. False when the number names no
// parameter.
bool ResolveParameterReference(const CVarnexDoc& doc, std::string& text) {
    // The text is lowered before the test, so "P12" and "p12" both name parameter 12. Text that
    // does not begin with "p", empty text included, counts as a plain number and passes through
    // unchanged.
    const std::string lower = ToLowerAscii(text);
    if (lower.empty() || lower[0] != 'p') return true;
    std::string number;
    for (char c : lower)
        if (c != 'p') number += c;
    // The number is an index into the document's parameter values, counted from 0. With 10
    // parameters "p9" gives the last one, while "p10" and "p-1" fail the range test and leave the
    // text as it was.
    const int k = CompatAtoi(number.c_str());
    if (k < 0 || k >= doc.Parameters.Values.GetSize()) return false;
    // "%le" writes six decimals, so a parameter value of 1234.56789 goes on as 1.234568e+03. The
    // limit later read from this text has that precision and not the full one of the stored value.
    text = FormatString("%le", doc.Parameters.Values.GetAt(k));
    return true;
}

// Resolves the references of the given texts, each in place; all are tried.
bool ResolveParameterReferences(const CVarnexDoc& doc, std::initializer_list<std::string*> texts) {
    // There is no early exit: after one failure the remaining texts are still replaced. The caller
    // must therefore drop the whole set on false, because some of the texts may already hold
    // values and others still their references.
    bool ok = true;
    for (std::string* t : texts)
        if (!ResolveParameterReference(doc, *t)) ok = false;
    return ok;
}

// The result is false in both modes, so a definition can return this call directly. Try mode
// suppresses only the message box; the command is marked as failed either way.
bool RefuseParameterReference(CommandCall& call) {
    if (!call.IsTryMode()) AfxMessageBox(kParameterNotDefined, MB_OK);
    call.Fail();
    return false;
}

// True when the text, upper-cased, begins with T.
bool LogFlag(const std::string& text) { return !text.empty() && (text[0] == 't' || text[0] == 'T'); }

double Number(const std::string& text) { return CompatAtof(text.c_str()); }

// An omitted weigh parameter becomes the word "none" here. The handlers use this for parameters
// from the command line; text from a dialog is passed on without it.
std::string WeighOrNone(const std::string& text) { return text.empty() ? "none" : text; }

// Appends a spectrum whose definition succeeded.
void Append(CVarnexDoc& doc, std::unique_ptr<CVarnexDocSpectrum> spectrum) { doc.AddSpectrum(std::move(spectrum)); }

// A spectrum's number is its place in the list, so the next one equals the current size: with
// spectra 0 to 4 present the new one is 5. This holds only if the spectrum is appended before
// another one joins the list.
int NextNumber(const CVarnexDoc& doc) { return static_cast<int>(doc.Spectra.size()); }

struct Limits1D {
    std::string from, to, bin;
};

// The limits are taken by value because parameter references are replaced inside them; the
// caller's texts stay untouched. They are resolved before anything is created, and only then
// turned into numbers.
bool Define1D(CommandCall& call, Limits1D limits, const std::string& coordinate, const std::string& condition,
              const std::string& title, bool xLog, bool yLog, const std::string& xAxisText,
              const std::string& weigh) {
    CVarnexDoc& doc = *call.Document;
    if (!ResolveParameterReferences(doc, {&limits.from, &limits.to, &limits.bin}))
        return RefuseParameterReference(call);
    // The new spectrum belongs to this function until Append moves it into the document. If the
    // definition fails, the early return destroys it and its number stays free for the next
    // attempt.
    auto spectrum = std::make_unique<CVarnexDocSpectrum>();
    DocumentSpectrumHost host(doc, call.IsTryMode());
    if (!DefineSpectrum1D(host, spectrum.get(), NextNumber(doc), Number(limits.from), Number(limits.to),
                          Number(limits.bin), coordinate, condition, title, xLog, yLog, xAxisText, weigh))
        return false;
    Append(doc, std::move(spectrum));
    return true;
}

// The handlers fill this by position, so the order of the fields matters: the three x texts come
// first, then the three y texts.
struct Limits2D {
    std::string xFrom, xTo, xBin, yFrom, yTo, yBin;
};

bool Define2D(CommandCall& call, Limits2D l, const std::string& xCoordinate, const std::string& yCoordinate,
              const std::string& condition, const std::string& title, const std::string& mode, bool zLog,
              const std::string& xAxisText, const std::string& yAxisText, const std::string& weigh) {
    CVarnexDoc& doc = *call.Document;
    // All six limits may be parameter references. One bad reference among them refuses the whole
    // spectrum before an object is made.
    if (!ResolveParameterReferences(doc, {&l.xFrom, &l.xTo, &l.xBin, &l.yFrom, &l.yTo, &l.yBin}))
        return RefuseParameterReference(call);
    auto spectrum = std::make_unique<CVarnexDocSpectrum>();
    DocumentSpectrumHost host(doc, call.IsTryMode());
    if (!DefineSpectrum2D(host, spectrum.get(), NextNumber(doc), Number(l.xFrom), Number(l.xTo), Number(l.xBin),
                          Number(l.yFrom), Number(l.yTo), Number(l.yBin), xCoordinate, yCoordinate, condition,
                          title, mode, zLog, xAxisText, yAxisText, weigh))
        return false;
    Append(doc, std::move(spectrum));
    return true;
}

// A page shows only spectra that exist and are no pages themselves; the new
// page cannot show itself. Refused with a message (none in try mode).
bool CheckPictures(CommandCall& call, const std::string& title, const std::vector<std::int32_t>& pictures) {
    // Works through the places in order and stops at the first bad one, so at most one message
    // appears. It has to run before the page is built, because the definition step that follows in
    // DefineMultiView returns no result that could stop the append.
    CVarnexDoc& doc = *call.Document;
    const int ownNumber = NextNumber(doc);
    for (std::size_t place = 0; place < pictures.size(); ++place) {
        const std::int32_t k = pictures[place];
        // -1 marks a place left empty, which is allowed; other negative numbers are refused below.
        if (k == -1) continue;
        std::string reason;
        // The order of these tests protects the list access in the last one. With 5 spectra the
        // page becomes 5: picture 5 is refused as the page itself, 6 as undefined, and only 0 to 4
        // reach the lookup of the type.
        if (k == ownNumber)
            reason = "it cannot show itself";
        else if (k < 0 || k > ownNumber)
            reason = FormatString("spectrum #%d is not defined", k);
        else if (doc.Spectra[static_cast<std::size_t>(k)]->Type == SPECTRUM_MULTIVIEW)
            reason = FormatString("spectrum #%d is a multi view spectrum itself", k);
        if (reason.empty()) continue;
        if (!call.IsTryMode())
            AfxMessageBox(FormatString("Picture %d of the multi view spectrum \"%s\":\n%s.\nSpectrum will not be "
                                       "defined!",
                                       static_cast<int>(place) + 1, title.c_str(), reason.c_str()),
                          MB_OK);
        call.Fail();
        return false;
    }
    return true;
}

void DefineMultiView(CommandCall& call, const std::string& title, const std::vector<std::int32_t>& pictures) {
    if (!CheckPictures(call, title, pictures)) return;
    CVarnexDoc& doc = *call.Document;
    auto spectrum = std::make_unique<CVarnexDocSpectrum>();
    DefineMultiViewSpectrum(spectrum.get(), NextNumber(doc), title, pictures);
    Append(doc, std::move(spectrum));
}

// Only the active view is repainted, and nothing happens while the document has none.
void UpdateAllViews(CVarnexDoc& doc) {
    if (IVarnexView* view = doc.GetDocActiveView()) view->UpdateView(0);
}

// Clears spectrum k when it is in the list under its own number; true when
// it is the one on screen.
bool ClearOne(CVarnexDoc& doc, int k) {
    if (k < 0 || k >= static_cast<int>(doc.Spectra.size())) return false;
    CVarnexDocSpectrum& s = *doc.Spectra[static_cast<std::size_t>(k)];
    // The place and the stored number must agree. A spectrum that carries another number is
    // skipped, and the document is not marked as modified for it.
    if (s.SpectrumNumber != k) return false;
    doc.SetModifiedFlag();
    s.ClearCounts();
    // The answer depends on the current spectrum's number, so the caller can collect it over
    // several calls and repaint once at the end.
    return doc.CurrentSpectrum && doc.CurrentSpectrum->SpectrumNumber == k;
}

// Accepts "A", "AL" and "ALL" in either case. Empty text is refused, so a missing parameter does
// not clear the whole list; "ALLX" fails as well, being longer than the word.
bool IsBeginningOfAll(const std::string& text) {
    const std::string upper = ToUpperAscii(text);
    return !upper.empty() && upper.size() <= 3 && std::string_view("ALL").substr(0, upper.size()) == upper;
}

}  // namespace

int HandleDefine1DimensionalSpectrum(CommandCall& call) {
    // The line gives from, to, bin, coordinate, axis text, weigh, condition, title and the two log
    // flags, in that order, which differs from the argument order of Define1D. Fewer than 6 or
    // more than 10 parameters open the dialog instead.
    const int n = call.ParameterCount();
    if (n >= 6 && n <= 10) {
        Define1D(call, {call.Token(1), call.Token(2), call.Token(3)}, call.Token(4), call.Token(7), call.Token(8),
                 LogFlag(call.Token(9)), LogFlag(call.Token(10)), call.Token(5), WeighOrNone(call.Token(6)));
        return 0;
    }
    Define1DDialogValues v;
    if (!GetSpectrumDefinitionDialogs().DefineSpectrum1D(v)) return 0;
    // When the dialog's default setting for the axis text is on, an empty text is passed and
    // whatever was typed in the field is ignored.
    Define1D(call, {ToLowerAscii(v.ChannelFrom), ToLowerAscii(v.ChannelTo), ToLowerAscii(v.ChannelBin)},
             v.Coordinate, v.Condition, v.Title, v.XLog, v.YLog, v.XAxisTextDefault ? std::string() : v.XAxisText,
             ToLowerAscii(v.Weigh));
    return 0;
}

int HandleDefine2DimensionalSpectrum(CommandCall& call) {
    // On the line each axis is a block of five: limits, coordinate and axis text, parameters 1 to
    // 5 for x and 6 to 10 for y. Weigh, condition, title, z log flag and display mode follow as 11
    // to 15, so the tokens are picked out of sequence below.
    const int n = call.ParameterCount();
    if (n >= 10 && n <= 15) {
        Define2D(call,
                 {call.Token(1), call.Token(2), call.Token(3), call.Token(6), call.Token(7), call.Token(8)},
                 call.Token(4), call.Token(9), call.Token(12), call.Token(13), call.Token(15),
                 LogFlag(call.Token(14)), call.Token(5), call.Token(10), WeighOrNone(call.Token(11)));
        return 0;
    }
    Define2DDialogValues v;
    if (!GetSpectrumDefinitionDialogs().DefineSpectrum2D(v)) return 0;
    Define2D(call,
             {ToLowerAscii(v.XFrom), ToLowerAscii(v.XTo), ToLowerAscii(v.XBin), ToLowerAscii(v.YFrom),
              ToLowerAscii(v.YTo), ToLowerAscii(v.YBin)},
             v.XCoordinate, v.YCoordinate, v.Condition, v.Title, v.DisplayMode, v.ZLog,
             v.XAxisTextDefault ? std::string() : v.XAxisText, v.YAxisTextDefault ? std::string() : v.YAxisText,
             ToLowerAscii(v.Weigh));
    return 0;
}

int HandleDefineMultiViewSpectrum(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    const int n = call.ParameterCount();
    // A page has at most four pictures after its title. A longer line does nothing, while one with
    // fewer than two parameters goes on to the dialog.
    if (n > 5) return 0;
    if (n >= 2) {
        std::vector<std::int32_t> pictures;
        for (int i = 2; i <= n; ++i) {
            const std::string& token = call.Token(i);
            if (token.empty()) {
                // An empty parameter keeps its place in the list, so the pictures after it do not
                // move up.
                pictures.push_back(-1);
                continue;
            }
            // The name is looked up before the text is read as a number: if a spectrum is found
            // under the name "3", it is taken even though it may not be spectrum number 3.
            const int byTitle = doc.FindSpectrumByName(token);
            pictures.push_back(byTitle >= 0 ? byTitle : CompatAtoi(token.c_str()));
        }
        DefineMultiView(call, call.Token(1), pictures);
        return 0;
    }
    std::vector<std::string> titles;
    for (const auto& s : doc.Spectra) titles.push_back(s->Title);
    MultiViewDialogValues v;
    if (!GetSpectrumDefinitionDialogs().DefineMultiView(titles, v)) return 0;
    // Position 0 is "n/a"; position k names the spectrum at place k - 1.
    const int count = static_cast<int>(titles.size());
    // Position 3 gives spectrum 2, while 0 and positions beyond the list give -1, the mark of an
    // empty place.
    auto picture = [&](int position) { return position >= 1 && position <= count ? position - 1 : -1; };
    if (picture(v.UpperLeft) < 0 && picture(v.UpperRight) < 0 && picture(v.LowerLeft) < 0 &&
        picture(v.LowerRight) < 0)
        return 0;
    // The places run down the left column and then down the right one, unlike the row order of the
    // test above. Parameters 2 to 5 of the command line fill the same places in the same order.
    DefineMultiView(call, v.Title,
                    {picture(v.UpperLeft), picture(v.LowerLeft), picture(v.UpperRight), picture(v.LowerRight)});
    return 0;
}

int HandleDefineExperiment(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    // The dialog edits copies, so leaving it without confirming keeps both texts and the modified
    // flag as they were.
    std::string title = doc.ExperimentTitle;
    std::string caption = doc.ExperimentCaption;
    if (!GetSpectrumDefinitionDialogs().DefineExperiment(title, caption)) return 0;
    doc.ExperimentTitle = title;
    doc.ExperimentCaption = caption;
    doc.SetModifiedFlag();
    return 0;
}

int HandleClearSpectrum(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    bool onScreen = false;
    {
        // Under the lock: the acquisition thread fills these counts.
        auto guard = doc.Lock();
        if (IsBeginningOfAll(call.Token(1))) {
            // ClearOne runs before its answer is looked at, so the loop goes on clearing after the
            // spectrum on screen has been found.
            for (int i = 0; i < static_cast<int>(doc.Spectra.size()); ++i)
                if (ClearOne(doc, i)) onScreen = true;
            // The event count belongs to the whole list and is reset only when everything is
            // cleared, not for single spectra. EventCounter is kept as well unless list mode is
            // idle.
            doc.SpectrumEventCount = 0;
            if (doc.ListModeStatus == LM_STATUS_IDLE) doc.EventCounter = 0;
        } else {
            for (int i = 1; i <= call.ParameterCount(); ++i)
                if (ClearOne(doc, CompatAtoi(call.Token(i).c_str()))) onScreen = true;
        }
    }
    // The view repaints outside the lock.
    if (onScreen) UpdateAllViews(doc);
    return 0;
}
