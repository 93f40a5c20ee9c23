/*
 * Draws each column header itself: the style paints the empty section, then the label and, on the
 * sorted column, an arrow are laid over it. SetSortImage only records column and direction and
 * asks for a repaint; paintSection reads both. Sorting the rows is left to the owner of the
 * header.
 */
#include "ui/lists/SortedHeaderCtrl.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionHeader>

CSortedHeaderCtrl::CSortedHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setObjectName(QStringLiteral("HeaderCtrl"));
    setSectionsClickable(true);
    setHighlightSections(false);
    // Qt's own indicator stays off, as paintSection draws the arrow.
    setSortIndicatorShown(false);
}

int CSortedHeaderCtrl::SetSortImage(int column, bool ascending) {
    const int previous = SortColumn;
    SortColumn = column;
    SortAscending = ascending ? 1 : 0;
    // Repaints the whole header, which removes the arrow from the old column and draws it on the
    // new one.
    viewport()->update();
    return previous;
}

void CSortedHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    painter->save();
    // The section's frame in the style's own look, without its text.
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    // The style must draw neither text nor indicator, or they would show beneath those drawn
    // below.
    option.text.clear();
    option.sortIndicator = QStyleOptionHeader::None;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);

    const int u = 2 * fontMetrics().horizontalAdvance(QLatin1Char(' '));
    // Pressed: the left button is held on this item.
    const bool pressed = (QGuiApplication::mouseButtons() & Qt::LeftButton) && sectionsClickable() &&
                         logicalIndexAt(mapFromGlobal(QCursor::pos())) == logicalIndex;
    QRect text = rect;
    // Moves the text one pixel right. Only the top edge drops by 2, so the vertically centred text
    // sinks by 1.
    if (pressed) text.adjust(1, 2, 1, 0);
    const bool sorted = logicalIndex == SortColumn;
    // Leaves a margin of u on both sides, but 4 * u on the right of the sorted column for the
    // arrow.
    text.adjust(u, 0, -(sorted ? 4 * u : u), 0);
    const QVariant alignment = model() ? model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole)
                                       : QVariant();
    Qt::Alignment horizontal = Qt::AlignLeft;
    // Keeps only the horizontal part, since the text is always centred vertically.
    if (alignment.isValid()) horizontal = Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask;
    const QString label = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
                                  : QString();
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(text, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine),
                      fontMetrics().elidedText(label, Qt::ElideRight, text.width()));

    if (sorted) {
        // The arrow in the room left free on the right, from the unmoved
        // rectangle: h the height, v a fifth of it, a one and a half units.
        const int h = rect.height(), v = h / 5, a = 3 * u / 2;
        const int r = rect.right() + 1, top = rect.top();
        const QPen dark(palette().color(QPalette::Shadow), 1);
        const QPen shadow(palette().color(QPalette::Dark), 1);
        // With a height of 20, v is 4, low is top + 12 and high is top + 7. With u = 6 the corners
        // lie 9, 13 and 17 pixels left of r, within the 24 left free.
        const int low = top + (h + v) / 2, high = top + (h - v) / 2 - 1;
        const QPoint right(r - a, SortAscending ? low : high);
        const QPoint apex(r - 2 * u - 1, SortAscending ? high : low);
        const QPoint left(r - 5 * u / 2 - 2, SortAscending ? low : high);
        painter->setPen(dark);
        painter->drawLine(right, apex);
        painter->setPen(shadow);
        painter->drawLine(apex, left);
        painter->drawLine(left, right);
    }
    painter->restore();
}
