// The device context drawn with QPainter: on a widget (inside its paint
// event), on an image (off-screen drawing, graphic copies, screenshots) and
// on a printer (or a PDF file through QPrinter).
//
// The portable CDeviceContext keeps the mapping and the drawing state; this
// class turns each primitive into device pixels through that mapping and
// draws it with an identity transform, so lines and fills land on the same
// pixels GDI would give them. Text is laid out in logical units (a font of
// height 65 is 65 units high whatever the zoom) and scaled onto the device,
// so text measured by the painters fits where they put it at every zoom.
//
// What is emulated: inside-frame pens (the outline of a rectangle, ellipse
// or pie lies inside its bounding box), raster operations by the painter's
// raster composition modes (on images and widgets; printers draw in copy
// mode), opaque text backgrounds, rotated fonts (escapement) for TextOut,
// GDI's text alignment flags, and the DrawText flags DT_LEFT, DT_CENTER,
// DT_RIGHT, DT_VCENTER and DT_BOTTOM (with DT_SINGLELINE), DT_WORDBREAK and
// DT_NOCLIP. Font faces are asked for by name and substituted by fontconfig;
// a face named "<family> Bold" is that family in bold.
#pragma once

#include "platform/DeviceContext.h"

#include <memory>

class QFont;
class QImage;
class QPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

class CQtDeviceContext : public CDeviceContext {
public:
    // Draws with a painter that is already active on its device; printing
    // selects the print colours of the colour table.
    explicit CQtDeviceContext(QPainter& painter, bool printing = false);
    ~CQtDeviceContext() override;

    bool IsPrinting() const override { return m_printing; }
    int GetDeviceCaps(int index) const override;
    QPainter& Painter() { return *m_painter; }

    // The Qt font for a device-context font, sized in logical units.
    static QFont MakeFont(const CFont& font);

protected:
    // Opens a painter of its own on the device (for the owning kinds below).
    CQtDeviceContext(QPaintDevice& device, bool printing);

    void DrawLine(CPoint from, CPoint to) override;
    void DrawPolyline(const std::vector<CPoint>& points) override;
    void DrawPolygon(const std::vector<CPoint>& points) override;
    void DrawRectangle(const CRect& r) override;
    void DrawEllipse(const CRect& r) override;
    void DrawPie(const CRect& r, CPoint start, CPoint end) override;
    void DrawPixel(CPoint p, COLORREF color) override;
    void DrawFill(const CRect& r, const CBrush& brush) override;
    void DrawTextOut(CPoint p, std::string_view text) override;
    void DrawTextBox(std::string_view text, const CRect& r, UINT format) override;
    void DrawPixels(const CRect& destination, int width, int height, const std::vector<COLORREF>& pixels) override;
    void DrawDevicePixels(CPoint origin, int width, int height, const std::vector<COLORREF>& pixels) override;
    void DrawDeviceArgbPixels(CPoint origin, int width, int height, const std::vector<std::uint32_t>& argb) override;
    CSize MeasureText(std::string_view text, const CFont& font) const override;
    TextMetrics MeasureFont(const CFont& font) const override;

private:
    // Sets clip, transform and composition for the next primitive; false
    // when the raster operation draws nothing.
    bool PrepareShape();
    void PrepareText();
    // Device width of the selected pen (at least 1 pixel).
    int DevicePenWidth() const;
    // The outline rectangle of a shape: inset for inside-frame pens.
    void StrokeShape(const CRect& r, int kind, CPoint start = {}, CPoint end = {});
    // True when an outline drawn now could not change what the fill of the
    // same shape leaves: solid pen and brush of one opaque colour, copied.
    bool HiddenByFill(const QPainter& p) const;

    std::unique_ptr<QPainter> m_owned;
    QPainter* m_painter;
    bool m_printing;
};

// A device context on a widget; only valid inside the widget's paint event.
class CQtWidgetDC : public CQtDeviceContext {
public:
    explicit CQtWidgetDC(QWidget& widget);
};

// A device context on an image (RGB32 images support every raster operation).
class CQtImageDC : public CQtDeviceContext {
public:
    explicit CQtImageDC(QImage& image);
};

// A device context on a printer or PDF file: print colours, the printer's
// resolution and paper measures.
class CQtPrinterDC : public CQtDeviceContext {
public:
    explicit CQtPrinterDC(QPrinter& printer);
};
