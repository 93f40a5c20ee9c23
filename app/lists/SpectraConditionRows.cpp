// The spectra and conditions lists: the two kinds with an icon per row.
#include "app/lists/ListRowSupport.h"

#include "app/lists/ListKinds.h"

#include "app/document/VarnexDoc.h"
#include "engine/painting/AxisNumberText.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <cmath>
#include <limits>
#include <utility>

using namespace listrows;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// A page has no binning: its rows sort after every spectrum's by those
// columns ascending (a NaN would hold rows back that should pass it).
constexpr double kUnset = kInf;

// All bits set marks a page position without a picture. It has its own text, so it can be told
// apart from a position the page does not have, which stays an empty string.
std::string PictureText(std::uint32_t picture) {
    if (picture == 0xFFFFFFFFu) return "SP # empty";
    return "SP #" + Decimal(static_cast<std::int32_t>(picture));
}

// The coordinate field has two special values: SPECTRUM_NO_INDEX means none, and -1 means that the
// coordinate set is named instead. Anything else is looked up as a single coordinate.
std::string AxisCoordinateText(const CVarnexDoc& doc, std::int32_t coordinate, std::int32_t coordinateSet) {
    if (coordinate == SPECTRUM_NO_INDEX) return "none";
    if (coordinate == -1) return CoordinateSetName(doc, coordinateSet);
    return CoordinateName(doc, coordinate);
}

// Here -1 means no weighing and -2 refers to a weigh parameter set, whose name is shown. Other
// values are printed as the index itself.
std::string WeighText(const CVarnexDoc& doc, const CVarnexDocSpectrum& s) {
    if (s.WeighIndex == -1) return "none";
    if (s.WeighIndex == -2) return WeighParameterSetName(doc, s.WeighSetIndex);
    return Decimal(s.WeighIndex);
}

// The result serves as the index into the Images list of BuildSpectraTable and as the sort key of
// the Type column, so the numbers and the order of those images must stay in step.
int SpectrumTypeIndex(std::int32_t type) {
    switch (type) {
        case SPECTRUM_1D: return 0;
        case SPECTRUM_2D: return 1;
        case SPECTRUM_MULTIVIEW: return 2;
        default: return 3;
    }
}

// Fits a page into the columns of a spectrum. Its four pictures take the places of Condition,
// WeighParameter(Set), X-Coordinate(Set) and X-Min. The row must have the same 14 cells as
// SpectrumRow, with the same kind of key in each, because both sorts of row are compared with one
// another.
ListRow PageRow(const CVarnexDocSpectrum& s, int index) {
    ListRow row;
    row.Number = index;
    row.Image = 2;
    std::string pictures[4];
    // Pages with fewer than four pictures leave the remaining texts empty, and pictures beyond the
    // fourth are not shown. The later test for a second picture counts "SP # empty" as one, since
    // that text is not an empty string.
    for (std::size_t j = 0; j < 4 && j < s.Pictures.size(); ++j) pictures[j] = PictureText(s.Pictures[j]);
    AddCell(row, "", SortKey::Signed(2));
    AddCell(row, Decimal(index), SortKey::Signed(index));
    AddCell(row, s.Title, SortKey::Text(s.Title));
    const std::uint32_t size = static_cast<std::uint32_t>(GetCountsMemorySize(s));
    AddCell(row, Decimal(static_cast<std::int32_t>(size)), SortKey::Unsigned(size));
    AddCell(row, pictures[0], SortKey::Text(pictures[0]));
    // A page with a second picture sorts by weigh index as the greatest one.
    AddCell(row, pictures[1], SortKey::Signed(pictures[1].empty() ? -1 : 0x7FFFFFFF));
    AddCell(row, pictures[2], SortKey::Text(pictures[2]));
    AddCell(row, pictures[3], SortKey::Double(kUnset));
    AddCell(row, "", SortKey::Double(kUnset));
    AddCell(row, "", SortKey::Double(kUnset));
    AddCell(row, "", SortKey::Text(""));
    for (int i = 0; i < 3; ++i) AddCell(row, "", SortKey::Double(kUnset));
    return row;
}

ListRow SpectrumRow(const CVarnexDoc& doc, const CVarnexDocSpectrum& s, int index) {
    // Pages leave here, so the code below meets only one-dimensional, two-dimensional and unknown
    // types, with image 0, 1 or 3.
    if (s.Type == SPECTRUM_MULTIVIEW) return PageRow(s, index);
    ListRow row;
    row.Number = index;
    row.Image = SpectrumTypeIndex(s.Type);
    // The cell has text only for calibration state 2, but the column sorts by spectrum type and
    // not by that text.
    AddCell(row, s.CalibrationState == 2 ? "LC" : "", SortKey::Signed(row.Image));
    AddCell(row, Decimal(index), SortKey::Signed(index));
    AddCell(row, s.Title, SortKey::Text(s.Title));
    const std::uint32_t size = static_cast<std::uint32_t>(GetCountsMemorySize(s));
    AddCell(row, Decimal(static_cast<std::int32_t>(size)), SortKey::Unsigned(size));
    const std::string condition =
        s.ConditionIndex == SPECTRUM_NO_INDEX ? std::string("always") : ConditionName(doc, s.ConditionIndex);
    AddCell(row, condition, SortKey::Text(condition));
    // The raw index is the key, so ascending gives sets (-2) first, then spectra without weighing
    // (-1), then the single parameters by number. A page without a second picture also uses -1.
    AddCell(row, WeighText(doc, s), SortKey::Signed(s.WeighIndex));
    const std::string x = AxisCoordinateText(doc, s.CoordinateX, s.CoordinateSetX);
    AddCell(row, x, SortKey::Text(x));
    AddCell(row, FormatAxisNumber(s.XMin), SortKey::Double(s.XMin));
    AddCell(row, FormatAxisNumber(s.XMax), SortKey::Double(s.XMax));
    AddCell(row, FormatAxisNumber(s.XBin), SortKey::Double(s.XBin));
    if (s.Type == SPECTRUM_2D) {
        const std::string y = AxisCoordinateText(doc, s.CoordinateY, s.CoordinateSetY);
        AddCell(row, y, SortKey::Text(y));
        AddCell(row, FormatAxisNumber(s.YMin), SortKey::Double(s.YMin));
        AddCell(row, FormatAxisNumber(s.YMax), SortKey::Double(s.YMax));
        AddCell(row, FormatAxisNumber(s.YBin), SortKey::Double(s.YBin));
    } else {
        AddCell(row, "", SortKey::Text(""));
        // Y-Min gets minus infinity where Y-Max and Y-Bin get plus infinity. Sorted ascending by
        // Y-Min, a one-dimensional spectrum therefore comes before the two-dimensional ones with
        // finite limits, and pages come after them; by the other two columns it sorts after them.
        AddCell(row, "", SortKey::Double(-kInf));
        AddCell(row, "", SortKey::Double(kInf));
        AddCell(row, "", SortKey::Double(kInf));
    }
    return row;
}

}  // namespace

ListTable BuildSpectraTable(const CVarnexDoc& doc) {
    ListTable table;
    table.Kind = LIST_SPECTRA;
    table.Images = {"spectrum-1d", "spectrum-2d", "spectrum-page", "other"};
    AddColumn(table, "Type", true, 40);
    AddColumn(table, "Number", true, 50);
    AddColumn(table, "Title", false, 75);
    AddColumn(table, "Size [B]", true, 60);
    AddColumn(table, "Condition", false, 60);
    AddColumn(table, "WeighParameter(Set)", false, 65);
    AddColumn(table, "X-Coordinate(Set)", false, 75);
    AddColumn(table, "X-Min", true, 50);
    AddColumn(table, "X-Max", true, 50);
    AddColumn(table, "X-Bin", true, 50);
    AddColumn(table, "Y-Coordinate(Set)", false, 75);
    AddColumn(table, "Y-Min", true, 50);
    AddColumn(table, "Y-Max", true, 50);
    AddColumn(table, "Y-Bin", true, 50);
    // Empty slots are skipped, and the index passed on is the slot's own, so the numbers can have
    // gaps.
    for (std::size_t i = 0; i < doc.Spectra.size(); ++i)
        if (doc.Spectra[i]) table.Rows.push_back(SpectrumRow(doc, *doc.Spectra[i], static_cast<int>(i)));
    return table;
}

// Shows window and logical conditions in shared columns, whose headers name both uses: limits and
// a coordinate for a window, two condition names and an operator for a logical one.
ListTable BuildConditionsTable(const CVarnexDoc& doc) {
    ListTable table;
    table.Kind = LIST_CONDITIONS;
    table.Images = {"condition-window", "condition-logical", "other"};
    AddColumn(table, "Type", true, 40);
    AddColumn(table, "Number", true, 75);
    AddColumn(table, "Name", true, 75);
    AddColumn(table, "From / Condition1", true, 105);
    AddColumn(table, "To / Condition2", true, 105);
    AddColumn(table, "Coordinate / Logic", true, 105);
    AddColumn(table, "# of True", true, 75);
    for (std::size_t i = 0; i < doc.Conditions.size(); ++i) {
        const CVarnexDocCondition* c = doc.Conditions[i].get();
        if (!c) continue;
        ListRow row;
        row.Number = static_cast<int>(i);
        // These defaults stand for a condition of any other type: it shows "?" with the third
        // image and leaves the next three cells empty.
        std::string type = "?", from, to, logic;
        row.Image = 2;
        if (c->Type == CVarnexDocCondition::kWindow) {
            type = "W";
            row.Image = 0;
            from = FormatAxisNumber(c->Low);
            to = FormatAxisNumber(c->High);
            logic = CoordinateName(doc, c->Coordinate);
        } else if (c->Type == CVarnexDocCondition::kLogical) {
            type = "L";
            row.Image = 1;
            // A negation has a single operand, kept in OperandB, so its first condition cell stays
            // empty and the name appears under "To / Condition2".
            if (c->Operator != CVarnexDocCondition::kNot) from = ConditionName(doc, c->OperandA);
            to = ConditionName(doc, c->OperandB);
            logic = OperatorText(c->Operator);
        }
        // With the reversed order, ascending lists image 2 first, then logical conditions, then
        // windows.
        AddCell(row, type, SortKey::ReversedSigned(row.Image));
        AddCell(row, Decimal(static_cast<int>(i)), SortKey::Signed(static_cast<int>(i)));
        AddCell(row, c->Name, SortKey::Text(c->Name));
        // Both limit columns hold numbers for windows and names for logical conditions, so they
        // compare as text: a limit shown as "10" sorts before "9".
        AddCell(row, from, SortKey::Text(from));
        AddCell(row, to, SortKey::Text(to));
        AddCell(row, logic, SortKey::CaseText(logic));
        // The counter is unsigned: shown as such, it never turns negative.
        AddCell(row, UnsignedDecimal(c->Hits), SortKey::Unsigned(c->Hits));
        table.Rows.push_back(std::move(row));
    }
    return table;
}
