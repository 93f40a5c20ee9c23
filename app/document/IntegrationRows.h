// The document's integration rows: seven parallel lists, row i being element
// i of each (IntegrationSpectrum, IntegrationBFlag, IntegrationValue and the
// four bounds). These operations keep every list in step, IntegrationBFlag
// included: a removed row takes its BFlag element with it, so that the BFlag
// of every later row stays with its row. Callers that share the document with
// a run hold the document lock.
#pragma once

#include <cstdint>

class CVarnexDoc;

// The number of rows: the elements of IntegrationSpectrum.
int IntegrationRowCount(const CVarnexDoc& doc);

// Appends a row. A BFlag list that is longer than the rows (older documents
// kept elements of removed rows) is cut to them first; one that is shorter
// is filled with 1, the flag that rows without a stored flag have always had.
void AppendIntegrationRow(CVarnexDoc& doc, std::int32_t spectrum, bool inclusive, double value, double xFrom,
                          double xTo, double yFrom, double yTo);

// Removes row i from every list (nothing outside the rows).
void RemoveIntegrationRow(CVarnexDoc& doc, int row);

// Removes the rows of one spectrum number, from the last to the first; true
// when there was one.
bool RemoveIntegrationRowsOf(CVarnexDoc& doc, std::int32_t spectrum);

// Empties all seven lists.
void RemoveAllIntegrationRows(CVarnexDoc& doc);

// The spectrum number of a row whose spectrum was deleted.
inline constexpr std::int32_t kNoIntegrationSpectrum = -1;

// After spectrum deleted left the list: its rows stay with the spectrum
// number kNoIntegrationSpectrum, and the rows of the spectra after it follow
// their new numbers.
void RenumberIntegrationRowsAfterDelete(CVarnexDoc& doc, std::int32_t deleted);
