/*
 * Turns one of two document lists into clipboard text in two stages. While the document lock is
 * held, one helper per list copies the data into plain strings, one per item; after the lock is
 * released, the entry point swaps decimal points if asked and joins the strings. The helpers take
 * no lock themselves, so they need a caller that holds it.
 */
#include "app/lists/ListClipboardText.h"

#include "app/document/VarnexDoc.h"
#include "app/lists/ListKinds.h"
#include "engine/painting/AxisNumberText.h"
#include "engine/records/VarnexCursor.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"

#include <cmath>
#include <vector>

namespace {

// A missing value gives an empty field, so the columns after it keep their places. Only the upper
// bound is tested; i must not be negative.
std::string NumberAt(const CDoubleArray& values, int i) {
    return i < values.GetSize() ? FormatAxisNumber(values[i]) : std::string();
}

// "%e" of a value of a list that may be shorter than the rows (a damaged
// record): an empty field.
std::string ExponentAt(const CDoubleArray& values, int i) {
    return i < values.GetSize() ? FormatString("%e", values[i]) : std::string();
}

// The kind is a bit mask and the first matching group wins, so box bits take precedence over the
// others. With none set the type field stays empty.
const char* MarkerTypeText(std::int32_t kind) {
    if (kind & kCursorBoxBits) return "Box";
    if (kind & kCursorRPhiBits) return "RPhi";
    if (kind & kCursorOrthogonalBits) return "Orthogonal";
    return "";
}

std::vector<std::string> MarkerLines(const CVarnexDoc& doc, const std::string& d) {
    std::vector<std::string> lines;
    const CVarnexDocSpectrum* s = doc.CurrentSpectrum;
    if (!s) return lines;
    const bool oneDimensional = s->Type == SPECTRUM_1D;
    for (std::size_t n = 0; n < s->Cursors.size(); ++n) {
        const CVarnexCursor* cursor = s->Cursors[n];
        if (!cursor) continue;
        // The number is the zero-based slot in Cursors, and empty slots are skipped without
        // renumbering: if slot 1 is null, the lines start with 0 and 2.
        const std::string number = std::to_string(n);
        const CDoubleArray& v = cursor->Values;
        if (oneDimensional) {
            lines.push_back(number + d + ExponentAt(v, 0));
            continue;
        }
        const std::string type = MarkerTypeText(cursor->Kind);
        const bool box = type == "Box", rphi = type == "RPhi";
        // A two-dimensional row has eight fields whatever its type, because values 2 and 3 go into
        // either the box pair or the RPhi pair. An orthogonal marker with ";" ends in four
        // delimiters, as in "0;Orthogonal;x;y;;;;".
        lines.push_back(number + d + type + d + NumberAt(v, 0) + d + NumberAt(v, 1) + d +
                        (box ? NumberAt(v, 2) : std::string()) + d + (box ? NumberAt(v, 3) : std::string()) + d +
                        (rphi ? NumberAt(v, 2) : std::string()) + d + (rphi ? NumberAt(v, 3) : std::string()));
    }
    return lines;
}

std::vector<std::string> IntegrationLines(const CVarnexDoc& doc) {
    std::vector<std::string> lines;
    for (std::size_t n = 0; n < doc.IntegrationSpectrum.size(); ++n) {
        const int i = static_cast<int>(n);
        const bool flag = n < doc.IntegrationBFlag.size() && doc.IntegrationBFlag[n] != 0;
        // The row number stays zero-based while the spectrum index is shown one-based, so a stored
        // 0 appears as 1. A missing flag reads as false.
        std::string line = std::to_string(i) + "\t" + (flag ? "true" : "false") + "\t" +
                           std::to_string(doc.IntegrationSpectrum[n] + 1) + "\t" + ExponentAt(doc.IntegrationValue, i) +
                           "\t" + ExponentAt(doc.IntegrationXFrom, i) + "\t" + ExponentAt(doc.IntegrationXTo, i);
        // A one-dimensional result has no Y range (+infinity).
        if (i < doc.IntegrationYFrom.GetSize() && doc.IntegrationYFrom[i] != HUGE_VAL)
            line += "\t" + ExponentAt(doc.IntegrationYFrom, i) + "\t" + ExponentAt(doc.IntegrationYTo, i);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::optional<std::string> BuildListClipboardText(CVarnexDoc& doc, int kind, const std::string& delimiter,
                                                  bool decimalComma) {
    std::vector<std::string> lines;
    {
        const auto lock = doc.Lock();
        if (kind == LIST_MARKERS)
            lines = MarkerLines(doc, delimiter);
        else if (kind == LIST_INTEGRATIONDATA)
            lines = IntegrationLines(doc);
        else
            return std::nullopt;
    }
    // An empty list gives an empty string, which a caller can tell from the nullopt of an
    // unsupported kind.
    std::string text;
    for (std::string& line : lines) {
        if (decimalComma)
            for (char& c : line)
                if (c == '.') c = ',';
        text += line;
        text += "\r\n";
    }
    return text;
}
