// PRINT and the two graphic-copy commands through the interpreter: they ask
// the active view, and a view that cannot print or copy makes the line a
// failed one (a command file then asks whether to go on); the copies need a
// current spectrum. Without a display the page goes into a PDF file, and
// the headless view says why it cannot copy a picture.
#include "app/application/ApplicationServices.h"
#include "app/ports/HeadlessMainFrame.h"
#include "app/ports/PagePrinter.h"
#include "app/ports/UserInterface.h"
#include "support/KernelSpectra.h"
#include "support/SpectrumCommandBench.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class PrintCommands : public ::testing::Test, public SpectrumCommandBench {
protected:
    using SpectrumCommandBench::Run;
    PrintCommands() {
        Add(Spectrum1D(0, 9, 1));
        f.doc.CurrentSpectrum = &S(0);
    }
};

TEST_F(PrintCommands, FailuresOfTheViewFailTheLine) {
    struct Case {
        std::string line;
        bool current;
        bool viewSucceeds;
        bool error;
        std::vector<std::string> exchanges;
        int prints;
    };
    const std::vector<Case> cases = {
        {"PRINT", true, true, false, {}, 1},
        {"PRINT", true, false, true, {}, 1},
        {"PRINT", false, true, false, {}, 1},
        {"COPYGRAPHICSPRINT", true, true, false, {"CopyGraphic"}, 0},
        {"COPYGRAPHICSPRINT", true, false, true, {"CopyGraphic"}, 0},
        {"COPYGRAPHICSSCREEN", true, false, true, {"CopyGraphicScreenColors"}, 0},
        {"COPYGRAPHICSSCREEN", false, true, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + (c.current ? "" : " without a spectrum") + (c.viewSucceeds ? "" : " failing"));
        f.doc.CurrentSpectrum = c.current ? &S(0) : nullptr;
        f.doc.CommandError = false;
        f.view.exchanges.clear();
        f.view.printCount = 0;
        f.view.printResult = c.viewSucceeds;
        f.view.exchangeResult = c.viewSucceeds;
        Run(c.line);
        EXPECT_EQ(f.doc.CommandError.load(), c.error);
        EXPECT_EQ(f.view.exchanges, c.exchanges);
        EXPECT_EQ(f.view.printCount, c.prints);
    }
}

TEST(HeadlessView, PrintAndGraphicCopiesSayWhyTheyCannotBeDone) {
    ScriptedPrompter prompter;
    CHeadlessVarnexView view(nullptr);
    EXPECT_FALSE(view.PrintDirect());
    EXPECT_FALSE(view.CopyGraphic());
    EXPECT_FALSE(view.CopyGraphicScreenColors());
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{kNoPrinterMessage, kGraphicBitmapMessage,
                                                          kGraphicBitmapMessage}));
}

// A page printer that writes a stand-in file, or fails, and keeps the paths.
class RecordingPagePrinter : public IPagePrinter {
public:
    RecordingPagePrinter() : m_previous(SetPagePrinter(this)) {}
    ~RecordingPagePrinter() override { SetPagePrinter(m_previous); }
    RecordingPagePrinter(const RecordingPagePrinter&) = delete;
    RecordingPagePrinter& operator=(const RecordingPagePrinter&) = delete;
    bool PrintPageToPdf(CVarnexDoc&, const std::string& path) override {
        paths.push_back(path);
        if (result) std::ofstream(path) << "%PDF-";
        return result;
    }
    bool CanPrint() const override { return true; }

    std::vector<std::string> paths;
    bool result = true;

private:
    IPagePrinter* m_previous;
};

// Without a display PRINT goes into a PDF file in the export folder, named
// after the document; a file that is there already is never printed over.
TEST(HeadlessView, PrintGoesIntoAPdfFileOfItsOwn) {
    DocumentFixture f("varnex-headless-print");
    f.prompter.Clear();
    RecordingPagePrinter printer;
    CHeadlessVarnexView view(&f.doc);
    const std::string out = f.folder.File("out");
    std::filesystem::create_directories(out);
    GetApplicationServices().ExportFilePath = out;

    EXPECT_TRUE(view.PrintDirect());
    EXPECT_TRUE(view.PrintDirect());
    f.doc.SetPathName(f.folder.File("analysis.qdf"), false);
    std::ofstream(out + "/analysis.pdf") << "kept";
    EXPECT_TRUE(view.PrintDirect());
    printer.result = false;
    EXPECT_FALSE(view.PrintDirect());
    EXPECT_EQ(printer.paths, (std::vector<std::string>{out + "/Untitled.pdf", out + "/Untitled-2.pdf",
                                                       out + "/analysis-2.pdf", out + "/analysis-3.pdf"}));
    std::ifstream kept(out + "/analysis.pdf");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(f.prompter.Texts().empty());
}

}  // namespace
