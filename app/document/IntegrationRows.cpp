/*
 * Adds, removes and renumbers the stored integration results of a document. The length of
 * IntegrationSpectrum is the row count that the other lists are measured against, since a loaded
 * document may bring lists of other lengths. Appending first brings them to that count, while
 * removing passes over a list too short to hold the row. None of these functions takes the
 * document lock itself.
 */
#include "app/document/IntegrationRows.h"

#include "app/document/VarnexDoc.h"

namespace {

// A value list that does not match the rows (a damaged file) is brought to
// them before the new value joins.
void AppendAt(CDoubleArray& list, int m, double value) {
    // With 3 rows, a list of 5 values is cut to 3, so the new value lands at index 3, beside its
    // row.
    if (list.GetSize() != m) list.SetSize(m);
    list.Add(value);
}

void RemoveAtIfPresent(CDoubleArray& list, int row) {
    if (row < list.GetSize()) list.RemoveAt(row);
}

}  // namespace

int IntegrationRowCount(const CVarnexDoc& doc) { return static_cast<int>(doc.IntegrationSpectrum.size()); }

void AppendIntegrationRow(CVarnexDoc& doc, std::int32_t spectrum, bool inclusive, double value, double xFrom,
                          double xTo, double yFrom, double yTo) {
    // Taken before the push_back, so m is also the index of the new row; taken later, it would put
    // the flag and values one row too far.
    const int m = IntegrationRowCount(doc);
    doc.IntegrationSpectrum.push_back(spectrum);
    doc.IntegrationBFlag.resize(static_cast<std::size_t>(m), 1);
    doc.IntegrationBFlag.push_back(inclusive ? 1 : 0);
    AppendAt(doc.IntegrationValue, m, value);
    AppendAt(doc.IntegrationXFrom, m, xFrom);
    AppendAt(doc.IntegrationXTo, m, xTo);
    AppendAt(doc.IntegrationYFrom, m, yFrom);
    AppendAt(doc.IntegrationYTo, m, yTo);
}

void RemoveIntegrationRow(CVarnexDoc& doc, int row) {
    if (row < 0 || row >= IntegrationRowCount(doc)) return;
    doc.IntegrationSpectrum.erase(doc.IntegrationSpectrum.begin() + row);
    if (row < static_cast<int>(doc.IntegrationBFlag.size()))
        doc.IntegrationBFlag.erase(doc.IntegrationBFlag.begin() + row);
    RemoveAtIfPresent(doc.IntegrationValue, row);
    RemoveAtIfPresent(doc.IntegrationXFrom, row);
    RemoveAtIfPresent(doc.IntegrationXTo, row);
    RemoveAtIfPresent(doc.IntegrationYFrom, row);
    RemoveAtIfPresent(doc.IntegrationYTo, row);
}

bool RemoveIntegrationRowsOf(CVarnexDoc& doc, std::int32_t spectrum) {
    bool removed = false;
    // Runs backwards because a removal moves later rows down: with spectra 4, 4, 7, a forward pass
    // removing 4 would step over the second row.
    for (int row = IntegrationRowCount(doc) - 1; row >= 0; --row) {
        if (doc.IntegrationSpectrum[static_cast<std::size_t>(row)] != spectrum) continue;
        RemoveIntegrationRow(doc, row);
        removed = true;
    }
    return removed;
}

void RemoveAllIntegrationRows(CVarnexDoc& doc) {
    doc.IntegrationSpectrum.clear();
    doc.IntegrationBFlag.clear();
    doc.IntegrationValue.RemoveAll();
    doc.IntegrationXFrom.RemoveAll();
    doc.IntegrationXTo.RemoveAll();
    doc.IntegrationYFrom.RemoveAll();
    doc.IntegrationYTo.RemoveAll();
}

void RenumberIntegrationRowsAfterDelete(CVarnexDoc& doc, std::int32_t deleted) {
    // A row is a stored result: it stays until REMOVE INTEGRATIONDATA, and
    // names no spectrum once its own is gone.
    for (std::int32_t& number : doc.IntegrationSpectrum) {
        // Deleting spectrum 3 turns rows 2, 3, 5 into 2, -1, 4. Rows already at -1 match neither
        // case and stay.
        if (number == deleted)
            number = kNoIntegrationSpectrum;
        else if (number > deleted)
            --number;
    }
}
