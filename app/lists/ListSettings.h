// What each list kind remembers across openings and program runs, in its
// own section of the XML profile ("Settings\WindowPosition\Show\" and the
// list's name): the window's placement, the column widths and the sort.
// Nothing is written while the profile is read-only or missing.
#pragma once

#include "utilities/WindowPlacement.h"

#include <string>
#include <vector>

std::string ListSettingsSection(const std::string& listName);

struct StoredListSort {
    int SortColumn = -1;    // -1: none stored
    int SortAscending = 1;  // as stored; the window takes any non-zero as ascending
};

// The stored sort. A column outside 0 .. columnCount - 1 counts as no sort
// stored (column -1, ascending): the marker list keeps one section for its 3- and 8-column forms,
// and a hand-edited or damaged profile may hold anything.
StoredListSort ReadListSortSettings(const std::string& listName, int columnCount);
void WriteListSortSettings(const std::string& listName, int sortColumn, int sortAscending);

// The stored widths in pixels ("Column Count" entries "Column %2d width");
// empty when none are stored.
std::vector<int> ReadListColumnWidths(const std::string& listName);
void WriteListColumnWidths(const std::string& listName, const std::vector<int>& widths);

// The entry name of column i's width: the index right-aligned in two
// characters.
std::string ListColumnWidthEntry(int column);

// The stored placement (false: none stored, placement all zero) and its
// writer.
bool ReadListPlacement(const std::string& listName, WINDOWPLACEMENT& placement);
void WriteListPlacement(const std::string& listName, CPlacedWindow& window);
