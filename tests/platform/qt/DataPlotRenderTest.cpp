// The data plot of every display mode painted with the Qt device context
// into PNG files under the build folder (renders/data-*.png), to be looked
// at, and checked at a few pixels: the map's colours, the colour bar and the
// contour rings.
#include "engine/painting/DataPlot.h"
#include "engine/painting/SpectrumPainter.h"
#include "engine/painting/SpectrumScaling.h"
#include "platform/qt/QtDeviceContext.h"
#include "support/PaintingFixtures.h"
#include "utilities/ColorTable.h"

#include "PictureImage.h"
#include "QtTestApp.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class DataPlotRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QtTestApp(); }
    void SetUp() override { GetQelDefaultColors(); }

    QImage Render(CVarnexDocSpectrum& s, const std::string& name) {
        return RenderPicture(s, host, "data-" + name + ".png");
    }
    static COLORREF At(const QImage& image, int x, int y) { return PixelAt(image, x, y); }
    static int Count(const QImage& image, QRect r, COLORREF colour) { return CountPixels(image, r, colour); }

    FakePaintingHost host;
};

// Two peaks on a low floor, 64 x 48 cells.
std::unique_ptr<CVarnexDocSpectrum> Peaks(const char* mode) {
    return MakeSpectrum2D(0, 63, 1, 0, 47, 1, [](int x, int y) {
        return std::floor(2 + 300 * std::exp(-(std::pow((x - 20) / 6.0, 2) + std::pow((y - 30) / 5.0, 2))) +
                          150 * std::exp(-(std::pow((x - 45) / 8.0, 2) + std::pow((y - 14) / 6.0, 2))));
    }, mode);
}

TEST_F(DataPlotRender, EveryDisplayModeDrawsItsMap) {
    const std::vector<COLORREF> ramp = BuildColorRamp(kBuiltInColorBarColors);
    // Page point (x, y) on the half-size image.
    auto pixel = [](const CVarnexDocSpectrum& s, double x, double y) {
        const CPoint p = WorldToLogicalPoint(s, x, y);
        return QPoint(p.x / 2, p.y / 2);
    };
    for (const char* mode : {"GRAY", "COLOR", "SCATTER", "DENSITY", "CONTOURCOLOR", "CONTOURGRAY"}) {
        SCOPED_TRACE(mode);
        auto s = Peaks(mode);
        s->ContourLevels = 6;
        s->ContourSmoothPasses = 2;
        const QImage image = Render(*s, mode);
        const QPoint peak = pixel(*s, 20, 30);
        const COLORREF back = GetQelScreenColor(BACKGROUND);
        const std::string m = mode;
        if (m == "GRAY") {
            EXPECT_EQ(At(image, peak.x(), peak.y()), RGB(255, 255, 255));
            EXPECT_EQ(At(image, 55, 51), RGB(254, 254, 254));  // the bar's highest band, 100 ... 105
        } else if (m == "COLOR") {
            EXPECT_EQ(At(image, peak.x(), peak.y()), ramp[ramp.size() - 2]);
            EXPECT_EQ(At(image, 55, 645), ramp[0]);  // the bar's lowest band
        } else if (m == "SCATTER" || m == "DENSITY") {
            EXPECT_EQ(At(image, peak.x(), peak.y()), RGB(255, 255, 255));
            EXPECT_EQ(Count(image, QRect(30, 50, 50, 600), back), 50 * 600);  // no colour bar
        } else {
            // Rings around each peak, none on the floor far from them.
            EXPECT_GT(Count(image, QRect(peak.x() - 60, peak.y() - 60, 120, 120), back), 0);
            EXPECT_LT(Count(image, QRect(peak.x() - 60, peak.y() - 60, 120, 120), back), 120 * 120);
            const QPoint floor = pixel(*s, 60, 45);
            const QRect far(floor.x() - 5, floor.y() - 5, 10, 10);
            EXPECT_EQ(Count(image, far, back) + Count(image, far, GetQelScreenColor(GRIDCOLOR)), 100);
        }
    }
}

TEST_F(DataPlotRender, OneDimensionalStepLine) {
    std::vector<double> counts(64);
    for (int i = 0; i < 64; ++i) counts[i] = 5 + 80 * std::exp(-std::pow((i - 30) / 6.0, 2));
    auto s = MakeSpectrum1D(0, 63, 1, counts);
    const QImage image = Render(*s, "1d");
    // The top of the peak's step, away from the grid line at 30.
    const CPoint top = WorldToLogicalPoint(*s, 30.25, counts[30]);
    EXPECT_GT(Count(image, QRect(top.x / 2 - 1, top.y / 2 - 1, 3, 3), GetQelScreenColor(SPECTRUMLINE)), 0);
    const CPoint below = WorldToLogicalPoint(*s, 30.25, counts[30] / 2);
    EXPECT_EQ(Count(image, QRect(below.x / 2 - 1, below.y / 2 - 1, 3, 3), GetQelScreenColor(SPECTRUMLINE)), 0);
}

}  // namespace
