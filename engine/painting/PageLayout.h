// Places on the logical page every spectrum picture is drawn on: 2970 x 2100
// units, origin at the top left, page y growing downwards (world values grow
// upwards on the y axis).
#pragma once

#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/DeviceContext.h"

#include <cstdint>

constexpr std::int32_t PAGE_WIDTH = 2970;
constexpr std::int32_t PAGE_HEIGHT = 2100;

// The plot area: x 1220 ... 2900, y from 1830 (bottom) up to the plot top.
constexpr std::int32_t PLOT_LEFT = 1220;
constexpr std::int32_t PLOT_RIGHT = 2900;
constexpr std::int32_t PLOT_BOTTOM = 1830;
constexpr std::int32_t PLOT_WIDTH = PLOT_RIGHT - PLOT_LEFT;  // 1680
constexpr std::int32_t PLOT_TOP_1D = 250;
constexpr std::int32_t PLOT_TOP_2D = 150;
// Where the from-values of the x and the y axis are drawn.
constexpr CPoint PLOT_ORIGIN{PLOT_LEFT, PLOT_BOTTOM};

// The plot frame: (1200, top) - (2920, 1850), 20 units outside the plot area.
constexpr std::int32_t FRAME_LEFT = 1200;
constexpr std::int32_t FRAME_RIGHT = 2920;
constexpr std::int32_t FRAME_BOTTOM = 1850;

// One-dimensional pictures have the taller title area.
constexpr std::int32_t PlotTop(const CVarnexDocSpectrum& s) { return s.Type == SPECTRUM_1D ? PLOT_TOP_1D : PLOT_TOP_2D; }
constexpr std::int32_t FrameTop(const CVarnexDocSpectrum& s) { return PlotTop(s) - 20; }
