// The rows of a list, made from the document without any window: the column
// headers, the text of every cell and the values each column sorts by. The
// list window shows them; the printout and the clipboard copy of the lists
// read the same rows (in document order, Rows as built) for their values.
//
// A table is a snapshot: building it reads the document once, under the
// document lock, and it never looks at the document again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CVarnexDoc;

struct ListColumn {
    std::string Header;
    bool RightAligned = false;
    // The width Default Sizes gives the column, in pixels; -1: it keeps its
    // width.
    int DefaultWidth = -1;
};

// The value one cell sorts by, with the comparison its column uses.
struct SortKey {
    enum class Order {
        Signed,          // 32-bit signed integers
        Unsigned,        // bytes, unsigned 32- and 64-bit integers
        Double,          // a NaN is never greater
        Text,            // case ignored
        CaseText,        // byte by byte as it stands
        ReversedSigned,  // ascending puts the greatest first
        ReversedTime,    // ascending puts the latest time first
    };
    Order Kind = Order::Signed;
    std::int64_t Integer = 0;
    std::uint64_t Count = 0;
    double Value = 0.0;
    std::string TextValue;  // lower-cased already for Order::Text

    static SortKey Signed(std::int64_t v);
    static SortKey Unsigned(std::uint64_t v);
    static SortKey Double(double v);
    static SortKey Text(const std::string& text);
    static SortKey CaseText(const std::string& text);
    static SortKey ReversedSigned(std::int64_t v);
    static SortKey ReversedTime(std::int64_t time);
};

struct ListRow {
    int Number = 0;  // the object's index in its document array
    int Image = -1;  // icon of the row (spectra and conditions lists), -1 none
    std::vector<std::string> Cells;  // one per column
    std::vector<SortKey> Keys;       // one per column
};

struct ListTable {
    int Kind = 0;
    // Images of the rows' icons, by image index: "spectrum-1d",
    // "spectrum-2d", "spectrum-page", "other", "condition-window",
    // "condition-logical".
    std::vector<std::string> Images;
    std::vector<ListColumn> Columns;
    std::vector<ListRow> Rows;  // document order
    // The marker list of a two-dimensional spectrum (its wider form).
    bool TwoDimensional = false;
};

// The table of a kind: the columns and one row per object of the list. A
// kind outside 1-9 gives an empty table without columns; the overlay and
// marker lists without a current spectrum give their columns and no rows.
ListTable BuildListTable(CVarnexDoc& doc, int kind);

// The per-kind builders; they read the document as it stands (the caller
// holds the lock).
ListTable BuildSpectraTable(const CVarnexDoc& doc);
ListTable BuildConditionsTable(const CVarnexDoc& doc);
ListTable BuildParametersTable(const CVarnexDoc& doc, bool weighParameters);
ListTable BuildCoordinatesTable(const CVarnexDoc& doc);
ListTable BuildOverlaysTable(const CVarnexDoc& doc);
ListTable BuildIntegrationTable(const CVarnexDoc& doc);
ListTable BuildMarkersTable(const CVarnexDoc& doc);
ListTable BuildHistoryTable(const CVarnexDoc& doc);
