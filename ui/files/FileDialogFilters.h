// Filter texts of the program's file dialogs in the bar form
// ("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||") and their Qt form.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

// A display name and its patterns (separated by ';').
using FilterEntry = std::pair<std::string, std::string>;

// Cuts the text at every '|'; empty parts are skipped, an odd last part is
// dropped, and the parts pair up in order. Display names keep their blanks.
std::vector<FilterEntry> SplitFilterText(const std::string& text);

// The Qt name filter of an entry: the display name when it already ends in
// its patterns in parentheses, else the name with the patterns appended, so
// that the dialog filters by the entry's own patterns.
QString QtNameFilter(const FilterEntry& entry);
QStringList QtNameFilters(const std::vector<FilterEntry>& entries);
