// Spectrum record: construction, binning by world value, bin operations and
// the display-window helpers. The stored form and the copies are in
// VarnexDocSpectrumArchive.cpp.
#include "engine/spectra/VarnexDocSpectrum.h"

#include "engine/records/VarnexCursor.h"
#include "platform/Compat.h"

#include <algorithm>
#include <cctype>
#include <limits>

VARNEX_IMPLEMENT_SERIAL(CVarnexDocSpectrum, CObject, 1)

CVarnexDocSpectrum::CVarnexDocSpectrum() : LineColour(DefaultSpectrumLineColour()) {}

// The spectrum owns its cursors, and the vector of plain pointers would not delete them.
CVarnexDocSpectrum::~CVarnexDocSpectrum() { DeleteCursors(); }

void CVarnexDocSpectrum::DeleteCursors() {
    // Always the first, until the array is empty.
    while (!Cursors.empty()) {
        CVarnexCursor* cursor = Cursors.front();
        // Taken out of the array before it is deleted, so that Cursors holds no pointer to a dead
        // cursor at any moment.
        Cursors.erase(Cursors.begin());
        delete cursor;
    }
}

double SpectrumSlack(double min, double max, double bin) {
    // Equal limits would make the divisor below zero.
    if (max == min) return 1e-10;
    return bin / ((max - min) * 1e6);
}

double SpectrumChannelCount(double min, double max, double bin, double slack) {
    // The slack makes up for rounding in the division. In doubles 0.3 / 0.1 is just below 3 and
    // would truncate to 2, losing the last channel; for 0 to 0.3 with bin 0.1 the slack of about
    // 3.3e-7 lifts it above 3, which gives 4 channels.
    return std::trunc((max - min + slack) / bin) + 1.0;
}

// ---------------------------------------------------------------------------
// Binning

std::int32_t CVarnexDocSpectrum::ValueToChannel(double value, std::int32_t axis) const {
    double t = 0.0;
    // Before the first channel, past the last and NaN all become -1 here. Between two centres the
    // nearer one wins and a midpoint goes up: with min 0, max 10 and bin 1, the value 2.4 gives t
    // = 2.9 and channel 2, while 2.5 gives 3.0000001 and channel 3.
    if (SpectrumAxisPlace(*this, axis).Side(value, t) != 0) return -1;
    return static_cast<std::int32_t>(t);
}

// The test is on the computed centre, not on the channel number: with 0 to 10 and bin 1, channel
// 11 lies at 11 and gives NaN. Callers have to test for NaN, which compares unequal even to
// itself.
double CVarnexDocSpectrum::ChannelToValue(std::int32_t channel, std::int32_t axis) const {
    const bool x = axis == 1;
    const double min = x ? XMin : YMin;
    const double max = x ? XMax : YMax;
    const double bin = x ? XBin : YBin;
    const double slack = x ? SlackX : SlackY;
    const double v = channel * bin + min;
    if (min - slack <= v && v <= max + slack) return v;
    return std::numeric_limits<double>::quiet_NaN();
}

std::int64_t CVarnexDocSpectrum::BinIndex1D(double x) const {
    const std::int32_t ix = ValueToChannel(x, 1);
    if (ix < 0) return -1;
    // The counts always hold nx values after a definition or a load; the test
    // keeps a spectrum that is being redefined from being written past its end.
    if (ix >= Counts.GetSize()) return -1;
    return ix;
}

std::int64_t CVarnexDocSpectrum::BinIndex2D(double x, double y) const {
    const std::int32_t ix = ValueToChannel(x, 1);
    if (ix < 0) return -1;
    const std::int32_t iy = ValueToChannel(y, 2);
    if (iy < 0) return -1;
    // x runs fastest: with 100 x channels, ix 5 and iy 2 give 205. The product is formed in 64
    // bits so that it cannot overflow before the size test.
    const std::int64_t index = static_cast<std::int64_t>(ChannelsX) * iy + ix;
    if (index >= Counts.GetSize()) return -1;
    return index;
}

void CVarnexDocSpectrum::ResetDisplayWindow(bool x, bool y, bool z) {
    // A pair with both ends equal asks for automatic scaling at the next paint; the zeros are not
    // limits.
    if (x) DisplayWindow.XFrom = DisplayWindow.XTo = 0.0;
    if (y) DisplayWindow.YFrom = DisplayWindow.YTo = 0.0;
    if (z) DisplayWindow.ZFrom = DisplayWindow.ZTo = 0.0;
}

void CVarnexDocSpectrum::ClearCounts() { Counts.Empty(); }

// This and the other fill, add and set methods silently drop a value that has no bin. Nothing
// records how many were lost.
void CVarnexDocSpectrum::Fill2D(double x, double y) {
    const std::int64_t i = BinIndex2D(x, y);
    if (i >= 0) Counts.GetData()[i] += 1.0;
}

void CVarnexDocSpectrum::Fill1D(double x) {
    const std::int64_t i = BinIndex1D(x);
    if (i >= 0) Counts.GetData()[i] += 1.0;
}

void CVarnexDocSpectrum::AddToBin2D(double x, double y, double value) {
    const std::int64_t i = BinIndex2D(x, y);
    if (i >= 0) Counts.GetData()[i] += value;
}

void CVarnexDocSpectrum::AddToBin1D(double x, double value) {
    const std::int64_t i = BinIndex1D(x);
    if (i >= 0) Counts.GetData()[i] += value;
}

void CVarnexDocSpectrum::SetBin2D(double x, double y, double value) {
    const std::int64_t i = BinIndex2D(x, y);
    if (i >= 0) Counts.GetData()[i] = value;
}

void CVarnexDocSpectrum::SetBin1D(double x, double value) {
    const std::int64_t i = BinIndex1D(x);
    if (i >= 0) Counts.GetData()[i] = value;
}

bool CVarnexDocSpectrum::GetValue2D(double x, double y, double& value) const {
    const std::int64_t i = BinIndex2D(x, y);
    // On failure value is left untouched, so the caller must look at the result before using it.
    if (i < 0) return false;
    value = Counts.GetData()[i];
    return true;
}

bool CVarnexDocSpectrum::GetValue1D(double x, double& value) const {
    const std::int64_t i = BinIndex1D(x);
    if (i < 0) return false;
    value = Counts.GetData()[i];
    return true;
}

bool CVarnexDocSpectrum::GetChannelValue1D(std::int32_t channel, double& value) const {
    // Takes a channel number as it is, without the rounding of ValueToChannel. The size of Counts
    // is tested as well, because it can differ from ChannelsX while a spectrum is being redefined.
    if (channel < 0 || channel >= ChannelsX || channel >= Counts.GetSize()) return false;
    value = Counts.GetData()[channel];
    return true;
}

bool CVarnexDocSpectrum::GetChannelValue2D(std::int32_t ix, std::int32_t iy, double& value) const {
    if (ix < 0 || ix >= ChannelsX || iy < 0 || iy >= ChannelsY) return false;
    const std::int64_t index = static_cast<std::int64_t>(ChannelsX) * iy + ix;
    if (index >= Counts.GetSize()) return false;
    value = Counts.GetData()[index];
    return true;
}

// ---------------------------------------------------------------------------
// Helpers of the document and the kernels

SpectrumWindow GetDisplayWindow(const CVarnexDocSpectrum& spectrum) { return spectrum.DisplayWindow; }

void MultiplyBin1D(CVarnexDocSpectrum& spectrum, double x, double factor) {
    double v = 0.0;
    // GetValue1D and SetBin1D find the same bin from the same x, so a value outside the axis is
    // neither read nor written.
    if (spectrum.GetValue1D(x, v)) spectrum.SetBin1D(x, v * factor);
}

void MultiplyBin2D(CVarnexDocSpectrum& spectrum, double x, double y, double factor) {
    double v = 0.0;
    if (spectrum.GetValue2D(x, y, v)) spectrum.SetBin2D(x, y, v * factor);
}

std::int32_t GetCountsMemorySize(const CVarnexDocSpectrum& spectrum) {
    const std::int64_t bytes = static_cast<std::int64_t>(spectrum.Counts.GetSize()) * 8;
    // The largest spectrum that can be defined, 268435455 channels, takes 2147483640 bytes and
    // still fits. One more channel would not, and is shown as the largest 32-bit number.
    return bytes > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                             : static_cast<std::int32_t>(bytes);
}

namespace {

// First and last channel of the window pair (from, to) on an axis: the pair
// is first clipped to the axis limits; a value outside gives the first or the
// last channel.
void WindowChannels(const CVarnexDocSpectrum& s, int axis, double from, double to, std::int32_t& first,
                    std::int32_t& last) {
    const double min = axis == 1 ? s.XMin : s.YMin;
    const double max = axis == 1 ? s.XMax : s.YMax;
    const std::int32_t n = axis == 1 ? s.ChannelsX : s.ChannelsY;
    if (from < min) from = min;
    if (to > max) to = max;
    first = s.ValueToChannel(from, axis);
    last = s.ValueToChannel(to, axis);
    // The window of a new spectrum runs from plus to minus infinity. Neither end is clipped above
    // and neither has a channel, so this line and the next select the whole axis.
    if (first == -1) first = 0;
    // A limit inside the axis can also lack a channel. For 0 to 10 with bin 4 there are 3
    // channels, and 10 gives t = 3.0000004, past the last, so channel 2 is taken.
    if (last == -1) last = n - 1;
}

}  // namespace

void FindDisplayExtremes(CVarnexDocSpectrum& s) {
    // Starting from reversed infinities lets the first ordinary count replace both. If no channel
    // is visited they remain, and the reversed pair means automatic scaling.
    double min = HUGE_VAL;
    double max = -HUGE_VAL;
    SpectrumWindow& w = s.DisplayWindow;
    const std::int64_t size = s.Counts.GetSize();

    if (s.Type == SPECTRUM_1D) {
        std::int32_t ix0 = 0, ix1 = 0;
        WindowChannels(s, 1, w.XFrom, w.XTo, ix0, ix1);
        // The size test matters while the counts and ChannelsX disagree, as the loop would
        // otherwise read past the end.
        for (std::int64_t i = ix0; i <= ix1 && i < size; ++i) {
            const double v = s.Counts.GetData()[i];
            if (v < min) min = v;
            if (v > max) max = v;
        }
        if ((s.LogFlags & LOGFLAG_Y) == 0) {
            // A margin of one percent of the span at each end: counts from 0 to 200 are shown from
            // -2 to 202. Equal counts leave no margin, and the equal pair is scaled automatically.
            const double d = (max - min) * 0.01;
            w.YFrom = min - d;
            w.YTo = max + d;
        } else if (min > max) {
            // No channel in the x window: the automatic pair, as the linear
            // rule gives (the logarithms of the empty extremes are no numbers).
            w.YFrom = HUGE_VAL;
            w.YTo = -HUGE_VAL;
        } else {
            // Zero has no logarithm, so an empty channel is placed at 0.7, a little below a single
            // count.
            if (min == 0.0) min = 0.7;
            if (max == 0.0) max = 0.7;
            // The margin is taken in decades. For counts from 1 to 1001 it is 0.005 * 3 = 0.015,
            // which gives a window from about 0.966 to 1036.
            double d = 0.005 * std::log10(max - min);
            // Equal extremes leave no span to take a margin from: show the
            // decade around the value instead of a window of infinities.
            if (!std::isfinite(d)) d = 0.5;
            w.YFrom = std::pow(10.0, std::log10(min) - d);
            w.YTo = std::pow(10.0, std::log10(max) + d);
        }
    } else if (s.Type == SPECTRUM_2D) {
        std::int32_t ix0 = 0, ix1 = 0, iy0 = 0, iy1 = 0;
        WindowChannels(s, 1, w.XFrom, w.XTo, ix0, ix1);
        WindowChannels(s, 2, w.YFrom, w.YTo, iy0, iy1);
        for (std::int64_t iy = iy0; iy <= iy1; ++iy) {
            for (std::int64_t ix = ix0; ix <= ix1; ++ix) {
                const std::int64_t i = static_cast<std::int64_t>(s.ChannelsX) * iy + ix;
                if (i < 0 || i >= size) continue;
                const double v = s.Counts.GetData()[i];
                if (v < min) min = v;
                if (v > max) max = v;
            }
        }
        // The z pair gets the bare extremes, without the margins of the one-dimensional case.
        w.ZFrom = min;
        w.ZTo = max;
    }
}

namespace {

// Not empty and beginning with a digit, '-' or '.'.
bool IsNumberToken(const std::string& t) {
    if (t.empty()) return false;
    const char c = t[0];
    // A leading '+' or blank does not count as a number, so "+5" leaves the window value as it
    // was.
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

void TakeNumber(const std::string& t, double& target) {
    if (IsNumberToken(t)) target = CompatAtof(t.c_str());
}

}  // namespace

void SetDisplayWindowFromText(CVarnexDocSpectrum& s, int n, std::span<const std::string> tokens) {
    // Static so that the reference returned for a missing token stays valid after the lambda has
    // returned.
    static const std::string empty;
    auto token = [&](std::size_t i) -> const std::string& { return i < tokens.size() ? tokens[i] : empty; };
    SpectrumWindow& w = s.DisplayWindow;

    // The x pair has to be set before FindDisplayExtremes runs, because the search for the count
    // range covers just the channels inside it. The two-dimensional case likewise needs the y pair
    // first.
    TakeNumber(token(2), w.XFrom);
    TakeNumber(token(3), w.XTo);
    // A y-from or z-from of "none" (or a beginning of it) is no number and
    // keeps its value like any other text that is no number.
    if (s.Type == SPECTRUM_1D) {
        if (n > 1 && token(4).empty() && token(5).empty()) {
            FindDisplayExtremes(s);
            return;
        }
    }
    TakeNumber(token(4), w.YFrom);
    TakeNumber(token(5), w.YTo);
    if (s.Type == SPECTRUM_2D) {
        if (n > 1 && token(6).empty() && token(7).empty()) {
            FindDisplayExtremes(s);
            return;
        }
        TakeNumber(token(6), w.ZFrom);
        TakeNumber(token(7), w.ZTo);
    }
}

bool IsPlainInteger(const std::string& text) {
    // Comparing with the printed form refuses leading zeros, trailing text and numbers too large
    // for an int, none of which can come back unchanged.
    return text == FormatString("%d", CompatAtoi(text.c_str()));
}

std::int32_t MatchDisplayModeKeyword(const std::string& keyword) {
    std::string k = keyword;
    for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // True when the keyword is the whole word or a beginning of it; a longer keyword such as
    // "COLORS" does not match.
    auto beginningOf = [&](std::string_view word) { return k.size() <= word.size() && word.substr(0, k.size()) == k; };
    // The order of the tests settles shared beginnings. "C" and "CO" mean COLOR, "CON" is the
    // first to reach a contour mode, and "CONTOUR" gives the coloured one, so the gray contour
    // needs at least "CONTOURG". An empty keyword matches here too.
    if (beginningOf("COLOR") || beginningOf("COLOUR")) return DISPLAY2D_COLOR;
    if (beginningOf("GRAY") || beginningOf("GREY")) return DISPLAY2D_GRAY;
    if (beginningOf("SCATTER")) return DISPLAY2D_SCATTER;
    if (beginningOf("DENSITY")) return DISPLAY2D_DENSITY;
    if (beginningOf("CONTOURCOLOR") || beginningOf("CONTOURCOLOUR")) return DISPLAY2D_CONTOURCOLOR;
    if (beginningOf("CONTOURGRAY") || beginningOf("CONTOURGREY")) return DISPLAY2D_CONTOURGRAY;
    return 0;
}

std::int32_t DisplayModeFromKeyword(const std::string& keyword) {
    const std::int32_t mode = MatchDisplayModeKeyword(keyword);
    return mode != 0 ? mode : DISPLAY2D_COLOR;
}
