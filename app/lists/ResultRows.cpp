// The integration results, the markers of the current spectrum and the
// list-mode file history.
#include "app/lists/ListRowSupport.h"

#include "app/document/VarnexDoc.h"
#include "app/lists/ListKinds.h"
#include "app/lists/ListTextFormats.h"
#include "engine/painting/AxisNumberText.h"
#include "engine/records/LMFHistory.h"
#include "engine/records/VarnexCursor.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <cmath>
#include <limits>
#include <utility>

using namespace listrows;

namespace {

// A value a row does not have (an orthogonal marker's second pair, an entry
// missing from a list shorter than the rows of a damaged document): an empty
// cell that sorts after every value ascending. (A NaN, never greater, would
// hold back the rows that should pass it.)
constexpr double kUnset = std::numeric_limits<double>::infinity();

// A default Value is absent and already carries the infinite sort key, so returning {} is enough
// for a missing element.
struct Value {
    double v = kUnset;
    bool present = false;
};

// Element i of a value list that may be shorter than the rows.
Value ValueAt(const CDoubleArray& values, int i) {
    // Only the upper end is checked; i must not be negative.
    if (i < values.GetSize()) return {values[i], true};
    return {};
}

// The text depends on present and the sort key on v alone, so a caller can blank a cell without
// changing where its row sorts.
void AddNumberCell(ListRow& row, Value value) {
    AddCell(row, value.present ? FormatAxisNumber(value.v) : std::string(), SortKey::Double(value.v));
}

}  // namespace

// IntegrationSpectrum decides the number of rows. The other lists run parallel to it and may be
// shorter; a missing flag reads as false and a missing number leaves its cell empty.
ListTable BuildIntegrationTable(const CVarnexDoc& doc) {
    ListTable table;
    table.Kind = LIST_INTEGRATIONDATA;
    AddColumn(table, "Number", false, 50);
    AddColumn(table, "BFlag", false, 50);
    for (const char* header : {"Spectrum", "Value", "x-from", "x-to", "y-from", "y-to"})
        AddColumn(table, header, true, 75);
    for (std::size_t n = 0; n < doc.IntegrationSpectrum.size(); ++n) {
        const int i = static_cast<int>(n);
        ListRow row;
        row.Number = i;
        const bool flag = Has(doc.IntegrationBFlag, n) && doc.IntegrationBFlag[n] != 0;
        const std::int32_t spectrum = doc.IntegrationSpectrum[n];
        AddCell(row, Decimal(i), SortKey::Signed(i));
        AddCell(row, flag ? "true" : "false", SortKey::Unsigned(flag ? 1 : 0));
        // The text shows the number as unsigned while the key stays signed: -1 is formatted from
        // 4294967295 but sorts before 0.
        AddCell(row, FormatAxisNumber(static_cast<double>(static_cast<std::uint32_t>(spectrum))),
                SortKey::Signed(spectrum));
        AddNumberCell(row, ValueAt(doc.IntegrationValue, i));
        AddNumberCell(row, ValueAt(doc.IntegrationXFrom, i));
        AddNumberCell(row, ValueAt(doc.IntegrationXTo, i));
        for (const CDoubleArray* list : {&doc.IntegrationYFrom, &doc.IntegrationYTo}) {
            Value y = ValueAt(*list, i);
            // Only present is cleared. The infinite v stays as the key and equals kUnset, so these
            // rows sort together with those whose Y value is missing.
            if (y.v == HUGE_VAL) y.present = false;  // no Y range: a one-dimensional integration
            AddNumberCell(row, y);
        }
        table.Rows.push_back(std::move(row));
    }
    return table;
}

// Gives three columns for a one-dimensional spectrum and eight otherwise. The row loop repeats the
// same oneDimensional test, and both must change together or cells and headers no longer match.
ListTable BuildMarkersTable(const CVarnexDoc& doc) {
    ListTable table;
    table.Kind = LIST_MARKERS;
    const CVarnexDocSpectrum* s = doc.CurrentSpectrum;
    // Without a current spectrum the list takes the three-column form and stays empty.
    const bool oneDimensional = !s || s->Type == SPECTRUM_1D;
    table.TwoDimensional = !oneDimensional;
    // Every calibration state except 1 marks the position headers with "(*)"; R and Phi never
    // carry the mark.
    const bool calibrated = s && s->CalibrationState != 1;
    AddColumn(table, "Number", false, 50);
    AddColumn(table, "Type", false, 105);
    AddColumn(table, calibrated ? "(*) X-Position" : "X-Position", true, 105);
    if (!oneDimensional) {
        AddColumn(table, calibrated ? "(*) Y-Position" : "Y-Position", true, 105);
        AddColumn(table, calibrated ? "(*) X2-Position" : "X2-Position", true, 105);
        AddColumn(table, calibrated ? "(*) Y2-Position" : "Y2-Position", true, 105);
        AddColumn(table, "R", true, 105);
        AddColumn(table, "Phi", true, 105);
    }
    if (!s) return table;
    for (std::size_t n = 0; n < s->Cursors.size(); ++n) {
        const CVarnexCursor* cursor = s->Cursors[n];
        if (!cursor) continue;
        const int i = static_cast<int>(n);
        ListRow row;
        row.Number = i;
        // The box test comes first and rules out R/Phi, so a cursor is exactly one of the three
        // types even if its kind has R/Phi bits set as well.
        const bool box = IsBoxCursorKind(cursor->Kind);
        const bool rphi = !box && (cursor->Kind & kCursorRPhiBits) != 0;
        const char* type = box ? "Box" : (rphi ? "RPhi" : "Orthogonal");
        // The Type column sorts by this one letter, which puts boxes first, then orthogonal
        // markers, then R/Phi markers when ascending. The second element ends the string.
        const char letter[2] = {box ? 'B' : (rphi ? 'R' : 'O'), 0};
        const CDoubleArray& v = cursor->Values;
        AddCell(row, Decimal(i), SortKey::Signed(i));
        AddCell(row, type, SortKey::Text(letter));
        AddNumberCell(row, ValueAt(v, 0));
        if (!oneDimensional) {
            AddNumberCell(row, ValueAt(v, 1));
            // X2/Y2 are a box's second corner, R/Phi an R/Phi marker's
            // radius and angle; the rows sort both pairs by values 2 and 3.
            const Value v2 = box || rphi ? ValueAt(v, 2) : Value{};
            // An orthogonal marker gets the unset value here even if its list holds more numbers,
            // so it sorts after the finite ones when ascending.
            const Value v3 = box || rphi ? ValueAt(v, 3) : Value{};
            // The first pass fills X2 and Y2, the second R and Phi. At most one pass shows text,
            // but both store the same keys: an R/Phi marker with value 2 equal to 10 has an empty
            // X2 cell that still sorts as 10. Sorting by X2 or by R therefore compares the same
            // numbers.
            for (bool shown : {box, rphi}) {
                AddCell(row, shown && v2.present ? FormatAxisNumber(v2.v) : "", SortKey::Double(v2.v));
                AddCell(row, shown && v3.present ? FormatAxisNumber(v3.v) : "", SortKey::Double(v3.v));
            }
        }
        table.Rows.push_back(std::move(row));
    }
    return table;
}

// Lists one row for each history record that exists, numbered by its place in the document's list.
// All three time columns use the reversed order, so ascending shows the latest first.
ListTable BuildHistoryTable(const CVarnexDoc& doc) {
    ListTable table;
    table.Kind = LIST_LMFHISTORY;
    AddColumn(table, "Number", false, 50);
    AddColumn(table, "Name", false, 348);
    AddColumn(table, "Date", false, 122);
    AddColumn(table, "Read From Event", true, 80);
    AddColumn(table, "Read Events", true, 80);
    AddColumn(table, "Events", true, 122);
    AddColumn(table, "Start", false, 122);
    AddColumn(table, "Stop", false, 348);
    AddColumn(table, "Comment", false, -1);
    for (std::size_t n = 0; n < doc.LMFHistoryList.size(); ++n) {
        const CLMFHistory* h = doc.LMFHistoryList[n].get();
        if (!h) continue;
        const int i = static_cast<int>(n);
        ListRow row;
        row.Number = i;
        AddCell(row, Decimal(i), SortKey::Signed(i));
        AddCell(row, h->FileName, SortKey::Text(h->FileName));
        // The key is the raw time and not the text, so a record whose time cannot be formatted has
        // an empty cell but still sorts by its number.
        AddCell(row, FormatTimeText(h->OpenTime, kListTimeFormat), SortKey::ReversedTime(h->OpenTime));
        // The order of this list must match the three event columns above. The counts are shown
        // and sorted as unsigned, so a negative one appears as a very large number and comes last
        // when ascending.
        for (std::int64_t count : {h->StartEvent, h->Events, h->FileEventCount}) {
            const auto u = static_cast<std::uint64_t>(count);
            AddCell(row, UnsignedDecimal(u), SortKey::Unsigned(u));
        }
        AddCell(row, FormatTimeText(h->StartTime, kListTimeFormat), SortKey::ReversedTime(h->StartTime));
        AddCell(row, FormatTimeText(h->StopTime, kListTimeFormat), SortKey::ReversedTime(h->StopTime));
        const std::string comment = JoinCommentLines(h->Comment);
        AddCell(row, comment, SortKey::Text(comment));
        table.Rows.push_back(std::move(row));
    }
    return table;
}

// The single entry point for all list kinds. It takes the document's lock once for the whole
// build; the builders in these sources take none themselves and rely on their caller for it.
ListTable BuildListTable(CVarnexDoc& doc, int kind) {
    const auto lock = doc.Lock();
    switch (kind) {
        case LIST_SPECTRA: return BuildSpectraTable(doc);
        case LIST_PARAMETERS: return BuildParametersTable(doc, false);
        case LIST_CONDITIONS: return BuildConditionsTable(doc);
        case LIST_COORDINATES: return BuildCoordinatesTable(doc);
        case LIST_INTEGRATIONDATA: return BuildIntegrationTable(doc);
        case LIST_OVERLAYS: return BuildOverlaysTable(doc);
        case LIST_LMFHISTORY: return BuildHistoryTable(doc);
        case LIST_MARKERS: return BuildMarkersTable(doc);
        case LIST_WEIGHPARAMETERS: return BuildParametersTable(doc, true);
        default: break;
    }
    // An unknown kind is not an error: the caller gets a table with that kind but no columns and
    // no rows.
    ListTable table;
    table.Kind = kind;
    return table;
}
