// COPYASCII, COPYINTEGRATIONDATA, EXPORTASCII, IMPORTASCII and PASTEASCII
// through the interpreter: each asks the active view when its precondition
// holds, with the file name and the clearing choice of its parameters; a
// refusal of the view, a spectrum that is not there and a page of pictures
// fail the line. With the headless view the data files are really written
// and read.
#include "app/document/IntegrationRows.h"
#include "app/ports/HeadlessMainFrame.h"
#include "app/ports/UserInterface.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "support/KernelSpectra.h"
#include "support/SpectrumCommandBench.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Expected where the spectrum to export is the page of pictures, whether it is the current one or
// is named as number 2. The texts are compared whole, so the line breaks and the spaces before
// Export count.
constexpr const char* kExportRefusal = "The function\n   Export\nis not available in\nMulti-Spectrum environment!";

// The lines name spectra by number, so the order of the Add calls matters: 0 and 1 are
// one-dimensional with channels 0 to 3, and 2 is the page.
class TextExchangeCommands : public ::testing::Test, public SpectrumCommandBench {
protected:
    using SpectrumCommandBench::Run;
    TextExchangeCommands() {
        Add(Spectrum1D(0, 3, 1));
        Add(Spectrum1D(0, 3, 1));
        auto page = Spectrum1D(0, 3, 1);
        // A one-dimensional spectrum becomes the page just by its type, so the refusal of the
        // export must come from the type and not from missing counts.
        page->Type = SPECTRUM_MULTIVIEW;
        page->Pictures = {0, 1, 0xFFFFFFFFu, 0xFFFFFFFFu};
        Add(std::move(page));
        f.prompter.Clear();
    }
};

TEST_F(TextExchangeCommands, EachWordAsksTheViewWithItsParameters) {
    // The values are used as indices for S(), except -1, which the loop turns into a null current
    // spectrum.
    enum Current { NoSpectrum = -1, First = 0, Page = 2 };
    struct Case {
        std::string line;
        int current;
        int rows;  // integration rows
        bool viewSucceeds;
        std::vector<std::string> exchanges;
        // Set when the view refuses or the spectrum cannot be exported. A precondition that does
        // not hold, such as no current spectrum, leaves it false and the line passes without doing
        // anything.
        bool error;
        std::vector<std::string> messages;
    };
    // COPYINTEGRATIONDATA depends on the rows and not on a current spectrum: two rows are enough
    // and one is not. EXPORTASCII with a number works without a current spectrum, and the number
    // wins over a current page. For the clearing choice, the beginnings n, NoC and noclear keep
    // the counts, while noclearly is no beginning of noclear and clears. A refusal by the view
    // sets the error with no message here.
    const std::vector<Case> cases = {
        {"COPYASCII", First, 0, true, {"CopyAscii"}, false, {}},
        {"COPYASCII", First, 0, false, {"CopyAscii"}, true, {}},
        {"COPYASCII", NoSpectrum, 0, true, {}, false, {}},
        {"COPYINTEGRATIONDATA", NoSpectrum, 2, true, {"CopyIntegrationData"}, false, {}},
        {"COPYINTEGRATIONDATA", First, 2, false, {"CopyIntegrationData"}, true, {}},
        {"COPYINTEGRATIONDATA", First, 1, true, {}, false, {}},
        {"EXPORTASCII out.dat", First, 0, true, {"ExportAscii out.dat"}, false, {}},
        {"EXPORTASCII", First, 0, true, {"ExportAscii "}, false, {}},
        {"EXPORTASCII out.dat", First, 0, false, {"ExportAscii out.dat"}, true, {}},
        {"EXPORTASCII out.dat", NoSpectrum, 0, true, {}, false, {}},
        {"EXPORTASCII out.dat", Page, 0, true, {}, true, {kExportRefusal}},
        {"EXPORTASCII 1,out.dat", NoSpectrum, 0, true, {"ExportAsciiSpectrum 1 out.dat"}, false, {}},
        {"EXPORTASCII 1,out.dat", Page, 0, true, {"ExportAsciiSpectrum 1 out.dat"}, false, {}},
        {"EXPORTASCII 2,out.dat", First, 0, true, {}, true, {kExportRefusal}},
        {"EXPORTASCII 7,out.dat", NoSpectrum, 0, true, {}, true, {"Spectrum 7 is not defined."}},
        {"IMPORTASCII in.dat", First, 0, true, {"ImportAscii in.dat clear"}, false, {}},
        {"IMPORTASCII in.dat,noclear", First, 0, true, {"ImportAscii in.dat noclear"}, false, {}},
        {"IMPORTASCII in.dat,NoC", First, 0, true, {"ImportAscii in.dat noclear"}, false, {}},
        {"IMPORTASCII in.dat,clear", First, 0, true, {"ImportAscii in.dat clear"}, false, {}},
        {"IMPORTASCII in.dat,noclearly", First, 0, true, {"ImportAscii in.dat clear"}, false, {}},
        {"IMPORTASCII", First, 0, true, {"ImportAscii  clear"}, false, {}},
        {"IMPORTASCII in.dat", First, 0, false, {"ImportAscii in.dat clear"}, true, {}},
        {"IMPORTASCII in.dat", NoSpectrum, 0, true, {}, false, {}},
        {"PASTEASCII", First, 0, true, {"PasteAscii clear"}, false, {}},
        {"PASTEASCII n", First, 0, true, {"PasteAscii noclear"}, false, {}},
        {"PASTEASCII", First, 0, false, {"PasteAscii clear"}, true, {}},
        {"PASTEASCII", NoSpectrum, 0, true, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + " current " + std::to_string(c.current) + (c.viewSucceeds ? "" : " failing"));
        f.doc.CurrentSpectrum = c.current == NoSpectrum ? nullptr : &S(c.current);
        // The document and the fakes are shared by the cases, so rows, error flag, texts and
        // recorded requests are put back before each line; otherwise an earlier failure would show
        // up in a later case.
        RemoveAllIntegrationRows(f.doc);
        for (int i = 0; i < c.rows; ++i) AppendIntegrationRow(f.doc, 0, true, 1.0 + i, 0, 1, 0, 0);
        f.doc.CommandError = false;
        f.prompter.Clear();
        f.view.exchanges.clear();
        // The answer the fake view gives to any request, which separates a line that was never
        // passed on from one that the view refused.
        f.view.exchangeResult = c.viewSucceeds;
        Run(c.line);
        EXPECT_EQ(f.view.exchanges, c.exchanges);
        EXPECT_EQ(f.doc.CommandError.load(), c.error);
        EXPECT_EQ(f.prompter.Texts(), c.messages);
    }
}

// The lines a command file runs without a window: the files are written
// and read by the headless view.
class HeadlessTextExchange : public TextExchangeCommands {
protected:
    // The members are built in the order of their declaration, so the view exists before the frame
    // that is given its address. The base fixture has already added the spectra.
    HeadlessTextExchange() : headlessView(&f.doc), headlessFrame(&headlessView) {
        previous = SetMainFrame(&headlessFrame);
        for (int i = 0; i < 4; ++i) S(0).SetBin1D(i, 10.0 * (i + 1));
        f.doc.CurrentSpectrum = &S(0);
    }
    // The body runs before the members are destroyed, so the registered main frame never points to
    // a dead object.
    ~HeadlessTextExchange() override { SetMainFrame(previous); }

    CHeadlessVarnexView headlessView;
    CHeadlessMainFrame headlessFrame;
    IMainFrame* previous = nullptr;
};

TEST_F(HeadlessTextExchange, ImportWithAndWithoutNoClear) {
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the first import reads it.
    std::ofstream(f.folder.File("in.dat")) << "0,1\n1,2\n2,3\n3,4\n";
    struct Case {
        std::string line;
        std::vector<double> counts;
    };
    // Without clearing, the file's counts are added to those present: channel 0 has 10 and the
    // file gives 1, which makes 11. With clearing only the file's 1 is left.
    const std::vector<Case> cases = {
        {"IMPORTASCII in.dat,noclear", {11, 22, 33, 44}},
        {"IMPORTASCII in.dat,n", {11, 22, 33, 44}},
        {"IMPORTASCII in.dat", {1, 2, 3, 4}},
        {"IMPORTASCII in.dat,clear", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Refilled for each case, since the import before has changed the counts; a second noclear
        // import would otherwise give 12 in channel 0 instead of 11.
        for (int i = 0; i < 4; ++i) S(0).SetBin1D(i, 10.0 * (i + 1));
        f.doc.CommandError = false;
        Run(c.line);
        EXPECT_FALSE(f.doc.CommandError.load());
        std::vector<double> counts;
        for (int x = 0; x < 4; ++x) {
            // No expected count is -1, so a read that leaves the value alone also shows in the
            // comparison below.
            double value = -1;
            EXPECT_TRUE(S(0).GetValue1D(x, value));
            counts.push_back(value);
        }
        EXPECT_EQ(counts, c.counts);
    }
    EXPECT_TRUE(f.prompter.Texts().empty());
}

TEST_F(HeadlessTextExchange, AFileThatIsNotThereFailsTheLineAndKeepsTheCounts) {
    const std::vector<double> before = CountsOf(S(0));
    Run("IMPORTASCII missing.dat");
    EXPECT_TRUE(f.doc.CommandError.load());
    EXPECT_EQ(CountsOf(S(0)), before);
    // The headless view tells about the missing file itself, in a single text, unlike the fake
    // view, whose refusal is silent.
    EXPECT_EQ(f.prompter.Count(), 1u);
}

// Gives an empty string for a file that cannot be opened, so the searches for a count in the text
// then fail.
std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(HeadlessTextExchange, ExportWritesTheSpectrumNamedAndKeepsTheCurrentOne) {
    for (int i = 0; i < 4; ++i) S(1).SetBin1D(i, 5.0);
    // The names have no extension and the files are looked for with .dat, which the export adds.
    Run("EXPORTASCII current");
    Run("EXPORTASCII 1,second");
    EXPECT_FALSE(f.doc.CommandError.load());
    EXPECT_EQ(f.doc.CurrentSpectrum, &S(0));
    const std::string current = FileText(f.folder.File("current.dat"));
    const std::string second = FileText(f.folder.File("second.dat"));
    // Only spectrum 0 has a count of 40 and spectrum 1 holds 5 in each channel, so these two
    // numbers tell which spectrum went into which file.
    EXPECT_NE(current.find("4.000000e+001"), std::string::npos) << current;
    EXPECT_NE(second.find("5.000000e+000"), std::string::npos) << second;
    EXPECT_EQ(second.find("4.000000e+001"), std::string::npos) << second;
    // A refused export writes nothing.
    Run("EXPORTASCII 2,page");
    EXPECT_TRUE(f.doc.CommandError.load());
    EXPECT_FALSE(std::filesystem::exists(f.folder.File("page.dat")));
}

}  // namespace
