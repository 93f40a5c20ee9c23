#include "ui/dialogs/colours/ColourButton.h"

#include <QColorDialog>
#include <QPainter>
#include <QPalette>

QColor ToQColor(COLORREF colour) { return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

COLORREF FromQColor(const QColor& colour) { return RGB(colour.red(), colour.green(), colour.blue()); }

bool PickColour(COLORREF& colour, QWidget* parent) {
    QColorDialog picker(ToQColor(colour), parent);
    picker.setObjectName(QStringLiteral("ColourPicker"));
    // Qt's own picker, so that it behaves the same on every desktop (and in
    // the offscreen tests).
    picker.setOption(QColorDialog::DontUseNativeDialog);
    if (picker.exec() != QDialog::Accepted) return false;
    colour = FromQColor(picker.selectedColor());
    return true;
}

CUDButton::CUDButton(QWidget* parent) : QPushButton(parent) {
    setMinimumSize(48, 24);
    setFocusPolicy(Qt::StrongFocus);
}

void CUDButton::SetColor(COLORREF colour) {
    m_colour = colour;
    update();
}

void CUDButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect r = rect();
    painter.fillRect(r, ToQColor(m_colour));
    // A sunken look: shadow top and left, highlight bottom and right, then
    // the dark shadow and the face one pixel inside.
    const QPalette& p = palette();
    auto frame = [&painter](const QRect& box, const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
    };
    frame(r, p.color(QPalette::Mid), p.color(QPalette::Light));
    r.adjust(1, 1, -1, -1);
    frame(r, p.color(QPalette::Dark), p.color(QPalette::Button));
}
