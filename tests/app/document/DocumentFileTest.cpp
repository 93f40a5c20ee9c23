// The document file: every object stored and read back, the exact bytes of a
// small document, every older form by its version gates, and files that
// are damaged or carry records of a newer program.
#include "support/ByteBuilder.h"
#include "support/DocumentFixture.h"
#include "support/FakeApplicationServices.h"
#include "support/FakeFileDialogs.h"
#include "support/FakeListModeModules.h"
#include "support/FakeMainFrame.h"
#include "support/FakeVarnexView.h"
#include "support/FakeWorkerThreads.h"
#include "support/ScratchFolder.h"

#include "app/commands/ConditionCommand.h"
#include "app/document/DocumentSpectrumHost.h"
#include "engine/records/LMFHistory.h"
#include "engine/records/VarnexCursor.h"
#include "app/document/VarnexDoc.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/records/VarnexDocCoordinateSet.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "engine/records/WeighParameterSet.h"

#include "platform/Archive.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Shown by the document and its records for a version they do not know; value lists have a message
// of their own.
constexpr const char* kWrongVersion = "This is a wrong document version.";

// Puts the command word in front as the interpreter would. The count passed on is that of the
// parameters alone, without the word.
void Condition(CVarnexDoc& doc, std::vector<std::string> tokens) {
    tokens.insert(tokens.begin(), "CONDITION");
    ConditionCommand(tokens.data(), static_cast<int>(tokens.size()) - 1, &doc);
}

// Position of pattern in bytes at or after from; npos when absent.
std::size_t Find(const Bytes& bytes, const Bytes& pattern, std::size_t from = 0) {
    // An empty pattern would match anywhere, so it counts as absent; a pattern longer than the
    // data ends here as well.
    if (pattern.empty() || bytes.size() < pattern.size()) return std::string::npos;
    for (std::size_t i = from; i + pattern.size() <= bytes.size(); ++i)
        if (std::equal(pattern.begin(), pattern.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i))) return i;
    return std::string::npos;
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Word(std::uint32_t v) { return ByteBuilder().U32(v).bytes; }
// Overwrites four bytes, the lowest first, which is the order of the file. The length stays the
// same, so positions found earlier remain valid. The caller makes sure that the four bytes exist.
void Put32(Bytes& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(Bytes& bytes, std::size_t at, std::uint16_t v) {
    bytes[at] = static_cast<std::uint8_t>(v);
    bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Each test starts from a new document, with the folder of the test as the document path, and
// without the texts, zooms and scroll positions that making the document has recorded.
class DocumentFileTest : public ::testing::Test, public DocumentFixture {
protected:
    DocumentFileTest() : DocumentFixture("varnex-docfile") {
        doc.OnNewDocument();
        app.DocumentPath = folder.Path().string() + "/";
        prompter.Clear();
        view.zoomChoices.clear();
        view.scrollPositions.clear();
    }

    // Saves through the document's own save; false on failure.
    bool Save(const std::string& name) { return doc.OnSaveDocument(folder.File(name)); }
    bool Open(const std::string& name) {
        // Changes made by the test are given up first, so the opening starts from an unmodified
        // document.
        doc.SetModifiedFlag(false);
        return doc.OnOpenDocument(folder.File(name));
    }
    // A refused file must leave exactly what a new document has, including the default page width
    // and the single placeholder line in the history, and nothing of the document that was open
    // before.
    void ExpectNewEmptyDocument() {
        EXPECT_EQ(doc.GetTitle(), "Untitled");
        EXPECT_TRUE(doc.Coordinates.empty());
        EXPECT_TRUE(doc.CoordinateSets.empty());
        EXPECT_TRUE(doc.Conditions.empty());
        EXPECT_TRUE(doc.Spectra.empty());
        EXPECT_TRUE(doc.LMFHistoryList.empty());
        EXPECT_EQ(doc.Parameters.Values.GetSize(), 0);
        EXPECT_EQ(doc.CurrentSpectrum, nullptr);
        EXPECT_EQ(doc.PageWidth, 2970);
        EXPECT_EQ(frame.history.lines, std::vector<std::string>{"*** empty list ***"});
    }

};

// ---- a document with every kind of object --------------------------------------

void FillEveryKind(CVarnexDoc& doc, FakeMainFrame& frame) {
    // Larger than 32 bits can hold, so a count stored or read in the short form would not come
    // back.
    doc.SpectrumEventCount = 1234567890123LL;
    doc.DistortionDivisor = 9;
    // Half of the divisor in whole numbers, 9 / 2 = 4. The file holds only the divisor, and
    // loading works the half out again.
    doc.DistortionHalf = 4;
    doc.ExperimentTitle = "Beam test";
    doc.ExperimentCaption = std::string(300, 'c');  // past the one-byte length form

    for (const char* name : {"x", "y"}) {
        CVarnexDocCoordinate* c = doc.CreateCoordinate();
        c->Name = name;
        c->Comment = std::string("axis ") + name;
        // The new coordinate is already in the list, so its own index is the size less one.
        c->Index = static_cast<std::int32_t>(doc.Coordinates.size()) - 1;
    }
    doc.GrowEventData(2);
    CVarnexDocCoordinateSet* set = doc.CreateCoordinateSet();
    set->Name = "xy";
    set->Members = {0, 1, 0x7FFFFFFF};

    doc.Parameters.SetParameter(0, 1.5, "gain");
    // Setting number 3 after number 0 fills the gap: there are four values and four texts. The
    // value added next makes five values against four texts, and both lengths must survive.
    doc.Parameters.SetParameter(3, -2.25, "");
    doc.Parameters.Values.Add(8.0);  // a module may fill values past the texts

    // The order fixes the indices used later: wx is 0, wy 1, both 2 and nwx 3. The logical
    // condition refers to its operands by these numbers.
    Condition(doc, {"x", "1", "5", "wx"});
    Condition(doc, {"y", "-2", "2", "wy"});
    Condition(doc, {"wx", "and", "wy", "both"});
    Condition(doc, {"not", "wx", "nwx"});
    doc.Conditions[2]->Hits = 77;

    CVarnexDocSpectrum* one = doc.CreateSpectrum();
    // From 0 to 9 in steps of 1 gives ten channels, with the condition wx. An ASSERT in this
    // helper only leaves the helper, so callers check HasFailure afterwards.
    ASSERT_TRUE(DefineSpectrum1D(doc, one, 0, 0, 9, 1, "x", "wx", "one", false, true, "energy", "none"));
    // Multiples of 1.25 are exact in binary, so the counts can be compared with equality after
    // loading.
    for (int i = 0; i < 10; ++i) one->Counts.SetAt(i, i * 1.25);
    auto* marker = new CVarnexCursor;
    marker->Number = 1;
    marker->Kind = kCursorKindOrthogonal1D;
    marker->Values.Add(3.5);
    one->Cursors.push_back(marker);
    CVarnexDocSpectrum* two = doc.CreateSpectrum();
    ASSERT_TRUE(DefineSpectrum2D(doc, two, 1, 0, 3, 1, 0, 2, 1, "x", "y", "ALWAYS", "two", "", false, "", "", "none"));
    // The spectrum has 4 by 3 channels and this is the last one in both directions, so swapped
    // axes would not find it again.
    two->Counts.SetAtMatrix(3, 2, 42.0);
    auto* box = new CVarnexCursor;
    box->Number = 1;
    box->Kind = kCursorKindBox;
    // A box has four values, while the one-dimensional marker above has one; both kinds go through
    // the same value record.
    for (double v : {0.5, 0.5, 2.5, 1.5}) box->Values.Add(v);
    two->Cursors.push_back(box);
    doc.CurrentSpectrum = two;

    doc.IntegrationSpectrum = {0, 1};
    doc.IntegrationBFlag = {1, 0, 1};  // one element more than rows
    for (double v : {10.0, 20.0}) doc.IntegrationValue.Add(v);
    for (double v : {1.0, 0.0}) doc.IntegrationXFrom.Add(v);
    for (double v : {4.0, 3.0}) doc.IntegrationXTo.Add(v);
    // Infinite limits have to come back as infinite, also through the compressed forms.
    for (double v : {HUGE_VAL, 0.0}) doc.IntegrationYFrom.Add(v);
    for (double v : {HUGE_VAL, 2.0}) doc.IntegrationYTo.Add(v);

    auto history = std::make_unique<CLMFHistory>();
    history->FileName = "/data/run7.lmf";
    history->OpenTime = 1700000000;
    history->StartEvent = 5;
    history->Events = 1000;
    history->FileEventCount = 2000;
    history->StartTime = 1600000000;
    history->StopTime = 1600003600;
    history->Comment = "calibration run";
    doc.LMFHistoryList.push_back(std::move(history));

    doc.WeighParameters.SetParameter(0, 2.0, "w0");
    doc.WeighParameters.SetParameter(1, 3.0, "w1");
    CWeighParameterSet* weighSet = doc.CreateWeighParameterSet();
    weighSet->Name = "ws";
    weighSet->Index = 1;
    weighSet->Members = {0, 1};

    // These fields reach the file through the view or, without a window, straight from the
    // document. The scroll position has a negative part to show that the sign is kept.
    doc.ViewRecord.ZoomChoice = 2;
    doc.ViewRecord.ScrollX = 100;
    doc.ViewRecord.ScrollY = -3;
    frame.history.lines = {"spectrum 1", "show spectra"};
}

// The counterpart of FillEveryKind: the numbers and texts here are those set there, so the two
// have to be changed together.
void ExpectEveryKind(const CVarnexDoc& doc) {
    EXPECT_EQ(doc.DocVersion, 0x10011031);
    EXPECT_FALSE(doc.LoadError);
    EXPECT_EQ(doc.SpectrumEventCount.load(), 1234567890123LL);
    EXPECT_EQ(doc.DistortionDivisor.load(), 9);
    EXPECT_EQ(doc.DistortionHalf.load(), 4);
    EXPECT_EQ(doc.ExperimentTitle, "Beam test");
    EXPECT_EQ(doc.ExperimentCaption, std::string(300, 'c'));

    ASSERT_EQ(doc.Coordinates.size(), 2u);
    EXPECT_EQ(doc.Coordinates[1]->Name, "y");
    EXPECT_EQ(doc.Coordinates[1]->Comment, "axis y");
    EXPECT_EQ(doc.Coordinates[1]->Index, 1);
    ASSERT_EQ(doc.CoordinateSets.size(), 1u);
    EXPECT_EQ(doc.CoordinateSets[0]->Members, (std::vector<std::uint32_t>{0, 1, 0x7FFFFFFF}));

    ASSERT_EQ(doc.Parameters.Values.GetSize(), 5);
    EXPECT_EQ(doc.Parameters.Values[0], 1.5);
    EXPECT_EQ(doc.Parameters.Values[3], -2.25);
    EXPECT_EQ(doc.Parameters.Values[4], 8.0);
    // Four texts for five values: the value added past the texts gets none on loading.
    EXPECT_EQ(doc.Parameters.Texts, (std::vector<std::string>{"gain", "", "", ""}));

    ASSERT_EQ(doc.Conditions.size(), 4u);
    EXPECT_EQ(doc.Conditions[0]->Name, "wx");
    EXPECT_EQ(doc.Conditions[1]->Low, -2.0);
    EXPECT_EQ(doc.Conditions[1]->Coordinate, 1);
    EXPECT_EQ(doc.Conditions[2]->Type, CVarnexDocCondition::kLogical);
    EXPECT_EQ(doc.Conditions[2]->OperandB, 1);
    EXPECT_EQ(doc.Conditions[2]->Hits, 77u);
    EXPECT_EQ(doc.Conditions[3]->Operator, CVarnexDocCondition::kNot);

    ASSERT_EQ(doc.Spectra.size(), 2u);
    const CVarnexDocSpectrum& one = *doc.Spectra[0];
    EXPECT_EQ(one.Title, "one");
    EXPECT_EQ(one.ConditionIndex, 0);
    EXPECT_EQ(one.XAxisText, "energy");
    EXPECT_EQ(one.LogFlags, LOGFLAG_Y);
    ASSERT_EQ(one.Counts.GetSize(), 10);
    EXPECT_EQ(one.Counts[9], 9 * 1.25);
    ASSERT_EQ(one.Cursors.size(), 1u);
    EXPECT_EQ(one.Cursors[0]->Values[0], 3.5);
    const CVarnexDocSpectrum& two = *doc.Spectra[1];
    EXPECT_EQ(two.Type, SPECTRUM_2D);
    EXPECT_EQ(two.Counts.GetAtMatrix(3, 2), 42.0);
    ASSERT_EQ(two.Cursors.size(), 1u);
    EXPECT_EQ(two.Cursors[0]->Kind, kCursorKindBox);
    // The file names the current spectrum by its index, so after loading the pointer must be that
    // of the newly made second spectrum.
    EXPECT_EQ(doc.CurrentSpectrum, doc.Spectra[1].get());

    EXPECT_EQ(doc.IntegrationSpectrum, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(doc.IntegrationBFlag, (std::vector<std::int32_t>{1, 0, 1}));
    EXPECT_EQ(doc.IntegrationValue[1], 20.0);
    EXPECT_EQ(doc.IntegrationYFrom[0], HUGE_VAL);
    EXPECT_EQ(doc.IntegrationYTo[1], 2.0);

    ASSERT_EQ(doc.LMFHistoryList.size(), 1u);
    const CLMFHistory& h = *doc.LMFHistoryList[0];
    EXPECT_EQ(h.FileName, "/data/run7.lmf");
    EXPECT_EQ(h.StartEvent, 5);
    EXPECT_EQ(h.Events, 1000);
    EXPECT_EQ(h.StopTime, 1600003600);
    EXPECT_EQ(h.Comment, "calibration run");

    EXPECT_EQ(doc.WeighParameters.Values.GetSize(), 2);
    EXPECT_EQ(doc.WeighParameters.Values[1], 3.0);
    EXPECT_EQ(doc.WeighParameters.Texts, (std::vector<std::string>{"w0", "w1"}));
    ASSERT_EQ(doc.WeighParameterSets.size(), 1u);
    EXPECT_EQ(doc.WeighParameterSets[0]->Name, "ws");
    EXPECT_EQ(doc.WeighParameterSets[0]->Members, (std::vector<std::uint32_t>{0, 1}));

    EXPECT_EQ(doc.ViewRecord.ZoomChoice, 2u);
    EXPECT_EQ(doc.ViewRecord.ScrollX, 100);
    EXPECT_EQ(doc.ViewRecord.ScrollY, -3);
}

TEST_F(DocumentFileTest, EveryKindOfObjectSavesAndOpensBackInAllThreeForms) {
    FillEveryKind(doc, frame);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(prompter.Texts().empty());
    // The document is filled once. The second and third form store what the form before has
    // loaded, so a loss in one form would also show in the next.
    for (const char* ext : {".qdf", ".qdfz", ".qdfd"}) {
        SCOPED_TRACE(ext);
        const std::string first = std::string("all") + ext, second = std::string("again") + ext;
        ASSERT_TRUE(Save(first));
        // Empties the document, so that what is found after opening can only come from the file.
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_TRUE(doc.Coordinates.empty());
        view.zoomChoices.clear();
        view.scrollPositions.clear();

        ASSERT_TRUE(Open(first));
        EXPECT_TRUE(prompter.Texts().empty());
        ExpectEveryKind(doc);
        // The view and the command line took their states back.
        EXPECT_EQ(view.zoomChoices, std::vector<int>{2});
        EXPECT_EQ(view.scrollPositions, (std::vector<std::pair<std::int32_t, std::int32_t>>{{100, -3}}));
        EXPECT_EQ(frame.history.lines, (std::vector<std::string>{"spectrum 1", "show spectra"}));

        // Nothing is lost or changed on the way: storing again gives the same file.
        ASSERT_TRUE(Save(second));
        // A byte comparison also covers fields that ExpectEveryKind does not look at.
        EXPECT_EQ(ScratchFolder::ReadBytes(folder.File(first)), ScratchFolder::ReadBytes(folder.File(second)));
    }
    // Only the value blocks differ between the forms; the compressed ones are
    // smaller here, since the values are mostly zeros.
    EXPECT_LT(fs::file_size(folder.File("all.qdfz")), fs::file_size(folder.File("all.qdf")));
    EXPECT_LT(fs::file_size(folder.File("all.qdfd")), fs::file_size(folder.File("all.qdf")));
}

// The counts of many spectra of different sizes, compressed on several
// threads with the largest first, are written in the spectra's own order:
// each opens back with its own counts.
TEST_F(DocumentFileTest, ManySpectraOfDifferentSizesOpenBackWithTheirOwnCounts) {
    doc.CreateCoordinate()->Name = "x";
    doc.CreateCoordinate()->Name = "y";
    std::vector<std::vector<double>> written;
    for (int k = 0; k < 40; ++k) {
        CVarnexDocSpectrum* s = doc.CreateSpectrum();
        // Sizes from 9 + 37 * k give a different length for most spectra, while the 511 gives
        // equal ones now and then, so both a clear order by size and ties occur.
        const int channels = k % 7 == 3 ? 511 : 9 + 37 * k;
        // Numbers 5, 15, 25 and 35 have 256 by 128 channels, far more than the others. Work that
        // starts with the largest therefore begins in the middle of the list, and the file must
        // still follow the list.
        if (k % 10 == 5)
            ASSERT_TRUE(DefineSpectrum2D(doc, s, k, 0, 255, 1, 0, 127, 1, "x", "y", "ALWAYS", "two" + std::to_string(k),
                                         "", false, "", "", "none"));
        else
            ASSERT_TRUE(DefineSpectrum1D(doc, s, k, 0, channels, 1, "x", "ALWAYS", "one" + std::to_string(k), false,
                                         false, "", "none"));
        // The value carries the number of the spectrum and of the channel: channel 11 of spectrum
        // 2 gets 2011. Counts that ended up with a wrong spectrum or channel cannot go unnoticed,
        // while the many zeros leave something to compress.
        for (int i = 0; i < s->Counts.GetSize(); ++i) s->Counts.SetAt(i, (i * (k + 3)) % 11 == 0 ? k * 1000 + i : 0);
        // Copied before the first save, so all three forms are compared with the original counts
        // and not with loaded ones.
        written.emplace_back(s->Counts.GetData(), s->Counts.GetData() + s->Counts.GetSize());
    }
    for (const char* name : {"many.qdfz", "many.qdfd", "many.qdf"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Save(name));
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_TRUE(Open(name));
        ASSERT_EQ(doc.Spectra.size(), written.size());
        for (std::size_t k = 0; k < written.size(); ++k) {
            const CDoubleArray& c = doc.Spectra[k]->Counts;
            EXPECT_EQ(std::vector<double>(c.GetData(), c.GetData() + c.GetSize()), written[k]) << k;
        }
        EXPECT_TRUE(prompter.Texts().empty());
    }
}

TEST_F(DocumentFileTest, WithoutAWindowTheFileStillCarriesOneViewAndOneHistoryRecord) {
    // With neither a view nor a command bar to ask, the document's own ViewRecord and
    // CommandHistory are what is saved and what a load fills.
    frame.activeView = nullptr;
    frame.hasCommandBar = false;
    FillEveryKind(doc, frame);
    doc.CommandHistory.Lines = {"first", "second"};
    ASSERT_TRUE(Save("bare.qdf"));
    ASSERT_TRUE(doc.OnNewDocument());
    // The new document has put its defaults into both records, so the values checked after opening
    // come from the file.
    EXPECT_EQ(doc.ViewRecord.ZoomChoice, 5u);
    EXPECT_EQ(doc.CommandHistory.Lines, std::vector<std::string>{"*** empty list ***"});

    ASSERT_TRUE(Open("bare.qdf"));
    ExpectEveryKind(doc);
    EXPECT_EQ(doc.CommandHistory.Lines, (std::vector<std::string>{"first", "second"}));

    // The same file opened with a window restores both there.
    frame.activeView = &view;
    frame.hasCommandBar = true;
    ASSERT_TRUE(Open("bare.qdf"));
    // Only the last choice is compared, since the list may hold earlier ones from making and
    // opening documents.
    EXPECT_EQ(view.zoomChoices.back(), 2);
    EXPECT_EQ(frame.history.lines, (std::vector<std::string>{"first", "second"}));
}

TEST_F(DocumentFileTest, DAnSourcesAreWrittenAndPassedOverOnOpening) {
    auto modules = std::make_unique<FakeListModeModules>();
    // The second source is empty, which must still be written as a text of length 0 and must not
    // be left out.
    modules->danSources = {{"analysis.cpp", "int main() { return 0; }"}, {"analysis.h", ""}};
    doc.ListMode.SetModuleEntries(modules.get());
    doc.ListModeModules = std::move(modules);
    doc.ExperimentTitle = "with sources";
    ASSERT_TRUE(Save("src.qdf"));
    const Bytes bytes = ScratchFolder::ReadBytes(folder.File("src.qdf"));
    // Version, event count, divisor, the two texts, then the block: four texts.
    const std::size_t block = 4 + 8 + 4 + 1 + 12 + 1;
    // The leading 4 counts texts, not sources: each source gives its name and its content. The
    // lengths take four bytes here, unlike the one byte of short texts elsewhere in the file.
    const Bytes expected = ByteBuilder()
                               .U32(4)
                               .U32(12).Raw("analysis.cpp")
                               .U32(24).Raw("int main() { return 0; }")
                               .U32(10).Raw("analysis.h")
                               .U32(0)
                               .bytes;
    ASSERT_GT(bytes.size(), block + expected.size());
    EXPECT_EQ(Bytes(bytes.begin() + block, bytes.begin() + static_cast<std::ptrdiff_t>(block + expected.size())),
              expected);

    // The block has no place to go in the document, but its length has to be taken exactly, since
    // the records after it would otherwise be read from a wrong position and cause a message.
    ASSERT_TRUE(Open("src.qdf"));
    EXPECT_EQ(doc.ExperimentTitle, "with sources");
    EXPECT_TRUE(prompter.Texts().empty());
}

// ---- the exact bytes ---------------------------------------------------------------

// A small document as the format table lays it out, field by field.
Bytes SmallDocumentBytes() {
    ByteBuilder b;
    // The record of a list without values: its version, the length twice, a further number and the
    // mode. That is five words or 20 bytes, a size that other tests count back with.
    const auto emptyValues = [&b] { b.U32(0x08010001).I32(0).I32(0).I32(0).I32(0); };
    b.U32(0x10011031).I64(7).I32(4).Str("T").Str("");
    b.U32(0);  // no DAn sources
    // Coordinates: the class is named once; the second object refers to it
    // by its index (1; the first object took index 2).
    b.Count(2).NewClass("CVarnexDocCoordinate", 1).U32(0x09109041).Str("x").I32(0).Str("c");
    // The high bit marks a reference to a class already named, and the rest is its index, here 1.
    // The second coordinate therefore needs two bytes in place of the class name.
    b.U16(0x8001).U32(0x09109041).Str("y").I32(1).Str("");
    b.Count(0);  // coordinate sets
    // Parameters: table version, the value record (mode 0: raw doubles), the texts.
    b.U32(0x10011031).U32(0x08010001).I32(1).I32(1).I32(0).I32(0).F64(1.5).Count(1).Str("p");
    b.Count(0);  // conditions
    b.Count(0);  // spectra
    b.Count(1).U32(0);  // integration spectra
    b.Count(1).U32(1);  // integration flags
    b.U32(0x08010001).I32(1).I32(1).I32(0).I32(0).F64(2.5);  // values
    // The lists for x from, x to, y from and y to. Each list carries its own length, so one value
    // next to four empty lists is a valid file.
    for (int i = 0; i < 4; ++i) emptyValues();
    b.U32(0x06000109).U32(5).I32(0).I32(0).U32(0xEDCBA988);  // view: no current spectrum
    b.U32(0x06000108).U32(2).Str("show").Str("list");        // command history
    b.Count(0);                                               // list-mode history
    b.U32(0x10011031);                                        // weigh parameters
    emptyValues();
    b.Count(0);
    b.Count(0);  // weigh parameter sets
    return b.bytes;
}

TEST_F(DocumentFileTest, PlainFileOfASmallDocumentHasExactlyTheseBytes) {
    // The fields set here are the ones that SmallDocumentBytes has with values; what is left alone
    // has to be written with its default, such as index 0 for x.
    doc.SpectrumEventCount = 7;
    doc.DistortionDivisor = 4;
    doc.ExperimentTitle = "T";
    CVarnexDocCoordinate* x = doc.CreateCoordinate();
    x->Name = "x";
    x->Comment = "c";
    CVarnexDocCoordinate* y = doc.CreateCoordinate();
    y->Name = "y";
    y->Index = 1;
    doc.Parameters.SetParameter(0, 1.5, "p");
    doc.IntegrationSpectrum = {0};
    doc.IntegrationBFlag = {1};
    doc.IntegrationValue.Add(2.5);
    doc.IntegrationXFrom.RemoveAll();
    // Two lines on purpose: a list of one line would get the placeholder on storing, and the bytes
    // would differ.
    frame.history.lines = {"show", "list"};

    ASSERT_TRUE(Save("small.qdf"));
    EXPECT_EQ(ScratchFolder::ReadBytes(folder.File("small.qdf")), SmallDocumentBytes());
}

// Classes and objects share one numbering over the whole file: a class first
// seen in a later array takes the next free index after every class and
// object before it, and the array's further objects name that index.
TEST_F(DocumentFileTest, ClassIndicesCountOverTheWholeFile) {
    // No coordinate set is made, since the name of its class begins with that of the coordinate,
    // and the check that a class is named once would then find it a second time.
    for (const char* name : {"x", "y"}) doc.CreateCoordinate()->Name = name;
    doc.GrowEventData(2);
    Condition(doc, {"x", "1", "2", "w1"});
    Condition(doc, {"y", "1", "2", "w2"});
    for (const char* file : {"a.lmf", "b.lmf"}) {
        auto history = std::make_unique<CLMFHistory>();
        history->FileName = file;
        doc.LMFHistoryList.push_back(std::move(history));
    }
    for (const char* name : {"s1", "s2"}) doc.CreateWeighParameterSet()->Name = name;
    ASSERT_TRUE(Save("indices.qdf"));
    const Bytes saved = ScratchFolder::ReadBytes(folder.File("indices.qdf"));

    struct Case {
        const char* className;
        std::uint32_t recordVersion;
        std::uint16_t secondTag;
    };
    // Coordinates: class 1, objects 2 and 3; conditions: class 4, objects 5
    // and 6; list-mode history: class 7, objects 8 and 9; weigh parameter
    // sets: class 10, objects 11 and 12.
    for (const Case& c : {Case{"CVarnexDocCoordinate", 0x09109041, 0x8001}, Case{"CVarnexDocCondition", 0x06000108, 0x8004},
                          Case{"CLMFHistory", 0x10001108, 0x8007}, Case{"CWeighParameterSet", 0x90108111, 0x800A}}) {
        SCOPED_TRACE(c.className);
        // The name is followed directly by the first object's record version. The second object's
        // version word is searched from there, and the two bytes before it are the tag that refers
        // back to the class.
        const std::size_t name = Find(saved, Text(c.className));
        ASSERT_NE(name, std::string::npos);
        const std::size_t first = name + std::string(c.className).size();
        ASSERT_EQ(Find(saved, Word(c.recordVersion), first), first);
        const std::size_t second = Find(saved, Word(c.recordVersion), first + 4);
        ASSERT_NE(second, std::string::npos);
        // The tag is 0x8000 plus the index of the class, so class 10 gives 0x800A. An index
        // counted anew for each array would give 0x8001 for all four.
        EXPECT_EQ(Bytes(saved.begin() + static_cast<std::ptrdiff_t>(second - 2),
                        saved.begin() + static_cast<std::ptrdiff_t>(second)),
                  ByteBuilder().U16(c.secondTag).bytes);
        // Every class is named once in the file.
        EXPECT_EQ(Find(saved, Text(c.className), first), std::string::npos);
    }
    // Reading has to count in the same way, otherwise the later arrays would refer to a wrong
    // class.
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(Open("indices.qdf"));
    ASSERT_EQ(doc.WeighParameterSets.size(), 2u);
    EXPECT_EQ(doc.WeighParameterSets[1]->Name, "s2");
    ASSERT_EQ(doc.LMFHistoryList.size(), 2u);
    EXPECT_EQ(doc.LMFHistoryList[1]->FileName, "b.lmf");
}

// Opens bytes that the program has not written, so a mistake made alike in storing and loading
// cannot cancel out.
TEST_F(DocumentFileTest, HandWrittenSmallDocumentOpens) {
    ScratchFolder::WriteBytes(folder.File("hand.qdf"), SmallDocumentBytes());
    ASSERT_TRUE(Open("hand.qdf"));
    EXPECT_TRUE(prompter.Texts().empty());
    EXPECT_EQ(doc.SpectrumEventCount.load(), 7);
    // Not in the file: worked out from the stored divisor, 4 / 2 = 2.
    EXPECT_EQ(doc.DistortionHalf.load(), 2);
    EXPECT_EQ(doc.ExperimentTitle, "T");
    ASSERT_EQ(doc.Coordinates.size(), 2u);
    EXPECT_EQ(doc.Coordinates[0]->Comment, "c");
    EXPECT_EQ(doc.Coordinates[1]->Name, "y");
    EXPECT_EQ(doc.Parameters.Texts, std::vector<std::string>{"p"});
    EXPECT_EQ(doc.IntegrationValue.GetSize(), 1);
    EXPECT_EQ(view.zoomChoices, std::vector<int>{5});
    EXPECT_EQ(frame.history.lines, (std::vector<std::string>{"show", "list"}));
}

// ---- older versions ----------------------------------------------------------------------

// A document of an older version written from the version gates: the same
// contents, in the fields and forms each version had.
Bytes OlderDocument(std::uint32_t v) {
    ByteBuilder b;
    const auto values = [&b](std::vector<double> list) {
        b.U32(0x08010001).I32(static_cast<std::int32_t>(list.size())).I32(static_cast<std::int32_t>(list.size()));
        b.I32(0).I32(0);
        for (double d : list) b.F64(d);
    };
    b.U32(v);
    // A negative count shows that the short form is extended with its sign: both forms have to
    // load as -123.
    if (v < 0x09010807)
        b.I32(-123);
    else
        b.I64(-123);
    if (v > 0x00050003) b.I32(7);
    // This one version has a text that loading reads and gives up, since the title expected for it
    // is empty. Left unread it would shift the coordinates behind it.
    if (v == 0x00050005) b.Str("dropped");
    if (v > 0x00050005) b.Str("Title").Str("Caption");
    if (v >= 0x09109081) b.U32(2).U32(5).Raw("a.cpp").U32(6).Raw("int x;");
    b.Count(1).NewClass("CVarnexDocCoordinate", 1).U32(0x09109041).Str("x").I32(0).Str("");
    if (v >= 0x09108111) b.Count(1).NewClass("CVarnexDocCoordinateSet", 1).U32(0x90108111).Str("xs").I32(0).Count(1).U32(0);
    // Later versions store a table with texts and number the values from 0. The bare list of
    // earlier ones starts at number 1, so {2.5} there and {0.0, 2.5} here mean the same
    // parameters.
    if (v > 0x09108111) {
        b.U32(0x10011031);
        values({0.0, 2.5});
        b.Count(2).Str("").Str("gain");
    } else {
        values({2.5});  // numbered from 1
    }
    b.Count(0).Count(0);  // conditions, spectra
    if (v > 0x00040001) {
        // Older files keep an empty first row.
        b.Count(2).U32(0).U32(3);
        // The flags came later than the rows. Files in between have rows only, and loading gives
        // each of those the flag 1.
        if (v > 0x06000108) b.Count(2).U32(0).U32(0);
        for (double d : {11.0, 1.0, 2.0, 3.0, 4.0}) values({0.0, d});
    }
    if (v > 0x00040002) {
        b.U32(0x06000109).U32(2).I32(10).I32(20).U32(0xEDCBA988);
        // The middle line begins like a run preparation and must be gone after loading, while its
        // neighbours stay in order.
        b.U32(0x06000108).U32(3).Str("line2").Str("next").Str("line1");
    }
    if (v > 0x00050005) b.Count(0);
    if (v > 0x06000109) {
        if (v > 0x09108111) {
            b.U32(0x10011031);
            values({4.5});
            b.Count(1).Str("w");
        } else {
            values({4.5});
        }
    }
    if (v >= 0x09108111) b.Count(1).NewClass("CWeighParameterSet", 1).U32(0x90108111).Str("ws").I32(0).Count(1).U32(0);
    return b.bytes;
}

TEST_F(DocumentFileTest, OlderVersionsOpenWithTheDefaultsOfTheirTime) {
    // The versions lie on both sides of each gate in OlderDocument, for example 0x09010806 and
    // 0x09010807 for the length of the event count, so a gate that is off by one fails here.
    for (std::uint32_t v : {0x00040001u, 0x00040002u, 0x00040003u, 0x00050003u, 0x00050004u, 0x00050005u, 0x00050006u,
                            0x06000108u, 0x06000109u, 0x0600010Au, 0x09010806u, 0x09010807u, 0x09108111u,
                            0x09108112u, 0x09109081u, 0x10011030u}) {
        SCOPED_TRACE(testing::Message() << std::hex << v);
        ASSERT_TRUE(doc.OnNewDocument());
        // Set to 0 after the new document, so a file without the divisor shows that loading leaves
        // both fields alone, and one with the divisor 7 that the half becomes 3.
        doc.DistortionDivisor = 0;
        doc.DistortionHalf = 0;
        view.zoomChoices.clear();
        view.scrollPositions.clear();
        // A line that is in none of the files: it must give way to the stored history or, for
        // files without one, to the placeholder.
        frame.history.lines = {"before"};
        ScratchFolder::WriteBytes(folder.File("old.qdf"), OlderDocument(v));
        ASSERT_TRUE(Open("old.qdf"));
        EXPECT_TRUE(prompter.Texts().empty());
        prompter.Clear();

        EXPECT_EQ(doc.DocVersion, static_cast<std::int32_t>(v));
        EXPECT_EQ(doc.SpectrumEventCount.load(), -123);
        EXPECT_EQ(doc.DistortionDivisor.load(), v > 0x00050003 ? 7 : 0);
        EXPECT_EQ(doc.DistortionHalf.load(), v > 0x00050003 ? 3 : 0);
        EXPECT_EQ(doc.ExperimentTitle, v > 0x00050005 ? "Title" : "");
        EXPECT_EQ(doc.ExperimentCaption, v > 0x00050005 ? "Caption" : "");
        ASSERT_EQ(doc.Coordinates.size(), 1u);
        EXPECT_EQ(doc.CoordinateSets.size(), v >= 0x09108111 ? 1u : 0u);

        // Parameters: numbered from 0 everywhere; older files had no texts.
        ASSERT_EQ(doc.Parameters.Values.GetSize(), 2);
        EXPECT_EQ(doc.Parameters.Values[0], 0.0);
        EXPECT_EQ(doc.Parameters.Values[1], 2.5);
        EXPECT_EQ(doc.Parameters.Texts.size(), v > 0x09108111 ? 2u : 0u);

        // Integration rows: the empty first row is gone; flags of files that
        // had none are 1.
        if (v > 0x00040001) {
            // The stored rows 0 and 3 become the single row 3. The first element of the flags and
            // of the five value lists goes with it, so 11.0 is now at position 0.
            EXPECT_EQ(doc.IntegrationSpectrum, std::vector<std::int32_t>{3});
            EXPECT_EQ(doc.IntegrationBFlag, std::vector<std::int32_t>{v > 0x06000108 ? 0 : 1});
            ASSERT_EQ(doc.IntegrationValue.GetSize(), 1);
            EXPECT_EQ(doc.IntegrationValue[0], 11.0);
            ASSERT_EQ(doc.IntegrationYTo.GetSize(), 1);
            EXPECT_EQ(doc.IntegrationYTo[0], 4.0);
        } else {
            EXPECT_TRUE(doc.IntegrationSpectrum.empty());
            EXPECT_EQ(doc.IntegrationValue.GetSize(), 0);
        }

        if (v > 0x00040002) {
            EXPECT_EQ(view.zoomChoices, std::vector<int>{2});
            EXPECT_EQ(view.scrollPositions, (std::vector<std::pair<std::int32_t, std::int32_t>>{{10, 20}}));
            // Run preparations are not taken into the history.
            EXPECT_EQ(frame.history.lines, (std::vector<std::string>{"line2", "line1"}));
        } else {
            EXPECT_EQ(view.zoomChoices, std::vector<int>{5});
            EXPECT_EQ(frame.history.lines, std::vector<std::string>{"*** empty list ***"});
        }

        // Weigh parameters: absent before 0x0600010A; a bare value array
        // (not shifted) up to 0x09108111.
        if (v > 0x06000109) {
            ASSERT_EQ(doc.WeighParameters.Values.GetSize(), 1);
            EXPECT_EQ(doc.WeighParameters.Values[0], 4.5);
            EXPECT_EQ(doc.WeighParameters.Texts.size(), v > 0x09108111 ? 1u : 0u);
        } else {
            EXPECT_EQ(doc.WeighParameters.Values.GetSize(), 0);
        }
        ASSERT_EQ(doc.WeighParameterSets.size(), v >= 0x09108111 ? 1u : 0u);
        if (v >= 0x09108111) {
            EXPECT_EQ(doc.WeighParameterSets[0]->Name, "ws");
            EXPECT_EQ(doc.WeighParameterSets[0]->Members, std::vector<std::uint32_t>{0});
        }
    }
}

TEST_F(DocumentFileTest, NewerDocumentVersionIsRefusedAndLeavesANewDocument) {
    // The last two are negative when taken as signed numbers and would then pass for very old
    // versions; the comparison has to be unsigned.
    for (std::uint32_t v : {0x10011032u, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(testing::Message() << std::hex << v);
        // Stands for an open document: even a refused file has replaced it, so it must not be
        // found afterwards.
        doc.CreateCoordinate()->Name = "kept?";
        doc.CommandError = false;
        Bytes bytes = SmallDocumentBytes();
        Put32(bytes, 0, v);
        ScratchFolder::WriteBytes(folder.File("newer.qdf"), bytes);
        prompter.Clear();
        EXPECT_FALSE(Open("newer.qdf"));
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kWrongVersion});
        // A refusal of the whole document also fails the command, whereas a newer record inside
        // the file leaves this flag alone.
        EXPECT_TRUE(doc.CommandError);
        EXPECT_TRUE(doc.LoadError);
        ExpectNewEmptyDocument();
    }
}

// ---- records of a newer program inside the file ------------------------------------------

// A document whose every array holds one object.
void FillOneOfEach(CVarnexDoc& doc) {
    CVarnexDocCoordinate* c = doc.CreateCoordinate();
    c->Name = "x";
    CVarnexDocCoordinateSet* set = doc.CreateCoordinateSet();
    set->Name = "xs";
    set->Members = {0};
    Condition(doc, {"x", "1", "2", "w"});
    doc.GrowEventData(1);
    CVarnexDocSpectrum* spectrum = doc.CreateSpectrum();
    ASSERT_TRUE(DefineSpectrum1D(doc, spectrum, 0, 0, 3, 1, "x", "ALWAYS", "s", false, false, "", "none"));
    auto* cursor = new CVarnexCursor;
    cursor->Number = 1;
    cursor->Kind = kCursorKindOrthogonal1D;
    cursor->Values.Add(1.5);
    spectrum->Cursors.push_back(cursor);
    auto history = std::make_unique<CLMFHistory>();
    history->FileName = "f.lmf";
    doc.LMFHistoryList.push_back(std::move(history));
    doc.WeighParameters.SetParameter(0, 1.0, "");
    CWeighParameterSet* weighSet = doc.CreateWeighParameterSet();
    weighSet->Name = "ws";
    weighSet->Members = {0};
}

TEST_F(DocumentFileTest, ANewerInnerRecordEndsTheLoadThere) {
    FillOneOfEach(doc);
    ASSERT_FALSE(HasFailure());
    frame.history.lines = {"a", "b"};
    ASSERT_TRUE(Save("one.qdf"));
    const Bytes saved = ScratchFolder::ReadBytes(folder.File("one.qdf"));

    struct Case {
        const char* what;
        std::size_t at;  // position of the record's version word
        std::uint32_t newer;
        const char* message;
    };
    // An object's version word comes right after the name of its class. The first match is taken,
    // which also holds for the coordinate, as the coordinates are written before their sets.
    const auto afterName = [&](const char* name) { return Find(saved, Text(name)) + std::string(name).size(); };
    // The search starts at 4, because the document's own version in the first four bytes is the
    // same word.
    const std::size_t table = Find(saved, Word(0x10011031), 4);
    const std::size_t view = Find(saved, Word(0x06000109));
    // Conditions use the same version word as the command history, so the search has to begin
    // behind the view record.
    const std::size_t history = Find(saved, Word(0x06000108), view + 4);
    const std::size_t weighTable = Find(saved, Word(0x10011031), view);
    const char* arrayMessage = "This is a wrong version\nof CDoubleArray class.";
    // Value lists start one word behind the version of their table. The five integration lists are
    // empty and take 20 bytes each, so the first lies 100 bytes before the view record and the
    // last one 20.
    const Case cases[] = {
        {"coordinate", afterName("CVarnexDocCoordinate"), 0x09109042, kWrongVersion},
        {"coordinate set", afterName("CVarnexDocCoordinateSet"), 0x90108112, kWrongVersion},
        {"condition", afterName("CVarnexDocCondition"), 0x06000109, kWrongVersion},
        {"spectrum", afterName("CVarnexDocSpectrum"), 0x09108112, kWrongVersion},
        {"cursor in a spectrum", afterName("CVarnexCursor"), 0x06000109, kWrongVersion},
        {"list-mode history", afterName("CLMFHistory"), 0x07000000, kWrongVersion},
        {"weigh parameter set", afterName("CWeighParameterSet"), 0x90108112, kWrongVersion},
        {"parameter table", table, 0x10011032, kWrongVersion},
        {"parameter values", table + 4, 0x08010002, arrayMessage},
        {"integration values", view - 5 * 20, 0x08010002, arrayMessage},  // five empty lists before the view
        {"integration y-to", view - 20, 0x08010002, arrayMessage},
        {"weigh parameter table", weighTable, 0x10011032, kWrongVersion},
        {"weigh parameter values", weighTable + 4, 0x08010002, arrayMessage},
        {"view", view, 0x0600010A, kWrongVersion},
        {"command history", history, 0x06000109, kWrongVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LT(c.at + 4, saved.size());
        Bytes bytes = saved;
        Put32(bytes, c.at, c.newer);
        ScratchFolder::WriteBytes(folder.File("inner.qdf"), bytes);
        prompter.Clear();
        doc.CommandError = false;
        EXPECT_FALSE(Open("inner.qdf"));
        // One message: the record's own. Nothing after it was read as
        // something it is not.
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.message});
        EXPECT_FALSE(doc.CommandError);
        ExpectNewEmptyDocument();
    }
}

// ---- damaged files ---------------------------------------------------------------------------

TEST_F(DocumentFileTest, ATruncatedFileIsRefusedAtEveryLength) {
    FillEveryKind(doc, frame);
    ASSERT_TRUE(Save("whole.qdf"));
    const Bytes whole = ScratchFolder::ReadBytes(folder.File("whole.qdf"));
    // Runs from an empty file up to one byte less than the whole, so the cut falls inside each
    // field and on each border between fields once.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        // The cut file is read from memory through Serialize, and the name given to the archive is
        // the one the message has to show.
        CMemoryStream stream(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
        CArchive ar(stream, CArchive::load, "cut.qdf");
        // Serialize adds to what is there, so the objects read in the round before are removed
        // first.
        doc.DeleteContents();
        prompter.Clear();
        doc.Serialize(ar);
        ASSERT_TRUE(doc.LoadError) << "cut at " << length;
        // A value list shows its own message first; the last one says why.
        ASSERT_GE(prompter.Count(), 1u) << "cut at " << length;
        ASSERT_NE(prompter.Texts().back().find("cut.qdf\nis damaged and cannot be read:\n"), std::string::npos)
            << "cut at " << length << ": " << prompter.Texts().back();
    }
    doc.DeleteContents();

    ScratchFolder::WriteBytes(folder.File("cut.qdf"), Bytes(whole.begin(), whole.begin() + 200));
    prompter.Clear();
    EXPECT_FALSE(Open("cut.qdf"));
    ASSERT_EQ(prompter.Count(), 1u);
    // Searching backwards from position 0 matches only at the start, so the message must begin
    // with this text, including the full path.
    EXPECT_EQ(prompter.Texts()[0].rfind("The document\n" + folder.File("cut.qdf") + "\nis damaged and cannot be read:\n", 0),
              0u)
        << prompter.Texts()[0];
    ExpectNewEmptyDocument();
}

// Faults that loading repairs or passes over while the file stays in step
// cost only what they touch: every other object of the document is kept.
TEST_F(DocumentFileTest, RepairableFaultsKeepTheRestOfTheDocument) {
    FillEveryKind(doc, frame);
    ASSERT_FALSE(HasFailure());
    // The title with its length byte takes 4 bytes and the type 4 more, so the number of channels
    // is 8 bytes behind the start of this pattern, where the first two cases write.
    const Bytes spectrumOne = ByteBuilder().U8(3).Raw("one").I32(SPECTRUM_1D).I32(10).bytes;
    // The mode, the last word of the header, is left out, because it differs between the three
    // forms; the pattern then fits any of them.
    const Bytes countsOne = ByteBuilder().U32(0x08010001).I32(10).I32(10).I32(0).bytes;
    const Bytes cursorValues = ByteBuilder().U32(0x08010001).I32(1).I32(1).I32(0).bytes;

    struct Case {
        const char* what;
        const char* file;
        // The lambdas capture nothing and so convert to this plain function pointer. Each gets the
        // same three positions and uses the one it needs.
        void (*damage)(Bytes&, std::size_t spectrum, std::size_t counts, std::size_t cursor);
        std::vector<std::string> messages;
        std::vector<double> countsOfOne;
        double cursorValue;
    };
    const std::vector<double> stored = {0, 1.25, 2.5, 3.75, 5, 6.25, 7.5, 8.75, 10, 11.25};
    // A wrong number of channels is corrected silently from the binning and no count is lost.
    // Values that cannot be decoded are replaced by zeros, with a message, and the list keeps its
    // length.
    const Case cases[] = {
        // Older programs stored one channel less than the binning gives.
        {"one channel short", "short.qdf",
         [](Bytes& b, std::size_t spectrum, std::size_t, std::size_t) { Put32(b, spectrum + 8, 9); }, {}, stored,
         3.5},
        {"far fewer channels than the binning", "few.qdf",
         [](Bytes& b, std::size_t spectrum, std::size_t, std::size_t) { Put32(b, spectrum + 8, 4); }, {}, stored,
         3.5},
        {"undecodable counts", "counts.qdfz",
         [](Bytes& b, std::size_t, std::size_t counts, std::size_t) {
             // The lowest three bits of 0xFF are set, which makes the block type 3, a value that
             // deflate reserves, so decoding has to fail at its first byte.
             b[counts + 24] = 0xFF;  // neither a zlib header nor a deflate block type
         },
         {"Memory allocation error!\n"}, std::vector<double>(10, 0.0), 3.5},
        {"undecodable cursor values", "cursor.qdfd",
         [](Bytes& b, std::size_t, std::size_t, std::size_t cursor) {
             b[cursor + 24] = 0xFF;
         },
         {"Memory allocation error!\n"}, stored, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Save(c.file));
        Bytes bytes = ScratchFolder::ReadBytes(folder.File(c.file));
        const std::size_t spectrum = Find(bytes, spectrumOne);
        // Searched from the first spectrum on, so the match is its own record and not an earlier
        // list of the same shape.
        const std::size_t counts = Find(bytes, countsOne, spectrum);
        const std::size_t cursor = Find(bytes, cursorValues, spectrum);
        ASSERT_NE(spectrum, std::string::npos);
        ASSERT_NE(counts, std::string::npos);
        ASSERT_NE(cursor, std::string::npos);
        c.damage(bytes, spectrum, counts, cursor);
        ScratchFolder::WriteBytes(folder.File(c.file), bytes);
        ASSERT_TRUE(doc.OnNewDocument());
        prompter.Clear();

        // Opening succeeds even when a message was shown: the length of the damaged block is still
        // right, so the next record is found where it should be.
        ASSERT_TRUE(Open(c.file));
        EXPECT_EQ(prompter.Texts(), c.messages);
        EXPECT_FALSE(doc.LoadError);
        ASSERT_EQ(doc.Coordinates.size(), 2u);
        ASSERT_EQ(doc.Conditions.size(), 4u);
        ASSERT_EQ(doc.Spectra.size(), 2u);
        ASSERT_EQ(doc.WeighParameterSets.size(), 1u);
        EXPECT_EQ(doc.Spectra[1]->Counts.GetAtMatrix(3, 2), 42.0);
        const CVarnexDocSpectrum& one = *doc.Spectra[0];
        EXPECT_EQ(one.ChannelsX, static_cast<std::int32_t>(c.countsOfOne.size()));
        EXPECT_EQ(std::vector<double>(one.Counts.GetData(), one.Counts.GetData() + one.Counts.GetSize()),
                  c.countsOfOne);
        ASSERT_EQ(one.Cursors.size(), 1u);
        EXPECT_EQ(one.Cursors[0]->Values[0], c.cursorValue);

        // What was repaired is saved as it now stands and opens cleanly.
        ASSERT_TRUE(Save(std::string("again-") + c.file));
        prompter.Clear();
        ASSERT_TRUE(Open(std::string("again-") + c.file));
        EXPECT_TRUE(prompter.Texts().empty());
        EXPECT_EQ(doc.Spectra[0]->ChannelsX, static_cast<std::int32_t>(c.countsOfOne.size()));

        // The loaded document has lost values in some cases, so it is filled anew before the next
        // one is saved.
        doc.DeleteContents();
        FillEveryKind(doc, frame);
        ASSERT_FALSE(HasFailure());
    }
}

TEST_F(DocumentFileTest, DamagedObjectArraysAreRefusedWithAReason) {
    const Bytes small = SmallDocumentBytes();
    const std::size_t name = Find(small, Text("CVarnexDocCoordinate"));
    // In front of the name are three numbers of two bytes: the tag of a new class, its schema and
    // the length of the name. The number of elements is the two bytes before those.
    const std::size_t firstTag = name - 6;  // tag, schema, name length
    const std::size_t count = firstTag - 2;
    const std::size_t secondTag = Find(small, ByteBuilder().U16(0x8001).bytes, name);
    ASSERT_NE(secondTag, std::string::npos);

    struct Case {
        const char* what;
        void (*damage)(Bytes&, std::size_t count, std::size_t firstTag, std::size_t secondTag);
    };
    const Case cases[] = {
        {"a count past the end", [](Bytes& b, std::size_t at, std::size_t, std::size_t) { Put16(b, at, 0xFFFE); }},
        {"a huge escaped count",
         [](Bytes& b, std::size_t at, std::size_t, std::size_t) {
             // The value 0xFFFF says that the real count follows in four bytes. They are inserted,
             // so the file grows and the later positions no longer hold, which does not matter as
             // only this place is changed.
             Put16(b, at, 0xFFFF);
             const Bytes big = ByteBuilder().U32(0x7FFFFFFF).bytes;
             b.insert(b.begin() + static_cast<std::ptrdiff_t>(at + 2), big.begin(), big.end());
         }},
        {"a null element", [](Bytes& b, std::size_t, std::size_t at, std::size_t) { Put16(b, at, 0x0000); }},
        {"a back-reference", [](Bytes& b, std::size_t, std::size_t, std::size_t at) { Put16(b, at, 0x0002); }},
        {"a reference to an unknown class", [](Bytes& b, std::size_t, std::size_t, std::size_t at) { Put16(b, at, 0x8005); }},
        {"an unknown class name",
         [](Bytes& b, std::size_t, std::size_t at, std::size_t) { b[at + 6 + 19] = 'X'; }},
        {"another schema", [](Bytes& b, std::size_t, std::size_t at, std::size_t) { Put16(b, at + 2, 2); }},
        {"a wrong class",
         [](Bytes& b, std::size_t, std::size_t at, std::size_t) {
             // The coordinates' array names a condition class.
             const Bytes other = ByteBuilder().U16(19).Raw("CVarnexDocCondition").bytes;
             // Takes out the length and the 20 letters of the name, 22 bytes in all, and puts in a
             // name of 19 letters with its own length. The class exists, but it is not the one
             // that this array holds.
             b.erase(b.begin() + static_cast<std::ptrdiff_t>(at + 4), b.begin() + static_cast<std::ptrdiff_t>(at + 26));
             b.insert(b.begin() + static_cast<std::ptrdiff_t>(at + 4), other.begin(), other.end());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = small;
        c.damage(bytes, count, firstTag, secondTag);
        ScratchFolder::WriteBytes(folder.File("damaged.qdf"), bytes);
        // Something to lose: after the refusal this coordinate must be gone as well.
        doc.CreateCoordinate()->Name = "before";
        prompter.Clear();
        EXPECT_FALSE(Open("damaged.qdf"));
        ASSERT_EQ(prompter.Count(), 1u);
        EXPECT_NE(prompter.Texts()[0].find("is damaged and cannot be read"), std::string::npos) << prompter.Texts()[0];
        EXPECT_TRUE(doc.LoadError);
        ExpectNewEmptyDocument();
    }
}

TEST_F(DocumentFileTest, OutOfRangeCurrentSpectrumLeavesNoneCurrent) {
    Bytes bytes = SmallDocumentBytes();
    const std::size_t view = Find(bytes, Word(0x06000109));
    // Version, zoom and the two scroll positions take 16 bytes, and the index of the current
    // spectrum follows. The document has no spectra, so 3 is out of range; this is passed over
    // without refusing the file.
    Put32(bytes, view + 16, 3);  // names a spectrum the file does not have
    ScratchFolder::WriteBytes(folder.File("view.qdf"), bytes);
    ASSERT_TRUE(Open("view.qdf"));
    EXPECT_EQ(doc.CurrentSpectrum, nullptr);
}

// ---- saving ----------------------------------------------------------------------------------

TEST_F(DocumentFileTest, ASaveThatRunsOutOfSpaceLeavesTheOldFileWhole) {
    FillEveryKind(doc, frame);
    CVarnexDocSpectrum* big = doc.CreateSpectrum();
    // 100000 channels of 8 bytes make 800000 bytes in the plain form, far above the limit of 64
    // KiB set below.
    ASSERT_TRUE(DefineSpectrum1D(doc, big, 2, 0, 99999, 1, "x", "ALWAYS", "big", false, false, "", "none"));
    ASSERT_TRUE(Save("kept.qdf"));
    const Bytes before = ScratchFolder::ReadBytes(folder.File("kept.qdf"));
    ASSERT_GT(before.size(), 800000u);

    // A full disk: writes past 64 KiB fail.
    doc.ExperimentTitle = "changed";
    // Writing past the limit raises this signal, which ends the process by default. When it is
    // ignored, the write fails with an error, as it does on a full disk.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit small = oldLimit;
    // Only the soft limit is lowered, since a process without special rights could not raise the
    // hard one again.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later: the limit has to be lifted first, or a failed check
    // would leave the whole test program unable to write larger files.
    const bool saved = Save("kept.qdf");
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(ScratchFolder::ReadBytes(folder.File("kept.qdf")), before);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"kept.qdf"});  // no temporary file left
    ASSERT_TRUE(Open("kept.qdf"));
    // The title from before the change, which proves that the file opened is the one saved first.
    EXPECT_EQ(doc.ExperimentTitle, "Beam test");
}

TEST_F(DocumentFileTest, SaveAndOpenCommandsTakeThePreferredAndTheExistingForm) {
    FillEveryKind(doc, frame);
    // The name on the line has no extension, so this preference decides the form and the extension
    // .qdfz.
    app.PreferedSaveFileType = SAVETYPE_QDFZ;
    const std::string save[] = {"save", "run5"};
    ASSERT_EQ(SaveCommand(&doc, save, 1), 1);
    EXPECT_TRUE(fs::exists(folder.File("run5.qdfz")));
    EXPECT_EQ(doc.GetTitle(), "run5.qdfz");
    // The value records of a zipped file say so (mode 1).
    const Bytes bytes = ScratchFolder::ReadBytes(folder.File("run5.qdfz"));
    // The record of the five parameter values, with 1 as the last word of its header, where the
    // plain form has 0.
    EXPECT_NE(Find(bytes, ByteBuilder().U32(0x08010001).I32(5).I32(5).I32(0).I32(1).bytes), std::string::npos);

    ASSERT_TRUE(doc.OnNewDocument());
    // Again without an extension: the command has to find the form that exists in the folder.
    const std::string open[] = {"open", "run5"};
    ASSERT_EQ(OpenCommand(&doc, open, 1), 1);
    ExpectEveryKind(doc);
    EXPECT_EQ(doc.GetPathName(), folder.File("run5.qdfz"));
}

TEST_F(DocumentFileTest, MenuSaveAsSaveAndOpenCarryTheWholeDocument) {
    FillEveryKind(doc, frame);
    const std::string path = folder.File("menu.qdfd");
    dialogs.PlanChoice(path);
    doc.OnFileSaveAs();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].Title, "Save  Varnex Document File");
    ASSERT_TRUE(fs::exists(path));
    // The menu takes the full path as the title, while the save command above sets only the file
    // name.
    EXPECT_EQ(doc.GetTitle(), path);
    EXPECT_FALSE(doc.IsModified());

    // File Save writes the same file again without asking.
    doc.ExperimentTitle = "Beam test";
    doc.SetModifiedFlag(true);
    // The file is removed, so its being there again can only come from the second save.
    fs::remove(path);
    doc.OnFileSave();
    EXPECT_EQ(dialogs.requests.size(), 1u);
    ASSERT_TRUE(fs::exists(path));

    ASSERT_TRUE(doc.OnNewDocument());
    dialogs.PlanChoice(path);
    doc.OnFileOpen();
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[1].Title, "Open Varnex Document File");
    ExpectEveryKind(doc);
    EXPECT_EQ(doc.GetPathName(), path);
}

// The form is chosen by the ending of the file's own name. The .DMP in the name of the folder must
// not count, neither on saving nor on opening.
TEST_F(DocumentFileTest, AFolderNamedLikeAnOlderDocumentDoesNotChangeTheForm) {
    fs::create_directories(folder.Path() / "scans.DMP");
    FillEveryKind(doc, frame);
    ASSERT_TRUE(Save("scans.DMP/run.qdf"));
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(Open("scans.DMP/run.qdf"));
    ExpectEveryKind(doc);
}

// ---- the two interface records on their own ------------------------------------------------

TEST(CommandHistoryRecord, LoadDropsPlaceholderAndRunPreparationsAndKeepsAPlaceholderForShortLists) {
    struct Case {
        std::vector<std::string> stored;
        std::vector<std::string> loaded;
    };
    // Lines beginning with next or pre, in either case, are dropped, while newacquisition and a
    // line with a leading space stay. The placeholder is added after the dropping: show alone gets
    // one, while show and newacquisition are two lines and need none.
    const Case cases[] = {
        {{}, {"*** empty list ***"}},
        {{"*** empty list ***"}, {"*** empty list ***"}},
        {{"show"}, {"show", "*** empty list ***"}},
        {{"NEXTSPECTRUM", "Prepare", "show", "newacquisition"}, {"show", "newacquisition"}},
        {{"a", "PreX", "b", "*** empty list ***"}, {"a", "b"}},
        {{" new", "presto"}, {" new", "*** empty list ***"}},
    };
    for (const Case& c : cases) {
        ByteBuilder b;
        b.U32(0x06000108).U32(static_cast<std::uint32_t>(c.stored.size()));
        for (const auto& line : c.stored) b.Str(line);
        CMemoryStream stream(b.bytes);
        CArchive ar(stream, CArchive::load);
        CCommandHistoryRecord record;
        // Must be gone afterwards, since loading replaces the list and does not add to it.
        record.Lines = {"old"};
        EXPECT_TRUE(record.Load(ar));
        EXPECT_EQ(record.Lines, c.loaded);
        // The dropped lines have been read as well, so the next record of a file would start at
        // the right place.
        EXPECT_EQ(ar.BytesLeft(), 0u);
    }
}

TEST(CommandHistoryRecord, NewerVersionAndALineCountPastTheEnd) {
    ScriptedPrompter prompter;
    {
        CMemoryStream stream(ByteBuilder().U32(0x06000109).U32(1).Str("x").bytes);
        CArchive ar(stream, CArchive::load);
        CCommandHistoryRecord record;
        EXPECT_FALSE(record.Load(ar));
        EXPECT_TRUE(record.LoadError);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kWrongVersion});
        // Four bytes of the line count, one length byte and the letter x are still unread.
        EXPECT_EQ(ar.BytesLeft(), 6u);  // nothing after the version read
    }
    // The count promises far more lines than the data hold. Loading has to end with the archive's
    // exception, which a document load turns into its message about a damaged file.
    CMemoryStream stream(ByteBuilder().U32(0x06000108).U32(0xFFFFFFF0u).Str("x").bytes);
    CArchive ar(stream, CArchive::load);
    CCommandHistoryRecord record;
    EXPECT_THROW(record.Load(ar), CArchiveException);
}

TEST(ViewRecord, StoresItsFieldsAndRefusesNewerAndOddZoomChoices) {
    CViewRecord record;
    record.ZoomChoice = 3;
    record.ScrollX = -7;
    record.ScrollY = 9;
    CMemoryStream stream;
    {
        CArchive ar(stream, CArchive::store);
        // The index of the current spectrum is passed in and is no field of the record; it is
        // written as the last word.
        record.Store(ar, 4);
    }
    EXPECT_EQ(stream.Bytes(), ByteBuilder().U32(0x06000109).U32(3).I32(-7).I32(9).U32(4).bytes);

    struct Case {
        std::uint32_t version, zoom;
        bool ok;
        std::uint32_t expectedZoom;
    };
    ScriptedPrompter prompter;
    // Choices 0 to 6 are taken as they are, and anything above becomes 0 without a message, also
    // 0xFFFFFFFF, which would be -1 if it were signed. The refused version leaves the record at
    // its default choice 5.
    for (const Case& c : {Case{0x06000109, 6, true, 6}, Case{0x06000100, 0, true, 0}, Case{0x06000109, 7, true, 0},
                          Case{0x06000109, 0xFFFFFFFF, true, 0}, Case{0x0600010A, 1, false, 5}}) {
        CMemoryStream in(ByteBuilder().U32(c.version).U32(c.zoom).I32(1).I32(2).U32(0).bytes);
        CArchive ar(in, CArchive::load);
        CViewRecord loaded;
        // No stored record has 99, so finding it afterwards shows that a refused load did not
        // write the index.
        std::uint32_t spectrum = 99;
        EXPECT_EQ(loaded.Load(ar, spectrum), c.ok);
        EXPECT_EQ(loaded.ZoomChoice, c.expectedZoom);
        EXPECT_EQ(spectrum, c.ok ? 0u : 99u);
    }
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kWrongVersion});
}

}  // namespace
