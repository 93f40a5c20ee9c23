// The exchange operations on a document: data files written and read back,
// input refused before any spectrum changes, the spectrum-number form that
// fills only two-dimensional spectra, failures that are reported, and the
// spectrum record pasted from one document into another.
#include "app/exchange/SpectrumExchange.h"

#include "app/document/IntegrationRows.h"
#include "app/ports/ExchangeClipboard.h"
#include "app/ports/HeadlessMainFrame.h"
#include "engine/exchange/SpectrumClipboardRecord.h"
#include "support/DocumentFixture.h"
#include "support/TestSpectra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <sys/wait.h>

namespace {

// Runs the exchange functions on a fixture document, with a clipboard of the test's own and with
// dialogs and message boxes played by the fixture. Tests add small spectra with known counts, send
// them through a file, text or a binary record, and compare the counts afterwards. Refusals are
// also judged by CommandError, which a test takes back before it expects the next one, and by the
// boxes the prompter has collected. Bare names such as page.dat are opened both here and by the
// exchange functions, so both must resolve them in the same folder.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode keeps the line ends exactly as the test gives them, and truncation lets a test
// replace an older file of the same name.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A clipboard of the test's own, installed for its lifetime.
struct InstalledClipboard : CPrivateClipboard {
    // The call installs this object and hands back the clipboard in use before. The destructor
    // reinstalls that one, so the exchange functions are not left with a pointer to a clipboard
    // that is gone.
    InstalledClipboard() : previous(SetExchangeClipboard(this)) {}
    ~InstalledClipboard() override { SetExchangeClipboard(previous); }
    IExchangeClipboard* previous;
};

class SpectrumExchange : public ::testing::Test {
protected:
    // Only the boxes of the exchange count (a build without the modules
    // reports the missing Histext when the document is made).
    SpectrumExchange() { f.prompter.Clear(); }
    CVarnexDocSpectrum* Add(std::unique_ptr<CVarnexDocSpectrum> s, CVarnexDoc& doc) {
        // The number is taken from the list size before the spectrum is added, so it equals the
        // index: 0 for the first, 1 for the second.
        s->SpectrumNumber = static_cast<std::int32_t>(doc.Spectra.size());
        return doc.AddSpectrum(std::move(s));
    }
    // Makes four channels for the values 0 to 3, holding the counts 1, 2, 3 and 4. With current
    // false the document's current spectrum stays as it was.
    CVarnexDocSpectrum* Add1D(bool current = true) {
        auto* s = Add(MakeTestSpectrum1D(0.0, 3.0, 1.0), f.doc);
        for (int i = 0; i < 4; ++i) s->SetBin1D(i, 1.0 + i);
        if (current) f.doc.CurrentSpectrum = s;
        return s;
    }
    // Makes three channels in x and two in y, with the counts 1, 2, 3 in the first row and 11, 12,
    // 13 in the second. All six differ, so exchanged axes or shifted rows would show.
    CVarnexDocSpectrum* Add2D(bool current = true) {
        auto* s = Add(MakeTestSpectrum2D(0.0, 2.0, 1.0, 0.0, 1.0, 1.0), f.doc);
        for (int iy = 0; iy < 2; ++iy)
            for (int ix = 0; ix < 3; ++ix) s->SetBin2D(ix, iy, 1.0 + ix + 10.0 * iy);
        if (current) f.doc.CurrentSpectrum = s;
        return s;
    }

    DocumentFixture f{"varnex-exchange"};
    InstalledClipboard clipboard;
};

TEST_F(SpectrumExchange, FilesRoundTripForBothKindsAndBothDecimalSymbols) {
    for (bool point : {true, false}) {
        for (const char* d : {",", ";", "\t", "%"}) {
            const DelimitedFormat format{d, point};
            // With the comma in both roles a one-dimensional line such as
            // 0,000000e+000,1,000000e+000 has four fields, as many as a line that carries a
            // spectrum number.
            if (std::string(d) == "," && !point) continue;  // reads as the spectrum-number form
            CVarnexDocSpectrum* one = Add1D();
            const std::vector<double> oneCounts = CountsOf(*one);
            // The name has no dot, so writing and reading must both turn it into the same name
            // with .dat for the round trip to work.
            ASSERT_TRUE(ExportAsciiFile(f.doc, format, "one"));
            one->ClearCounts();
            ASSERT_TRUE(ImportAsciiFile(f.doc, format, "one", true));
            EXPECT_EQ(CountsOf(*one), oneCounts);
            CVarnexDocSpectrum* two = Add2D();
            const std::vector<double> twoCounts = CountsOf(*two);
            ASSERT_TRUE(ExportAsciiFile(f.doc, format, f.folder.File("two.qdt")));
            // The counts are not cleared by hand this time. The import itself has to empty the
            // spectrum first, or they would come back doubled.
            ASSERT_TRUE(ImportAsciiFile(f.doc, format, f.folder.File("two.qdt"), true));
            EXPECT_EQ(CountsOf(*two), twoCounts);
            // Without clear the file adds to what is there.
            ASSERT_TRUE(ImportAsciiFile(f.doc, format, f.folder.File("two.qdt"), false));
            // Index 4 is x = 1, y = 1 in the row-by-row order (1 + 3 * 1). Its count of 12 must
            // have become 24.
            EXPECT_EQ(CountsOf(*two)[4], 2.0 * twoCounts[4]);
        }
    }
    EXPECT_FALSE(f.doc.CommandError);
    EXPECT_EQ(f.prompter.Count(), 0u);
}

TEST_F(SpectrumExchange, ANameWithoutADotInItsLastPartGetsDat) {
    // Only the part after the last slash is searched for a dot, so runs.2024/spectrum still gets
    // .dat. The folder goes before a bare name but not before one that starts with a slash or with
    // ./ as the last cases show.
    struct Case {
        const char* name;
        const char* folder;
        const char* result;
    } cases[] = {
        {"spectrum", "", "spectrum.dat"},
        {"runs.2024/spectrum", "", "runs.2024/spectrum.dat"},
        {"spectrum.qdt", "", "spectrum.qdt"},
        {"spectrum", "/data/export", "/data/export/spectrum.dat"},
        {"./spectrum", "/data/export", "./spectrum.dat"},
        {"/abs/spectrum.txt", "/data/export", "/abs/spectrum.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(DataFileName(c.name, c.folder), c.result) << c.name;
    // The folder is made first because an export into a missing folder fails.
    std::filesystem::create_directory(f.folder.File("runs.2024"));
    Add1D();
    ASSERT_TRUE(ExportAsciiFile(f.doc, DelimitedFormat{}, "runs.2024/spectrum"));
    EXPECT_TRUE(std::filesystem::exists(f.folder.File("runs.2024/spectrum.dat")));
}

TEST_F(SpectrumExchange, TheDialogChoosesTheFileAndCancelDoesNothing) {
    Add1D();
    f.dialogs.PlanChoice(f.folder.File("chosen.dat"));
    // An empty name is what makes the export ask through the dialog, whose answer was planned
    // above.
    ASSERT_TRUE(ExportAsciiFile(f.doc, DelimitedFormat{}, ""));
    ASSERT_EQ(f.dialogs.requests.size(), 1u);
    EXPECT_FALSE(f.dialogs.requests[0].Open);
    EXPECT_EQ(f.dialogs.requests[0].Title, "Create Varnex Export File");
    EXPECT_EQ(f.dialogs.requests[0].DefaultExtension, "dat");
    EXPECT_TRUE(std::filesystem::exists(f.folder.File("chosen.dat")));
    f.dialogs.PlanCancel();
    const std::vector<double> before = CountsOf(*f.doc.CurrentSpectrum);
    // Cancel counts as success, not as an error. Although clear is asked for, the counts stay, so
    // the spectrum may be emptied only after a file has been chosen.
    EXPECT_TRUE(ImportAsciiFile(f.doc, DelimitedFormat{}, "", true));
    EXPECT_EQ(f.dialogs.requests.back().Title, "Open Varnex Import File");
    EXPECT_EQ(CountsOf(*f.doc.CurrentSpectrum), before);
}

TEST_F(SpectrumExchange, RefusedInputLeavesTheSpectrumAsItWas) {
    CVarnexDocSpectrum* s = Add1D();
    const std::vector<double> before = CountsOf(*s);
    WriteFile("plain.dat", "1 2\n3 4\n");
    EXPECT_FALSE(ImportAsciiFile(f.doc, DelimitedFormat{";", true}, "plain.dat", true));
    EXPECT_EQ(CountsOf(*s), before);
    // exchange(false) returns the flag and resets it in one step. The next refusal therefore has
    // to set it again to be noticed.
    EXPECT_TRUE(f.doc.CommandError.exchange(false));
    // The second line does hold the delimiter, but the first does not, and the text is refused all
    // the same.
    clipboard.SetText("no delimiter here\r\n1;2\r\n");
    EXPECT_FALSE(PasteAsciiFromClipboard(f.doc, DelimitedFormat{";", true}, true));
    EXPECT_EQ(CountsOf(*s), before);
    EXPECT_TRUE(f.doc.CommandError.exchange(false));
    EXPECT_EQ(f.prompter.Texts(), (std::vector<std::string>{"No dilimiter found in file.\nAborting import function.",
                                                             "No dilimiter found in file.\nAborting paste function."}));
    // No text at all on the clipboard.
    clipboard.Clear();
    EXPECT_FALSE(PasteAsciiFromClipboard(f.doc, DelimitedFormat{";", true}, true));
    EXPECT_EQ(f.prompter.Texts().back(), "Cannot get \nclipboard data.");
    EXPECT_EQ(CountsOf(*s), before);
}

TEST_F(SpectrumExchange, PasteTakesEveryLineEndAndAddsWithoutClear) {
    CVarnexDocSpectrum* s = Add1D();
    for (const char* text : {"0;1\r\n1;1\r\n", "0;1\n1;1\n", "0;1\r1;1\r"}) {
        s->ClearCounts();
        clipboard.SetText(text);
        // With clear, the first paste leaves 1 in channels 0 and 1; the second adds to them and
        // gives 2. The two channels the text does not name stay at 0.
        ASSERT_TRUE(PasteAsciiFromClipboard(f.doc, DelimitedFormat{";", true}, true));
        ASSERT_TRUE(PasteAsciiFromClipboard(f.doc, DelimitedFormat{";", true}, false));
        EXPECT_EQ(CountsOf(*s), (std::vector<double>{2.0, 2.0, 0.0, 0.0})) << text;
    }
    EXPECT_TRUE(f.doc.IsModified());
}

TEST_F(SpectrumExchange, CopiedTextPastesBackIntoAnEmptySpectrumOfTheSameBinning) {
    CVarnexDocSpectrum* source = Add2D();
    ASSERT_TRUE(CopyAsciiToClipboard(f.doc, DelimitedFormat{"\t", false}));
    ASSERT_TRUE(clipboard.GetText());
    // One line for each of the 3 * 2 channels.
    EXPECT_EQ(SplitTextLines(*clipboard.GetText()).size(), 6u);
    // Add2D makes the new spectrum the current one, and the paste goes to the current spectrum.
    // The source therefore had to be copied before this line.
    CVarnexDocSpectrum* target = Add2D();
    target->ClearCounts();
    ASSERT_TRUE(PasteAsciiFromClipboard(f.doc, DelimitedFormat{"\t", false}, true));
    EXPECT_EQ(CountsOf(*target), CountsOf(*source));
}

TEST_F(SpectrumExchange, TheSpectrumNumberFormFillsOnlyTwoDimensionalSpectra) {
    CVarnexDocSpectrum* one = Add1D(false);   // number 0
    CVarnexDocSpectrum* two = Add2D(false);   // number 1
    // The current spectrum is the one-dimensional one on purpose: in this form the lines
    // themselves name the spectrum to fill.
    f.doc.CurrentSpectrum = one;
    const std::vector<double> oneBefore = CountsOf(*one);
    // Spectrum 9 names nothing: that line is skipped.
    WriteFile("numbered.dat", "1;0;1;5\n2;1;1;7\n0;0;9;3\n");
    ASSERT_TRUE(ImportAsciiFile(f.doc, DelimitedFormat{";", true}, "numbered.dat", true));
    // Clear emptied every spectrum, the one-dimensional current one too.
    EXPECT_EQ(CountsOf(*one), std::vector<double>(4, 0.0));
    EXPECT_EQ(CountsOf(*two), (std::vector<double>{0, 5, 0, 0, 0, 7}));
    // A line that names the one-dimensional spectrum refuses the whole file.
    for (int i = 0; i < 4; ++i) one->SetBin1D(i, oneBefore[static_cast<std::size_t>(i)]);
    // The first line is valid by itself and only the second names spectrum 0. The file must be
    // judged as a whole before anything is cleared or filled, or spectrum 1 would lose the 7 it
    // got above.
    WriteFile("wrong.dat", "1;0;1;5\n2;0;0;7\n");
    EXPECT_FALSE(ImportAsciiFile(f.doc, DelimitedFormat{";", true}, "wrong.dat", true));
    EXPECT_TRUE(f.doc.CommandError);
    EXPECT_EQ(CountsOf(*one), oneBefore);
    EXPECT_EQ(CountsOf(*two), (std::vector<double>{0, 5, 0, 0, 0, 7}));
}

TEST_F(SpectrumExchange, FailedFilesAreReportedAndLeaveTheOldFileWhole) {
    Add1D();
    EXPECT_FALSE(ImportAsciiFile(f.doc, DelimitedFormat{}, "missing.dat", true));
    EXPECT_TRUE(f.doc.CommandError.exchange(false));
    EXPECT_FALSE(ExportAsciiFile(f.doc, DelimitedFormat{}, f.folder.File("no/such/folder/x.dat")));
    EXPECT_TRUE(f.doc.CommandError.exchange(false));
    // One box for the failed import and one for the failed export.
    EXPECT_EQ(f.prompter.Count(), 2u);
    // The page of pictures writes an empty file, the old one replaced whole.
    WriteFile("page.dat", "old");
    auto page = std::make_unique<CVarnexDocSpectrum>();
    page->Type = SPECTRUM_MULTIVIEW;
    f.doc.CurrentSpectrum = Add(std::move(page), f.doc);
    ASSERT_TRUE(ExportAsciiFile(f.doc, DelimitedFormat{}, "page.dat"));
    EXPECT_EQ(ReadFile("page.dat"), "");
}

TEST_F(SpectrumExchange, ExportOfASpectrumByNumberLeavesTheCurrentOne) {
    CVarnexDocSpectrum* one = Add1D();
    Add2D(false);
    ASSERT_TRUE(ExportAsciiSpectrumFile(f.doc, DelimitedFormat{}, "1", "by-number"));
    EXPECT_EQ(f.doc.CurrentSpectrum, one);
    // Six lines prove that spectrum 1 was written; the current one has four channels and would
    // have given four.
    EXPECT_EQ(SplitTextLines(ReadFile("by-number.dat")).size(), 6u);
    // A number that no spectrum has is not an error: the call succeeds and no file is made.
    EXPECT_TRUE(ExportAsciiSpectrumFile(f.doc, DelimitedFormat{}, "5", "none"));
    EXPECT_FALSE(std::filesystem::exists("none.dat"));
}

TEST_F(SpectrumExchange, IntegrationDataNeedsMoreThanOneRow) {
    Add1D();
    // The infinite limits in reverse order stand for a range that is not there. This row gives
    // five fields (four delimiters) in the copied text, and the next one, with the range 1 to 3,
    // gives seven.
    AppendIntegrationRow(f.doc, 0, true, 10.0, 0.0, 2.0, HUGE_VAL, -HUGE_VAL);
    EXPECT_FALSE(CanCopyIntegrationData(f.doc));
    // With a single row the copy still reports success but puts no text on the clipboard, so the
    // result alone does not tell whether anything was copied.
    ASSERT_TRUE(CopyIntegrationDataToClipboard(f.doc, DelimitedFormat{}));
    EXPECT_FALSE(clipboard.HasText());
    AppendIntegrationRow(f.doc, 0, true, 20.0, 0.0, 2.0, 1.0, 3.0);
    EXPECT_TRUE(CanCopyIntegrationData(f.doc));
    ASSERT_TRUE(CopyIntegrationDataToClipboard(f.doc, DelimitedFormat{}));
    // The text is kept in a variable because the lines are views into it and would dangle if it
    // were a temporary.
    const std::string text = clipboard.GetText().value_or("");
    const std::vector<std::string_view> lines = SplitTextLines(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(CountDelimiters(lines[0], ","), 4u) << lines[0];
    EXPECT_EQ(CountDelimiters(lines[1], ","), 6u);
}

TEST_F(SpectrumExchange, TheSpectrumRecordTravelsToAnotherDocument) {
    CVarnexDocSpectrum* source = Add1D();
    ASSERT_TRUE(CopySpectrumBinaryToClipboard(f.doc));
    EXPECT_TRUE(CanClearClipboard());
    CVarnexDoc other;
    // The receiving document already owns a spectrum, so the pasted one cannot keep its old number
    // 0 and is expected to become 1.
    other.AddSpectrum(MakeTestSpectrum2D(0.0, 1.0, 1.0, 0.0, 1.0, 1.0));
    other.CurrentSpectrum = other.Spectra[0].get();
    EXPECT_TRUE(CanPasteSpectrumBinary(other, true));
    EXPECT_FALSE(CanPasteSpectrumBinary(other, false));  // a two-dimensional current spectrum
    ASSERT_TRUE(PasteSpectrumBinaryFromClipboard(other));
    ASSERT_EQ(other.Spectra.size(), 2u);
    const CVarnexDocSpectrum& pasted = *other.Spectra[1];
    EXPECT_EQ(pasted.SpectrumNumber, 1);
    EXPECT_EQ(CountsOf(pasted), CountsOf(*source));
    // Coordinates and conditions are indices into the lists of the source document. In another
    // document they could point at unrelated entries, so the pasted spectrum must come without
    // them.
    EXPECT_EQ(pasted.CoordinateX, SPECTRUM_NO_INDEX);
    EXPECT_EQ(pasted.ConditionIndex, SPECTRUM_NO_INDEX);
    // A paste appends but does not switch the current spectrum; the headless view test below
    // relies on that too.
    EXPECT_EQ(other.CurrentSpectrum, other.Spectra[0].get());
    EXPECT_TRUE(other.IsModified());
    // Pasting again appends a second copy with the next number.
    ASSERT_TRUE(PasteSpectrumBinaryFromClipboard(other));
    EXPECT_EQ(other.Spectra.back()->SpectrumNumber, 2);
    ClearExchangeClipboard();
    EXPECT_FALSE(CanClearClipboard());
}

TEST_F(SpectrumExchange, AMalformedRecordAppendsNothing) {
    Add1D();
    std::vector<std::uint8_t> record = StoreSpectrumClipboardRecord(*f.doc.CurrentSpectrum, "X", "");
    // Half of a valid record is a record that breaks off in the middle, so reading it has to
    // notice the missing rest before a spectrum is added.
    record.resize(record.size() / 2);
    clipboard.SetSpectrumRecord(record);
    const std::size_t count = f.doc.Spectra.size();
    EXPECT_FALSE(PasteSpectrumBinaryFromClipboard(f.doc));
    EXPECT_EQ(f.doc.Spectra.size(), count);
    EXPECT_TRUE(f.doc.CommandError);
    ASSERT_EQ(f.prompter.Count(), 1u);
    // Nothing on the clipboard: nothing happens.
    clipboard.Clear();
    // The failed paste above has set the flag; it is reset so that the next check speaks for the
    // empty clipboard alone.
    f.doc.CommandError = false;
    // An empty clipboard is a success for the binary record, while the text paste reports a
    // failure for it.
    EXPECT_TRUE(PasteSpectrumBinaryFromClipboard(f.doc));
    EXPECT_FALSE(f.doc.CommandError);
}

// The exported file as numpy reads it: skipped where python3 or numpy is not
// installed (the script's exit code 77, the shell's 127).
TEST_F(SpectrumExchange, NumpyLoadtxtReadsAnExportedFile) {
    struct Case {
        const char* delimiter;
        const char* name;
        bool twoDimensional;
    } cases[] = {{"\t", "tab", true}, {";", "semicolon", false}};
    for (const Case& c : cases) {
        CVarnexDocSpectrum* s = c.twoDimensional ? Add2D() : Add1D();
        ASSERT_TRUE(ExportAsciiFile(f.doc, DelimitedFormat{c.delimiter, true}, "numpy.dat"));
        std::ofstream expected("expected.txt", std::ios::trunc);
        // Seventeen significant digits are enough to bring a double back unchanged, so the
        // expected text adds no rounding of its own.
        expected.precision(17);
        if (c.twoDimensional) {
            for (int iy = 0; iy < s->ChannelsY; ++iy)
                for (int ix = 0; ix < s->ChannelsX; ++ix) {
                    double v = 0.0;
                    s->GetChannelValue2D(ix, iy, v);
                    // The second argument of ChannelToValue picks the axis: 1 for x, 2 for y. A
                    // line holds the channel's values and then its count, as the exported file
                    // does.
                    expected << s->ChannelToValue(ix, 1) << ' ' << s->ChannelToValue(iy, 2) << ' ' << v << '\n';
                }
        } else {
            for (int ix = 0; ix < s->ChannelsX; ++ix) {
                double v = 0.0;
                s->GetChannelValue1D(ix, v);
                expected << s->ChannelToValue(ix, 1) << ' ' << v << '\n';
            }
        }
        // Closing writes out what the stream still holds; the script opens this file as a separate
        // process.
        expected.close();
        // The python3 on the path, else the system's, where the distribution's
        // numpy package lives.
        int result = 77;
        std::string command;
        // The second interpreter is tried only when the first is missing or lacks numpy. Any other
        // exit code ends the search, so a failed comparison is not hidden by another try.
        for (const char* python : {"python3", "/usr/bin/python3"}) {
            command = std::string(python) + " '" + VARNEX_TEST_DATA_DIR + "/exchange/loadtxt_check.py' numpy.dat " +
                      c.name + " expected.txt";
            const int status = std::system(command.c_str());
            // The exit code can be taken from the status only when the process ended normally, not
            // through a signal.
            ASSERT_TRUE(WIFEXITED(status)) << command;
            result = WEXITSTATUS(status);
            if (result != 77 && result != 127) break;
        }
        if (result == 77 || result == 127) GTEST_SKIP() << "python3 with numpy is not installed";
        EXPECT_EQ(result, 0) << command;
    }
}

// A running list-mode step rebuilds its fill plan after every structure
// change: the menus' enabling and the copies, exports and pastes of counts
// must not count as one; only an appended spectrum does.
TEST_F(SpectrumExchange, OnlyAnAppendedSpectrumCountsAsAStructureChange) {
    Add1D();
    // Taken after Add1D, because adding a spectrum raises the generation itself.
    const std::uint64_t generation = f.doc.DocumentLock().Generation();
    EXPECT_TRUE(CanCopySpectrum(f.doc, true));
    EXPECT_TRUE(CanExportImport(f.doc));
    // The answers of these three do not matter here; they are called to show that asking leaves
    // the generation alone.
    CanPasteAscii(f.doc, true);
    CanPasteSpectrumBinary(f.doc, true);
    CanCopyIntegrationData(f.doc);
    ASSERT_TRUE(CopyAsciiToClipboard(f.doc, DelimitedFormat{}));
    ASSERT_TRUE(PasteAsciiFromClipboard(f.doc, DelimitedFormat{}, true));
    ASSERT_TRUE(ExportAsciiFile(f.doc, DelimitedFormat{}, "plan"));
    ASSERT_TRUE(ImportAsciiFile(f.doc, DelimitedFormat{}, "plan", true));
    ASSERT_TRUE(CopySpectrumBinaryToClipboard(f.doc));
    EXPECT_EQ(f.doc.DocumentLock().Generation(), generation);
    // Pastes the record copied just above, after the generation was compared, so the rise can come
    // only from the appended spectrum.
    ASSERT_TRUE(PasteSpectrumBinaryFromClipboard(f.doc));
    EXPECT_GT(f.doc.DocumentLock().Generation(), generation);
}

// Without a window the view exchanges through the process's own clipboard,
// with the profile's settings (here the defaults: "," and the point).
TEST_F(SpectrumExchange, TheHeadlessViewCopiesAndPastes) {
    CHeadlessVarnexView view(&f.doc);
    CVarnexDocSpectrum* source = Add1D();
    ASSERT_TRUE(view.CopyAscii());
    // The first line is channel 0 with its value 0 and its count 1. Exponents are written with
    // three digits.
    EXPECT_EQ(SplitTextLines(clipboard.GetText().value_or("")).front(), "0.000000e+000,1.000000e+000");
    CVarnexDocSpectrum* target = Add(MakeTestSpectrum1D(0.0, 3.0, 1.0), f.doc);
    f.doc.CurrentSpectrum = target;
    ASSERT_TRUE(view.PasteAscii(true));
    EXPECT_EQ(CountsOf(*target), CountsOf(*source));
    ASSERT_TRUE(view.CopySpectrumBinary());
    ASSERT_TRUE(view.PasteSpectrumBinary());
    // The source, the target and the pasted copy.
    EXPECT_EQ(f.doc.Spectra.size(), 3u);
    ASSERT_TRUE(view.ExportAscii("headless"));
    ASSERT_TRUE(view.ImportAscii("headless", false));
    // The target is still current, so it was exported and then added to itself: channel 3 goes
    // from 4 to 8.
    EXPECT_EQ(CountsOf(*target)[3], 2.0 * CountsOf(*source)[3]);
}

}  // namespace
