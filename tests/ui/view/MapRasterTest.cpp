// The maps of two-dimensional spectra built as a block of device pixels give
// the very picture that filling their cells one by one gives: every mode
// with cells, at zooms where a cell is smaller than a pixel, about one pixel
// and several pixels, with a logarithmic z and with a window that cuts the
// binning.
#include "engine/painting/DataPlot.h"
#include "engine/painting/SpectrumPainter.h"
#include "engine/painting/SpectrumScaling.h"
#include "platform/qt/QtDeviceContext.h"
#include "support/PaintingFixtures.h"
#include "support/QtTestApplication.h"
#include "ui/view/PageMapping.h"

#include <QImage>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace {

// The data plot of s on a page of the given pixel size, grid-coloured
// background so that cells left out show.
QImage PaintMap(CVarnexDocSpectrum& s, int pageWidth, MapCellFill how) {
    const MapCellFill previous = SetMapCellFill(how);
    CPageState page;
    page.ZoomPercent = -1;
    page.MapMode = MM_ISOTROPIC;
    page.ClientRect = CRect(0, 0, pageWidth, pageWidth * 2100 / 2970);
    QImage image(page.ClientRect.Width(), page.ClientRect.Height(), QImage::Format_RGB32);
    image.fill(QColor(10, 90, 30));
    {
        CQtImageDC dc(image);
        SetPageMapping(page, dc);
        PrepareScaling(s);
        PaintData(s, dc, RGB(0, 0, 0));
    }
    SetMapCellFill(previous);
    return image;
}

int DifferentPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The counts of a case: whole counts in bands; fractions; a map whose
// smallest counts are -0 and 0 (the smallest shown tells them apart) with a
// few NaN cells; counts stored short of the matrix (a spectrum being
// redefined), whose missing cells are never drawn.
enum class Counts { Whole, Fractions, ZerosAndNaN, Short };

std::unique_ptr<CVarnexDocSpectrum> CaseSpectrum(const std::string& mode, bool zLog, Counts counts) {
    auto s = MakeSpectrum2D(
        0, 299, 1, 0, 199, 1,
        [counts](int ix, int iy) {
            switch (counts) {
            case Counts::Fractions:
                return 0.37 * ((ix * 7 + iy * 13) % 50) + 0.01;
            case Counts::ZerosAndNaN:
                if ((ix + iy) % 97 == 0) return std::numeric_limits<double>::quiet_NaN();
                if ((ix * 3 + iy) % 11 == 0) return (ix + iy) % 2 ? 0.0 : -0.0;
                return static_cast<double>((ix * 7 + iy * 13) % 50);
            default:
                return static_cast<double>((ix * 7 + iy * 13) % 50);
            }
        },
        mode, zLog);
    if (counts == Counts::Short) s->Counts.SetSize(300 * 120 + 77);
    return s;
}

TEST(MapRaster, TheBlockOfPixelsGivesTheSamePictureAsTheCells) {
    TestApplication();
    struct Case {
        std::string mode;
        bool zLog;
        bool window;  // a shown window inside the binning
        Counts counts;
        double zTo;  // a z window up to this (0: automatic); counts above it make DENSITY boxes overflow their cells
    };
    const Case cases[] = {
        {"COLOR", false, false, Counts::Whole, 0},       {"GRAY", false, false, Counts::Whole, 0},
        {"SCATTER", false, false, Counts::Whole, 0},     {"DENSITY", false, false, Counts::Whole, 0},
        {"COLOR", true, false, Counts::Whole, 0},        {"DENSITY", true, true, Counts::Whole, 0},
        {"GRAY", false, true, Counts::Whole, 0},         {"COLOR", true, false, Counts::Fractions, 0},
        {"DENSITY", true, false, Counts::Fractions, 0},  {"GRAY", false, false, Counts::ZerosAndNaN, 0},
        {"SCATTER", false, true, Counts::ZerosAndNaN, 0}, {"COLOR", false, false, Counts::Short, 0},
        {"DENSITY", false, false, Counts::Short, 0},     {"DENSITY", false, false, Counts::Whole, 20},
        {"COLOR", false, true, Counts::Whole, 20},
    };
    // 300 x 200 cells over the plot: at 600 pixels a page a cell is a third
    // of a pixel, at 1800 about one, at 5000 several.
    for (const Case& c : cases) {
        for (const int pageWidth : {600, 1800, 5000}) {
            SCOPED_TRACE(c.mode + (c.zLog ? " log" : "") + (c.window ? " window " : " ") + "counts " +
                         std::to_string(static_cast<int>(c.counts)) + " z to " + std::to_string(c.zTo) + " at " +
                         std::to_string(pageWidth));
            auto s = CaseSpectrum(c.mode, c.zLog, c.counts);
            if (c.window) {
                s->DisplayWindow.XFrom = 40.3;
                s->DisplayWindow.XTo = 250.6;
                s->DisplayWindow.YFrom = 20.2;
                s->DisplayWindow.YTo = 150.8;
            }
            if (c.zTo != 0) {
                s->DisplayWindow.ZFrom = 1;
                s->DisplayWindow.ZTo = c.zTo;
            }
            const QImage cells = PaintMap(*s, pageWidth, MapCellFill::Cells);
            const QImage raster = PaintMap(*s, pageWidth, MapCellFill::Raster);
            EXPECT_EQ(DifferentPixels(cells, raster), 0);
            // The map was drawn at all: the middle of the plot is not the bare background.
            int drawn = 0;
            const int cx = raster.width() * 2070 / 2970, cy = raster.height() * 1000 / 2100;
            for (int y = cy - 20; y < cy + 20; ++y)
                for (int x = cx - 20; x < cx + 20; ++x) drawn += raster.pixel(x, y) != qRgb(10, 90, 30);
            EXPECT_GT(drawn, 100);
        }
    }
}

}  // namespace
