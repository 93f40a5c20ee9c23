/*
 * Draws a stored fit as a curve, a legend and range markers. PaintFit picks one of three painters
 * by kind; each repeats the kind and completeness checks, so it can also be called directly. A
 * painter builds a FitPainter, which saves the device context state and restores it when it goes
 * out of scope. Curve and Markers select their tools and clip inside a nested saved level, while
 * BeginLegend sets font and colours that last until the end, so it must run before any legend
 * text.
 */
#include "engine/fits/FitPainting.h"

#include "engine/fits/FitEvaluation.h"
#include "engine/painting/AxisNumberText.h"
#include "engine/painting/PageLayout.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/records/VarnexCursor.h"
#include "platform/Compat.h"
#include "utilities/ColorTable.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kLegendLabelX = 60;
constexpr int kLegendValueX = 250;
// Only the polynomial legend steps by this constant; the other legends write their rows as literal
// y values with the same spacing, such as 1160, 1225 and 1290.
constexpr int kLegendLineHeight = 65;

// Element i of the record, NaN beyond its end (a record set by a module may
// stop early).
double Element(const CDoubleArray& fit, int i) {
    return i >= 0 && i < fit.GetSize() ? fit.GetAt(i) : std::numeric_limits<double>::quiet_NaN();
}

CRect PlotArea(const CVarnexDocSpectrum& s) { return CRect(PLOT_LEFT, PlotTop(s), PLOT_RIGHT, PLOT_BOTTOM); }

// The frame every fit painter shares; the painter adds its curve, legend and
// markers between construction and destruction.
class FitPainter {
public:
    // The saved level is kept so that the destructor can return to exactly this state, whatever
    // the legend has selected since.
    FitPainter(CVarnexDocSpectrum& s, CDeviceContext& dc, CursorPaintingHost* markers)
        : m_s(s), m_dc(dc), m_markers(markers), m_colour(GetQelColor(dc, FITMARKER)) {
        m_outer = dc.SaveDC();
    }
    ~FitPainter() { m_dc.RestoreDC(m_outer); }
    // A copy would restore the same saved level a second time, so copying is ruled out.
    FitPainter(const FitPainter&) = delete;
    FitPainter& operator=(const FitPainter&) = delete;

    // The curve x -> f(x) at every logical x of the plot area, x snapped to
    // the bin centre it shows. adjustStart moves the first x when given (the
    // logarithmic fits cannot start below 0). Points without a finite value
    // are left out: the curve goes on from the last point drawn.
    template <class Function>
    void Curve(Function&& f, double (*adjustStart)(double) = nullptr) {
        // The clip to the plot area must end with the curve, because the legend is written outside
        // that area.
        const int level = m_dc.SaveDC();
        Tools();
        m_dc.IntersectClipRect(PlotArea(m_s));
        bool down = false;
        for (int lx = PLOT_LEFT; lx <= PLOT_RIGHT; ++lx) {
            double x = LogicalToWorld(m_s, LOGICAL_AXIS_X, lx);
            int px = lx;
            // Only the first column can be moved. Its pixel is computed again from the moved x, so
            // that the curve starts where that value lies on the axis and not at the plot's left
            // edge.
            if (lx == PLOT_LEFT && adjustStart) {
                const double moved = adjustStart(x);
                if (moved != x) {
                    x = moved;
                    px = WorldToLogical(m_s, LOGICAL_AXIS_X, x);
                }
            }
            const double y = f(x);
            // Tested before y becomes an integer coordinate, which NaN or infinity could not give.
            if (!std::isfinite(y)) continue;
            const int py = WorldToLogical(m_s, LOGICAL_AXIS_Y, y);
            // The first finite point only sets the pen position; a line drawn to it would start
            // wherever the device context was last left.
            if (down) {
                m_dc.LineTo(px, py);
            } else {
                m_dc.MoveTo(px, py);
                down = true;
            }
        }
        m_dc.RestoreDC(level);
    }

    // Needed once before LegendText or LegendLine. The settings are not nested in a level of their
    // own, so they hold until the destructor restores the state.
    void BeginLegend() {
        m_dc.SelectObject(CFont("Tahoma", 65, 0, FW_NORMAL));
        m_dc.SetTextColor(m_colour);
        m_dc.SetBkColor(GetQelColor(m_dc, BACKGROUND));
    }
    void LegendText(int x, int y, const std::string& text) { m_dc.TextOut(x, y, text); }
    // A label and " = " with the number (the number text is " " when the
    // value is not finite).
    void LegendLine(int y, const std::string& label, double value) {
        LegendText(kLegendLabelX, y, label);
        LegendText(kLegendValueX, y, " = " + FormatAxisNumber(value));
    }

    // Markers of kind 1 at the given x values, inside the plot area.
    void Markers(std::initializer_list<double> xs, int colourIndex) {
        if (!m_markers) return;
        const int level = m_dc.SaveDC();
        Tools();
        m_dc.IntersectClipRect(PlotArea(m_s));
        for (double x : xs) {
            // Element gives NaN for a place beyond the record's end, so a range that was not
            // stored simply gets no marker.
            if (!std::isfinite(x)) continue;
            // A new cursor for each value, because Add appends and a reused one would gather the
            // earlier positions too.
            CVarnexCursor cursor;
            cursor.Kind = kCursorKindOrthogonal1D;
            cursor.Number = -1;
            cursor.Values.Add(x);
            // The marker colour is handed to the host separately; the pen and brush from Tools
            // have the fit colour whichever index was asked for.
            m_markers->PaintCursor(cursor, m_s, m_dc, GetQelColor(m_dc, colourIndex));
        }
        m_dc.RestoreDC(level);
    }

private:
    // Both callers save the state first and restore it afterwards, which drops this pen and brush
    // again.
    void Tools() {
        m_dc.SelectObject(CPen(PS_INSIDEFRAME, 3, m_colour));
        m_dc.SelectObject(CBrush(m_colour));
    }

    CVarnexDocSpectrum& m_s;
    CDeviceContext& m_dc;
    CursorPaintingHost* m_markers;
    COLORREF m_colour;
    int m_outer = 0;
};

// An x of -2 becomes 0.001, but 0 stays 0: a logarithmic fit has no finite value there and Curve
// skips the point.
double NotBelowZero(double x) { return x < 0.0 ? 0.001 : x; }

}  // namespace

void PaintFit(CVarnexDocSpectrum& s, CDeviceContext& dc, CursorPaintingHost* markers) {
    if (!IsCompleteFitRecord(s.Fit)) return;
    switch (FitKind(s.Fit)) {
        case FIT_LINEAR:
        case FIT_LOGARITHMIC:
        case FIT_EXPONENTIAL:
        case FIT_POWER:
            PaintRegressionFit(s, dc, markers);
            break;
        case FIT_GAUSS:
            PaintGaussFit(s, dc, markers);
            break;
        case FIT_POLYNOMIAL:
            PaintPolynomialFit(s, dc, markers);
            break;
        // A record of another kind may count as complete and evaluate to x, yet it has no picture.
        default:
            break;
    }
}

void PaintRegressionFit(CVarnexDocSpectrum& s, CDeviceContext& dc, CursorPaintingHost* markers) {
    const CDoubleArray& fit = s.Fit;
    const int kind = FitKind(fit);
    // This also keeps the index into the four formulas below between 0 and 3.
    if (kind < FIT_LINEAR || kind > FIT_POWER || !IsCompleteFitRecord(fit)) return;
    const double a = Element(fit, FIT_REGRESSION_A);
    const double b = Element(fit, FIT_REGRESSION_B);
    FitPainter painter(s, dc, markers);
    const bool logX = kind == FIT_LOGARITHMIC || kind == FIT_POWER;
    // The x adjustment is passed only for the two kinds that take a logarithm or a power of x; the
    // others start at the plot's left edge.
    painter.Curve([&](double x) { return EvaluateFit(s, x, a, b); }, logX ? &NotBelowZero : nullptr);

    static const char* const kFormulas[] = {" = a + bx", " = a + b log(x)", " = a * e^(bx)", " = a * x^b"};
    painter.BeginLegend();
    painter.LegendText(kLegendLabelX, 1095, " y");
    painter.LegendText(kLegendValueX, 1095, kFormulas[kind - FIT_LINEAR]);
    painter.LegendLine(1160, " a", a);
    painter.LegendLine(1225, " b", b);
    // A complete regression record may end after b. The correlation line then shows no number, and
    // the range markers below are left out.
    painter.LegendLine(1290, " r", Element(fit, FIT_REGRESSION_R));
    painter.Markers({Element(fit, FIT_REGRESSION_XFROM), Element(fit, FIT_REGRESSION_XTO)}, FITMARKER);
}

void PaintGaussFit(CVarnexDocSpectrum& s, CDeviceContext& dc, CursorPaintingHost* markers) {
    const CDoubleArray& fit = s.Fit;
    if (FitKind(fit) != FIT_GAUSS || !IsCompleteFitRecord(fit)) return;
    FitPainter painter(s, dc, markers);
    // The Gauss branch of EvaluateFit takes everything from the record, so the two regression
    // coefficients are passed as 0.
    painter.Curve([&](double x) { return EvaluateFit(s, x, 0.0, 0.0); });

    const double sigma = Element(fit, FIT_GAUSS_SIGMA);
    painter.BeginLegend();
    painter.LegendLine(1030, " x0", Element(fit, FIT_GAUSS_POSITION));
    painter.LegendLine(1095, " y0", Element(fit, FIT_GAUSS_HEIGHT));
    painter.LegendLine(1160, " s", sigma);
    // The full width at half maximum is about 2.355 sigma, so a sigma of 2 shows as about 4.71.
    painter.LegendLine(1225, " FWHM", 2.0 * sigma * std::sqrt(2.0 * std::log(2.0)));
    painter.LegendLine(1290, " Yoff", Element(fit, FIT_GAUSS_OFFSET));
    painter.Markers({Element(fit, FIT_GAUSS_XFROM), Element(fit, FIT_GAUSS_XTO)}, FITMARKER);
    // Records may stop after the offset. One that holds just the left edge still passes, and the
    // missing right edge is skipped as NaN.
    if (fit.GetSize() > FIT_GAUSS_LEFT_EDGE)
        painter.Markers({Element(fit, FIT_GAUSS_LEFT_EDGE), Element(fit, FIT_GAUSS_RIGHT_EDGE)}, FITMARKER2);
}

void PaintPolynomialFit(CVarnexDocSpectrum& s, CDeviceContext& dc, CursorPaintingHost* markers) {
    const CDoubleArray& fit = s.Fit;
    if (FitKind(fit) != FIT_POLYNOMIAL || !IsCompleteFitRecord(fit)) return;
    // The completeness check has already limited the order to 0 to 64 and made sure that all order
    // + 1 coefficients are present.
    const int order = static_cast<int>(std::trunc(fit.GetAt(FIT_POLYNOMIAL_ORDER)));
    std::vector<double> coefficients;
    for (int i = 0; i <= order; ++i) coefficients.push_back(fit.GetAt(FIT_POLYNOMIAL_COEFFICIENTS + i));

    FitPainter painter(s, dc, markers);
    // Works from the highest power down: coefficients 1, 2, 3 at x = 2 give 3, then 3 * 2 + 2 = 8,
    // then 8 * 2 + 1 = 17, the same value as EvaluateFit.
    painter.Curve([&](double x) {
        double y = 0.0;
        for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c) y = y * x + *c;
        return y;
    });

    painter.BeginLegend();
    // The order is written at y 1290 and the coefficients at decreasing y from 1230: order 2 puts
    // a0, a1 and a2 at 1230, 1165 and 1100.
    painter.LegendText(kLegendLabelX, 1290, FormatString(" PolyOrder = %d", order));
    // Numbered from the highest power down: line j shows the coefficient of
    // x^(order - j).
    for (int j = 0; j <= order; ++j)
        painter.LegendLine(1230 - kLegendLineHeight * j, FormatString(" a%d", j),
                           coefficients[static_cast<std::size_t>(order - j)]);
    painter.Markers({Element(fit, FIT_POLYNOMIAL_XFROM), Element(fit, FIT_POLYNOMIAL_XTO)}, FITMARKER);
}
