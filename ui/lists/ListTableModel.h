// The rows of one list (app/lists) as a Qt table model: the cells in the
// order the window has sorted them, the columns' alignment, and the rows'
// icons in the first column.
#pragma once

#include "app/lists/ListRows.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <vector>

class CListTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CListTableModel(ListTable table, QObject* parent = nullptr);

    const ListTable& Table() const { return m_table; }
    // Positions in the table's rows, in the order shown.
    std::vector<int>& Order() { return m_order; }
    const std::vector<int>& Order() const { return m_order; }
    // The row of the table shown at position row.
    const ListRow& RowAt(int row) const;
    // Tells the view that Order changed.
    void OrderChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ListTable m_table;
    std::vector<int> m_order;
    std::vector<QIcon> m_icons;
};

// The icon of an image name of ListTable::Images.
QIcon ListRowIcon(const std::string& image);
