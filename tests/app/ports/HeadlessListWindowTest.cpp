// Without a display SHOW writes its list to standard output: the caption,
// the column headers and one tab-separated line per item in the document's
// order, then an empty line; a list without items still names its columns.
#include "app/lists/ListKinds.h"
#include "app/lists/ListRows.h"
#include "app/ports/HeadlessListWindow.h"

#include "support/DocumentFixture.h"
#include "support/ListDocument.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// getline drops the newline and yields nothing after a final one, so "a\n\n" becomes {"a", ""}.
// The empty line that closes a list therefore counts as exactly one entry.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Keeps empty fields, so a line with n tabs gives n + 1 fields: "a\t\tb" becomes {"a", "", "b"},
// and an empty line gives one empty field.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        // After a tab at the very end, start equals the line's length; find then fails and substr
        // returns "", so an empty last cell is kept.
        start = tab + 1;
    }
}

TEST(HeadlessListWindow, EveryListGoesOutWithItsCaptionColumnsAndRows) {
    DocumentFixture fx("varnex-headless-list");
    listdoc::Fill(fx.doc);
    for (const int kind : {LIST_SPECTRA, LIST_CONDITIONS, LIST_COORDINATES, LIST_PARAMETERS, LIST_WEIGHPARAMETERS,
                           LIST_INTEGRATIONDATA, LIST_LMFHISTORY, LIST_OVERLAYS, LIST_MARKERS}) {
        SCOPED_TRACE(kind);
        std::ostringstream out;
        CHeadlessListWindow window(out);
        window.ShowList(fx.doc, kind, "The Caption", "name");
        // The expected table comes from the same document, so this test checks how a table is
        // written out, not what BuildListTable puts in it.
        const ListTable table = BuildListTable(fx.doc, kind);
        const std::vector<std::string> lines = Lines(out.str());
        // The three extra lines are the caption, the headers and the closing empty line. With two
        // rows there are five lines, and the last row sits at index 3, which is size - 2. It is an
        // assertion because the indexing below relies on it.
        ASSERT_EQ(lines.size(), table.Rows.size() + 3);
        EXPECT_EQ(lines.front(), "The Caption");
        EXPECT_EQ(lines.back(), "");
        ASSERT_FALSE(table.Columns.empty());
        const std::vector<std::string> headers = Fields(lines[1]);
        ASSERT_EQ(headers.size(), table.Columns.size());
        EXPECT_EQ(headers.front(), table.Columns.front().Header);
        // Without rows, lines[2] would be the closing empty line and front() would be undefined.
        ASSERT_FALSE(table.Rows.empty());
        EXPECT_EQ(Fields(lines[2]), table.Rows.front().Cells);
        EXPECT_EQ(Fields(lines[lines.size() - 2]), table.Rows.back().Cells);
    }
}

TEST(HeadlessListWindow, AnEmptyListStillNamesItsColumns) {
    DocumentFixture fx("varnex-headless-list");
    std::ostringstream out;
    CHeadlessListWindow window(out);
    // The document was never filled, so caption, headers and closing line are all that is
    // expected.
    window.ShowList(fx.doc, LIST_SPECTRA, "Spectra List", "Spectra List");
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Spectra List");
    EXPECT_EQ(Fields(lines[1]).size(), BuildListTable(fx.doc, LIST_SPECTRA).Columns.size());
    EXPECT_EQ(lines[2], "");
}

}  // namespace
