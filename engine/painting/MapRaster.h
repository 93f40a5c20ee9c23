// The cells of a GRAY, COLOR, SCATTER or DENSITY map rasterised into one
// block of device pixels over the device clip: the very pixels that filling
// every cell on the device, in the painting order, leaves there. A million
// fills of cells a pixel or two wide cost far more than the pixels do.
//
// GRAY, COLOR and SCATTER cells tile the plot, so the block is built row by
// row of device pixels: each device row and column knows the run of cells
// whose rectangles cover it, the last painted of them gives the pixel, and
// rows that the same cells cover are copied. DENSITY boxes differ in size
// with their counts and are set cell by cell into the block; they all have
// one colour, so their order does not matter.
#pragma once

#include "engine/painting/MapCells.h"
#include "platform/DeviceContext.h"

#include <cstdint>
#include <vector>

class CVarnexDocSpectrum;

// colours[k] is the fill of colour index k (0 ... n). The counts the cell
// path compares for the smallest and largest shown are added to extremes
// (none in DENSITY).
void RasterMapCells(const CVarnexDocSpectrum& s, CDeviceContext& dc, const std::vector<COLORREF>& colours,
                    std::int32_t n, mapcells::Extremes& extremes);
