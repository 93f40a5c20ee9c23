// What each list kind prints: its items in the document's order, as lines of
// fixed-width text made by formatted printing, its headings and its title.
#include "app/lists/ListPrintout.h"

#include "app/document/VarnexDoc.h"
#include "app/lists/ListKinds.h"
#include "app/lists/ListRowSupport.h"
#include "app/lists/ListTextFormats.h"
#include "engine/painting/AxisNumberText.h"
#include "engine/records/LMFHistory.h"
#include "engine/records/VarnexCursor.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <utility>

using namespace listrows;

namespace {

// Text longer than 511 characters is cut rather than overflowing the buffer: vsnprintf returns the
// length the whole text would need, so the result is limited to what was really stored. A
// formatting error gives an empty text. The attribute lets the compiler check the arguments
// against a literal format.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) return {};
    return std::string(text, static_cast<std::size_t>(std::min<int>(n, static_cast<int>(sizeof text) - 1)));
}

std::string Cut(const std::string& text, std::size_t n) { return text.substr(0, std::min(n, text.size())); }

// A value of a list that may be shorter than the rows (a damaged record):
// an empty text.
std::string NumberAt(const CDoubleArray& values, int i) {
    return i < values.GetSize() ? FormatAxisNumber(values[i]) : std::string();
}

// Makes an item whose lines all stay on one page. The count has to be taken before the move, which
// leaves the source vector without its lines.
PrintedListItem Item(std::vector<std::string> lines) {
    PrintedListItem item;
    item.KeptLines = static_cast<int>(lines.size());
    item.Lines = std::move(lines);
    return item;
}

// ---- spectra ---------------------------------------------------------------------

const char* SpectrumTypeText(std::int32_t type) {
    switch (type) {
        case SPECTRUM_1D: return "1 dimensional";
        case SPECTRUM_2D: return "2 dimensional";
        case SPECTRUM_MULTIVIEW: return "M dimensional";
        default: return "";
    }
}

// A negative index names a coordinate set.
std::string AxisName(const CVarnexDoc& doc, std::int32_t coordinate, std::int32_t coordinateSet) {
    // Tested ahead of the sign test, so that the no-index value gives "none" and is never looked
    // up as a coordinate set.
    if (coordinate == SPECTRUM_NO_INDEX) return "none";
    if (coordinate < 0) return CoordinateSetName(doc, coordinateSet);
    return CoordinateName(doc, coordinate);
}

// A multiview spectrum gives one or two lines with its pictures; other types give a main line and
// an X line, and a 2D spectrum a Y line as well. An empty slot gives an item without lines, so
// nothing is printed for it and the spectra after it keep their document index as number.
PrintedListItem SpectrumItem(const CVarnexDoc& doc, const CVarnexDocSpectrum* s, int i) {
    if (!s) return {};
    std::vector<std::string> lines;
    // The precision in "%18.18s" cuts a long text to the width that the padding gives a short one,
    // so the later columns stay under their headings.
    std::string line = Format("%6d  ", i) + Format("%18.18s  ", SpectrumTypeText(s->Type)) +
                       Format("%18.18s  ", s->Title.c_str());
    if (s->Type == SPECTRUM_MULTIVIEW) {
        for (std::size_t j = 0; j < s->Pictures.size(); ++j) {
            // The third and every later picture share the second line, which
            // begins where the third field of the first one does.
            if (j == 2) {
                lines.push_back(line);
                // 48 is the width of the fields already printed on the first line: 6 + 2 for the
                // number, 18 + 2 for the type and 18 + 2 for the name. With five pictures, 0 and 1
                // stand on the first line and 2, 3 and 4 on this one.
                line = std::string(48, ' ');
            }
            const std::uint32_t picture = s->Pictures[j];
            // The all-ones value marks an empty picture slot and would otherwise print as -1. The
            // longest text, "SP #" with an eleven-character number, still fits the field of 18.
            const std::string text = picture == 0xFFFFFFFFu ? std::string("SP # empty")
                                                            : Format("SP #%d", static_cast<std::int32_t>(picture));
            line += Format("%18s", text.c_str()) + "  ";
        }
        // Pushed after the loop, so that a multiview spectrum with two pictures or fewer, even
        // none, still gets its line. It returns here because size, condition, weighing and axes
        // are printed only for the other types.
        lines.push_back(line);
        return Item(std::move(lines));
    }
    const std::string condition =
        s->ConditionIndex == SPECTRUM_NO_INDEX ? std::string("always") : ConditionName(doc, s->ConditionIndex);
    line += Format("%9d  ", GetCountsMemorySize(*s)) + Format("%16.16s  ", condition.c_str());
    // -1 means no weighing and -2 a parameter set shown by name; another value is printed as the
    // number itself. The set name is not cut to 9 characters, but as the last field it moves
    // nothing behind it.
    if (s->WeighIndex == -1)
        line += Format("%9.9s", "none");
    else if (s->WeighIndex == -2)
        line += Format("%9s", WeighParameterSetName(doc, s->WeighSetIndex).c_str());
    else
        line += Format("%9d", s->WeighIndex);
    lines.push_back(line);
    // The 8 leading blanks replace the number field and its gap (6 + 2), which puts the axis name
    // under the type column.
    auto axisLine = [&](const std::string& name, double min, double max, double bin) {
        return std::string(8, ' ') + Format("%18.18s  ", name.c_str()) +
               Format("%18.18s  ", FormatAxisNumber(min).c_str()) + Format("%18.18s  ", FormatAxisNumber(max).c_str()) +
               Format("%18.18s  ", FormatAxisNumber(bin).c_str());
    };
    lines.push_back(axisLine(AxisName(doc, s->CoordinateX, s->CoordinateSetX), s->XMin, s->XMax, s->XBin));
    // The Y axis names its own coordinate or set, by its own index.
    if (s->Type == SPECTRUM_2D)
        lines.push_back(axisLine(AxisName(doc, s->CoordinateY, s->CoordinateSetY), s->YMin, s->YMax, s->YBin));
    return Item(std::move(lines));
}

void SpectraList(const CVarnexDoc& doc, PrintedList& list) {
    list.TitleText = "Spectra List";
    // The widths here must match those in SpectrumItem. In the Y heading the bracket and its
    // blanks take the same 8 columns as the indent of the axis lines.
    list.Headings = {
        Format("%6s  %18s  %18s  %9s  %16s  %9s", "Number", "Type", "Name", "Size", "Condition", "WPar(Set)"),
        Format("        %18s  %18s  %18s  %18s", "X-Coordinate(Set)", "X-Minimum", "X-Maximum", "X-Binsize"),
        Format("     [  %18s  %18s  %18s  %18s  ]", "Y-Coordinate(Set)", "Y-Minimum", "Y-Maximum", "Y-Binsize"),
    };
    for (std::size_t i = 0; i < doc.Spectra.size(); ++i)
        list.Items.push_back(SpectrumItem(doc, doc.Spectra[i].get(), static_cast<int>(i)));
}

// ---- parameters, conditions, coordinates ------------------------------------------

// The hexadecimal column: the value truncated toward zero to a signed 32-bit
// integer; outside that range (and a NaN) 0x80000000.
std::string PrintedHexText(double value) {
    const double t = std::trunc(value);
    // The range is checked before the cast because converting a double that does not fit is
    // undefined in C++. Truncating first keeps 2147483647.9 in range as 2147483647, while
    // 4294967295 is outside; a NaN fails both comparisons.
    const std::int32_t v = t >= -2147483648.0 && t <= 2147483647.0 ? static_cast<std::int32_t>(t) : INT32_MIN;
    return HexText(v);
}

// Shared by the parameter and the weigh parameter lists, so the caller sets the title text, which
// the other builders set themselves.
void ParameterList(const CParameter& parameters, PrintedList& list) {
    list.Headings = {Format("%6s%32s%20s  %-23s", "Number", "Value", "Value (hex)", "Comment")};
    for (int i = 0; i < parameters.Values.GetSize(); ++i) {
        const double value = parameters.Values[i];
        // The texts are cut shorter than their right-aligned fields, 30 of 32 and 16 of 20
        // characters, so at least two and four blanks keep the columns apart.
        std::string line = Format("%6d", i) + Format("%32.32s", Cut(FormatAxisNumber(value), 30).c_str()) +
                           Format("%20.20s", Cut(PrintedHexText(value), 16).c_str());
        const auto n = static_cast<std::size_t>(i);
        if (Has(parameters.Texts, n)) {
            const std::string& comment = parameters.Texts[n];
            line += Format("  %-23.23s", comment.c_str());
            // The dots mark a comment that was really cut: 23 characters print whole, 24 print as
            // the first 23 and "...".
            if (comment.size() > 23) line += "...";
        }
        list.Items.push_back(Item({line}));
    }
}

void ConditionList(const CVarnexDoc& doc, PrintedList& list) {
    list.TitleText = "Conditions List";
    list.Headings = {Format("%6s  %18s  %18s  %18s  %18s  %15s", "Number", "Name", "From / Condition1",
                            "To / Condition2", "Coordinate / Logic", "# of True")};
    for (std::size_t n = 0; n < doc.Conditions.size(); ++n) {
        const CVarnexDocCondition* c = doc.Conditions[n].get();
        if (!c) {
            // An item without lines keeps the list in step with the document array and prints
            // nothing.
            list.Items.push_back({});
            continue;
        }
        const int i = static_cast<int>(n);
        // Stays empty for a condition that is neither a window nor logical; such a condition
        // prints as one blank line.
        std::string line;
        const std::string hits = FormatAxisNumber(static_cast<double>(c->Hits));
        if (c->Type == CVarnexDocCondition::kWindow) {
            line = Format("%6d  ", i) + Format("%18.18s  ", c->Name.c_str()) +
                   Format("%18.18s  ", FormatAxisNumber(c->Low).c_str()) +
                   Format("%18.18s  ", FormatAxisNumber(c->High).c_str()) +
                   Format("%18.18s", CoordinateName(doc, c->Coordinate).c_str()) + Format("  %15.15s", hits.c_str());
        } else if (c->Type == CVarnexDocCondition::kLogical) {
            // A "not" has a single operand, taken from OperandB and printed in the second
            // condition column; the first column is left blank.
            const std::string a =
                c->Operator == CVarnexDocCondition::kNot ? std::string(" ") : ConditionName(doc, c->OperandA);
            line = Format("%6d  ", i) + Format("%18.18s  ", c->Name.c_str()) + Format("%18.18s  ", a.c_str()) +
                   Format("%18.18s  ", ConditionName(doc, c->OperandB).c_str()) +
                   Format("%18.18s", OperatorText(c->Operator, " ")) + Format("  %15.15s", hits.c_str());
        }
        list.Items.push_back(Item({line}));
    }
}

void CoordinateList(const CVarnexDoc& doc, PrintedList& list) {
    list.TitleText = "Coordinates List";
    list.Headings = {Format("%6s  %-40s  %-35s", "Number", "Coordinate Name", "Comment")};
    for (std::size_t n = 0; n < doc.Coordinates.size(); ++n) {
        const CVarnexDocCoordinate* c = doc.Coordinates[n].get();
        if (!c) {
            list.Items.push_back({});
            continue;
        }
        std::string line = Format("%6d  %-40.40s  %-35.35s", static_cast<int>(n), c->Name.c_str(), c->Comment.c_str());
        if (c->Comment.size() >= 35) line += "...";
        list.Items.push_back(Item({line}));
    }
}

// ---- integration results, overlays ----------------------------------------------------

void IntegrationList(const CVarnexDoc& doc, PrintedList& list) {
    list.TitleText = "Integral Data List";
    list.Headings = {Format("%6s %6s %6s %17s %17s %17s", "Number", "BFlag", "Sp.", "Value", "x-from", "x-to"),
                     Format("                                       %17s %17s", "y-from", "y-to")};
    // The spectrum array decides the number of rows. The other arrays may be shorter: a missing
    // flag prints as false and a missing value as blanks.
    for (std::size_t n = 0; n < doc.IntegrationSpectrum.size(); ++n) {
        const int i = static_cast<int>(n);
        const bool flag = Has(doc.IntegrationBFlag, n) && doc.IntegrationBFlag[n] != 0;
        // The result's own number counts from 0 as in the arrays, but the spectrum number is
        // printed one higher than stored: a stored 4 prints as 5.
        std::vector<std::string> lines{Format("%6d %6s %6d %17.17s %17.17s %17.17s", i, flag ? "true" : "false",
                                              doc.IntegrationSpectrum[n] + 1, NumberAt(doc.IntegrationValue, i).c_str(),
                                              NumberAt(doc.IntegrationXFrom, i).c_str(),
                                              NumberAt(doc.IntegrationXTo, i).c_str())};
        // A one-dimensional result has no Y range (+infinity).
        const bool twoDimensional = i < doc.IntegrationYFrom.GetSize() && doc.IntegrationYFrom[i] != HUGE_VAL;
        // A missing Y entry also counts as one-dimensional, so an item has one line or two. The
        // blanks cover the fields before "x-from", which puts the Y range under the X range.
        if (twoDimensional)
            lines.push_back(Format("                                       %17.17s %17.17s",
                                   NumberAt(doc.IntegrationYFrom, i).c_str(), NumberAt(doc.IntegrationYTo, i).c_str()));
        list.Items.push_back(Item(std::move(lines)));
    }
}

void OverlayList(const CVarnexDoc& doc, PrintedList& list) {
    const CVarnexDocSpectrum* s = doc.CurrentSpectrum;
    // Replaces the default set by BuildPrintedListLocked. A title format must take an int and then
    // a string, because TitleLine passes the page number and the title text in that order.
    list.TitleFormat = "Page %-32d%34s";
    list.TitleText = Format("Overlay List of Spectrum %d", (s ? s->SpectrumNumber : 0) + 1);
    list.Headings = {Format("%6s %6s%32s%20s", "Index", "Number", "Color in RGB", "Color in RGB (hex)")};
    // Without a current spectrum the headings are still set, since their count places the rule on
    // the one page of an empty list.
    if (!s) return;
    for (std::size_t n = 0; n < s->OverlaySpectra.size(); ++n) {
        std::string line = Format("%6d %6d", static_cast<int>(n), static_cast<int>(s->OverlaySpectra[n]));
        // The colours may be fewer than the overlays; a row without one ends after the spectrum
        // number.
        if (Has(s->OverlayColours, n)) {
            const std::uint32_t colour = s->OverlayColours[n];
            line += Format("%32.32s", Cut(OverlayColourText(colour), 30).c_str()) +
                    Format("%20.20s", Cut(OverlayColourHexText(colour), 16).c_str());
        }
        list.Items.push_back(Item({line}));
    }
}

// ---- history, markers ---------------------------------------------------------------

void HistoryList(const CVarnexDoc& doc, PrintedList& list) {
    list.TitleFormat = "Page %-32d%38s";
    list.TitleText = "List Mode File History";
    list.Headings = {Format("%6s %-47s %-22s %-9s", "Number", "File Name", "Date", "Read Events"),
                     Format("       %-9s    %-22s %-22s", "Events", "Start", "Stop"),
                     Format("       %-72s", "Comment")};
    for (std::size_t n = 0; n < doc.LMFHistoryList.size(); ++n) {
        const CLMFHistory* h = doc.LMFHistoryList[n].get();
        if (!h) {
            list.Items.push_back({});
            continue;
        }
        // Filled by hand instead of through Item(), which would keep all lines together, however
        // long the comment is.
        PrintedListItem item;
        item.Lines.push_back(
            Format("%6d %-47s %-22s %9lld", static_cast<int>(n), ShortenListFileName(h->FileName).c_str(),
                   FormatTimeText(h->OpenTime, kListTimeFormat).c_str(), static_cast<long long>(h->Events)));
        item.Lines.push_back(Format("       %9lld    %-22s %-22s", static_cast<long long>(h->FileEventCount),
                                    FormatTimeText(h->StartTime, kListTimeFormat).c_str(),
                                    FormatTimeText(h->StopTime, kListTimeFormat).c_str()));
        // One line per piece between line feeds; a carriage return stays
        // with its piece.
        std::size_t from = 0;
        // Runs at least once, so an empty comment still gives one line of blanks; a comment that
        // ends in a line feed gives an empty last piece, as find and substr accept a start equal
        // to the length. The pieces are joined without Format, whose buffer would cut a long one.
        for (;;) {
            const std::size_t end = h->Comment.find('\n', from);
            item.Lines.push_back("       " +
                                 h->Comment.substr(from, end == std::string::npos ? std::string::npos : end - from));
            if (end == std::string::npos) break;
            from = end + 1;
        }
        // The file line, the line with counts and times, and the first comment line stay together;
        // the loop above guarantees that all three exist. A comment of five pieces makes seven
        // lines, of which the last four may move on to the next page one by one.
        item.KeptLines = 3;
        list.Items.push_back(std::move(item));
    }
}

// The bits are tested in a fixed order, so a kind with bits of several groups takes the first
// match. MarkerList compares the returned words to choose its fields, so a changed word must be
// changed there too.
const char* MarkerTypeText(std::int32_t kind) {
    if (kind & kCursorBoxBits) return "Box";
    if (kind & kCursorRPhiBits) return "RPhi";
    if (kind & kCursorOrthogonalBits) return "Orthogonal";
    return "";
}

void MarkerList(const CVarnexDoc& doc, PrintedList& list) {
    const CVarnexDocSpectrum* s = doc.CurrentSpectrum;
    list.TitleFormat = "Page %-32d %34s %d";
    list.TitleText = "Marker List of Spectrum";
    // Must go with the third conversion in the title format: without it TitleLine would pass no
    // argument for the final "%d".
    list.TitleCarriesNumber = true;
    list.TitleNumber = (s ? s->SpectrumNumber : 0) + 1;
    const bool oneDimensional = s && s->Type == SPECTRUM_1D;
    if (oneDimensional)
        list.Headings = {Format("%6s  %12s  %-32s", "Number", "Type", "X-Position")};
    else
        list.Headings = {Format("%6s  %12s  %-32s  %-32s", "Number", "Type", "X-Position", "Y-Position")};
    // The leading blanks stand for the number and type fields, 6 + 2 + 12 + 2 columns, so the
    // second and third positions line up under the first.
    list.Headings.push_back(Format("                      %-32s  %-32s", "X2-Position", "Y2-Position"));
    list.Headings.push_back(Format("                      %-32s  %-32s", "R", "Phi"));
    if (!s) return;
    for (std::size_t n = 0; n < s->Cursors.size(); ++n) {
        const CVarnexCursor* cursor = s->Cursors[n];
        if (!cursor) {
            list.Items.push_back({});
            continue;
        }
        const int i = static_cast<int>(n);
        const std::string type = MarkerTypeText(cursor->Kind);
        const CDoubleArray& v = cursor->Values;
        // A marker in a one-dimensional spectrum prints only its first value, the X position, on a
        // single line.
        if (oneDimensional) {
            list.Items.push_back(Item({Format("%6d  %12s  %-32.32s", i, type.c_str(), NumberAt(v, 0).c_str())}));
            continue;
        }
        const bool box = type == "Box", rphi = type == "RPhi";
        // Values 2 and 3 have a meaning that depends on the type: the second corner of a box, or R
        // and Phi of an RPhi marker. The pair that does not apply is left blank, and the item
        // keeps three lines to match the headings.
        const std::string second[2] = {box ? NumberAt(v, 2) : std::string(), box ? NumberAt(v, 3) : std::string()};
        const std::string polar[2] = {rphi ? NumberAt(v, 2) : std::string(), rphi ? NumberAt(v, 3) : std::string()};
        list.Items.push_back(Item(
            {Format("%6d  %12s  %-32.32s  %-32.32s", i, type.c_str(), NumberAt(v, 0).c_str(), NumberAt(v, 1).c_str()),
             Format("                      %-32.32s  %-32.32s", second[0].c_str(), second[1].c_str()),
             Format("                      %-32.32s  %-32.32s", polar[0].c_str(), polar[1].c_str())}));
    }
}

}  // namespace

// Formats the title anew for each page number. An empty format, as an unknown kind has, gives an
// empty title; a title beyond 255 characters is cut.
std::string PrintedList::TitleLine(int page) const {
    if (TitleFormat.empty()) return {};
    char text[256];
    // The formats are the kinds' own (BuildPrintedList): a page number, a
    // text and, for the marker list, the spectrum number.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = TitleCarriesNumber
                      ? std::snprintf(text, sizeof text, TitleFormat.c_str(), page, TitleText.c_str(), TitleNumber)
                      : std::snprintf(text, sizeof text, TitleFormat.c_str(), page, TitleText.c_str());
#pragma GCC diagnostic pop
    if (n < 0) return {};
    return std::string(text, static_cast<std::size_t>(std::min<int>(n, static_cast<int>(sizeof text) - 1)));
}

// The caller must hold the document lock for the whole call, because the builders follow pointers
// into the document.
PrintedList BuildPrintedListLocked(const CVarnexDoc& doc, int kind) {
    PrintedList list;
    list.Kind = kind;
    // Set before the switch so that the overlay, history and marker builders can replace it with
    // their own.
    list.TitleFormat = "Page %-32d %34s";
    switch (kind) {
        case LIST_SPECTRA: SpectraList(doc, list); break;
        case LIST_PARAMETERS:
            list.TitleText = "Parameter List";
            ParameterList(doc.Parameters, list);
            break;
        case LIST_CONDITIONS: ConditionList(doc, list); break;
        case LIST_COORDINATES: CoordinateList(doc, list); break;
        case LIST_INTEGRATIONDATA: IntegrationList(doc, list); break;
        case LIST_OVERLAYS: OverlayList(doc, list); break;
        case LIST_LMFHISTORY: HistoryList(doc, list); break;
        case LIST_MARKERS: MarkerList(doc, list); break;
        case LIST_WEIGHPARAMETERS:
            list.TitleText = "Weigh Parameter List";
            ParameterList(doc.WeighParameters, list);
            break;
        default:
            // With no format TitleLine returns an empty text, and the single empty heading still
            // counts when the rule is placed.
            list.TitleFormat.clear();
            list.Headings = {std::string()};
            break;
    }
    return list;
}

PrintedList BuildPrintedList(CVarnexDoc& doc, int kind) {
    // Held until the list is complete. The result owns its texts and keeps no pointer into the
    // document, so it can be laid out after the lock is released.
    const auto lock = doc.Lock();
    return BuildPrintedListLocked(doc, kind);
}
