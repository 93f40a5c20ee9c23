// Sorting the rows of a list by one column. The compare results follow one
// convention for every list (1, 0 or -1; a numeric column answers only 1 or
// 0), and these results are no strict weak order: equal rows keep their
// order ascending and swap descending. So the rows are ordered by a stable
// merge sort of our own, which moves a right-hand row in front of a
// left-hand one only when the compare result is greater than zero.
#pragma once

#include "app/lists/ListRows.h"

#include <vector>

// The compare result of two rows by column: for a numeric column, ascending
// 1 when first's value is greater, descending 1 unless it is greater; for a
// text column the byte comparison of (first, second) ascending and of
// (second, first) descending. The reversed orders (condition types, history
// times) are turned round. A column outside either row compares as 0.
int CompareListRows(const ListRow& first, const ListRow& second, int column, bool ascending);

// Orders rows (indices into table rows) by column.
void SortListRows(const std::vector<ListRow>& rows, std::vector<int>& order, int column, bool ascending);

// The sort state of one list window: the sorted column and its direction,
// as the window keeps and stores them.
struct ListSortState {
    int SortColumn = -1;    // -1: none
    int SortAscending = 1;  // 1 ascending, 0 descending

    // A click on column c: the same column turns the direction round, another
    // starts ascending; then the rows are sorted.
    void SortByColumn(int column, const std::vector<ListRow>& rows, std::vector<int>& order);
    // The opening sort: the stored column (replaced by defaultColumn when it
    // is none) in the stored direction, any non-zero direction ascending.
    void RestoreStoredSort(int defaultColumn, const std::vector<ListRow>& rows, std::vector<int>& order);
};
