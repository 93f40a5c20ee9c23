/*
 * Presents a ListTable to Qt's views as a flat, read-only table. The model owns the table and
 * leaves its rows in place: m_order maps a displayed row to a table row, and RowAt is the way from
 * one to the other. Row icons are drawn once, in the constructor, and data only picks them by
 * index. After a change of the order, OrderChanged makes the views lay out their rows again.
 */
#include "ui/lists/ListTableModel.h"

#include "platform/qt/QtText.h"

#include <QPainter>
#include <QPixmap>

#include <numeric>
#include <utility>

namespace {

// Small pictures of their own: a line of bars, a grid, a page of four, a
// question mark, a window between two marks, two linked rings.
QPixmap DrawIcon(const std::string& image, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, size > 16);
    // The shapes below are given on a 16 by 16 grid, and the scale fits them to the real size: 32
    // pixels give a factor of 2.
    const qreal s = size / 16.0;
    p.scale(s, s);
    p.setPen(QPen(QColor(30, 30, 120), 1));
    if (image == "spectrum-1d") {
        const int heights[] = {2, 5, 11, 13, 8, 4, 2};
        // The bars share the base line y 15: the fourth, 13 high, starts at x 7 and y 2.
        for (int i = 0; i < 7; ++i) p.fillRect(QRectF(1 + 2 * i, 15 - heights[i], 2, heights[i]), QColor(40, 90, 200));
    } else if (image == "spectrum-2d") {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // The level stays within 75 (x 3, y 0) and 255 (x 0, y 0), so both colour parts
                // made from it are valid.
                const int level = 255 - 50 * ((x + y) % 4) - 10 * x;
                p.fillRect(QRectF(1 + 3.5 * x, 1 + 3.5 * y, 3.5, 3.5), QColor(level, 60, 255 - level));
            }
    } else if (image == "spectrum-page") {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                p.setBrush(QColor(230, 230, 240));
                p.drawRect(QRectF(1 + 7 * x, 1 + 7 * y, 6, 6));
            }
    } else if (image == "condition-window") {
        p.fillRect(QRectF(5, 2, 6, 12), QColor(80, 180, 80));
        p.drawLine(QPointF(4, 1), QPointF(4, 15));
        p.drawLine(QPointF(12, 1), QPointF(12, 15));
    } else if (image == "condition-logical") {
        p.setPen(QPen(QColor(180, 80, 40), 1.5));
        p.drawEllipse(QRectF(1.5, 4, 8, 8));
        p.drawEllipse(QRectF(6.5, 4, 8, 8));
    } else {
        // Names not matched above also end here, so an unknown image still gets a picture.
        QFont font = p.font();
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    }
    return pixmap;
}

}  // namespace

QIcon ListRowIcon(const std::string& image) {
    QIcon icon;
    icon.addPixmap(DrawIcon(image, 16));
    icon.addPixmap(DrawIcon(image, 32));
    return icon;
}

// The order's size is taken from m_table, as the parameter has already been moved from; m_table
// must therefore be declared before m_order.
CListTableModel::CListTableModel(ListTable table, QObject* parent)
    : QAbstractTableModel(parent), m_table(std::move(table)), m_order(m_table.Rows.size()) {
    std::iota(m_order.begin(), m_order.end(), 0);
    // m_icons keeps the order of Images, because ListRow::Image is used as an index into it.
    for (const std::string& image : m_table.Images) m_icons.push_back(ListRowIcon(image));
}

const ListRow& CListTableModel::RowAt(int row) const {
    // Does no range check, so callers must pass a row below rowCount(). With the order 2, 0, 1,
    // displayed row 0 is table row 2.
    return m_table.Rows[static_cast<std::size_t>(m_order[static_cast<std::size_t>(row)])];
}

void CListTableModel::OrderChanged() {
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

int CListTableModel::rowCount(const QModelIndex& parent) const {
    // Qt expects 0 below a valid parent in a table model, since cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int CListTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_table.Columns.size());
}

QVariant CListTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const ListRow& row = RowAt(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    switch (role) {
        case Qt::DisplayRole:
            // A row may hold fewer cells than there are columns; the rest show as empty.
            return column < row.Cells.size() ? ToDisplayText(row.Cells[column]) : QString();
        case Qt::TextAlignmentRole:
            // The first column is always shown left-aligned.
            return int((column > 0 && m_table.Columns[column].RightAligned ? Qt::AlignRight : Qt::AlignLeft) |
                       Qt::AlignVCenter);
        case Qt::DecorationRole:
            // An Image outside the icon list, such as -1, simply means no icon.
            if (column == 0 && row.Image >= 0 && static_cast<std::size_t>(row.Image) < m_icons.size())
                return m_icons[static_cast<std::size_t>(row.Image)];
            return {};
        default:
            return {};
    }
}

QVariant CListTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const ListColumn& column = m_table.Columns[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole) return ToDisplayText(column.Header);
    if (role == Qt::TextAlignmentRole)
        return int((section > 0 && column.RightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}
