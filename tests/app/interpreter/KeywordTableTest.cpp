// The keyword table: its exact order, abbreviation by prefix, and the entries
// whose result the dispatcher treats specially.
#include "app/interpreter/VarnexCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The command language's keywords in dispatch order, written out on their own
// so that a change of the table shows here.
const std::vector<std::string> kOrder = {
    "ADDCONSTANT", "ADDSPECTRUM", "BINOMIALSMOOTH", "CALIBRATESPECTRUM", "CALLMYFUNCTION", "CLEARSPECTRUM",
    "CONDITION", "CONTOURSMOOTH", "COORDINATE", "COORDINATESET", "COPYGRAPHICSPRINT", "COPYGRAPHICSSCREEN",
    "COPYASCII", "COPYINTEGRATIONDATA", "COPYSPECTRUM", "CURSOR", "CUTOFFNEGATIVEVALUES",
    "DEFINE1DIMENSIONALSPECTRUM", "DEFINE2DIMENSIONALSPECTRUM", "DEFINEMULTIVIEWSPECTRUM", "DEFINEEXPERIMENT",
    "DELETE", "DIFFERENTIATESPECTRUM", "DISTORTIONFLAG", "DIVIDECONSTANT", "DIVIDEFUNCTIONQ", "DIVIDESPECTRUM",
    "ENDBATCH", "EXECUTECOMMANDFILE", "EXIT", "EXPANDSPECTRUM", "EXPORTASCII", "EXPORTCOMMANDHISTORY",
    "FITSPECTRUM", "FORCELMFFLUSHAFTEREVENT", "GAUSSSMOOTH", "GETDAQPARAMETERS", "GP1CORRECT", "GRID", "HELP",
    "IMPORTASCII", "INTEGRATESPECTRUM", "LOADDAQMODULE", "LOADDANMODULE", "MARKER", "MEANSMOOTH", "MODE",
    "MODE2D", "MULTIPLYCONSTANT", "MULTIPLYFUNCTIONQ", "MULTIPLYSPECTRUM", "NEWACQUISITION", "NEXTSPECTRUM",
    "NODISPLAY", "OPEN", "OVERLAYSPECTRUM", "PAUSEACQUISITION", "PARAMETER", "PARSEMATHCOMMAND", "PASTEASCII",
    "PREVIOUSSPECTRUM", "PRINT", "PROJECTSPECTRUM", "REMOVE", "RESTART", "REWINDLISTMODEFILE", "ROTATESPECTRUM",
    "SAVE", "SETSPECTRUMTITLE", "SETAXISTEXT", "SETCHANNELTOVALUE", "SETPATH", "SHELLCOMMAND", "SHIFTSPECTRUM",
    "SHOW", "SLEEP", "STARTACQUISITION", "STOPACQUISITION", "SUBTRACTCONSTANT", "SUBTRACTFIT", "SUBTRACTSPECTRUM",
    "SUMMATESPECTRUM", "UPDATESPECTRUM", "VIEWSPECTRUM", "WAIT", "WEIGHPARAMETER", "WEIGHPARAMETERSET", "XMAX",
    "XMIN", "YMAX", "YMIN", "ZEROSPECTRUM", "ZMAX", "ZMIN"};

// Gives the position of the keyword in kOrder, or -1 when it is not there. The comparison is
// exact, so a prefix or an alias such as "_NEW" also gives -1.
int IndexOf(const std::string& keyword) {
    for (std::size_t i = 0; i < kOrder.size(); ++i)
        if (kOrder[i] == keyword) return static_cast<int>(i);
    return -1;
}

// Walks the table and kOrder side by side, so an inserted, dropped or moved keyword fails at its
// index. A deliberate change of the table needs the same change in kOrder.
TEST(KeywordTable, HoldsTheKeywordsInDispatchOrder) {
    const auto& table = CVarnexCommand::KeywordTable();
    // Has to stop the test on a mismatch, because the loop below uses the table's index on kOrder.
    ASSERT_EQ(table.size(), kOrder.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].Keyword, kOrder[i]) << "at " << i;
        EXPECT_NE(table[i].Handler, nullptr) << kOrder[i];
        // Only this entry carries a second name. Its text is compared, while every other entry
        // must hold a null pointer rather than an empty string.
        if (kOrder[i] == "NEWACQUISITION")
            EXPECT_STREQ(table[i].Alias, "_NEW");
        else
            EXPECT_EQ(table[i].Alias, nullptr) << kOrder[i];
    }
}

// The shortest prefix of the keyword at index i that no keyword before it
// begins with: the abbreviation that reaches it.
std::string ShortestDistinguishingPrefix(std::size_t i) {
    const std::string& k = kOrder[i];
    for (std::size_t n = 1; n <= k.size(); ++n) {
        const std::string p = k.substr(0, n);
        bool taken = false;
        // rfind with position 0 can match only at the start, so this asks whether the earlier
        // keyword begins with p. For EXIT, "E" is taken by ENDBATCH and "EX" by
        // EXECUTECOMMANDFILE, which leaves "EXI".
        for (std::size_t j = 0; j < i && !taken; ++j) taken = kOrder[j].rfind(p, 0) == 0;
        if (!taken) return p;
    }
    // Reached when an earlier keyword begins with the whole of this one, as would happen to MODE
    // if MODE2D stood before it.
    return {};
}

// Derives the expected abbreviations from kOrder alone and then asks FindKeyword for them, so the
// lookup is checked against an independent calculation.
TEST(KeywordTable, EveryKeywordIsReachedByItsShortestDistinguishingPrefix) {
    for (std::size_t i = 0; i < kOrder.size(); ++i) {
        const std::string p = ShortestDistinguishingPrefix(i);
        ASSERT_FALSE(p.empty()) << kOrder[i] << " is shadowed by an earlier keyword";
        EXPECT_EQ(CVarnexCommand::FindKeyword(p), static_cast<int>(i)) << p;
        // One letter less reaches an earlier keyword (the order decides).
        if (p.size() > 1) {
            const int earlier = CVarnexCommand::FindKeyword(p.substr(0, p.size() - 1));
            // Needed beside the upper bound, since -1 for no match would also be less than i.
            EXPECT_GE(earlier, 0) << p;
            EXPECT_LT(earlier, static_cast<int>(i)) << p;
        }
        // The full name must find its own entry even when a later keyword extends it, as
        // COORDINATESET does COORDINATE.
        EXPECT_EQ(CVarnexCommand::FindKeyword(kOrder[i]), static_cast<int>(i)) << kOrder[i];
    }
}

// One typed text and the keyword it must find. A name in reaches has to be spelled as in kOrder,
// because IndexOf turns an unknown one into -1, the same value that stands for no match.
struct Abbreviation {
    const char* typed;
    const char* reaches;  // nullptr: no keyword
};

class AbbreviationTable : public ::testing::TestWithParam<Abbreviation> {};

TEST_P(AbbreviationTable, OrderDecidesAmbiguousPrefixes) {
    const Abbreviation& a = GetParam();
    const int found = CVarnexCommand::FindKeyword(a.typed);
    if (!a.reaches) {
        EXPECT_EQ(found, -1) << a.typed;
    } else {
        EXPECT_EQ(found, IndexOf(a.reaches)) << a.typed;
    }
}

// Where several keywords share a prefix, the first in the table wins: "DEFINE" stops at
// DEFINE1DIMENSIONALSPECTRUM, and one more letter turns "PA" into "PAR" for PARAMETER. The alias
// can be shortened too, as "_N" shows. The null cases mark the limits: text longer than the
// keyword or alias, lower case, and a letter that begins no keyword.
INSTANTIATE_TEST_SUITE_P(
    ShortForms, AbbreviationTable,
    ::testing::Values(Abbreviation{"EX", "EXECUTECOMMANDFILE"}, Abbreviation{"EXI", "EXIT"},
                      Abbreviation{"PA", "PAUSEACQUISITION"}, Abbreviation{"PAR", "PARAMETER"},
                      Abbreviation{"PR", "PREVIOUSSPECTRUM"}, Abbreviation{"PRI", "PRINT"},
                      Abbreviation{"SET", "SETSPECTRUMTITLE"}, Abbreviation{"S", "SAVE"},
                      Abbreviation{"D", "DEFINE1DIMENSIONALSPECTRUM"},
                      Abbreviation{"DEFINE", "DEFINE1DIMENSIONALSPECTRUM"}, Abbreviation{"C", "CALIBRATESPECTRUM"},
                      Abbreviation{"CO", "CONDITION"}, Abbreviation{"R", "REMOVE"}, Abbreviation{"RE", "REMOVE"},
                      Abbreviation{"N", "NEWACQUISITION"}, Abbreviation{"_N", "NEWACQUISITION"},
                      Abbreviation{"_NEW", "NEWACQUISITION"}, Abbreviation{"M", "MARKER"},
                      Abbreviation{"MO", "MODE"}, Abbreviation{"MODE2", "MODE2D"}, Abbreviation{"Z", "ZEROSPECTRUM"},
                      Abbreviation{"X", "XMAX"}, Abbreviation{"ADD", "ADDCONSTANT"},
                      Abbreviation{"COPYA", "COPYASCII"}, Abbreviation{"COPYG", "COPYGRAPHICSPRINT"},
                      Abbreviation{"COORDINATE", "COORDINATE"}, Abbreviation{"COORDINATES", "COORDINATESET"},
                      Abbreviation{"WEIGHPARAMETERS", "WEIGHPARAMETERSET"},
                      Abbreviation{"ADDCONSTANTS", nullptr}, Abbreviation{"_NEWX", nullptr},
                      Abbreviation{"add", nullptr}, Abbreviation{"Q", nullptr}));

TEST(KeywordTable, EntriesWithTheirOwnResults) {
    const auto& table = CVarnexCommand::KeywordTable();
    // Takes only names held in kOrder, since the -1 for others would become a huge unsigned index.
    // It also relies on the table having the same order as kOrder.
    auto kindOf = [&](const std::string& k) { return table[static_cast<std::size_t>(IndexOf(k))].Kind; };
    EXPECT_EQ(kindOf("CALLMYFUNCTION"), DispatchKind::UserFunction);
    EXPECT_EQ(kindOf("NEXTSPECTRUM"), DispatchKind::ViewSwitch);
    EXPECT_EQ(kindOf("PREVIOUSSPECTRUM"), DispatchKind::ViewSwitch);
    EXPECT_EQ(kindOf("SHOW"), DispatchKind::OwnResult);
    EXPECT_EQ(kindOf("NEWACQUISITION"), DispatchKind::NewRun);
    EXPECT_EQ(kindOf("ENDBATCH"), DispatchKind::Passed);
    EXPECT_EQ(kindOf("EXECUTECOMMANDFILE"), DispatchKind::Passed);
    EXPECT_EQ(kindOf("EXIT"), DispatchKind::Passed);
    EXPECT_EQ(kindOf("WAIT"), DispatchKind::Wait);
    int tails = 0;
    for (const auto& e : table) tails += e.Kind == DispatchKind::CommonTail;
    // The nine are the entries checked by name above. If another entry gets a kind of its own, the
    // count falls short and the test fails, although that entry is not named here.
    EXPECT_EQ(tails, static_cast<int>(table.size()) - 9);
}

}  // namespace
