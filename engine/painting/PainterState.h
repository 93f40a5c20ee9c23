// Keeps the drawing tools and the background mode a painter found and puts
// them back when the painter returns, whichever way it returns.
#pragma once

#include "platform/DeviceContext.h"

class PainterState {
public:
    explicit PainterState(CDeviceContext& dc)
        : m_dc(dc), m_font(dc.GetCurrentFont()), m_pen(dc.GetCurrentPen()), m_brush(dc.GetCurrentBrush()),
          m_bkMode(dc.GetBkMode()) {}
    ~PainterState() {
        m_dc.SelectObject(m_font);
        m_dc.SelectObject(m_pen);
        m_dc.SelectObject(m_brush);
        m_dc.SetBkMode(m_bkMode);
    }
    PainterState(const PainterState&) = delete;
    PainterState& operator=(const PainterState&) = delete;

private:
    CDeviceContext& m_dc;
    CFont m_font;
    CPen m_pen;
    CBrush m_brush;
    int m_bkMode;
};
