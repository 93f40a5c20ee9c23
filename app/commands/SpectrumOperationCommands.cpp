// The commands that change the values or the description of existing
// spectra: arithmetic with constants and with other spectra, COPYSPECTRUM,
// ZEROSPECTRUM, CUTOFFNEGATIVEVALUES, SHIFTSPECTRUM, MULTIPLYFUNCTIONQ,
// DIVIDEFUNCTIONQ, ROTATESPECTRUM, GP1CORRECT, SETCHANNELTOVALUE,
// SETSPECTRUMTITLE, SETAXISTEXT, OVERLAYSPECTRUM and PROJECTSPECTRUM.
//
// Each handler chooses its values from the parameters (or its dialog when
// they do not fit), checks the spectra, and leaves the numbers to the
// kernels. The counts are changed under the document lock, since the
// acquisition thread may be filling them; message boxes and dialogs are
// shown outside it. The dispatcher ignores the results: failure shows only
// in the document's CommandError.
#include "app/commands/SpectrumCommandSupport.h"
#include "app/document/DocumentSpectrumHost.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/CommandHandlers.h"
#include "app/ports/CommandDialogs.h"
#include "app/ports/Pickers.h"
#include "app/ports/UserInterface.h"
#include "engine/kernels/EvenOddCorrection.h"
#include "engine/kernels/SpectrumArithmetic.h"
#include "engine/kernels/SpectrumProjection.h"
#include "engine/painting/PageLayout.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "utilities/ColorTable.h"
#include "utilities/Conversions.h"

#include <memory>
#include <string>
#include <utility>

namespace {

constexpr const char* kNotEqualInType = "The spectra are not equal in type.";  // 5014
constexpr const char* kWrongDimension = "The spectrum has the wrong\ndimension for the\nselected function.";  // 5018
constexpr const char* kWrongDimensions = "The spectra have the wrong\ndimensions for the\nselected function.";  // 5038
constexpr const char* kNotDefined = "One ore more of the \nselected spectra are not\ndefined";  // 5039
constexpr const char* kOverlayNotPossible = "Overlay not possible.\nSpectra are not equal\nin dimension.";  // 8004
constexpr const char* kQZero = "The Q-Value must not be 0:\ny = y * x ^ (1/Q) is not defined for it.";
constexpr const char* kChannelValueCount =
    "SETCHANNELTOVALUE needs the spectrum, x and the value\nfor a one-dimensional spectrum, and the spectrum,\nx, "
    "y and the value for a two-dimensional one.";

int Int(const std::string& text) { return CompatAtoi(text.c_str()); }
double Number(const std::string& text) { return CompatAtof(text.c_str()); }

// Compares addresses, not numbers: the view is repainted only when this very object is on screen.
// A null spectrum is ignored.
void UpdateIfCurrent(CVarnexDoc& doc, const CVarnexDocSpectrum* s) {
    if (s && doc.CurrentSpectrum == s) UpdateAllViews(doc);
}

// Checks the spectra without messages; a failure marks the document modified
// (as these commands always did) and ends the command.
bool CheckAllOrMarkModified(CVarnexDoc& doc, std::initializer_list<int> numbers) {
    // Stops at the first number that fails. The callers dereference GetSpectrum for these numbers
    // without a null test of their own, so each number they use has to go through here first.
    for (int n : numbers) {
        if (!doc.CheckNotMultiSpectrum(n, false)) {
            doc.SetModifiedFlag();
            return false;
        }
    }
    return true;
}

bool SameType(CommandCall& call, const CVarnexDocSpectrum& a, const CVarnexDocSpectrum& b) {
    // RefuseCommand runs only when the types differ, and its result then becomes the answer. The
    // callers test the negation and leave before they touch any counts.
    return a.Type == b.Type || RefuseCommand(call, kNotEqualInType);
}

// ---------------------------------------------------------------------------
// Constants

int ConstantCommand(CommandCall& call, ArithmeticKind kind) {
    CVarnexDoc& doc = *call.Document;
    const int n = call.ParameterCount();
    int source = 0, target = 0;
    double c = 0.0;
    // Two parameters change the spectrum in place, three write the result to another one: "4 2.5"
    // works on spectrum 4, "4 2.5 7" leaves 4 alone and fills 7. Any other count opens the dialog,
    // with both spectra preset to the current one.
    if (n == 2 || n == 3) {
        source = Int(call.Token(1));
        c = Number(call.Token(2));
        target = n == 3 ? Int(call.Token(3)) : source;
    } else {
        ConstantDialogValues v;
        v.FromSpectrum = v.ToSpectrum = CurrentSpectrumNumber(doc);
        if (GetCommandDialogs().ConstantDialog(kind, v) != DIALOG_OK) return 0;
        if (kind == ArithmeticKind::Add) {
            // Adding takes the constant from the dialog as it is, without the passage through text
            // used for the other kinds.
            source = v.FromSpectrum;
            c = v.Constant;
            target = v.ToSpectrum;
        } else {
            // Through the parameter texts: the constant keeps six decimals.
            call.Tokens[1] = FormatString("%d", v.FromSpectrum);
            // Six decimals are kept, so 0.12345678 becomes 0.123457 and 0.0000004 becomes 0. Such
            // a tiny divisor then counts as zero in the division below.
            call.Tokens[2] = FormatString("%lf", v.Constant);
            call.Tokens[3] = FormatString("%d", v.ToSpectrum);
            source = Int(call.Tokens[1]);
            c = Number(call.Tokens[2]);
            target = Int(call.Tokens[3]);
        }
    }
    if (!CheckAllOrMarkModified(doc, {source, target})) return 0;
    CVarnexDocSpectrum* t = doc.GetSpectrum(target);
    if (!SameType(call, *doc.GetSpectrum(source), *t)) return 0;
    {
        CWaitCursor wait;
        // The source is copied first and the arithmetic then works on the target alone, so the
        // source keeps its counts unless both are the same spectrum. The pointer t was fetched
        // before the copy, which therefore has to fill that object and not put another one in its
        // place.
        doc.CopySpectrumByNumber(target, source);
        auto guard = doc.Lock();
        switch (kind) {
            case ArithmeticKind::Add: AddConstantToSpectrum(*t, c); break;
            case ArithmeticKind::Subtract: AddConstantToSpectrum(*t, -c); break;
            case ArithmeticKind::Multiply: ScaleSpectrum(*t, c); break;
            case ArithmeticKind::Divide:
                // Division is scaling by the reciprocal: 4 scales by 0.25. A divisor of 0 skips
                // the scaling, and the target stays a plain copy of the source.
                if (c != 0.0) ScaleSpectrum(*t, 1.0 / c);
                break;
        }
    }
    doc.SetModifiedFlag();
    if (kind != ArithmeticKind::Add) UpdateIfCurrent(doc, t);
    return 0;
}

// ---------------------------------------------------------------------------
// Spectrum arithmetic: C = A op B

using TwoSpectrumKernel = void (*)(CVarnexDocSpectrum&, const CVarnexDocSpectrum&);

// The kind only selects the dialog, while the kernel does the calculation, so a caller must pass a
// pair that belongs together. The kernel changes its first argument and reads the second.
int SpectrumArithmeticCommand(CommandCall& call, ArithmeticKind kind, TwoSpectrumKernel kernel) {
    CVarnexDoc& doc = *call.Document;
    if (call.ParameterCount() != 3) {
        SpectrumArithmeticValues v;
        if (GetCommandDialogs().SpectrumArithmeticDialog(kind, v) != DIALOG_OK) return 0;
        call.Tokens[1] = FormatString("%d", v.S1);
        call.Tokens[2] = FormatString("%d", v.S2);
        call.Tokens[3] = FormatString("%d", v.S3);
        // The count includes the command word at index 0, hence 4 for three parameters.
        call.TokenCount = 4;  // the dialog's values are the line's parameters now
    }
    const int a = Int(call.Token(1)), b = Int(call.Token(2)), c = Int(call.Token(3));
    if (!CheckAllOrMarkModified(doc, {a, b, c})) return 0;
    CVarnexDocSpectrum& sa = *doc.GetSpectrum(a);
    CVarnexDocSpectrum& sb = *doc.GetSpectrum(b);
    CVarnexDocSpectrum& sc = *doc.GetSpectrum(c);
    // B and C are both compared with A, which makes all three equal in type before the kernel sees
    // them.
    if (!SameType(call, sa, sb) || !SameType(call, sa, sc)) return 0;
    {
        CWaitCursor wait;
        auto guard = doc.Lock();
        // The result keeps C's binning whatever A's and B's are, and C may be
        // one of the operands.
        CVarnexDocSpectrum temporary;
        // The assignment gives the temporary C's axes, and the clearing removes C's counts again.
        // A's values are then brought into that binning and combined with B there.
        AssignSpectrum(temporary, sc);
        temporary.ClearCounts();
        CopySpectrumValues(temporary, sa);
        kernel(temporary, sb);
        // C may be cleared only now. For C = A - C the kernel still had to read the old counts of
        // C as its second operand; clearing earlier would subtract an empty spectrum.
        sc.ClearCounts();
        CopySpectrumValues(sc, temporary);
    }
    doc.SetModifiedFlag();
    UpdateIfCurrent(doc, &sc);
    return 0;
}

// MULTIPLYFUNCTIONQ and DIVIDEFUNCTIONQ.
int FunctionQCommand(CommandCall& call, bool divide) {
    CVarnexDoc& doc = *call.Document;
    int number = 0;
    double q = 0.0;
    // Exactly two parameters, the spectrum and Q, are taken from the line; any other number opens
    // the dialog.
    if (call.ParameterCount() == 2) {
        number = Int(call.Token(1));
        q = Number(call.Token(2));
    } else {
        FunctionQValues v;
        if (GetCommandDialogs().FunctionQDialog(divide, v) != DIALOG_OK) return 0;
        number = v.Spectrum;
        q = v.Q;
    }
    if (!CheckAllOrMarkModified(doc, {number})) return 0;
    CVarnexDocSpectrum& s = *doc.GetSpectrum(number);
    // The function depends on x alone, so spectra of other types are refused before the counts are
    // locked.
    if (s.Type != SPECTRUM_1D) return RefuseCommand(call, kWrongDimension);
    // x ^ (1/0) would turn every bin into inf or NaN.
    if (divide && q == 0.0) return RefuseCommand(call, kQZero);
    {
        CWaitCursor wait;
        auto guard = doc.Lock();
        // One kernel serves both commands. Division hands it the reciprocal, so Q = 4 arrives as
        // 0.25, while multiplication hands over Q itself and may use 0.
        MultiplyByFunctionQ(s, divide ? 1.0 / q : q);
    }
    doc.SetModifiedFlag();
    return 0;
}

// The number of a spectrum given as parameter 1, or the current spectrum's
// without parameters; false when there is none.
bool SpectrumOrCurrent(CommandCall& call, int& number) {
    CVarnexDoc& doc = *call.Document;
    // A number given on the line is returned unchecked; the caller must still test that the
    // spectrum exists. On false the number is left as the caller set it.
    if (call.ParameterCount() >= 1) {
        number = Int(call.Token(1));
        return true;
    }
    if (!doc.CurrentSpectrum) return false;
    number = CurrentSpectrumNumber(doc);
    return true;
}

// ---------------------------------------------------------------------------
// Overlays

// "r [g [b]]": each component the integer part of its number + 0.1, low
// eight bits; missing components 0.
COLORREF OverlayColour(const std::string& text) {
    auto component = [](const std::string& t) {
        // Adding 0.1 before the cut keeps a value just below a whole number from losing one:
        // 127.99 becomes 128.09 and then 128. The mask wraps larger values, so 256 gives 0.
        return static_cast<COLORREF>(TruncToInt32(GetCStringNumber(t) + 0.1)) & 0xFF;
    };
    const COLORREF red = component(text);
    COLORREF green = 0, blue = 0;
    // Each further component is what follows the next space. For "255 128" green is read from
    // "128", and blue keeps its 0 because no second space is found.
    const std::size_t first = text.find(' ');
    if (first != std::string::npos) {
        const std::string rest = text.substr(first + 1);
        green = component(rest);
        const std::size_t second = rest.find(' ');
        if (second != std::string::npos) blue = component(rest.substr(second + 1));
    }
    // Red sits in the lowest byte, then green, then blue, as COLORREF requires. "255 128 0" gives
    // 255 + 256 * 128 = 33023.
    return red + 256 * green + 65536 * blue;
}

// ---------------------------------------------------------------------------
// Projection

// The value of a picked page point on the picked axis (y for a projection
// onto x, x for one onto y), snapped to its bin; it is marked with a marker
// line in the marker colour and recorded.
double TakeValue(PageDrawing& page, const CVarnexDocSpectrum& source, bool ontoX, LogicalPoint point,
                 MarkerList& markers) {
    const double value = LogicalToWorld(source, ontoX ? LOGICAL_AXIS_Y : LOGICAL_AXIS_X, ontoX ? point.y : point.x);
    // The preset is a horizontal line over the full width of the plot, which fits a projection
    // onto x. For one onto y all four coordinates are replaced below by a vertical line from the
    // bottom to the top of the plot.
    std::int32_t x1 = PLOT_LEFT, y1 = 0, x2 = PLOT_RIGHT, y2 = 0;
    if (ontoX) {
        // The line is placed from the converted value and not from the picked point, so the marker
        // shows the position that the projection will really use.
        y1 = y2 = WorldToLogical(source, 2, value);
    } else {
        x1 = x2 = WorldToLogical(source, 1, value);
        y1 = PLOT_BOTTOM;
        y2 = PlotTop(source);
    }
    // Kind 1 is a horizontal marker (a y position), kind 2 a vertical one.
    if (page.dc())
        GetPickers().PaintMarkerSymbol(*page.dc(), ontoX ? 1 : 2, "", GetQelColor(*page.dc(), MARKER), source.Type, x1,
                                       y1, x2, y2);
    markers.Add(x1, y1, x2, y2, ontoX ? 2 : 1, MARKER);
    return value;
}

// The range of the other axis picked on the view; false when abandoned.
bool PickProjectionRange(CVarnexDoc& doc, PageDrawing& page, CVarnexDocSpectrum& source, int kind, double& from,
                         double& to) {
    // The range is picked on the picture, so the source has to be on screen first. It stays the
    // current spectrum afterwards, even when the picking is abandoned.
    if (doc.CurrentSpectrum != &source) {
        doc.CurrentSpectrum = &source;
        UpdateAllViews(doc);
    }
    const bool ontoX = kind == kProjectionOntoX;
    MarkerList markers;
    // The corner box is inverted here and once more on every way out. The calls must stay paired,
    // or the box would be left inverted on the view.
    GetPickers().InvertCornerBox(&doc, MARKER);
    LogicalPoint first, second;
    if (!GetPickers().TrackCursor(&doc, first, ontoX ? TRACK_FIRST_Y : TRACK_FIRST_X, {})) {
        GetPickers().InvertCornerBox(&doc, MARKER);
        return false;
    }
    // The first value is marked at once, so its line is there while the second point is being
    // picked. The first point also goes into the second tracking call.
    from = TakeValue(page, source, ontoX, first, markers);
    const bool picked = GetPickers().TrackCursor(&doc, second, ontoX ? TRACK_SECOND_Y : TRACK_SECOND_X, first);
    // Comes before the test of the pick, so that one call covers both outcomes.
    GetPickers().InvertCornerBox(&doc, MARKER);
    if (!picked) return false;
    // The two values are returned in the order they were picked, so from may be larger than to.
    // The caller sorts them.
    to = TakeValue(page, source, ontoX, second, markers);
    return true;
}

// A new one-dimensional spectrum binned like the source's projected axis,
// appended to the list; its number, or -1 when it could not be defined.
int AutoDefineProjection(CommandCall& call, const CVarnexDocSpectrum& source, int sourceNumber, int kind) {
    CVarnexDoc& doc = *call.Document;
    const bool ontoX = kind == kProjectionOntoX;
    auto spectrum = std::make_unique<CVarnexDocSpectrum>();
    // The new number is the list's current size, that is, the place the spectrum takes when it is
    // appended below.
    const int number = static_cast<int>(doc.Spectra.size());
    const std::string title = FormatString(ontoX ? "AutoProject to x-axis from spectrum #%d"
                                                 : "AutoProject to y-axis from spectrum #%d",
                                           sourceNumber);
    // The kept axis supplies range and bin width: x for a projection onto x, y for one onto y. The
    // new spectrum has no coordinate and no weight, so it is set up to receive the projection and
    // not events of its own.
    const bool defined =
        ontoX ? DefineSpectrum1D(doc, spectrum.get(), number, source.XMin, source.XMax, source.XBin, "none", "always",
                                 title, false, false, spectrum->XAxisText, "none")
              : DefineSpectrum1D(doc, spectrum.get(), number, source.YMin, source.YMax, source.YBin, "none", "always",
                                 title, false, false, spectrum->XAxisText, "none");
    // The unfinished spectrum is destroyed on this return and the list has not changed. The caller
    // recognises the failure by the negative number.
    if (!defined) return -1;
    doc.AddSpectrum(std::move(spectrum));
    return number;
}

}  // namespace

// The four constant commands differ only in the kind they pass on; parameters, checks and locking
// are shared in ConstantCommand.
int HandleAddConstant(CommandCall& call) { return ConstantCommand(call, ArithmeticKind::Add); }
int HandleSubtractConstant(CommandCall& call) { return ConstantCommand(call, ArithmeticKind::Subtract); }
int HandleMultiplyConstant(CommandCall& call) { return ConstantCommand(call, ArithmeticKind::Multiply); }
int HandleDivideConstant(CommandCall& call) { return ConstantCommand(call, ArithmeticKind::Divide); }

// Each of the four spectrum commands pairs a kind with its kernel. A new operation needs both,
// since the shared function does not derive one from the other.
int HandleAddSpectrum(CommandCall& call) {
    return SpectrumArithmeticCommand(call, ArithmeticKind::Add, &AddSpectrum);
}
int HandleSubtractSpectrum(CommandCall& call) {
    return SpectrumArithmeticCommand(call, ArithmeticKind::Subtract, &SubtractSpectrum);
}
int HandleMultiplySpectrum(CommandCall& call) {
    return SpectrumArithmeticCommand(call, ArithmeticKind::Multiply, &MultiplySpectrum);
}
int HandleDivideSpectrum(CommandCall& call) {
    return SpectrumArithmeticCommand(call, ArithmeticKind::Divide, &DivideSpectrum);
}

int HandleCopySpectrum(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    if (call.ParameterCount() != 2) {
        CopySpectrumDialogValues v;
        if (GetCommandDialogs().CopySpectrumDialog(v) != DIALOG_OK) return 0;
        call.Tokens[1] = FormatString("%d", v.Source);
        call.Tokens[2] = FormatString("%d", v.Target);
        call.TokenCount = 3;  // the dialog's values are the line's parameters now
    }
    const int source = Int(call.Token(1)), target = Int(call.Token(2));
    // A failed check ends the command without a message and, unlike in the arithmetic commands,
    // without marking the document as modified.
    if (!doc.CheckNotMultiSpectrum(source, false) || !doc.CheckNotMultiSpectrum(target, false)) return 0;
    // The target comes first in this call, although the command line names the source first.
    doc.CopySpectrumByNumber(target, source);
    return 0;
}

int HandleZeroSpectrum(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    const int n = call.ParameterCount();
    NullSpectrumValues v;
    // Stays true when the dialog is used, so its y window is applied as entered. Only a line with
    // three parameters turns it off.
    bool yGiven = true;
    if (n == 3 || n == 5) {
        v.Spectrum = Int(call.Token(1));
        v.XFrom = Number(call.Token(2));
        v.XTo = Number(call.Token(3));
        // With three parameters the y limits read below are no real input. The flag makes the code
        // replace them by the full y range once the type of the spectrum is known.
        yGiven = n == 5;
        v.YFrom = Number(call.Token(4));
        v.YTo = Number(call.Token(5));
    } else if (GetCommandDialogs().NullSpectrumDialog(v) != DIALOG_OK) {
        return 0;
    }
    if (!CheckAllOrMarkModified(doc, {v.Spectrum})) return 0;
    CVarnexDocSpectrum& s = *doc.GetSpectrum(v.Spectrum);
    {
        CWaitCursor wait;
        auto guard = doc.Lock();
        if (s.Type == SPECTRUM_1D) {
            // A one-dimensional spectrum uses only the x window; y limits given on the line or in
            // the dialog are ignored.
            ZeroSpectrum(s, v.XFrom, v.XTo, 0, 0);
        } else if (s.Type == SPECTRUM_2D) {
            // An x window alone zeroes it over the whole y range.
            if (!yGiven) {
                v.YFrom = s.YMin;
                v.YTo = s.YMax;
            }
            ZeroSpectrum(s, v.XFrom, v.XTo, v.YFrom, v.YTo);
        }
    }
    doc.SetModifiedFlag();
    return 0;
}

int HandleCutOffNegativeValues(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    // Surplus parameters make this command fail and open no dialog. Without parameters it works on
    // the current spectrum, and it does nothing when there is none.
    if (call.ParameterCount() > 1) {
        call.Fail();
        return 0;
    }
    int number = 0;
    if (!SpectrumOrCurrent(call, number)) return 0;
    if (!CheckAllOrMarkModified(doc, {number})) return 0;
    {
        CWaitCursor wait;
        auto guard = doc.Lock();
        CutOffNegativeValues(*doc.GetSpectrum(number));
    }
    doc.SetModifiedFlag();
    return 0;
}

int HandleShiftSpectrum(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    const int n = call.ParameterCount();
    ShiftSpectrumValues v;
    if (n == 2 || n == 3) {
        v.Spectrum = Int(call.Token(1));
        v.XOffset = Number(call.Token(2));
        // Without a y offset a two-dimensional spectrum keeps its y axis.
        v.YOffset = n == 3 ? Number(call.Token(3)) : 0.0;
    } else if (GetCommandDialogs().ShiftSpectrumDialog(v) != DIALOG_OK) {
        return 0;
    }
    if (!CheckAllOrMarkModified(doc, {v.Spectrum})) return 0;
    CVarnexDocSpectrum& s = *doc.GetSpectrum(v.Spectrum);
    {
        CWaitCursor wait;
        auto guard = doc.Lock();
        // Only the axis limits move; the counts stay in their bins. With a range of 0 to 100 and
        // an offset of 5 the axis runs from 5 to 105, and what stood at 10 is now read at 15. Both
        // limits must move by the same amount, or the range would no longer fit the bins.
        s.XMin += v.XOffset;
        s.XMax += v.XOffset;
        if (s.Type == SPECTRUM_2D) {
            s.YMin += v.YOffset;
            s.YMax += v.YOffset;
        }
    }
    doc.SetModifiedFlag();
    return 0;
}

int HandleMultiplyFunctionQ(CommandCall& call) { return FunctionQCommand(call, false); }
int HandleDivideFunctionQ(CommandCall& call) { return FunctionQCommand(call, true); }

int HandleRotateSpectrum(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    RotateSpectrumValues v;
    // The line gives source, angle, x origin, y origin and target; the target comes last. Any
    // other number of parameters opens the dialog.
    if (call.ParameterCount() == 5) {
        v.FromSpectrum = Int(call.Token(1));
        v.Angle = Number(call.Token(2));
        v.XOrigin = Number(call.Token(3));
        v.YOrigin = Number(call.Token(4));
        v.ToSpectrum = Int(call.Token(5));
    } else if (GetCommandDialogs().RotateSpectrumDialog(v) != DIALOG_OK) {
        return 0;
    }
    if (!CheckAllOrMarkModified(doc, {v.FromSpectrum, v.ToSpectrum})) return 0;
    CVarnexDocSpectrum& source = *doc.GetSpectrum(v.FromSpectrum);
    CVarnexDocSpectrum& target = *doc.GetSpectrum(v.ToSpectrum);
    if (!SameType(call, source, target)) return 0;
    {
        CWaitCursor wait;
        // The rotation works on private copies, so that its message for a
        // one-dimensional spectrum is shown outside the lock; the copy then
        // keeps the source's values.
        CVarnexDocSpectrum original, rotated;
        {
            auto guard = doc.Lock();
            AssignSpectrum(original, source);
        }
        // The rotated copy starts with the source's axes and values, so whatever the rotation
        // leaves alone is still filled. Because the input is a private copy too, source and target
        // may be the same spectrum.
        AssignSpectrum(rotated, original);
        RotateSpectrum(rotated, original, v.Angle, v.XOrigin, v.YOrigin);
        // This second lock covers only the write to the target. Counts that reach the source while
        // the rotation is running are not part of the result.
        auto guard = doc.Lock();
        target.ClearCounts();
        CopySpectrumValues(target, rotated);
    }
    doc.SetModifiedFlag();
    return 0;
}

int HandleGP1Correct(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    const int n = call.ParameterCount();
    int number = 0;
    // The spectrum is always parameter 1 when there are parameters, so factors can be given only
    // together with a number. The current spectrum is used only on an empty line.
    if (!SpectrumOrCurrent(call, number)) return 0;
    if (!doc.CheckNotMultiSpectrum(number, true)) return 0;
    CVarnexDocSpectrum& s = *doc.GetSpectrum(number);
    double fx = 0.0, fy = 0.0;
    if (n == 2) {
        fx = Number(call.Token(2));
        // A single factor serves both axes of a spectrum that is not one-dimensional: "3 0.5"
        // gives 0.5 for x and for y. For a one-dimensional one the y factor is 0. Without factors,
        // or with more than three parameters, both stay 0.
        fy = s.Type == SPECTRUM_1D ? 0.0 : fx;
    } else if (n == 3) {
        fx = Number(call.Token(2));
        fy = Number(call.Token(3));
    }
    {
        auto guard = doc.Lock();
        Gp1Correct(s, fx, fy);
    }
    doc.SetModifiedFlag();
    UpdateIfCurrent(doc, &s);
    return 0;
}

int HandleSetChannelToValue(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    const int number = Int(call.Token(1));
    if (!doc.CheckNotMultiSpectrum(number, true)) return 0;
    CVarnexDocSpectrum& s = *doc.GetSpectrum(number);
    // A missing or surplus value would silently set a bin to 0.
    const int needed = s.Type == SPECTRUM_2D ? 4 : 3;
    if ((s.Type == SPECTRUM_1D || s.Type == SPECTRUM_2D) && call.ParameterCount() != needed)
        return RefuseCommand(call, kChannelValueCount);
    {
        auto guard = doc.Lock();
        // The value is the last parameter in both forms. "2 10 7" sets the bin at x = 10 to 7, and
        // "3 10 20 7" the bin at x = 10, y = 20.
        if (s.Type == SPECTRUM_1D)
            s.SetBin1D(Number(call.Token(2)), Number(call.Token(3)));
        else if (s.Type == SPECTRUM_2D)
            s.SetBin2D(Number(call.Token(2)), Number(call.Token(3)), Number(call.Token(4)));
    }
    doc.SetModifiedFlag();
    return 0;
}

int HandleSetSpectrumTitle(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    SpectrumTitleValues v;
    // Parameters after the second are ignored, so a title has to arrive as a single token.
    if (call.ParameterCount() >= 2) {
        v.Spectrum = Int(call.Token(1));
        v.Title = call.Token(2);
    } else if (GetCommandDialogs().SpectrumTitleDialog(v) != DIALOG_OK) {
        return 0;
    }
    if (!doc.CheckNotMultiSpectrum(v.Spectrum, true)) return 0;
    doc.GetSpectrum(v.Spectrum)->Title = v.Title;
    doc.SetModifiedFlag();
    UpdateViewsIfCurrent(doc, v.Spectrum);
    return 0;
}

int HandleSetAxisText(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    AxisTextValues v;
    if (call.ParameterCount() >= 2) {
        v.Spectrum = Int(call.Token(1));
        v.XText = call.Token(2);
        // The y text is read even when the line has only two parameters, and both texts are stored
        // below. Setting the x text alone thus also replaces the y text.
        v.YText = call.Token(3);
    } else {
        // The y text field is shown for a two-dimensional picture.
        v.TwoDimensional = doc.CurrentSpectrum && doc.CurrentSpectrum->Type == SPECTRUM_2D;
        if (GetCommandDialogs().AxisTextDialog(v) != DIALOG_OK) return 0;
    }
    if (!doc.CheckNotMultiSpectrum(v.Spectrum, true)) return 0;
    CVarnexDocSpectrum& s = *doc.GetSpectrum(v.Spectrum);
    // There are two pairs of axis texts, and the calibration state decides which one is written:
    // the plain pair in state 1, the calibrated pair otherwise. The other pair keeps its texts.
    if (s.CalibrationState == 1) {
        s.XAxisText = v.XText;
        s.YAxisText = v.YText;
    } else {
        s.CalibratedXAxisText = v.XText;
        s.CalibratedYAxisText = v.YText;
    }
    doc.SetModifiedFlag();
    UpdateViewsIfCurrent(doc, v.Spectrum);
    return 0;
}

int HandleOverlaySpectrum(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    CVarnexDocSpectrum* current = doc.CurrentSpectrum;
    const int n = call.ParameterCount();
    // Overlays are attached to the spectrum on screen, so without one, or without parameters,
    // there is nothing to do.
    if (!current || n == 0) return 0;
    bool added = false;
    // Parameters come in pairs of number and colour, hence the step of 2: "4 255 7 128" would
    // overlay spectra 4 and 7.
    for (int k = 1; k <= n; k += 2) {
        const int number = Int(call.Token(k));
        // A spectrum that is not there, or a colour dialog left with Cancel,
        // ends the command; the overlays added before it stay.
        if (!doc.CheckNotMultiSpectrum(number, false)) break;
        // A spectrum of another type is reported and skipped, and the next pair is still tried,
        // unlike the cases that leave the loop.
        if (doc.GetSpectrum(number)->Type != current->Type) {
            RefuseCommand(call, kOverlayNotPossible);
            continue;
        }
        COLORREF colour = OverlayColour(call.Token(k + 1));
        // An overlay in the background colour could not be seen.
        if (colour == GetQelScreenColor(BACKGROUND) && !GetCommandDialogs().ChooseColour(colour)) break;
        // The two lists belong together by index, so they must grow in the same step. The overlay
        // is kept as a number, not as a pointer to the spectrum.
        current->OverlaySpectra.push_back(static_cast<std::uint16_t>(number));
        current->OverlayColours.push_back(colour);
        added = true;
    }
    // Repaints once for all overlays. This is also reached after the loop was left early, so the
    // ones added before that still appear.
    if (added) {
        UpdateAllViews(doc);
        doc.SetModifiedFlag();
    }
    return 0;
}

int HandleProjectSpectrum(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    PageDrawing page(&doc);
    const int n = call.ParameterCount();

    ProjectDialogValues v;
    // Up to two parameters only preset the dialog, which is shown below; from three on the line is
    // used without it. On an empty line the current spectrum is offered as the source only if it
    // is two-dimensional.
    if (n == 0) {
        if (doc.CurrentSpectrum && doc.CurrentSpectrum->Type == SPECTRUM_2D) v.FromSpectrum = CurrentSpectrumNumber(doc);
    } else {
        v.FromSpectrum = Int(call.Token(1));
        const std::string target = ToUpperAscii(call.Token(2));
        // The first letter decides, so "A" and "auto" both ask for a new target. Other text is
        // read as a spectrum number.
        if (!target.empty() && target[0] == 'A')
            v.AutoDefine = true;
        else
            v.ToSpectrum = Int(call.Token(2));
        const std::string axis = ToUpperAscii(call.Token(3));
        v.Axis = !axis.empty() && axis[0] == 'Y' ? kProjectionOntoY : kProjectionOntoX;
    }
    if (n < 3 && GetCommandDialogs().ProjectDialog(v) != DIALOG_OK) return 0;
    // Reduces whatever the line or the dialog left to one of the two kinds: anything other than a
    // projection onto y is one onto x.
    const int kind = v.Axis == kProjectionOntoY ? kProjectionOntoY : kProjectionOntoX;

    if (v.AutoDefine) {
        // The source is checked completely before the target is made, so a wrong source does not
        // leave an empty projection spectrum at the end of the list.
        if (!doc.GetSpectrum(v.FromSpectrum)) return RefuseCommand(call, kNotDefined);
        if (!doc.CheckNotMultiSpectrum(v.FromSpectrum, true)) return 0;
        const CVarnexDocSpectrum& source = *doc.GetSpectrum(v.FromSpectrum);
        if (source.Type != SPECTRUM_2D) return RefuseCommand(call, kWrongDimensions);
        const int made = AutoDefineProjection(call, source, v.FromSpectrum, kind);
        if (made < 0) return 0;
        // From here on the new spectrum is treated like one named by the user and passes the same
        // checks below.
        v.ToSpectrum = made;
    }

    if (!doc.CheckNotMultiSpectrum(v.FromSpectrum, true) || !doc.CheckNotMultiSpectrum(v.ToSpectrum, true)) return 0;
    CVarnexDocSpectrum& source = *doc.GetSpectrum(v.FromSpectrum);
    CVarnexDocSpectrum& target = *doc.GetSpectrum(v.ToSpectrum);
    if (source.Type != SPECTRUM_2D || target.Type != SPECTRUM_1D) return RefuseCommand(call, kWrongDimensions);

    double from = 0.0, to = 0.0;
    // A range from the line needs all five parameters. In every other case, including after the
    // dialog, it is picked on the view. Abandoning the pick ends the command, but a target defined
    // above stays in the list.
    if (n == 5) {
        from = Number(call.Token(4));
        to = Number(call.Token(5));
    } else if (!PickProjectionRange(doc, page, source, kind, from, to)) {
        return 0;
    }
    // The limits may be typed or picked in either order; 300 and 100 become 100 to 300 before the
    // kernel gets them.
    if (from > to) std::swap(from, to);
    {
        auto guard = doc.Lock();
        // The lock is taken only around the summing. Picking waits for the user, and holding the
        // lock that long would keep the acquisition thread from filling its spectra.
        ProjectSpectrum2D(kind, source, target, from, to);
    }
    doc.SetModifiedFlag();
    return 0;
}
