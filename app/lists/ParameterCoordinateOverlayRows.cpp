// The parameter and weigh-parameter lists, the coordinates and the overlays
// of the current spectrum.
#include "app/lists/ListRowSupport.h"

#include "app/document/VarnexDoc.h"
#include "app/lists/ListKinds.h"
#include "app/lists/ListTextFormats.h"
#include "engine/painting/AxisNumberText.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <utility>

using namespace listrows;

// Serves both parameter lists, which differ only in the kind and in the CParameter that is read.
// The number of values decides the number of rows. Cells must be added in the order of the
// columns, because sorting finds a row's key by column index.
ListTable BuildParametersTable(const CVarnexDoc& doc, bool weighParameters) {
    ListTable table;
    table.Kind = weighParameters ? LIST_WEIGHPARAMETERS : LIST_PARAMETERS;
    AddColumn(table, "Number", false, 50);
    AddColumn(table, "Value", true, 75);
    AddColumn(table, "Value(hex)", true, 75);
    AddColumn(table, "Comment", false, 175);
    const CParameter& parameters = weighParameters ? doc.WeighParameters : doc.Parameters;
    const int count = parameters.Values.GetSize();
    for (int i = 0; i < count; ++i) {
        ListRow row;
        row.Number = i;
        const double value = parameters.Values[i];
        const std::int32_t hex = ParameterHexValue(value);
        // The texts can be fewer than the values; a parameter without one gets an empty comment.
        const std::string comment =
            Has(parameters.Texts, static_cast<std::size_t>(i)) ? parameters.Texts[static_cast<std::size_t>(i)] : "";
        AddCell(row, Decimal(i), SortKey::Signed(i));
        AddCell(row, FormatAxisNumber(value), SortKey::Double(value));
        // The key is the unsigned form of the same 32 bits, so the order follows the digits shown:
        // -1 appears as 0xffffffff and sorts after every non-negative value.
        AddCell(row, HexText(hex), SortKey::Unsigned(static_cast<std::uint32_t>(hex)));
        AddCell(row, comment, SortKey::Text(comment));
        table.Rows.push_back(std::move(row));
    }
    return table;
}

// Empty slots give no row, but Number keeps the slot index: with slot 1 empty, slots 0 and 2
// become two rows numbered 0 and 2. Code that goes from a row back to the document must therefore
// use Number and not the row's position.
ListTable BuildCoordinatesTable(const CVarnexDoc& doc) {
    ListTable table;
    table.Kind = LIST_COORDINATES;
    AddColumn(table, "Number", false, 50);
    AddColumn(table, "Name", false, 75);
    AddColumn(table, "Comment", false, 175);
    for (std::size_t i = 0; i < doc.Coordinates.size(); ++i) {
        const CVarnexDocCoordinate* c = doc.Coordinates[i].get();
        if (!c) continue;
        ListRow row;
        row.Number = static_cast<int>(i);
        AddCell(row, Decimal(row.Number), SortKey::Signed(row.Number));
        AddCell(row, c->Name, SortKey::Text(c->Name));
        AddCell(row, c->Comment, SortKey::Text(c->Comment));
        table.Rows.push_back(std::move(row));
    }
    return table;
}

// The columns are added before the spectrum is looked at, so a document without a current spectrum
// gives an empty list that still has its headers.
ListTable BuildOverlaysTable(const CVarnexDoc& doc) {
    ListTable table;
    table.Kind = LIST_OVERLAYS;
    AddColumn(table, "Index", false, 50);
    AddColumn(table, "Number", true, 100);
    AddColumn(table, "Color in RGB", true, 100);
    AddColumn(table, "Color in RGB (hex)", true, 100);
    const CVarnexDocSpectrum* s = doc.CurrentSpectrum;
    if (!s) return table;
    for (std::size_t i = 0; i < s->OverlaySpectra.size(); ++i) {
        ListRow row;
        row.Number = static_cast<int>(i);
        const std::uint32_t number = s->OverlaySpectra[i];
        AddCell(row, Decimal(row.Number), SortKey::Signed(row.Number));
        AddCell(row, Decimal(number), SortKey::Unsigned(number));
        // A colour list shorter than the numbers (a damaged record) leaves
        // the colour cells empty.
        if (Has(s->OverlayColours, i)) {
            const std::uint32_t colour = s->OverlayColours[i];
            // Three digits for each part make the byte comparison of the texts agree with the
            // order by red, then green, then blue. Without the zeros, "90" would sort after "100".
            const std::string text = OverlayColourText(colour);
            AddCell(row, text, SortKey::Text(text));
            AddCell(row, OverlayColourHexText(colour), SortKey::Unsigned(colour));
        } else {
            // The empty cells are still needed: they give the row a key in every column, of the
            // same kind as the other rows have there. In the hexadecimal column such a row sorts
            // together with colour 0.
            AddCell(row, "", SortKey::Text(""));
            AddCell(row, "", SortKey::Unsigned(0));
        }
        table.Rows.push_back(std::move(row));
    }
    return table;
}
