/*
 * Checks a requested binning, its coordinates, gate and weighting, and writes them into a spectrum
 * record once nothing is refused. The planning helpers turn numbers and names into local values
 * and indexes; the first refusal goes to the host as a command error and makes the define routine
 * return false. With the plan complete, one change run through CommitLocked sizes the counts and
 * then writes the fields, so a failed allocation leaves the old definition standing. A page of
 * pictures needs no such plan and is written directly, without the host.
 */
#include "engine/spectra/SpectrumDefinition.h"

#include "engine/records/ObjectMessages.h"
#include "platform/Compat.h"
#include "platform/Prompt.h"

#include <cctype>
#include <cmath>
#include <new>

namespace {

// The cast to unsigned char is needed where char is signed: std::tolower is undefined for the
// negative values that characters above 127 would have.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// In these texts %1 and %2 are the places for the first and second text handed to FillMessage.
constexpr const char* kXMinMax = "XMinimum >= XMaximum";                        // 5003
constexpr const char* kXBin = "XBinsize should be > 0";                         // 5002
constexpr const char* kYMinMax = "YMinimum >= YMaximum";                        // 5004
constexpr const char* kYBin = "YBinsize should be > 0";                         // 5005
constexpr const char* kCoordinateNotFound = "Coordinate \"%1\" not found";     // 5007
constexpr const char* kConditionNotFound = "Condition \"%1\" not found";       // 5008
constexpr const char* kWeighNotFound =
    "WeighParameter \"%1\" not found\nin Spectrum\n\"%2\".\nDefinition will be skipped!";  // 5025
constexpr const char* kWeighRange = "\n\nWeigh Parameters range is [%1]";                  // 5036
constexpr const char* kWeighSetNotFound =
    "WeighParameterSet \"%1\" not found\nin Spectrum\n\"%2\".\nDefinition will be skipped!";  // 5063
constexpr const char* kSetLengths =
    "Different lengths of \"Set\" definitions for\ncoordinateset(s) and/or weighparameterset\n   spectrum #%1 "
    "\"%2\"\nSpectrum will not be defined!";  // 8009

// How one refusal is shown: always, or only outside try mode.
enum class Shown { always, unlessTry };

// Try mode hides the message box at most: the command error is set in either case, so a silent
// refusal still counts as a failed command. The result is false throughout, which lets a caller
// refuse and leave in one statement.
bool Refuse(SpectrumDefinitionHost& host, const std::string& text, Shown shown) {
    if (shown == Shown::always || !host.IsTryMode()) AfxMessageBox(text, MB_OK);
    host.SetCommandError();
    return false;
}

// The binning of one axis, checked: min < max, bin > 0, finite limits and a
// channel count that the counts can hold.
struct AxisPlan {
    double min = 0, max = 0, bin = 0, slack = 0;
    std::int32_t channels = 0;
};

// Turns limits and bin width into slack and channel count. For 0 to 10 with bin 1 the slack is 1 /
// (10 * 1e6) = 1e-7 and the count trunc(10.0000001) + 1 = 11, with centres at 0, 1, up to 10. The
// argument shown governs the first two refusals; the later ones stay silent in try mode whatever
// it says.
bool PlanAxis(SpectrumDefinitionHost& host, const char* axis, double min, double max, double bin,
              const char* minMaxText, const char* binText, Shown shown, AxisPlan& plan) {
    // Written as a negation so that a NaN limit, for which min < max is false, is refused as well.
    // The bin test below has the same form for the same reason.
    if (!(min < max)) return Refuse(host, minMaxText, shown);
    if (!(bin > 0.0)) return Refuse(host, binText, shown);
    // Infinities get past the two tests above, since 0 to infinity is a rising range. They must
    // stop here, before the slack and the count are computed from them.
    if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(bin))
        return Refuse(host, FormatString("The %s limits and bin size must be finite numbers.", axis),
                      Shown::unlessTry);
    plan.min = min;
    plan.max = max;
    plan.bin = bin;
    plan.slack = SpectrumSlack(min, max, bin);
    const double n = SpectrumChannelCount(min, max, bin, plan.slack);
    // Finite limits can still give an infinite count, because max - min overflows for a range such
    // as -1e308 to 1e308. The negated test catches infinity and NaN along with counts that are
    // merely too large, before the conversion to a 32-bit integer, which is undefined for such
    // values.
    if (!(n <= kMaxSpectrumChannels))
        return Refuse(host,
                      FormatString("The %s axis would have %.0f channels;\nat most %.0f channels are possible.", axis,
                                   n, kMaxSpectrumChannels),
                      Shown::unlessTry);
    // At least 1, because max - min is positive here and the truncated quotient therefore not
    // negative.
    plan.channels = static_cast<std::int32_t>(n);
    return true;
}

// The coordinate of an axis: a coordinate, else a coordinate set.
bool PlanCoordinate(SpectrumDefinitionHost& host, const std::string& name, std::int32_t& coordinate,
                    std::int32_t& coordinateSet) {
    coordinateSet = -1;
    // SPECTRUM_NO_INDEX is a positive number, so "none" passes the test below as a found
    // coordinate. When a coordinate and a set share a name, the coordinate wins; when a set is
    // found, coordinate stays negative and coordinateSet holds the index.
    coordinate = Lower(name) == "none" ? SPECTRUM_NO_INDEX : host.FindCoordinate(name);
    if (coordinate < 0) {
        coordinateSet = host.FindCoordinateSet(name);
        if (coordinateSet < 0) return Refuse(host, FillMessage(kCoordinateNotFound, name), Shown::unlessTry);
    }
    return true;
}

bool PlanCondition(SpectrumDefinitionHost& host, const std::string& name, std::int32_t& condition) {
    // "always" becomes SPECTRUM_NO_INDEX without asking the host. That value is positive, so a
    // negative index can only mean that the lookup failed.
    condition = Lower(name) == "always" ? SPECTRUM_NO_INDEX : host.FindCondition(name);
    if (condition < 0) return Refuse(host, FillMessage(kConditionNotFound, name), Shown::unlessTry);
    return true;
}

// "none", a weigh-parameter number, or the name of a weigh-parameter set.
bool PlanWeigh(SpectrumDefinitionHost& host, const std::string& text, const std::string& title,
               std::int32_t& weighIndex, std::int32_t& weighSet) {
    if (Lower(text) == "none") {
        weighIndex = -1;
        weighSet = -1;
        return true;
    }
    // Text such as "07" or "3a" is not a plain integer and is looked up as a set name further
    // down. A plain negative number such as "-1" stays in this branch and is refused, so it cannot
    // pass for the -1 that means unweighted.
    if (IsPlainInteger(text)) {
        weighSet = -1;
        const int w = CompatAtoi(text.c_str());
        const int count = host.GetWeighParameterCount();
        if (w >= 0 && w < count) {
            weighIndex = w;
            return true;
        }
        std::string message = FillMessage(kWeighNotFound, FormatString("%d", w), title);
        if (count > 0) message += FillMessage(kWeighRange, FormatString("1..%d", count));
        return Refuse(host, message, Shown::unlessTry);
    }
    // -2 tells readers of the record to take the weights from the set in weighSet. It is written
    // before the lookup, which does no harm: the callers pass local variables and drop them on a
    // refusal.
    weighIndex = -2;
    weighSet = host.FindWeighParameterSet(text);
    if (weighSet < 0) return Refuse(host, FillMessage(kWeighSetNotFound, text, title), Shown::unlessTry);
    return true;
}

// A refused set combination also marks the command as failed: the spectrum
// is not defined, and a command file must learn of it.
bool RefuseSets(SpectrumDefinitionHost& host, std::int32_t number, const std::string& title) {
    ReportSetLengthMismatch(host, number, title);
    host.SetCommandError();
    return false;
}

bool SetLengthsEqual(SpectrumDefinitionHost& host, std::int32_t coordinateSet, std::int32_t weighSet) {
    const std::int32_t a = host.GetCoordinateSetLength(coordinateSet);
    const std::int32_t b = host.GetWeighParameterSetLength(weighSet);
    // An unknown index gives a length of -1. Without the sign tests two unknown sets would compare
    // as equal; two empty sets do pass.
    return a >= 0 && b >= 0 && a == b;
}

bool CheckSets(SpectrumDefinitionHost& host, std::int32_t number, const std::string& title,
               std::int32_t coordinateSet, std::int32_t weighSet) {
    if (!SetLengthsEqual(host, coordinateSet, weighSet)) return RefuseSets(host, number, title);
    return true;
}

// Sizes the counts for the new binning before anything else changes: when
// the memory is not there the spectrum keeps its old counts.
bool ResizeCounts(CDoubleArray& counts, std::int32_t nx, std::int32_t ny) {
    try {
        // PlanAxis yields at least one channel, so ny is 0 only when DefineSpectrum1D asks for a
        // plain row of nx counts.
        if (ny > 0)
            counts.SetMatixSize(nx, ny, -1);
        else
            counts.SetSize(nx, -1);
        // Counts gathered under the old binning mean nothing in the new channels, so they are
        // cleared even when the size has not changed.
        counts.Empty();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool RefuseMemory(SpectrumDefinitionHost& host) {
    return Refuse(host, "Not enough memory for the counts of the spectrum.\nSpectrum will not be defined!",
                  Shown::unlessTry);
}

}  // namespace

// Does not set the command error. RefuseSets adds that for the define routines, while
// CheckSetLengths leaves it to its caller.
void ReportSetLengthMismatch(SpectrumDefinitionHost& host, std::int32_t number, const std::string& title) {
    if (!host.IsTryMode()) AfxMessageBox(FillMessage(kSetLengths, FormatString("%d", number), title), MB_OK);
}

bool CheckSetLengths(SpectrumDefinitionHost& host, const CVarnexDocSpectrum& spectrum, std::int32_t coordinateSet,
                     std::int32_t weighSet) {
    if (SetLengthsEqual(host, coordinateSet, weighSet)) return true;
    ReportSetLengthMismatch(host, spectrum.SpectrumNumber, spectrum.Title);
    return false;
}

// The x limit and bin messages appear even in try mode here, unlike in DefineSpectrum2D. The
// spectrum pointer must be valid: it is dereferenced in the committed change without a test.
bool DefineSpectrum1D(SpectrumDefinitionHost& host, CVarnexDocSpectrum* spectrum, std::int32_t number, double xMin,
                      double xMax, double xBin, const std::string& coordinate, const std::string& condition,
                      const std::string& title, bool xLog, bool yLog, const std::string& xAxisText,
                      const std::string& weigh) {
    AxisPlan x;
    if (!PlanAxis(host, "x", xMin, xMax, xBin, kXMinMax, kXBin, Shown::always, x)) return false;
    std::int32_t coordinateX = 0, coordinateSetX = -1, conditionIndex = 0, weighIndex = -1, weighSet = -1;
    if (!PlanCoordinate(host, coordinate, coordinateX, coordinateSetX)) return false;
    if (!PlanCondition(host, condition, conditionIndex)) return false;
    if (!PlanWeigh(host, weigh, title, weighIndex, weighSet)) return false;
    // A weigh set is paired with the members of a coordinate set, so it needs one of equal length:
    // 16 coordinates take 16 weights. A coordinate set with a single weigh parameter, or with
    // none, needs no length check.
    if (weighSet != -1) {
        if (coordinateSetX == -1) return RefuseSets(host, number, title);
        if (!CheckSets(host, number, title, coordinateSetX, weighSet)) return false;
    }

    bool sized = true;
    // The change refers to local variables of this call, so the host must run it before
    // CommitLocked returns. It must also run it at all: sized starts as true, and a skipped change
    // would be reported as success.
    host.CommitLocked([&] {
        CVarnexDocSpectrum& s = *spectrum;
        // Has to come first: it is the one step here with a refusal of its own, and leaving at
        // this point keeps the old fields beside the old counts.
        sized = ResizeCounts(s.Counts, x.channels, 0);
        if (!sized) return;
        s.Title = title;
        s.Type = SPECTRUM_1D;
        s.XMin = x.min;
        s.XMax = x.max;
        s.XBin = x.bin;
        s.YMin = s.YMax = s.YBin = 0.0;
        // With no y channels GetChannelValue2D refuses whatever iy it is given.
        s.ChannelsY = 0;
        s.CoordinateSetX = coordinateSetX;
        s.SlackX = x.slack;
        s.SlackY = 0.0;
        s.ChannelsX = x.channels;
        s.CoordinateX = coordinateX;
        s.ConditionIndex = conditionIndex;
        s.SpectrumNumber = number;
        // The calibration record holds the binning from before the calibration. If it outlived a
        // redefinition, RemoveCalibration could set that outdated binning back over the new one.
        s.CalibrationState = 1;
        s.CalibratedXAxisText.clear();
        s.CalibratedYAxisText.clear();
        s.Calibration.RemoveAll();
        s.ContourLevels = 0;
        s.ContourSmoothPasses = 0;
        if (xLog) s.LogFlags |= LOGFLAG_X;
        if (yLog) s.LogFlags |= LOGFLAG_Y;
        s.XAxisText = xAxisText;
        s.WeighIndex = weighIndex;
        s.WeighSetIndex = weighSet;
    });
    // Reported after CommitLocked has returned, so that the message box does not wait for the user
    // while the document lock is held.
    if (!sized) return RefuseMemory(host);
    return true;
}

bool DefineSpectrum2D(SpectrumDefinitionHost& host, CVarnexDocSpectrum* spectrum, std::int32_t number, double xMin,
                      double xMax, double xBin, double yMin, double yMax, double yBin,
                      const std::string& xCoordinate, const std::string& yCoordinate, const std::string& condition,
                      const std::string& title, const std::string& modeKeyword, bool zLog,
                      const std::string& xAxisText, const std::string& yAxisText, const std::string& weigh) {
    AxisPlan x, y;
    if (!PlanAxis(host, "x", xMin, xMax, xBin, kXMinMax, kXBin, Shown::unlessTry, x)) return false;
    if (!PlanAxis(host, "y", yMin, yMax, yBin, kYMinMax, kYBin, Shown::unlessTry, y)) return false;
    // Axes that pass alone can be too large together: 20000 x 20000 is 400000000 channels. The
    // product is formed as a double because it could overflow 32 bits.
    if (static_cast<double>(x.channels) * y.channels > kMaxSpectrumChannels)
        return Refuse(host,
                      FormatString("The spectrum would have %d x %d channels;\nat most %.0f channels are possible.",
                                   x.channels, y.channels, kMaxSpectrumChannels),
                      Shown::unlessTry);
    std::int32_t coordinateX = 0, coordinateSetX = -1, coordinateY = 0, coordinateSetY = -1;
    std::int32_t conditionIndex = 0, weighIndex = -1, weighSet = -1;
    if (!PlanCoordinate(host, xCoordinate, coordinateX, coordinateSetX)) return false;
    if (!PlanCoordinate(host, yCoordinate, coordinateY, coordinateSetY)) return false;
    if (!PlanCondition(host, condition, conditionIndex)) return false;
    // Cannot fail: a keyword that names no mode gives the colour display.
    const std::int32_t mode = DisplayModeFromKeyword(modeKeyword);
    if (!PlanWeigh(host, weigh, title, weighIndex, weighSet)) return false;
    // Two coordinate sets must match in length even without weighting.
    if (coordinateSetX != -1 && coordinateSetY != -1 &&
        host.GetCoordinateSetLength(coordinateSetX) != host.GetCoordinateSetLength(coordinateSetY))
        return RefuseSets(host, number, title);
    if (weighSet != -1) {
        // One coordinate set is enough for a weigh set. With 16 members on x, a single coordinate
        // on y and 16 weights the definition passes; with sets on both axes each is compared with
        // the weigh set.
        if (coordinateSetX == -1 && coordinateSetY == -1) return RefuseSets(host, number, title);
        if (coordinateSetX != -1 && !CheckSets(host, number, title, coordinateSetX, weighSet))
            return false;
        if (coordinateSetY != -1 && !CheckSets(host, number, title, coordinateSetY, weighSet))
            return false;
    }

    bool sized = true;
    host.CommitLocked([&] {
        CVarnexDocSpectrum& s = *spectrum;
        sized = ResizeCounts(s.Counts, x.channels, y.channels);
        if (!sized) return;
        s.Title = title;
        s.Type = SPECTRUM_2D;
        s.XMin = x.min;
        s.XMax = x.max;
        s.XBin = x.bin;
        s.YMin = y.min;
        s.YMax = y.max;
        s.YBin = y.bin;
        s.SlackX = x.slack;
        s.SlackY = y.slack;
        s.ChannelsX = x.channels;
        s.ChannelsY = y.channels;
        s.CoordinateX = coordinateX;
        s.CoordinateSetX = coordinateSetX;
        s.CoordinateY = coordinateY;
        s.CoordinateSetY = coordinateSetY;
        s.ConditionIndex = conditionIndex;
        s.SpectrumNumber = number;
        s.CalibrationState = 1;
        s.CalibratedXAxisText.clear();
        s.CalibratedYAxisText.clear();
        s.Calibration.RemoveAll();
        s.DisplayMode2D = mode;
        s.ContourLevels = 10;
        s.ContourSmoothPasses = 10;
        if (zLog) s.LogFlags |= LOGFLAG_Z;
        s.XAxisText = xAxisText;
        s.YAxisText = yAxisText;
        s.WeighIndex = weighIndex;
        s.WeighSetIndex = weighSet;
    });
    if (!sized) return RefuseMemory(host);
    return true;
}

// Writes title, number, kind and pictures and leaves the other fields, counts included, as they
// were. It takes no lock, so a caller that shares the spectrum has to see to that itself.
bool DefineMultiViewSpectrum(CVarnexDocSpectrum* spectrum, std::int32_t number, const std::string& title,
                             const std::vector<std::int32_t>& pictures) {
    spectrum->Title = title;
    spectrum->SpectrumNumber = number;
    spectrum->Type = SPECTRUM_MULTIVIEW;
    // Converts signed numbers to the unsigned elements of Pictures, so that -1, an empty place, is
    // stored as 0xFFFFFFFF.
    spectrum->Pictures.assign(pictures.begin(), pictures.end());
    return true;
}
