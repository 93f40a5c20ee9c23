/*
 * Sorts a list by rearranging row indices in order, while the rows themselves stay where they are.
 * ListSortState settles the column and direction and hands them to SortListRows, which allocates
 * one scratch buffer and starts the recursive MergeSort; that asks CompareListRows about each pair
 * it merges. Every element of order must be a valid index into rows, because it is used without a
 * check.
 */
#include "app/lists/ListSorting.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Descending is the plain negation of ascending, so 7 against 4 gives 1 ascending and 0
// descending. Two equal values answer 1 descending whichever comes first, which std::sort and
// std::stable_sort do not allow in a comparison.
int Greater(bool greater, bool ascending) { return ascending ? (greater ? 1 : 0) : (greater ? 0 : 1); }

int CompareBytes(const std::string& a, const std::string& b) {
    const int r = std::strcmp(a.c_str(), b.c_str());
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

}  // namespace

int CompareListRows(const ListRow& first, const ListRow& second, int column, bool ascending) {
    if (column < 0 || static_cast<std::size_t>(column) >= first.Keys.size() ||
        static_cast<std::size_t>(column) >= second.Keys.size())
        return 0;
    const SortKey& a = first.Keys[static_cast<std::size_t>(column)];
    const SortKey& b = second.Keys[static_cast<std::size_t>(column)];
    // The first row's kind decides for both, so all rows must use the same kind of key in a given
    // column.
    switch (a.Kind) {
        case SortKey::Order::Signed:
            return Greater(a.Integer > b.Integer, ascending);
        case SortKey::Order::Unsigned:
            return Greater(a.Count > b.Count, ascending);
        case SortKey::Order::Double:
            return Greater(a.Value > b.Value, ascending);
        case SortKey::Order::Text:
        case SortKey::Order::CaseText:
            // strcmp compares as unsigned characters; a text stops at its
            // first zero byte, as the rows' texts did.
            return ascending ? CompareBytes(a.TextValue, b.TextValue) : CompareBytes(b.TextValue, a.TextValue);
        // Ascending puts the greater integer first: 0 against 1 gives 1, and the right-hand row
        // moves ahead. Equal values give 0 ascending and 1 descending.
        case SortKey::Order::ReversedSigned:
            return ascending ? (a.Integer < b.Integer ? 1 : 0) : (a.Integer >= b.Integer ? 1 : 0);
        // Ascending puts the later time first: 100 against 200 gives 1. Unlike the other numeric
        // orders, equal times answer 1 ascending and 0 descending, so they swap in the ascending
        // direction.
        case SortKey::Order::ReversedTime:
            return ascending ? (a.Integer > b.Integer ? 0 : 1) : (a.Integer > b.Integer ? 1 : 0);
    }
    return 0;
}

namespace {

// Sorts the half-open range lo to hi of order. With three equal numeric keys, {0, 1, 2} stays as
// it is ascending and becomes {2, 1, 0} descending.
void MergeSort(const std::vector<ListRow>& rows, std::vector<int>& order, std::vector<int>& buffer, std::size_t lo,
               std::size_t hi, int column, bool ascending) {
    if (hi - lo < 2) return;
    const std::size_t mid = lo + (hi - lo) / 2;
    MergeSort(rows, order, buffer, lo, mid, column, ascending);
    MergeSort(rows, order, buffer, mid, hi, column, ascending);
    std::size_t l = lo, r = mid, out = lo;
    while (l < mid && r < hi) {
        const ListRow& left = rows[static_cast<std::size_t>(order[l])];
        const ListRow& right = rows[static_cast<std::size_t>(order[r])];
        if (CompareListRows(left, right, column, ascending) > 0)
            buffer[out++] = order[r++];
        else
            buffer[out++] = order[l++];
    }
    while (l < mid) buffer[out++] = order[l++];
    while (r < hi) buffer[out++] = order[r++];
    // The merged run goes back into order because the calling level reads both of its halves from
    // there.
    std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(lo), buffer.begin() + static_cast<std::ptrdiff_t>(hi),
              order.begin() + static_cast<std::ptrdiff_t>(lo));
}

}  // namespace

void SortListRows(const std::vector<ListRow>& rows, std::vector<int>& order, int column, bool ascending) {
    std::vector<int> buffer(order.size());
    MergeSort(rows, order, buffer, 0, order.size(), column, ascending);
}

void ListSortState::SortByColumn(int column, const std::vector<ListRow>& rows, std::vector<int>& order) {
    SortAscending = column == SortColumn ? (SortAscending == 0 ? 1 : 0) : 1;
    SortColumn = column;
    SortListRows(rows, order, column, SortAscending != 0);
}

void ListSortState::RestoreStoredSort(int defaultColumn, const std::vector<ListRow>& rows, std::vector<int>& order) {
    if (SortColumn < 0) SortColumn = defaultColumn;
    // SortByColumn will see its own column again and turn the direction round, so it is turned
    // once beforehand. A stored 1 goes to 0 and back to 1, a stored 0 goes to 1 and back to 0, and
    // a stored 5 ends as 1.
    SortAscending = SortAscending == 0 ? 1 : 0;
    SortByColumn(SortColumn, rows, order);
}
