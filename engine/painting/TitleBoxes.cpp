/*
 * Draws the text around a picture. One shared routine erases a strip and writes title, number and
 * date, with fonts and places from a layout that differs between the full and the small box. The
 * full box then sums the counts, stores the sums in the spectrum and writes them, with optional
 * lines at the top. Sums of maps are kept per thread, while the replaceable clock behind the date
 * is shared by all threads.
 */
#include "engine/painting/TitleBoxes.h"

#include "engine/kernels/SpectrumSums.h"
#include "engine/painting/AxisNumberText.h"
#include "engine/painting/PaintMemo.h"
#include "engine/painting/PainterState.h"
#include "engine/painting/PaintingHost.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "utilities/ColorTable.h"

#include <atomic>
#include <ctime>

namespace {

// DT_VCENTER works only together with DT_SINGLELINE, so both formats carry the pair.
constexpr UINT kRightAligned = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kLeftAligned = DT_LEFT | DT_VCENTER | DT_SINGLELINE;

void Write(CDeviceContext& dc, const std::string& text, CRect r, UINT format) { dc.DrawText(text, r, format); }

// The places of one kind of title box.
struct TitleLayout {
    CFont titleFont;
    CFont barFont;
    // These three shape only the erased strip; the text itself is placed by the rectangles below.
    int eraseRight, eraseBottom, textRight;
    CRect title;
    CRect numberLine;
    CRect dateLine;
};

// Title in its font over an erased strip, then the number and the date.
void PaintTitleAndBar(const CVarnexDocSpectrum& s, CDeviceContext& dc, COLORREF background,
                      const TitleLayout& l) {
    dc.SelectObject(l.titleFont);
    dc.SetTextColor(GetQelColor(dc, SPECTRUMTITLE));
    dc.SetBkColor(background);
    const std::string title = " " + s.Title + " ";
    // Has to be measured while the title font is selected. With textRight 2910, a width of 400
    // starts the strip at 2510, while 2000 would give 910 and falls back to 925.
    const int wt = dc.GetTextExtent(title).cx;
    // However long the title, the strip never reaches into the y labels.
    const int left = l.textRight - wt > 950 ? l.textRight - wt : 925;
    dc.SelectObject(CPen::Null());
    dc.SelectObject(CBrush(background));
    dc.Rectangle(left, 0, l.eraseRight, l.eraseBottom);
    dc.SetBkMode(TRANSPARENT);
    Write(dc, title, l.title, kRightAligned);

    dc.SelectObject(l.barFont);
    dc.SetTextColor(GetQelColor(dc, TEXTINBARS));
    Write(dc, " " + FormatString("Spectrum %d", s.SpectrumNumber) + " ", l.numberLine, kRightAligned);
    Write(dc, " " + TitleBoxDateText() + " ", l.dateLine, kRightAligned);
}

// The sums of a map's counts are kept for its counts stamp with all the
// binning they depend on.
struct SumKey {
    std::uint64_t stamp = 0;
    std::int32_t channelsX = 0, channelsY = 0, size = 0;
    double xMin = 0, xMax = 0, xBin = 0, yMin = 0, yMax = 0, yBin = 0, slackX = 0, slackY = 0;
    // The summed window is part of the key, so the total and the display sum of one stamp are kept
    // apart.
    double xFrom = 0, xTo = 0, yFrom = 0, yTo = 0;
    bool operator==(const SumKey&) const = default;
};

double KeptSum2D(const CVarnexDocSpectrum& s, double xFrom, double xTo, double yFrom, double yTo) {
    static thread_local PaintMemo<SumKey, double, 8> sums;
    const SumKey key{s.PaintCountsStamp, s.ChannelsX, s.ChannelsY, s.Counts.GetSize(), s.XMin, s.XMax, s.XBin,
                     s.YMin, s.YMax, s.YBin, s.SlackX, s.SlackY, xFrom, xTo, yFrom, yTo};
    // A stamp of 0 does not identify the counts, so a kept sum could be stale: it is summed afresh
    // and not stored.
    if (key.stamp == 0) return SumCounts2D(s, true, xFrom, xTo, yFrom, yTo);
    if (const double* kept = sums.Find(key)) return *kept;
    const double sum = SumCounts2D(s, true, xFrom, xTo, yFrom, yTo);
    sums.Put(key, sum);
    return sum;
}

std::atomic<TitleBoxClock> g_titleBoxClock{nullptr};

}  // namespace

TitleBoxClock SetTitleBoxClock(TitleBoxClock clock) { return g_titleBoxClock.exchange(clock); }

std::string TitleBoxDateText() {
    // Loaded once, so that the test and the call use the same pointer even if another thread
    // exchanges the clock in between.
    const TitleBoxClock clock = g_titleBoxClock.load();
    const std::time_t now = clock ? clock() : std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return "";
    char buffer[128];
    // strftime returns 0 when the text does not fit and leaves the buffer undefined; built from n,
    // the string is then empty.
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%d %B %Y - %H:%M", &local);
    return std::string(buffer, n);
}

void PaintTitleBox(CVarnexDocSpectrum& s, CDeviceContext& dc, const PaintingHost& host, COLORREF background) {
    PainterState keep(dc);
    const TitleLayout layout{CFont("Impact", 150, 32, 300),
                             CFont("Tahoma Bold", 50, 20, 400),
                             2915,
                             110,
                             2910,
                             CRect(950, -24, 2910, 140),
                             CRect(950, 2000, 2910, 2050),
                             CRect(950, 2045, 2910, 2095)};
    PaintTitleAndBar(s, dc, background, layout);

    const SpectrumWindow& shown = s.ShownWindow;
    // A window over the whole binning (automatic axes leave a margin around
    // it) sums the very channels of the total.
    const bool wholeX = s.XMin <= s.XMax && shown.XFrom <= s.XMin && shown.XTo >= s.XMax;
    // In a 1D spectrum the y window holds counts, not a binned axis, so only the 2D branch uses
    // this. With y binned from 0 to 200 the automatic window is -2 to 202 and passes as whole.
    const bool wholeY = s.YMin <= s.YMax && shown.YFrom <= s.YMin && shown.YTo >= s.YMax;
    if (s.Type == SPECTRUM_1D) {
        // The total comes first because the display sum may simply copy it.
        s.TotalCounts = SumCounts1D(s, true, s.XMin, s.XMax);
        s.CountsInDisplay = wholeX ? s.TotalCounts : SumCounts1D(s, true, shown.XFrom, shown.XTo);
    } else if (s.Type == SPECTRUM_2D) {
        s.TotalCounts = KeptSum2D(s, s.XMin, s.XMax, s.YMin, s.YMax);
        s.CountsInDisplay =
            wholeX && wholeY ? s.TotalCounts : KeptSum2D(s, shown.XFrom, shown.XTo, shown.YFrom, shown.YTo);
    }
    // Shares its rectangle with the spectrum number, which is aligned to the other side; the bar's
    // font and colour are still selected.
    Write(dc, "Total " + FormatAxisNumber(s.TotalCounts), CRect(950, 2000, 2910, 2050), kLeftAligned);
    Write(dc, "counts in display " + FormatAxisNumber(s.CountsInDisplay), CRect(950, 2045, 2910, 2095),
          kLeftAligned);

    const std::int32_t divisor = host.GetDistortionDivisor();
    if (divisor != 0) Write(dc, FormatString("Distortion is %d", divisor), CRect(950, 0, 2910, 50), kLeftAligned);

    // A gate that names no condition of the document (a file from another
    // set-up) shows no condition line rather than stopping the paint.
    std::string condition;
    if (s.ConditionIndex != SPECTRUM_NO_INDEX && host.GetConditionName(s.ConditionIndex, condition)) {
        dc.SetTextColor(GetQelColor(dc, CONDITION));
        Write(dc, "Condition is " + condition, CRect(950, 45, 2910, 95), kLeftAligned);
    }
}

// Takes the page as const: no counts are summed or stored here.
void PaintSmallTitleBox(const CVarnexDocSpectrum& page, CDeviceContext& dc, COLORREF background) {
    PainterState keep(dc);
    const TitleLayout layout{CFont("Impact", 75, 16, 300),
                             CFont("Tahoma Bold", 25, 10, 400),
                             2945,
                             60,
                             2940,
                             CRect(950, -12, 2943, 60),
                             CRect(950, 2050, 2940, 2075),
                             CRect(950, 2070, 2940, 2095)};
    PaintTitleAndBar(page, dc, background, layout);
}
