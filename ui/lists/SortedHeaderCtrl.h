// The column header of the list window's table: it draws the sorted
// column's text narrowed by the room of an arrow that points up for
// ascending and down for descending order. The other items are drawn plain.
#pragma once

#include <QHeaderView>

class CSortedHeaderCtrl : public QHeaderView {
    Q_OBJECT
public:
    explicit CSortedHeaderCtrl(QWidget* parent = nullptr);

    // Moves the arrow to column (ascending: pointing up) and repaints;
    // returns the column that carried it before (-1 none).
    int SetSortImage(int column, bool ascending);

    int SortColumn = -1;
    int SortAscending = 1;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
