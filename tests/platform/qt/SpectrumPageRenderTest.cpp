// Spectrum pictures painted with the Qt device context into PNG files under
// the build folder (renders/), to be looked at, and checked at a few pixels.
#include "engine/painting/SpectrumPainter.h"
#include "platform/qt/QtDeviceContext.h"
#include "support/PaintingFixtures.h"
#include "utilities/ColorTable.h"

#include "PictureImage.h"
#include "QtTestApp.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SpectrumPageRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QtTestApp(); }
    void SetUp() override {
        GetQelDefaultColors();
        host.AddCondition("TDC1_window");
        host.distortionDivisor = 3;
    }

    QImage Render(CVarnexDocSpectrum& s, bool printColours, const char* name) {
        return RenderPicture(s, host, name, printColours);
    }
    static COLORREF At(const QImage& image, int x, int y) { return PixelAt(image, x, y); }
    static int Count(const QImage& image, QRect r, COLORREF colour) { return CountPixels(image, r, colour); }

    FakePaintingHost host;
};

TEST_F(SpectrumPageRender, OneDimensionalPage) {
    std::vector<double> counts(400);
    for (int i = 0; i < 400; ++i)
        counts[i] = 20 + 900 * std::exp(-std::pow((i - 120) / 12.0, 2)) + 400 * std::exp(-std::pow((i - 290) / 25.0, 2));
    auto s = MakeSpectrum1D(0, 399, 1, counts, "Time of flight");
    s->ConditionIndex = 0;
    for (bool print : {false, true}) {
        const QImage image = Render(*s, print, print ? "spectrum-1d-print.png" : "spectrum-1d.png");
        const COLORREF frame = print ? GetQelPrintColor(AXISFRAME) : GetQelScreenColor(AXISFRAME);
        const COLORREF back = print ? GetQelPrintColor(BACKGROUND) : GetQelScreenColor(BACKGROUND);
        // The frame (1200, 230) - (2920, 1850) with its 3-unit pen inside it.
        EXPECT_EQ(At(image, 600, 600), frame);
        EXPECT_EQ(At(image, 1459, 600), frame);
        EXPECT_EQ(At(image, 900, 115), frame);
        EXPECT_EQ(At(image, 598, 600), back);
        // The plot is background between the grid lines.
        EXPECT_EQ(At(image, 1000, 1), back);
        // Tick labels under the frame and the title strip carry ink.
        EXPECT_GT(Count(image, QRect(610, 935, 850, 30), back), 0);
        EXPECT_LT(Count(image, QRect(610, 935, 850, 30), back), 850 * 30);
        EXPECT_LT(Count(image, QRect(1000, 0, 455, 70), back), 455 * 70);
    }
}

TEST_F(SpectrumPageRender, TwoDimensionalPage) {
    auto s = MakeSpectrum2D(0, 63, 1, 0, 31, 1, [](int x, int y) {
        return 1 + 500 * std::exp(-(std::pow((x - 30) / 8.0, 2) + std::pow((y - 15) / 5.0, 2)));
    }, "GRAY");
    const QImage image = Render(*s, false, "spectrum-2d.png");
    EXPECT_EQ(At(image, 600, 300), GetQelScreenColor(AXISFRAME));
    EXPECT_EQ(At(image, 900, 65), GetQelScreenColor(AXISFRAME));  // top at 130
    // The z scale's ticks and labels left of the plot (x 180 ... 520).
    EXPECT_GT(Count(image, QRect(90, 50, 170, 600), GetQelScreenColor(AXISFRAME)), 20);
}

}  // namespace
