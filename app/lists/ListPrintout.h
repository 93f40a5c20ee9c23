// The printed form of a list: for each list kind, the lines of fixed-width
// text that the printout takes from the document (its own order, whatever
// the window shows and however it is sorted), the title line with its page
// number and the column headings; and the page engine that cuts those lines
// into printer pages. Both work in device units without a printer, so that
// the printout is laid out and tested without one; ui/lists draws the pages.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CVarnexDoc;

struct PrintedListItem {
    std::vector<std::string> Lines;
    // The leading lines that stay on one page; the lines after them (the
    // further comment lines of a list-mode history record) may go on to the
    // next page one by one.
    int KeptLines = 0;
};

struct PrintedList {
    int Kind = 0;
    std::vector<std::string> Headings;  // 1, 2 or 3 lines
    std::vector<PrintedListItem> Items;
    // "Page %-32d ..." of the kind with its title text.
    std::string TitleFormat;
    std::string TitleText;
    bool TitleCarriesNumber = false;  // the marker list: the spectrum number after the text
    int TitleNumber = 0;

    std::string TitleLine(int page) const;
    int HeadingCount() const { return static_cast<int>(Headings.size()); }
};

// The printout of a kind, read under the document lock. A kind outside 1-9
// gives no items and one empty heading line.
PrintedList BuildPrintedList(CVarnexDoc& doc, int kind);
// The same over a document the caller holds locked.
PrintedList BuildPrintedListLocked(const CVarnexDoc& doc, int kind);

// ---- pages -------------------------------------------------------------------

// The printer's metrics in device units: the default font's line height and
// average character width, the printable area's width and height.
struct ListPageMetrics {
    int LineHeight = 0;
    int CharWidth = 0;
    int PageWidth = 0;
    int PageHeight = 0;
};

struct ListPageLine {
    int X = 0;
    int Y = 0;  // the top of the line
    std::string Text;
};

struct ListPage {
    std::vector<ListPageLine> Lines;
    // The rule under the headings, from (RuleLeft, RuleY) to (RuleRight,
    // RuleY); drawn on every page, also on one that begins inside an item.
    int RuleLeft = 0;
    int RuleRight = 0;
    int RuleY = 0;
};

// The pages of a printout. Each page that begins at an item starts with the
// title line at the top and the headings after one empty line; an item that
// would run below the page begins the next page (its kept lines), and a
// history comment goes on at the top of the next page, without title and
// headings, when its next line would not fit. No empty page ends the
// printout; an empty list gives one page with the rule alone.
std::vector<ListPage> LayOutListPages(const PrintedList& list, const ListPageMetrics& metrics);

// The list-mode file name shortened for its field of 47 characters: the
// whole path when it fits; else the volume part (the drive or the server and
// share, or the root, with the first folder), "...", and as much of the tail
// as fits; the file name alone when not even that fits. At most 48
// characters.
std::string ShortenListFileName(const std::string& path, std::size_t width = 47);
