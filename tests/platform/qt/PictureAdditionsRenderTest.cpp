// A picture with what is drawn over it (two overlays with their legend,
// condition limits, the integration box) painted with the Qt device context
// into renders/spectrum-1d-additions.png, to be looked at, and checked at a
// few places.
#include "engine/painting/SpectrumOverlays.h"
#include "engine/painting/SpectrumPainter.h"
#include "platform/qt/QtDeviceContext.h"
#include "support/PaintingFixtures.h"
#include "utilities/ColorTable.h"

#include "PictureImage.h"
#include "QtTestApp.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::vector<double> Peak(double centre, double height, double width) {
    std::vector<double> counts(400);
    for (int i = 0; i < 400; ++i) counts[i] = 20 + height * std::exp(-std::pow((i - centre) / width, 2));
    return counts;
}

TEST(PictureAdditionsRender, OverlaysConditionLimitsAndIntegrationBox) {
    QtTestApp();
    GetQelDefaultColors();
    FakePaintingHost host;
    host.AddCondition("TDC1_window");
    host.conditions.back()->Type = 1;
    host.conditions.back()->Coordinate = 0;
    host.conditions.back()->Low = 100;
    host.conditions.back()->High = 140;

    auto s = MakeSpectrum1D(0, 399, 1, Peak(120, 900, 12), "Time of flight");
    auto first = MakeSpectrum1D(0, 399, 1, Peak(200, 500, 30), "Second");
    auto second = MakeSpectrum1D(0, 798, 2, Peak(145, 300, 10), "Coarse");  // re-binned onto s
    first->SpectrumNumber = 1;
    second->SpectrumNumber = 2;
    host.spectra = {s.get(), first.get(), second.get()};
    s->OverlaySpectra = {1, 2};
    s->OverlayColours = {RGB(0, 255, 0), RGB(255, 0, 255)};
    s->ShowConditions = 1;
    s->IntegrationPresent = 1;
    s->IntegrationBox = {1, 250, 330, 0, 0, 21345.5};

    QImage image(1485, 1050, QImage::Format_RGB32);
    {
        CQtImageDC dc(image);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(2970, 2100);
        dc.SetViewportExt(1485, 1050);
        const COLORREF background = GetQelColor(dc, BACKGROUND);
        dc.FillSolidRect(CRect(0, 0, 2970, 2100), background);
        PaintSpectrum(*s, dc, background, host);
        PaintOverlays(*s, dc, background, host);
    }
    QDir().mkpath(QStringLiteral(VARNEX_RENDER_DIR));
    EXPECT_TRUE(image.save(QStringLiteral(VARNEX_RENDER_DIR "/spectrum-1d-additions.png")));

    const COLORREF back = GetQelScreenColor(BACKGROUND);
    // Both overlays draw in their colours inside the plot.
    EXPECT_GT(CountPixels(image, QRect(610, 125, 840, 790), RGB(0, 255, 0)), 100);
    EXPECT_GT(CountPixels(image, QRect(610, 125, 840, 790), RGB(255, 0, 255)), 50);
    // The legend's lines carry ink left of the plot: heading and two numbers.
    EXPECT_LT(CountPixels(image, QRect(325, 100, 97, 75), GetQelScreenColor(BARS)), 97 * 75);
    // The condition limit at 100 is a vertical line in the condition colour.
    const int x100 = (1220 + static_cast<int>(100 * s->XScale) + s->XOffset) / 2;
    EXPECT_GT(CountPixels(image, QRect(x100 - 2, 300, 5, 400), GetQelScreenColor(CONDITION)), 300);
    // The integration box in the lower left corner holds its texts.
    const COLORREF ink = GetQelScreenColor(INTMARKER);
    EXPECT_GT(CountPixels(image, QRect(30, 825, 282, 120), ink), 100);
    EXPECT_GT(CountPixels(image, QRect(30, 825, 282, 120), back), 100);
}

}  // namespace
