// Sorting list rows by a column: the compare conventions of the numeric,
// text and reversed columns, the stable merge sort that they need, and the
// sort state's clicks and its restoring at opening.
#include "app/lists/ListKinds.h"
#include "app/lists/ListRows.h"
#include "app/lists/ListSorting.h"

#include "support/ListDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Sorts lists by permuting a vector of row indexes; the rows themselves stay where they are. A row
// carries one SortKey per column, CompareListRows compares two rows by one of these keys, and
// SortListRows merges the indexes by that result. The first tests use small rows made by Row, the
// SortedLists fixture uses the tables built from a filled document, and the last tests follow the
// column and direction that ListSortState keeps between calls. Order among equal rows matters
// throughout, because the compare results differ by kind of key.
ListRow Row(int number, std::vector<SortKey> keys) {
    ListRow row;
    row.Number = number;
    row.Keys = std::move(keys);
    row.Cells.resize(row.Keys.size());
    return row;
}

// Starts from the order 0, 1, 2 and so on, and returns the Number of the rows in their sorted
// order. The callers number their rows by position, so the result can be read as a list of
// original positions.
std::vector<int> Sorted(const std::vector<ListRow>& rows, int column, bool ascending) {
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    SortListRows(rows, order, column, ascending);
    std::vector<int> numbers;
    for (int i : order) numbers.push_back(rows[static_cast<std::size_t>(i)].Number);
    return numbers;
}

TEST(ListCompare, ResultsOfEachKindOfColumn) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        SortKey a, b;
        int ascending, descending;
    };
    // Numeric keys answer 1 or 0, not a three-way result: ascending is "a greater than b" and
    // descending is its negation, so an equal pair gives 0 and then 1. Text is three-way and
    // changes sign with the direction, so equal texts give 0 both ways. Reversed signed keys
    // answer "a less than b" ascending, but reversed times answer "a not later than b", so equal
    // times give 1 ascending and 0 descending. The merge order of equal rows follows from these
    // differences.
    const Case cases[] = {
        {"signed greater", SortKey::Signed(2), SortKey::Signed(1), 1, 0},
        {"signed less", SortKey::Signed(-5), SortKey::Signed(1), 0, 1},
        {"signed equal", SortKey::Signed(3), SortKey::Signed(3), 0, 1},
        {"unsigned beyond 2^63", SortKey::Unsigned(0xFFFFFFFFFFFFFFFFull), SortKey::Unsigned(1), 1, 0},
        {"double", SortKey::Double(0.5), SortKey::Double(0.25), 1, 0},
        {"NaN first", SortKey::Double(nan), SortKey::Double(1), 0, 1},
        {"NaN second", SortKey::Double(1), SortKey::Double(nan), 0, 1},
        {"text ignores case", SortKey::Text("ABC"), SortKey::Text("abc"), 0, 0},
        {"text less", SortKey::Text("a"), SortKey::Text("B"), -1, 1},
        {"text prefix", SortKey::Text("ab"), SortKey::Text("a"), 1, -1},
        {"text bytes unsigned", SortKey::Text("\xe4"), SortKey::Text("z"), 1, -1},
        {"case text keeps case", SortKey::CaseText("B"), SortKey::CaseText("a"), -1, 1},
        {"reversed signed less", SortKey::ReversedSigned(0), SortKey::ReversedSigned(1), 1, 0},
        {"reversed signed equal", SortKey::ReversedSigned(1), SortKey::ReversedSigned(1), 0, 1},
        {"reversed time earlier", SortKey::ReversedTime(10), SortKey::ReversedTime(20), 1, 0},
        {"reversed time equal", SortKey::ReversedTime(10), SortKey::ReversedTime(10), 1, 0},
        {"reversed time later", SortKey::ReversedTime(30), SortKey::ReversedTime(20), 0, 1},
    };
    for (const Case& c : cases) {
        const ListRow a = Row(0, {c.a}), b = Row(1, {c.b});
        EXPECT_EQ(CompareListRows(a, b, 0, true), c.ascending) << c.name;
        EXPECT_EQ(CompareListRows(a, b, 0, false), c.descending) << c.name;
    }
    // Each row has a single key, so column 1 is just past the end. Such a column makes any two
    // rows equal instead of reading outside Keys.
    const ListRow a = Row(0, {SortKey::Signed(2)}), b = Row(1, {SortKey::Signed(1)});
    EXPECT_EQ(CompareListRows(a, b, 1, true), 0);  // no such column
    EXPECT_EQ(CompareListRows(a, b, -1, true), 0);
}

TEST(ListMergeSort, EqualNumbersKeepTheirOrderAscendingAndSwapDescending) {
    std::vector<ListRow> rows;
    // The ones are at 1, 3 and 5, the two at 2, the threes at 0 and 4. Descending, an equal pair
    // compares as 1, which lets the later row go first, so the result is the exact reverse of the
    // ascending one.
    const int values[] = {3, 1, 2, 1, 3, 1};
    for (int i = 0; i < 6; ++i) rows.push_back(Row(i, {SortKey::Signed(values[i])}));
    EXPECT_EQ(Sorted(rows, 0, true), (std::vector<int>{1, 3, 5, 2, 0, 4}));
    EXPECT_EQ(Sorted(rows, 0, false), (std::vector<int>{4, 0, 2, 5, 3, 1}));
}

TEST(ListMergeSort, EqualTextsKeepTheirOrderBothWays) {
    std::vector<ListRow> rows;
    // Ignoring case, alpha is at 1 and 3, b at 4 and beta at 0 and 2. Equal texts compare as 0 in
    // both directions, so descending swaps the groups but keeps 0 before 2 and 1 before 3; it is
    // not the ascending result reversed.
    const char* names[] = {"beta", "Alpha", "BETA", "alpha", "b"};
    for (int i = 0; i < 5; ++i) rows.push_back(Row(i, {SortKey::Text(names[i])}));
    EXPECT_EQ(Sorted(rows, 0, true), (std::vector<int>{1, 3, 4, 0, 2}));
    EXPECT_EQ(Sorted(rows, 0, false), (std::vector<int>{0, 2, 4, 1, 3}));
}

TEST(ListMergeSort, NaNsStayWhereTheMergeLeavesThem) {
    // Nothing is greater than a NaN and a NaN is greater than nothing, so
    // the merge never moves a row across it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<ListRow> rows;
    // The result also depends on where the sort splits. With 2 on the left and NaN, 1 on the
    // right, 2 is compared with the NaN and goes out first, and 1 stays behind the NaN. A split
    // into 2, NaN and 1 would compare 2 with 1 and move the 1 to the front.
    const double values[] = {2, nan, 1};
    for (int i = 0; i < 3; ++i) rows.push_back(Row(i, {SortKey::Double(values[i])}));
    EXPECT_EQ(Sorted(rows, 0, true), (std::vector<int>{0, 1, 2}));
}

TEST(ListMergeSort, ManyRowsComeOutOrderedAndStable) {
    std::vector<ListRow> rows;
    // 7919 leaves 2 when divided by 13, so the keys run 0, 2, 4 and so on and repeat after 13
    // rows. Each of the 13 values occurs 76 or 77 times, which gives long runs of equal keys to
    // test stability on.
    for (int i = 0; i < 1000; ++i) rows.push_back(Row(i, {SortKey::Signed((i * 7919) % 13)}));
    const std::vector<int> ascending = Sorted(rows, 0, true);
    for (std::size_t i = 1; i < ascending.size(); ++i) {
        // Numbers equal positions here, so a and b serve both as indexes into rows and as the
        // original order for ties.
        const int a = ascending[i - 1], b = ascending[i];
        const std::int64_t ka = rows[static_cast<std::size_t>(a)].Keys[0].Integer;
        const std::int64_t kb = rows[static_cast<std::size_t>(b)].Keys[0].Integer;
        ASSERT_TRUE(ka < kb || (ka == kb && a < b)) << i;
    }
    const std::vector<int> descending = Sorted(rows, 0, false);
    for (std::size_t i = 1; i < descending.size(); ++i) {
        const int a = descending[i - 1], b = descending[i];
        const std::int64_t ka = rows[static_cast<std::size_t>(a)].Keys[0].Integer;
        const std::int64_t kb = rows[static_cast<std::size_t>(b)].Keys[0].Integer;
        // Descending, ties must come out with the later row first, the opposite of the ascending
        // check.
        ASSERT_TRUE(ka > kb || (ka == kb && a > b)) << i;
    }
}

// Fills the document once per test; the tables are then built from it by kind.
class SortedLists : public ::testing::Test {
protected:
    SortedLists() { listdoc::Fill(doc); }
    // The Number cells of the kind's rows sorted by column.
    std::vector<std::string> NumbersSortedBy(int kind, int column, bool ascending, int numberColumn = 0) {
        // The table and the order are made anew for each call, so a sort does not start from the
        // result of the one before. That matters for equal rows, whose result depends on the
        // starting order.
        const ListTable table = BuildListTable(doc, kind);
        std::vector<int> order(table.Rows.size());
        std::iota(order.begin(), order.end(), 0);
        SortListRows(table.Rows, order, column, ascending);
        std::vector<std::string> numbers;
        for (int i : order) numbers.push_back(table.Rows[static_cast<std::size_t>(i)].Cells[numberColumn]);
        return numbers;
    }
    CVarnexDoc doc;
};

TEST_F(SortedLists, EachKindByItsColumnsBothWays) {
    using V = std::vector<std::string>;
    // numberColumn says which cell identifies the row: 1 for spectra and conditions, whose first
    // column is the type, and 0 for the other kinds.
    struct Case {
        const char* name;
        int kind, column, numberColumn;
        V ascending, descending;
    };
    // Equal numbers show the swap seen in the merge tests: conditions 0 and 4 both have 5 hits, so
    // they come as 0, 4 ascending and 4, 0 descending. Markers by R compare the radius 650 of
    // marker 1 with 700, the second X of box 0, which gives 1, 0, 2.
    const Case cases[] = {
        // One-dimensional spectra have Y-Min minus infinity and Y-Max plus
        // infinity; pages, without binning, come after everything ascending.
        {"spectra by Y-Min", LIST_SPECTRA, 11, 1, V{"0", "5", "2", "1", "3", "4"}, V{"4", "3", "1", "2", "5", "0"}},
        {"spectra by Y-Max", LIST_SPECTRA, 12, 1, V{"2", "1", "0", "3", "4", "5"}, V{"5", "4", "3", "0", "1", "2"}},
        {"spectra by title", LIST_SPECTRA, 2, 1, V{"2", "0", "1", "4", "3", "5"}, V{"5", "3", "4", "1", "0", "2"}},
        // A page with a second picture counts as the greatest weigh index.
        {"spectra by weigh", LIST_SPECTRA, 5, 1, V{"2", "0", "5", "1", "3", "4"}, V{"4", "3", "1", "5", "0", "2"}},
        {"spectra by size", LIST_SPECTRA, 3, 1, V{"3", "4", "5", "2", "0", "1"}, V{"1", "0", "2", "5", "4", "3"}},
        // Type ascending puts the greatest type index first.
        {"conditions by type", LIST_CONDITIONS, 0, 1, V{"3", "1", "2", "0", "4"}, V{"4", "0", "2", "1", "3"}},
        {"conditions by To", LIST_CONDITIONS, 4, 1, V{"3", "0", "4", "1", "2"}, V{"1", "2", "4", "0", "3"}},
        {"conditions by hits", LIST_CONDITIONS, 6, 1, V{"3", "0", "4", "2", "1"}, V{"1", "2", "4", "0", "3"}},
        // Value(hex) is unsigned: -1 comes after 5.
        {"parameters by hex", LIST_PARAMETERS, 2, 0, V{"1", "0", "3", "2"}, V{"2", "3", "0", "1"}},
        {"parameters by value", LIST_PARAMETERS, 1, 0, V{"2", "1", "0", "3"}, V{"3", "0", "1", "2"}},
        {"coordinates by comment", LIST_COORDINATES, 2, 0, V{"2", "1", "0"}, V{"0", "1", "2"}},
        {"overlays by number", LIST_OVERLAYS, 1, 0, V{"0", "1"}, V{"1", "0"}},
        {"integration by value", LIST_INTEGRATIONDATA, 3, 0, V{"1", "2", "0"}, V{"0", "2", "1"}},
        // The one-dimensional row's y-from is plus infinity: after the others.
        {"integration by y-from", LIST_INTEGRATIONDATA, 6, 0, V{"2", "1", "0"}, V{"0", "1", "2"}},
        // Box before orthogonal before R/Phi.
        {"markers by type", LIST_MARKERS, 1, 0, V{"0", "2", "1"}, V{"1", "2", "0"}},
        // Sorting by R orders a box by its second corner's X among the radii;
        // the orthogonal marker has no value there and comes last ascending.
        {"markers by R", LIST_MARKERS, 6, 0, V{"1", "0", "2"}, V{"2", "0", "1"}},
        // Ascending by date puts the newest first.
        {"history by date", LIST_LMFHISTORY, 2, 0, V{"1", "0"}, V{"0", "1"}},
        {"history by events", LIST_LMFHISTORY, 5, 0, V{"1", "0"}, V{"0", "1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumbersSortedBy(c.kind, c.column, true, c.numberColumn), c.ascending) << c.name;
        EXPECT_EQ(NumbersSortedBy(c.kind, c.column, false, c.numberColumn), c.descending) << c.name;
    }
}

TEST_F(SortedLists, EveryColumnOfEveryKindSortsWithoutLosingARow) {
    // Relies on the kind constants being consecutive from LIST_SPECTRA to LIST_WEIGHPARAMETERS.
    for (int kind = LIST_SPECTRA; kind <= LIST_WEIGHPARAMETERS; ++kind) {
        const ListTable table = BuildListTable(doc, kind);
        for (std::size_t column = 0; column < table.Columns.size(); ++column)
            for (bool ascending : {true, false}) {
                std::vector<int> order(table.Rows.size());
                std::iota(order.begin(), order.end(), 0);
                SortListRows(table.Rows, order, static_cast<int>(column), ascending);
                // Sorting the resulting indexes must give back 0 to n - 1. A lost or doubled index
                // shows up as a difference, whatever order the column itself asks for.
                std::vector<int> sorted = order;
                std::sort(sorted.begin(), sorted.end());
                std::vector<int> all(table.Rows.size());
                std::iota(all.begin(), all.end(), 0);
                EXPECT_EQ(sorted, all) << kind << " " << column;
            }
    }
}

TEST(ListSortStateTest, ClicksAlternateOnOneColumnAndStartAscendingOnAnother) {
    std::vector<ListRow> rows;
    // The second key is the negative of the first, so ascending by column 1 gives the same order
    // as descending by column 0.
    for (int i = 0; i < 3; ++i) rows.push_back(Row(i, {SortKey::Signed(i), SortKey::Signed(-i)}));
    std::vector<int> order = {0, 1, 2};
    ListSortState state;
    state.SortByColumn(0, rows, order);
    EXPECT_EQ(state.SortAscending, 1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    state.SortByColumn(0, rows, order);
    EXPECT_EQ(state.SortAscending, 0);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
    state.SortByColumn(0, rows, order);
    EXPECT_EQ(state.SortAscending, 1);
    state.SortByColumn(0, rows, order);  // descending again
    state.SortByColumn(1, rows, order);  // another column: ascending
    EXPECT_EQ(state.SortColumn, 1);
    EXPECT_EQ(state.SortAscending, 1);
    // Ascending by column 1 puts the keys -2, -1, 0 in order, which are rows 2, 1, 0.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
}

TEST(ListSortStateTest, TheOpeningSortRestoresTheStoredOrder) {
    std::vector<ListRow> rows;
    for (int i = 0; i < 3; ++i) rows.push_back(Row(i, {SortKey::Signed(i), SortKey::Signed(i)}));
    struct Case {
        int storedColumn, storedDirection, column, direction;
        std::vector<int> order;
    };
    // A stored column of -1 takes the default passed to RestoreStoredSort, here 1. The direction
    // is kept as stored and not flipped, as a click on the current column would do, and 7 is
    // written back into the state as 1.
    const Case cases[] = {{-1, 1, 1, 1, {0, 1, 2}},   // none stored: the default column
                          {0, 0, 0, 0, {2, 1, 0}},    // descending stays descending
                          {0, 1, 0, 1, {0, 1, 2}},
                          {1, 7, 1, 1, {0, 1, 2}}};   // any non-zero direction is ascending
    for (const Case& c : cases) {
        ListSortState state{c.storedColumn, c.storedDirection};
        // Reset for each case, so that the expected order comes from this restore alone.
        std::vector<int> order = {0, 1, 2};
        state.RestoreStoredSort(1, rows, order);
        EXPECT_EQ(state.SortColumn, c.column);
        EXPECT_EQ(state.SortAscending, c.direction);
        EXPECT_EQ(order, c.order);
    }
}

}  // namespace
