// The data plot of a spectrum picture: the step line of a one-dimensional
// spectrum, the maps of the six two-dimensional display modes with their
// colour bar, and the contour lines (PaintData itself is declared with the
// paint sequence in SpectrumPainter.h). These are its parts, for the
// overlay painter and for tests.
#pragma once

#include "engine/painting/DataPlotHost.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/DeviceContext.h"

#include <cstdint>
#include <vector>

// The colours of one paint of a two-dimensional spectrum and n, the highest
// index that gets a brush and a pen.
struct DataPlotColors {
    std::vector<COLORREF> Table;
    std::int32_t N = 0;
};

// The ramp through the colour-bar colours: colour 0, then for each pair of
// neighbours (span - 1) / 7 + 1 entries from the first towards the second,
// span being the spread of the colour differences.
std::vector<COLORREF> BuildColorRamp(const ColorBarColors& colors);

// By display mode and the brightness of the background: DENSITY and SCATTER
// two entries (black on a bright background, else white), n = 1; GRAY and
// CONTOURGRAY 256 grey levels from the background's side towards the other
// plus white, n = 255; COLOR and CONTOURCOLOR the ramp, n = entries - 2.
DataPlotColors BuildDataPlotColors(std::int32_t mode, COLORREF background, const ColorBarColors& colors);

// Contour lines of a smoothed copy of the counts, ContourLevels levels over
// the shown z window, level k in pens[k * n / levels]. smallest and largest
// are the extremes of the counts themselves in the shown window.
void BuildContourPlot(const CVarnexDocSpectrum& spectrum, CDeviceContext& dc, std::int32_t n,
                      const std::vector<CPen>& pens, double& smallest, double& largest);
