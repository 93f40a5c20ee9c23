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

// How the cells of a colour, grey, scatter or density map reach the device:
// Automatic fills cells of several device pixels one by one and builds
// smaller ones into a block of device pixels set at once (the same picture);
// the other two force one way (tests compare them, benchmarks time them).
enum class MapCellFill { Automatic, Cells, Raster };
// Returns the previous choice. The user-interface thread paints; the choice
// is not meant to change while it does.
MapCellFill SetMapCellFill(MapCellFill fill);
MapCellFill GetMapCellFill();

// Contour lines of a smoothed copy of the counts, ContourLevels levels over
// the shown z window, level k in pens[k * n / levels]. smallest and largest
// are the extremes of the counts themselves in the shown window.
// The lines are smoothed and traced once per change of the counts or of the
// settings they depend on; later paints draw them from a small cache.
void BuildContourPlot(const CVarnexDocSpectrum& spectrum, CDeviceContext& dc, std::int32_t n,
                      const std::vector<CPen>& pens, double& smallest, double& largest);
// How often lines were traced (not drawn from the cache), and emptying the
// cache (tests).
std::uint64_t ContourTraceCount();
void ClearContourCache();
