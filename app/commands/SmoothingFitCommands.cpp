// The smoothing and fit commands: MEANSMOOTH, BINOMIALSMOOTH, GAUSSSMOOTH and
// CONTOURSMOOTH smooth one spectrum into another (or into itself),
// FITSPECTRUM fits the current spectrum and draws the fit on the active view,
// SUBTRACTFIT subtracts a spectrum's stored fit from its counts (after
// copying another spectrum's values into it).
//
// The fit and smoothing kernels may show a message box or a progress window,
// so they work on private copies of the spectra made under the document lock
// and only their result is put back under it; SUBTRACTFIT changes the counts
// under the lock.
#include "app/document/VarnexDoc.h"
#include "app/interpreter/CommandHandlers.h"
#include "app/ports/CommandDialogs.h"
#include "app/ports/Pickers.h"
#include "app/ports/UserInterface.h"
#include "engine/fits/FitEvaluation.h"
#include "engine/fits/GaussFit.h"
#include "engine/fits/PolynomialFit.h"
#include "engine/fits/RegressionFits.h"
#include "engine/kernels/SpectrumArithmetic.h"
#include "engine/smoothing/SmoothingWeights.h"
#include "engine/smoothing/SpectrumSmoothing.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "platform/Prompt.h"
#include "utilities/ColorTable.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace {

constexpr const char* kNotEqualInType = "The spectra are not equal in type.";                    // 5014
constexpr const char* kOnlyOneDimensional = "Function only available \nfor 1-dimensional spectrum.";  // 5054
constexpr const char* kPolynomOrder = "2<= polynom order <= 9";
constexpr const char* kNoFitToSubtract = "The spectrum holds no fit\nthat could be subtracted.";

int Int(const std::string& text) { return CompatAtoi(text.c_str()); }
double Number(const std::string& text) { return CompatAtof(text.c_str()); }

int IndexOf(const CVarnexDoc& doc, const CVarnexDocSpectrum* s) {
    for (std::size_t i = 0; i < doc.Spectra.size(); ++i)
        if (doc.Spectra[i].get() == s) return static_cast<int>(i);
    return -1;
}

void UpdateIfCurrent(CVarnexDoc& doc, const CVarnexDocSpectrum* s) {
    if (!s || doc.CurrentSpectrum != s) return;
    if (IVarnexView* view = doc.GetDocActiveView()) view->UpdateView(0);
}

int Refuse(CommandCall& call, const char* message) {
    AfxMessageBox(message, MB_OK);
    call.Fail();
    return 0;
}

bool CheckPolynomOrder(int order, CommandCall& call) {
    if (order >= 2 && order <= kMaxPolynomialOrder) return true;
    Refuse(call, kPolynomOrder);
    return false;
}

// The active view's page, held for the lifetime of the object.
class ActiveViewPage {
public:
    explicit ActiveViewPage(CVarnexDoc* doc) : m_drawing(doc), m_dc(m_drawing.BeginDrawing()) {}
    ~ActiveViewPage() { m_drawing.EndDrawing(m_dc); }
    ActiveViewPage(const ActiveViewPage&) = delete;
    ActiveViewPage& operator=(const ActiveViewPage&) = delete;
    CDeviceContext* DC() const { return m_dc; }
    CursorPaintingHost* Markers() { return &m_drawing; }

private:
    ActiveViewMarkerDrawing m_drawing;
    CDeviceContext* m_dc;
};

// ---------------------------------------------------------------------------
// FITSPECTRUM

enum class FitChoice { Linear, Exponential, Logarithm, Power, Gauss, Polynom, None };

FitChoice ChooseFit(std::string word) {
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::toupper(c); });
    static const std::pair<const char*, FitChoice> kKeywords[] = {
        {"LINEARREGRESSION", FitChoice::Linear},  {"EXPONENTIALREGRESSION", FitChoice::Exponential},
        {"LOGARITHMREGRESSION", FitChoice::Logarithm}, {"POWERREGRESSION", FitChoice::Power},
        {"GAUSS", FitChoice::Gauss},              {"POLYNOM", FitChoice::Polynom},
    };
    for (const auto& [keyword, choice] : kKeywords)
        if (std::string(keyword).starts_with(word)) return choice;
    return FitChoice::None;
}

bool PickFitRange(CVarnexDoc& doc, double& xFrom, double& xTo) {
    return GetPickers().PickRange(&doc, &xFrom, &xTo, nullptr, nullptr, FITMARKER) != 0;
}

// Fits a copy of the spectrum, drawing on the active view, and puts the
// copy's record and the kernel's result back into the spectrum.
// The kernel's result: 0 when nothing could be fitted (the kernel has said
// why).
template <class Kernel>
int FitAndStore(CVarnexDoc& doc, CVarnexDocSpectrum& spectrum, Kernel&& kernel) {
    CVarnexDocSpectrum copy;
    {
        auto guard = doc.Lock();
        AssignSpectrum(copy, spectrum);
    }
    int result = 0;
    {
        ActiveViewPage page(&doc);
        result = kernel(copy, page.DC(), page.Markers());
    }
    {
        auto guard = doc.Lock();
        spectrum.Fit = copy.Fit;
        spectrum.FitPresent = result;
    }
    if (IVarnexView* view = doc.GetDocActiveView()) view->DeleteFastBitmap();
    doc.SetModifiedFlag();
    return result;
}

}  // namespace

int HandleFitSpectrum(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    CVarnexDocSpectrum* s = doc.CurrentSpectrum;
    if (!s) return 0;
    if (s->Type != SPECTRUM_1D) return Refuse(call, kOnlyOneDimensional);
    const FitChoice choice = ChooseFit(call.Token(1));
    if (choice == FitChoice::None) return 0;
    const int n = call.ParameterCount();

    double xFrom = 0.0, xTo = 0.0;
    if (choice == FitChoice::Polynom) {
        int order = 0;
        if (n == 4) {
            order = Int(call.Token(2));
            xFrom = Number(call.Token(3));
            xTo = Number(call.Token(4));
            if (!CheckPolynomOrder(order, call)) return 0;
        } else {
            if (n == 2) {
                order = Int(call.Token(2));
                if (!CheckPolynomOrder(order, call)) return 0;
            } else if (GetCommandDialogs().FitPolynomDialog(order) != DIALOG_OK) {
                return 0;
            }
            if (!PickFitRange(doc, xFrom, xTo)) return 0;
        }
        if (!CheckPolynomOrder(order, call)) return 0;
        if (xTo < xFrom) std::swap(xFrom, xTo);
        if (!FitAndStore(doc, *s, [&](CVarnexDocSpectrum& copy, CDeviceContext* dc, CursorPaintingHost* markers) {
                return FitPolynomial(copy, dc, order, xFrom, xTo, markers);
            }))
            call.Fail();
        return 0;
    }

    if (n == 3) {
        xFrom = Number(call.Token(2));
        xTo = Number(call.Token(3));
    } else if (!PickFitRange(doc, xFrom, xTo)) {
        return 0;
    }
    if (xTo < xFrom) std::swap(xFrom, xTo);
    using Kernel = int (*)(CVarnexDocSpectrum&, CDeviceContext*, double, double, CursorPaintingHost*);
    Kernel kernel = nullptr;
    switch (choice) {
        case FitChoice::Linear: kernel = &FitLinear; break;
        case FitChoice::Exponential: kernel = &FitExponential; break;
        case FitChoice::Logarithm: kernel = &FitLogarithmic; break;
        case FitChoice::Power: kernel = &FitPower; break;
        default: kernel = &FitGauss; break;
    }
    // A range without a peak or too few points leaves no fit: the lines
    // after it would work on what is not there.
    if (!FitAndStore(doc, *s, [&](CVarnexDocSpectrum& copy, CDeviceContext* dc, CursorPaintingHost* markers) {
            return kernel(copy, dc, xFrom, xTo, markers);
        }))
        call.Fail();
    return 0;
}

// ---------------------------------------------------------------------------
// SUBTRACTFIT

int HandleSubtractFit(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    int source = 0, target = 0;
    switch (call.ParameterCount()) {
        case 0:
            if (!doc.CurrentSpectrum) return 0;
            source = target = IndexOf(doc, doc.CurrentSpectrum);
            break;
        case 1:
            source = target = Int(call.Token(1));
            break;
        case 2:
            source = Int(call.Token(1));
            target = Int(call.Token(2));
            break;
        default: {
            SpectrumRangeValues v;
            if (GetCommandDialogs().SubtractFitDialog(v) != DIALOG_OK) return 0;
            call.Tokens[1] = FormatString("%d", v.FromSpectrum);
            call.Tokens[2] = FormatString("%d", v.ToSpectrum);
            source = Int(call.Tokens[1]);
            target = Int(call.Tokens[2]);
            break;
        }
    }
    if (!doc.CheckNotMultiSpectrum(source, false) || !doc.CheckNotMultiSpectrum(target, false)) return 0;
    CVarnexDocSpectrum& from = *doc.GetSpectrum(source);
    CVarnexDocSpectrum& to = *doc.GetSpectrum(target);
    {
        CWaitCursor wait;
        if (from.Type != SPECTRUM_1D) return Refuse(call, kOnlyOneDimensional);
        if (to.Type != SPECTRUM_1D) return Refuse(call, kNotEqualInType);
        // The target's own fit is subtracted: without one, copying the
        // source into it first would only destroy its counts.
        if (!HasFitRecord(to.Fit)) return Refuse(call, kNoFitToSubtract);
        if (source != target) doc.CopySpectrumByNumber(target, source);
        auto guard = doc.Lock();
        SubtractFit(to);
    }
    doc.SetModifiedFlag();
    UpdateIfCurrent(doc, &to);
    return 0;
}

// ---------------------------------------------------------------------------
// MEANSMOOTH, BINOMIALSMOOTH, GAUSSSMOOTH and CONTOURSMOOTH

namespace {

enum class SmoothKind { Mean, Binomial, Gauss, Contour };

// The source, the second value (window size, sigma or passes) and the target.
struct SmoothRequest {
    int source = 0;
    double value = 0.0;
    int target = 0;
};

// The dialog of the kind, its values written into the parameter texts 1 ... 3
// (sigma as a decimal number, the others as whole numbers). False on Cancel.
bool AskSmoothing(CommandCall& call, SmoothKind kind) {
    ICommandDialogs& dialogs = GetCommandDialogs();
    int from = 0, to = 0;
    std::string value;
    switch (kind) {
        case SmoothKind::Mean:
        case SmoothKind::Binomial: {
            BinSmoothValues v;
            if (dialogs.BinSmoothDialog(kind == SmoothKind::Binomial, v) != DIALOG_OK) return false;
            from = v.FromSpectrum;
            to = v.ToSpectrum;
            value = FormatString("%d", v.Bins);
            break;
        }
        case SmoothKind::Gauss: {
            GaussSmoothValues v;
            if (dialogs.GaussSmoothDialog(v) != DIALOG_OK) return false;
            from = v.FromSpectrum;
            to = v.ToSpectrum;
            value = FormatString("%lf", v.Sigma);
            break;
        }
        case SmoothKind::Contour: {
            ContourSmoothValues v;
            if (dialogs.ContourSmoothDialog(v) != DIALOG_OK) return false;
            from = v.FromSpectrum;
            to = v.ToSpectrum;
            value = FormatString("%d", v.Iterations);
            break;
        }
    }
    call.Tokens[1] = FormatString("%d", from);
    call.Tokens[2] = value;
    call.Tokens[3] = FormatString("%d", to);
    return true;
}

// Runs the kernel on private copies of the spectra, so that its progress
// window and messages come outside the document lock, and puts the result
// into the target under the lock. 1 done, 0 cancelled or refused.
int SmoothIntoTarget(CVarnexDoc& doc, SmoothKind kind, CVarnexDocSpectrum& source, CVarnexDocSpectrum& target,
                     double value) {
    CVarnexDocSpectrum from, to;
    {
        auto guard = doc.Lock();
        AssignSpectrum(from, source);
        if (&source != &target) AssignSpectrum(to, target);
    }
    CVarnexDocSpectrum& into = &source == &target ? from : to;
    int result = 0;
    switch (kind) {
        case SmoothKind::Mean: result = MeanSmoothSpectrum(from, into, static_cast<std::int32_t>(value)); break;
        case SmoothKind::Binomial:
            result = BinomialSmoothSpectrum(from, into, static_cast<std::int32_t>(value));
            break;
        case SmoothKind::Gauss: result = GaussSmoothSpectrum(from, into, value); break;
        case SmoothKind::Contour: result = ContourSmoothSpectrum(from, into, static_cast<std::int32_t>(value)); break;
    }
    if (result != 1) return result;
    auto guard = doc.Lock();
    if (kind == SmoothKind::Contour) {
        // The target becomes the filtered copy of the source and keeps its
        // own number.
        const std::int32_t number = target.SpectrumNumber;
        AssignSpectrum(target, into);
        target.SpectrumNumber = number;
    } else {
        target.Counts = into.Counts;
    }
    return result;
}

// True when the kernel of the kind refuses the value for the target (it then
// says why itself): a kernel's 0 means a refusal or a confirmed Cancel, and
// only the refusal fails the line.
bool KernelRefuses(SmoothKind kind, const CVarnexDocSpectrum& target, double value) {
    const bool twoDimensional = target.Type == SPECTRUM_2D;
    switch (kind) {
        case SmoothKind::Mean:
        case SmoothKind::Binomial:
            return !SmoothingWindowFits(SmoothWindowSize(static_cast<std::int32_t>(value)), twoDimensional);
        case SmoothKind::Gauss:
            if (target.Type != SPECTRUM_1D && !twoDimensional) return false;
            return !IsGaussSigmaAccepted(value) || !SmoothingWindowFits(GaussWindowSize(value), twoDimensional);
        case SmoothKind::Contour: return target.Type == SPECTRUM_1D;
    }
    return false;
}

int SmoothingCommand(CommandCall& call, SmoothKind kind) {
    CVarnexDoc& doc = *call.Document;
    const int n = call.ParameterCount();
    if (n == 1) {
        // The only parameter is the value; the current spectrum is smoothed
        // in place.
        if (!doc.CurrentSpectrum) return 0;
        const std::string current = FormatString("%d", IndexOf(doc, doc.CurrentSpectrum));
        const std::string value = call.Token(1);
        call.Tokens[1] = current;
        call.Tokens[2] = value;
        call.Tokens[3] = current;
    } else if (n != 2 && n != 3) {
        if (!AskSmoothing(call, kind)) return 0;
    }
    // The texts as the forms above left them (Token reads "" beyond the
    // parameters that were given).
    SmoothRequest r;
    r.source = Int(call.Tokens[1]);
    r.value = kind == SmoothKind::Gauss ? Number(call.Tokens[2]) : Int(call.Tokens[2]);
    r.target = n == 2 ? r.source : Int(call.Tokens[3]);

    if (!doc.CheckNotMultiSpectrum(r.source, false) || !doc.CheckNotMultiSpectrum(r.target, false)) return 0;
    if (kind == SmoothKind::Gauss && r.value < 0.0) return 0;
    CVarnexDocSpectrum& source = *doc.GetSpectrum(r.source);
    CVarnexDocSpectrum& target = *doc.GetSpectrum(r.target);
    if (source.Type != target.Type) return Refuse(call, kNotEqualInType);
    int result = 0;
    {
        CWaitCursor wait;
        result = SmoothIntoTarget(doc, kind, source, target, r.value);
    }
    if (result == 1) doc.SetModifiedFlag();
    if (result == 0 && KernelRefuses(kind, target, r.value)) call.Fail();
    UpdateIfCurrent(doc, &target);
    return 0;
}

}  // namespace

int HandleMeanSmooth(CommandCall& call) { return SmoothingCommand(call, SmoothKind::Mean); }
int HandleBinomialSmooth(CommandCall& call) { return SmoothingCommand(call, SmoothKind::Binomial); }
int HandleGaussSmooth(CommandCall& call) { return SmoothingCommand(call, SmoothKind::Gauss); }
int HandleContourSmooth(CommandCall& call) { return SmoothingCommand(call, SmoothKind::Contour); }
