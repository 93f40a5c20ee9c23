// The older big-endian document form: what it brings into the document, how
// its conditions are paired up by their places in the file, and how damaged
// or foreign files are refused.
#include "support/ByteBuilder.h"
#include "support/OldDocumentBuilder.h"
#include "support/DocumentFixture.h"
#include "support/FakeApplicationServices.h"
#include "support/FakeFileDialogs.h"
#include "support/FakeMainFrame.h"
#include "support/FakeVarnexView.h"
#include "support/FakeWorkerThreads.h"
#include "support/ScratchFolder.h"

#include "app/document/OldDocumentImport.h"
#include "engine/records/VarnexCursor.h"
#include "app/document/VarnexDoc.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Test fixture that writes an older document, built in memory, into a scratch folder and opens it
// through the normal document open, so the choice of reader by file name is covered too. The
// constructor leaves a new document titled "Untitled" and an empty list of messages, the starting
// state that the refusal checks compare with.
class OldDocumentImportTest : public ::testing::Test, public DocumentFixture {
protected:
    OldDocumentImportTest() : DocumentFixture("varnex-olddoc") {
        doc.OnNewDocument();
        prompter.Clear();
    }
    // The name matters: its .dmp ending is what leads to the older reader. The modified flag is
    // cleared first so that changes from an earlier load play no part in the open.
    bool Open(const OldDocument& old, const std::string& name = "old.dmp") {
        ScratchFolder::WriteBytes(folder.File(name), old.Build());
        doc.SetModifiedFlag(false);
        return doc.OnOpenDocument(folder.File(name));
    }
    // Expects exactly one message, so the prompter must be empty before the open. The document has
    // to be empty as well, even where the file had valid coordinates ahead of the damaged part.
    // The fatal check leaves this helper alone, not the calling test.
    void ExpectRefusedAsDamaged(const std::string& reason) {
        ASSERT_EQ(prompter.Count(), 1u);
        const std::string text = prompter.Texts()[0];
        EXPECT_NE(text.find("is damaged and cannot be read"), std::string::npos) << text;
        EXPECT_NE(text.find(reason), std::string::npos) << text;
        EXPECT_EQ(doc.GetTitle(), "Untitled");
        EXPECT_TRUE(doc.Coordinates.empty());
        EXPECT_TRUE(doc.Conditions.empty());
        EXPECT_TRUE(doc.Spectra.empty());
    }

};

// What counts is the ending of the last path component, in either case of letters. A folder named
// scans.dmp does not make run.qdf an older document, and neither the bare name "dmp" nor a path
// ending in a slash qualifies.
TEST(OldDocumentFileName, ByExtensionOnly) {
    struct Case {
        const char* name;
        bool old;
    };
    for (const Case& c : {Case{"run.dmp", true}, Case{"RUN.DMP", true}, Case{"/data/a.Dmp", true},
                          Case{"/data/scans.dmp/run.qdf", false}, Case{"run.dmp.qdf", false},
                          Case{"run.dmpx", false}, Case{"dmp", false}, Case{"/x.DMP/", false}, Case{"", false}})
        EXPECT_EQ(IsOldDocumentFileName(c.name), c.old) << c.name;
}

TEST_F(OldDocumentImportTest, CoordinatesConditionsParametersAndSpectraComeAcross) {
    OldDocument old;
    old.coordinates = {"x", "y", "abcdefghijklmnop"};  // the last fills its field
    // The second field decides how the next two are read. Zero or more is a coordinate index, and
    // they are the window's bounds; -1, -2, -3 and -4 become and, or, not and xor, and they are
    // operands counted from 0. The last field is the hit count.
    old.conditions = {
        {"wx", 0, 1, 5, 11},   {"wy", 1, -2, 2, 12}, {"both", -1, 0, 1, 13},
        {"any", -2, 0, 1, 14}, {"one", -4, 0, 1, 15}, {"nwx", -3, 0, 99, 16},
    };
    old.parameters = {{0, 1.5}, {7, -3.0}};
    // Range 0 to 9 with ten stored counts, 1 to 10, so channel i must hold i + 1.
    OldSpectrum e = OneDimensional("e", 9, 10);
    e.xCoordinate = 0;
    e.condition = 1;  // counted from 1: "wx"
    e.markers = {{0, 2.0, 0.0}, {1, 3.0, 0.0, 0}, {3, 4.0, 0.0}};
    OldSpectrum xy;
    xy.title = "xy";
    xy.type = 2;
    for (std::int16_t& r : xy.ranges) r = 77;  // not used: the flag takes the doubles
    xy.useDoubles = true;
    // From, to and bin width for x, then for y: (3 - 0) / 1 + 1 = 4 channels and (2 - 0) / 1 + 1 =
    // 3 channels, matching nx and ny.
    const double doubles[6] = {0, 3, 1, 0, 2, 1};
    std::copy(std::begin(doubles), std::end(doubles), xy.doubles);
    xy.nx = 4;
    xy.ny = 3;
    xy.xCoordinate = 0;
    xy.yCoordinate = 1;
    // Stored with x running fastest. The tens show y and the units x, so swapped axes would be
    // noticed: the cell at x 3, y 2 must read 23.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) xy.counts.push_back(x + 10.0 * y);
    xy.markers = {{2, 1.0, 1.5}};
    old.spectra = {e, xy};

    ASSERT_TRUE(Open(old));
    // The streamed text is evaluated only when the expectation fails, and then there is a first
    // message to index.
    EXPECT_TRUE(prompter.Texts().empty()) << prompter.Texts()[0];

    ASSERT_EQ(doc.Coordinates.size(), 3u);
    EXPECT_EQ(doc.Coordinates[1]->Name, "y");
    EXPECT_EQ(doc.Coordinates[2]->Name, "abcdefghijklmnop");
    EXPECT_EQ(doc.Coordinates[2]->Index, 2);

    ASSERT_EQ(doc.Conditions.size(), 6u);
    const auto& c = doc.Conditions;
    EXPECT_EQ(c[0]->Type, CVarnexDocCondition::kWindow);
    EXPECT_EQ(c[0]->Low, 1.0);
    EXPECT_EQ(c[0]->High, 5.0);
    EXPECT_EQ(c[1]->Low, -2.0);
    EXPECT_EQ(c[1]->Coordinate, 1);
    EXPECT_EQ(c[2]->Operator, CVarnexDocCondition::kAnd);
    EXPECT_EQ(c[3]->Operator, CVarnexDocCondition::kOr);
    EXPECT_EQ(c[4]->Operator, CVarnexDocCondition::kXor);
    EXPECT_EQ(c[4]->OperandA, 0);
    EXPECT_EQ(c[4]->OperandB, 1);
    EXPECT_EQ(c[5]->Operator, CVarnexDocCondition::kNot);
    EXPECT_EQ(c[5]->OperandB, 0);  // only operand a is read
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c[i]->Hits, 11u + i);

    // The highest number in the file, 7, sets the size to 8; the numbers in between that the file
    // does not list read as 0.
    ASSERT_EQ(doc.Parameters.Values.GetSize(), 8);
    EXPECT_EQ(doc.Parameters.Values[0], 1.5);
    EXPECT_EQ(doc.Parameters.Values[3], 0.0);
    EXPECT_EQ(doc.Parameters.Values[7], -3.0);

    ASSERT_EQ(doc.Spectra.size(), 2u);
    const CVarnexDocSpectrum& one = *doc.Spectra[0];
    EXPECT_EQ(one.Title, "e");
    // The file's 1 becomes 0 here, as spectrum gates count from 1 while the document's list counts
    // from 0.
    EXPECT_EQ(one.ConditionIndex, 0);
    EXPECT_EQ(one.CoordinateX, 0);
    ASSERT_EQ(one.Counts.GetSize(), 10);
    EXPECT_EQ(one.Counts[0], 1.0);
    EXPECT_EQ(one.Counts[9], 10.0);
    ASSERT_EQ(one.Cursors.size(), 2u);  // a flag other than 1 is no marker
    EXPECT_EQ(one.Cursors[0]->Number, 1);
    // Numbered in the order of the markers kept, not by the file's 0 and 3: the marker at 4.0
    // becomes cursor 2.
    EXPECT_EQ(one.Cursors[1]->Number, 2);
    EXPECT_EQ(one.Cursors[1]->Kind, kCursorKindOrthogonal1D);
    ASSERT_EQ(one.Cursors[1]->Values.GetSize(), 1);
    EXPECT_EQ(one.Cursors[1]->Values[0], 4.0);

    const CVarnexDocSpectrum& two = *doc.Spectra[1];
    EXPECT_EQ(two.Type, SPECTRUM_2D);
    EXPECT_EQ(two.ChannelsX, 4);
    EXPECT_EQ(two.ChannelsY, 3);
    // This spectrum was built without a gate. The value cannot be mistaken for a place in the
    // list, as 0 could, which is the first condition.
    EXPECT_EQ(two.ConditionIndex, 0x7FFFFFFF);
    EXPECT_EQ(two.CoordinateY, 1);
    EXPECT_EQ(two.Counts.GetAtMatrix(3, 2), 23.0);
    EXPECT_EQ(two.Counts.GetAtMatrix(1, 0), 1.0);
    ASSERT_EQ(two.Cursors.size(), 1u);
    EXPECT_EQ(two.Cursors[0]->Kind, kCursorKindOrthogonal2D);
    // A marker on a 2D spectrum keeps both positions, x first; the 1D marker above keeps just one
    // value.
    EXPECT_EQ(two.Cursors[0]->Values[1], 1.5);
}

TEST_F(OldDocumentImportTest, ConditionsArePairedByTheirPlaceInTheFile) {
    // "w" again merges into the first "w"; a logical "n" again is refused.
    // Neither has a place of its own in the document, so file places and
    // document places differ from the second condition on.
    OldDocument old;
    old.coordinates = {"x"};
    // File places 0 to 3 end up at document places 0, 0, 1 and 2, and the fifth entry is refused.
    // Operand 2 of "n" therefore has to become 1, and the gate 3 below, which is file place 2,
    // also becomes 1.
    old.conditions = {
        {"w", 0, 1, 5, 10}, {"w", 0, 2, 6, 20}, {"g", 0, 0, 9, 30}, {"n", -3, 2, 0, 40}, {"n", -1, 0, 2, 50},
    };
    OldSpectrum gated = OneDimensional("gated", 4, 5);
    gated.condition = 3;  // the third condition of the file: "g"
    old.spectra = {gated};

    ASSERT_TRUE(Open(old));
    // Comparing the whole list also shows that merging the second "w" raised no message.
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Redifining condition is not allowed for\nlogical conditions!"});
    ASSERT_EQ(doc.Conditions.size(), 3u);
    const auto& c = doc.Conditions;
    EXPECT_EQ(c[0]->Name, "w");
    // The later window replaces the earlier one, bounds and hits alike: the hits are 20, not the
    // sum 30.
    EXPECT_EQ(c[0]->Low, 2.0);
    EXPECT_EQ(c[0]->High, 6.0);
    EXPECT_EQ(c[0]->Hits, 20u);
    EXPECT_EQ(c[1]->Name, "g");
    EXPECT_EQ(c[1]->Hits, 30u);
    EXPECT_EQ(c[2]->Name, "n");
    EXPECT_EQ(c[2]->OperandB, 1);  // "g", the file's third condition
    EXPECT_EQ(c[2]->Hits, 40u);    // the refused redefinition does not touch it
    ASSERT_EQ(doc.Spectra.size(), 1u);
    EXPECT_EQ(doc.Spectra[0]->ConditionIndex, 1);
}

TEST_F(OldDocumentImportTest, CoordinatesAreTakenByTheirPlaceEvenWhenNamesRepeat) {
    OldDocument old;
    // Repeated coordinates are not merged as repeated windows are; the second "e" keeps place 1
    // and "t" stays at 2.
    old.coordinates = {"e", "e", "t"};
    old.conditions = {{"w0", 0, 1, 5, 0}, {"w1", 1, 1, 5, 0}};
    OldSpectrum first = OneDimensional("first", 4, 5);
    first.xCoordinate = 0;
    OldSpectrum square;
    square.title = "square";
    square.type = 2;
    // From, to and bin width per axis: 0 to 1 in steps of 1 gives the two channels set in nx and
    // ny.
    const std::int16_t ranges[6] = {0, 1, 1, 0, 1, 1};
    std::copy(std::begin(ranges), std::end(ranges), square.ranges);
    square.nx = 2;
    square.ny = 2;
    square.xCoordinate = 2;
    square.yCoordinate = 0;
    square.counts.assign(4, 1.0);
    old.spectra = {first, square};
    ASSERT_TRUE(Open(old));
    ASSERT_EQ(doc.Conditions.size(), 2u);
    EXPECT_EQ(doc.Conditions[0]->Coordinate, 0);
    // A lookup by name would find the first "e" and give 0 here.
    EXPECT_EQ(doc.Conditions[1]->Coordinate, 1);
    ASSERT_EQ(doc.Spectra.size(), 2u);
    EXPECT_EQ(doc.Spectra[0]->CoordinateX, 0);
    EXPECT_EQ(doc.Spectra[1]->CoordinateX, 2);
    EXPECT_EQ(doc.Spectra[1]->CoordinateY, 0);
}

TEST_F(OldDocumentImportTest, AConditionOfAnUnknownKindIsSkippedAndKeepsItsPlace) {
    OldDocument old;
    old.coordinates = {"x"};
    // "odd" has no counterpart in the document but still takes up file place 0. Operand 1 of "n"
    // and the gate 2 below both mean file place 1, which is "w", at document place 0.
    old.conditions = {{"odd", -5, 0, 0, 1}, {"w", 0, 1, 5, 2}, {"n", -3, 1, 0, 3}};
    OldSpectrum gated = OneDimensional("gated", 4, 5);
    gated.condition = 2;  // counted from 1: "w"
    old.spectra = {gated};
    ASSERT_TRUE(Open(old));
    // The skip is silent, unlike the refused redefinition of a logical condition.
    EXPECT_TRUE(prompter.Texts().empty());
    ASSERT_EQ(doc.Conditions.size(), 2u);
    EXPECT_EQ(doc.Conditions[0]->Name, "w");
    EXPECT_EQ(doc.Conditions[0]->Hits, 2u);
    EXPECT_EQ(doc.Conditions[1]->Name, "n");
    EXPECT_EQ(doc.Conditions[1]->OperandB, 0);
    EXPECT_EQ(doc.Conditions[1]->Hits, 3u);
    ASSERT_EQ(doc.Spectra.size(), 1u);
    EXPECT_EQ(doc.Spectra[0]->ConditionIndex, 0);
}

TEST_F(OldDocumentImportTest, CountsBeyondTheChannelsAreDroppedAndMissingOnesStayZero) {
    // Four records go in and three spectra come out. The number of stored counts and the number of
    // channels are independent, so the reader has to step by the former and fill by the latter.
    OldDocument old;
    OldSpectrum more = OneDimensional("more", 4, 7);   // 5 channels, 7 counts stored
    OldSpectrum fewer = OneDimensional("fewer", 9, 3);  // 10 channels, 3 counts stored
    OldSpectrum refused = OneDimensional("refused", 4, 2);
    refused.ranges[2] = 0;  // bin width 0: the define routine refuses it
    OldSpectrum after = OneDimensional("after", 1, 2);
    old.spectra = {more, fewer, refused, after};
    ASSERT_TRUE(Open(old));
    ASSERT_EQ(doc.Spectra.size(), 3u);
    ASSERT_EQ(doc.Spectra[0]->Counts.GetSize(), 5);
    // Of the stored counts 1 to 7 the first five fit; 6 and 7 are read past and dropped.
    EXPECT_EQ(doc.Spectra[0]->Counts[4], 5.0);
    ASSERT_EQ(doc.Spectra[1]->Counts.GetSize(), 10);
    EXPECT_EQ(doc.Spectra[1]->Counts[2], 3.0);
    EXPECT_EQ(doc.Spectra[1]->Counts[3], 0.0);
    // The refused record was passed over whole: the next one is in step.
    EXPECT_EQ(doc.Spectra[2]->Title, "after");
    // Had the two counts of the refused record been left unread, this record would have started
    // inside them.
    EXPECT_EQ(doc.Spectra[2]->Counts[1], 2.0);
}

// A foreign version gets its own message instead of the one about damage, and sets CommandError.
// The upper-case ending in the name shows that the older reader is reached regardless of case.
TEST_F(OldDocumentImportTest, AnotherVersionWordIsAWrongVersion) {
    OldDocument old;
    old.versionWord = 561;
    old.coordinates = {"x"};
    EXPECT_FALSE(Open(old, "other.DMP"));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"This is a wrong document version."});
    EXPECT_TRUE(doc.CommandError);
    EXPECT_EQ(doc.GetTitle(), "Untitled");
    EXPECT_TRUE(doc.Coordinates.empty());
}

// A ".dmp" name is always read as the older form, so nothing may be written
// under such a name: the imported document asks for a name of its own form.
TEST_F(OldDocumentImportTest, AnImportedDocumentIsNeverWrittenBackUnderAnOlderName) {
    namespace fs = std::filesystem;
    OldDocument old;
    old.coordinates = {"x"};
    const Bytes original = old.Build();
    ScratchFolder::WriteBytes(folder.File("old.dmp"), original);
    // The commands below are given bare file names, which are looked up in this folder.
    app.DocumentPath = folder.Path().string() + "/";

    const std::string open[] = {"open", "old.dmp"};
    // The last argument counts the words after the command itself, here 1; the SAVE calls further
    // down pass the token count less one for the same reason.
    ASSERT_EQ(OpenCommand(&doc, open, 1), 1);
    EXPECT_EQ(doc.GetTitle(), "old.dmp");
    // The title shows the older file's name but the path stays empty. With no path to write to,
    // File Save has to ask for one.
    EXPECT_EQ(doc.GetPathName(), "");
    ASSERT_EQ(doc.Coordinates.size(), 1u);

    // File Save asks for a name instead of writing into the older file.
    dialogs.PlanCancel();
    doc.OnFileSave();
    // Exactly one request proves that the dialog came up; it is cancelled, so the older file must
    // be unchanged byte for byte.
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(ScratchFolder::ReadBytes(folder.File("old.dmp")), original);

    // An older name given or chosen is refused with a message.
    struct Case {
        const char* what;
        std::vector<std::string> tokens;
        const char* choice;
    };
    const Case cases[] = {
        {"SAVE with the older file's name", {"save", "old.dmp"}, nullptr},
        {"SAVE with another older name", {"save", "NEW.DMP"}, nullptr},
        {"the save dialog", {"save"}, "chosen.Dmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Planned just for the case without a name, the one that opens the dialog. The ending is
        // in mixed case to show that the refusal ignores case, as reading does.
        if (c.choice) dialogs.PlanChoice(folder.File(c.choice));
        prompter.Clear();
        EXPECT_EQ(SaveCommand(&doc, c.tokens.data(), static_cast<int>(c.tokens.size()) - 1), 0);
        ASSERT_EQ(prompter.Count(), 1u);
        EXPECT_NE(prompter.Texts()[0].find("Names ending in .dmp are read as the older document form."),
                  std::string::npos);
    }
    EXPECT_EQ(ScratchFolder::ReadBytes(folder.File("old.dmp")), original);
    EXPECT_FALSE(fs::exists(folder.File("NEW.DMP")));
    EXPECT_FALSE(fs::exists(folder.File("chosen.Dmp")));
    EXPECT_EQ(doc.GetTitle(), "old.dmp");

    // The save-modified question saves under a name it asks for.
    doc.SetModifiedFlag(true);
    prompter.Clear();
    // Answers the question whether to save; the dialog planned next then supplies the name, since
    // the document has no path yet.
    prompter.PlanAnswer(IDYES);
    dialogs.PlanChoice(folder.File("converted.qdf"));
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(fs::exists(folder.File("converted.qdf")));
    // With an ending of the current form the document takes the chosen path, which it lacked since
    // the import.
    EXPECT_EQ(doc.GetPathName(), folder.File("converted.qdf"));
    EXPECT_EQ(ScratchFolder::ReadBytes(folder.File("old.dmp")), original);

    // The framework's open (recent list, command line) treats it the same.
    doc.SetModifiedFlag(false);
    ASSERT_TRUE(doc.OpenDocumentFile(folder.File("old.dmp")));
    EXPECT_EQ(doc.GetTitle(), "old.dmp");
    // The path was converted.qdf until this open. It must be emptied, or File Save would write the
    // newly imported contents into that other file.
    EXPECT_EQ(doc.GetPathName(), "");
}

TEST_F(OldDocumentImportTest, DamagedFilesAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        void (*make)(OldDocument&);
        const char* reason;
    };
    // The reasons are matched by their numbers. An operand is reported counted from 1, so index 5
    // reads as condition 6 of 2, while a coordinate is reported as stored, 3 of 1.
    const Case cases[] = {
        {"a window on a coordinate the file lacks",
         [](OldDocument& d) { d.conditions = {{"w", 3, 0, 1, 0}}; }, "names coordinate 3 of 1"},
        {"an operand the file lacks",
         [](OldDocument& d) { d.conditions = {{"w", 0, 0, 1, 0}, {"l", -1, 0, 5, 0}}; }, "names condition 6 of 2"},
        {"a spectrum gate the file lacks",
         [](OldDocument& d) {
             d.spectra = {OneDimensional("s", 4, 5)};
             // Gates count from 1, so 0 names no condition; it is refused and not taken as "no
             // gate".
             d.spectra[0].condition = 0;
         },
         "names condition 0 of 0"},
        {"a spectrum of an unknown type",
         [](OldDocument& d) {
             d.spectra = {OneDimensional("s", 4, 5)};
             d.spectra[0].type = 3;
         },
         "unknown type 3"},
        {"a spectrum without channels",
         [](OldDocument& d) {
             d.spectra = {OneDimensional("s", 4, 0)};
             // The channel count is read with its sign, so -4 appears in the message as it stands
             // and does not turn into a huge size.
             d.spectra[0].nx = -4;
         },
         "-4 x 0 channels"},
        {"a spectrum count past the end",
         [](OldDocument& d) { d.spectra = {OneDimensional("s", 4, 5)}, d.spectra[0].counts.resize(2); },
         "ends inside its spectrum counts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case with the one coordinate "x". The document is shared, but a
        // refusal leaves it empty and untitled, which is where the next case starts.
        OldDocument old;
        old.coordinates = {"x"};
        c.make(old);
        prompter.Clear();
        EXPECT_FALSE(Open(old));
        ExpectRefusedAsDamaged(c.reason);
    }
}

TEST_F(OldDocumentImportTest, ATruncatedFileIsRefusedAtEveryLength) {
    OldDocument old;
    old.coordinates = {"x", "y"};
    old.conditions = {{"w", 0, 1, 5, 10}};
    old.spectra = {OneDimensional("s", 4, 5)};
    const Bytes whole = old.Build();
    // Tries each cut below 1300 bytes, from the empty file on, and then every seventh. The odd
    // step lets the later cuts fall at changing offsets within fields of 2, 4 or 8 bytes. The full
    // length is not among them, as that file is valid.
    for (std::size_t length = 0; length < whole.size(); length += (length < 1300 ? 1 : 7)) {
        CMemoryStream stream(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
        // No file is written here; the name given to the archive carries the .dmp ending that
        // selects the older form.
        CArchive ar(stream, CArchive::load, "cut.dmp");
        doc.DeleteContents();
        prompter.Clear();
        // Called directly, without the open around it, so the failure is read from LoadError and
        // not from a return value.
        doc.Serialize(ar);
        ASSERT_TRUE(doc.LoadError) << "cut at " << length;
        // At least one message, with the damage message last; this check also makes back() valid.
        ASSERT_GE(prompter.Count(), 1u) << "cut at " << length;
        EXPECT_NE(prompter.Texts().back().find("is damaged and cannot be read"), std::string::npos)
            << "cut at " << length;
    }
}

}  // namespace
