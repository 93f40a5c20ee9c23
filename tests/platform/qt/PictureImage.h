// A spectrum picture painted with the Qt device context on an image of half
// the page's size and saved under the build folder (renders/), to be looked
// at; and the pixel queries the render tests check it with.
#pragma once

#include "engine/painting/PaintingHost.h"
#include "engine/painting/SpectrumPainter.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/qt/QtDeviceContext.h"
#include "utilities/ColorTable.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <string>

// printColours: painted with the colour table switched to the print colours.
inline QImage RenderPicture(CVarnexDocSpectrum& s, const PaintingHost& host, const std::string& fileName,
                            bool printColours = false) {
    QImage image(1485, 1050, QImage::Format_RGB32);
    {
        CQtImageDC dc(image);
        if (printColours) TogglePrintScreenColors();
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(2970, 2100);
        dc.SetViewportExt(1485, 1050);
        const COLORREF background = GetQelColor(dc, BACKGROUND);
        dc.FillSolidRect(CRect(0, 0, 2970, 2100), background);
        PaintSpectrum(s, dc, background, host);
        if (printColours) TogglePrintScreenColors();
    }
    QDir().mkpath(QStringLiteral(VARNEX_RENDER_DIR));
    const QString file = QStringLiteral(VARNEX_RENDER_DIR "/") + QString::fromStdString(fileName);
    EXPECT_TRUE(image.save(file)) << file.toStdString();
    return image;
}

inline COLORREF PixelAt(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// Pixels of one colour inside a rectangle of the image.
inline int CountPixels(const QImage& image, QRect r, COLORREF colour) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (PixelAt(image, x, y) == colour) ++n;
    return n;
}
