// The command history around a store: a list of one line gets the
// placeholder after it, exactly as a load of the same record gives it, and a
// list that holds only the placeholder keeps a single one.
#include "support/DocumentFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(CommandHistoryRecordTest, StoringAndLoadingAShortHistoryLeaveTheSameList) {
    struct Case {
        Lines before;
        Lines afterStore;
    };
    for (const Case& c : {Case{{"define x"}, {"define x", "*** empty list ***"}},
                          Case{{"*** empty list ***"}, {"*** empty list ***"}},
                          Case{{}, {"*** empty list ***"}},
                          Case{{"b", "a"}, {"b", "a"}}}) {
        DocumentFixture f("varnex-history-record");
        f.doc.OnNewDocument();
        f.frame.history.lines = c.before;
        ASSERT_TRUE(f.doc.OnSaveDocument(f.folder.File("h.qdf")));
        EXPECT_EQ(f.frame.history.lines, c.afterStore);
        f.frame.history.lines = {"something else"};
        ASSERT_TRUE(f.doc.OnOpenDocument(f.folder.File("h.qdf")));
        EXPECT_EQ(f.frame.history.lines, c.afterStore);
    }
}

}  // namespace
