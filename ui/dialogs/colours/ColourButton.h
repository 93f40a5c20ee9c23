// CUDButton: a push button that shows a colour as a filled, sunken swatch,
// and the colour picker the colour dialogs open.
#pragma once

#include "platform/DeviceContext.h"  // COLORREF

#include <QColor>
#include <QPushButton>

QColor ToQColor(COLORREF colour);
COLORREF FromQColor(const QColor& colour);

// The system colour picker, started on colour; true with the chosen colour
// in colour, false on Cancel (colour unchanged).
bool PickColour(COLORREF& colour, QWidget* parent);

class CUDButton : public QPushButton {
    Q_OBJECT
public:
    explicit CUDButton(QWidget* parent = nullptr);

    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COLORREF m_colour = 0;
};
