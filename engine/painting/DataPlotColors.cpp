/*
 * Turns the display mode, the background's brightness and the colour-bar settings into the table
 * from which the data plot makes its brushes and pens. BuildDataPlotColors picks the table and its
 * highest usable index, and calls BuildColorRamp for the two colour modes.
 */
#include "engine/painting/DataPlot.h"

#include <algorithm>
#include <cmath>

std::vector<COLORREF> BuildColorRamp(const ColorBarColors& colors) {
    std::vector<COLORREF> table{colors[0]};
    for (int k = 1; k < COLOR_BAR_COLOR_COUNT; ++k) {
        const int r0 = GetRValue(colors[k - 1]), g0 = GetGValue(colors[k - 1]), b0 = GetBValue(colors[k - 1]);
        const int r1 = GetRValue(colors[k]), g1 = GetGValue(colors[k]), b1 = GetBValue(colors[k]);
        const int dr = r1 - r0, dg = g1 - g0, db = b1 - b0;
        int mx = std::max({dr, dg, db});
        int mn = std::min({dr, dg, db});
        // Equal differences, as between two greys, give no spread, so the red values supply it:
        // black to (70, 70, 70) has span 70 and 10 entries. Identical colours still give none and
        // the pair is skipped.
        if (mx == mn) {
            mx = std::max(r0, r1);
            mn = std::min(r0, r1);
        }
        if (mn >= mx) continue;
        const int span = mx - mn;
        const int count = (span - 1) / 7 + 1;
        // The channel differences are spread over steps of 7. From (0, 0, 64) to (0, 0, 255) the
        // span is 191, which gives 28 entries with blue at 64, 71 and so on to 253; the end colour
        // itself is where the next pair starts.
        const double sr = 7.0 * dr / span, sg = 7.0 * dg / span, sb = 7.0 * db / span;
        double r = r0, g = g0, b = b0;
        for (int i = 0; i < count; ++i) {
            r = std::clamp(r, 0.0, 255.0);
            g = std::clamp(g, 0.0, 255.0);
            b = std::clamp(b, 0.0, 255.0);
            table.push_back(RGB(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b)));
            r += sr;
            g += sg;
            b += sb;
        }
    }
    return table;
}

DataPlotColors BuildDataPlotColors(std::int32_t mode, COLORREF background, const ColorBarColors& colors) {
    const int brightness = (GetRValue(background) + GetGValue(background) + GetBValue(background)) / 3;
    DataPlotColors result;
    switch (mode) {
    case DISPLAY2D_GRAY:
    case DISPLAY2D_CONTOURGRAY:
        // Low counts in the background's own shade, high counts in the other.
        for (int g = 0; g < 256; ++g) {
            const int level = brightness <= 127 ? g : 255 - g;
            result.Table.push_back(RGB(level, level, level));
        }
        result.Table.push_back(RGB(255, 255, 255));
        result.N = 255;
        break;
    case DISPLAY2D_COLOR:
    case DISPLAY2D_CONTOURCOLOR:
        result.Table = BuildColorRamp(colors);
        // The last ramp entry gets no index. A ramp of one entry gives -1, which PaintMap rules
        // out by its size test.
        result.N = static_cast<std::int32_t>(result.Table.size()) - 2;
        break;
    default: {
        const COLORREF ink = brightness > 127 ? RGB(0, 0, 0) : RGB(255, 255, 255);
        result.Table = {ink, ink};
        result.N = 1;
        break;
    }
    }
    return result;
}
