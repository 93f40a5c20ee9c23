// The demonstration as `./build.sh demo` runs it without a display: the
// program, started headless in a program folder of its own on the shipped
// examples/demo command files, records a million simulated events, replays
// them through the analysis and saves the document, which is checked here.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>

#include "app/document/VarnexDoc.h"
#include "engine/records/LMFHistory.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "support/DocumentFixture.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(VARNEX_BIN_DIR) + "/VarnexPC";
const fs::path kDemoFolder = fs::path(VARNEX_TEST_DATA_DIR) / ".." / ".." / "examples" / "demo";
constexpr double kEvents = 1000000;

std::string Text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

double Total(const CVarnexDocSpectrum& s) {
    double total = 0;
    for (int i = 0; i < s.Counts.GetSize(); ++i) total += s.Counts.GetAt(i);
    return total;
}

class DemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kProgram)) GTEST_SKIP() << "the program is not built";
        fs::create_directories(program);
        fs::copy_file(kProgram, program / "VarnexPC");
        for (const auto& entry : fs::directory_iterator(VARNEX_BIN_DIR))
            if (entry.path().extension() == ".so") fs::create_symlink(entry.path(), program / entry.path().filename());
        for (const char* file : {"demo.qcm", "demo-batch.qcm"}) fs::copy_file(kDemoFolder / file, program / file);
    }

    // As build.sh does it: from the program folder, without a display.
    int RunDemo() {
        const std::string command = "cd '" + program.string() +
                                    "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ./VarnexPC -headless "
                                    "demo-batch.qcm >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        err = Text(program / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    ScratchFolder folder{"varnex-demo"};
    fs::path program = folder.Path() / "program";
    std::string err;
};

TEST_F(DemoTest, TheHeadlessDemoRecordsReplaysAndSavesTheAnalysedDocument) {
    // A recording is refused while another instance of the program runs (a
    // person's, or one that a test outside the shared resource lock starts):
    // the demo is then run again.
    int code = -1;
    for (int attempt = 0; attempt < 20; ++attempt) {
        code = RunDemo();
        if (err.find("only one instance") == std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    ASSERT_EQ(code, 0) << err;
    // Every line ran: no command failed, and no module needed another name.
    EXPECT_EQ(err.find("Continue with command execution?"), std::string::npos) << err;
    EXPECT_EQ(err.find("used instead"), std::string::npos) << err;

    // The recording: a million events of four channels.
    ASSERT_TRUE(fs::exists(program / "demo-run.lmf"));
    EXPECT_GT(fs::file_size(program / "demo-run.lmf"), 32u * 1000000u);

    DocumentFixture f("varnex-demo-doc");
    ASSERT_TRUE(f.doc.OnOpenDocument((program / "demo.qdf").string()));
    CVarnexDoc& doc = f.doc;
    ASSERT_EQ(doc.Coordinates.size(), 4u);
    ASSERT_EQ(doc.Conditions.size(), 3u);
    ASSERT_EQ(doc.Spectra.size(), 5u);
    const CVarnexDocSpectrum& channel0 = *doc.Spectra[0];
    const CVarnexDocSpectrum& gated = *doc.Spectra[1];
    const CVarnexDocSpectrum& map = *doc.Spectra[2];
    const CVarnexDocSpectrum& gatedMap = *doc.Spectra[3];
    const CVarnexDocSpectrum& overview = *doc.Spectra[4];
    EXPECT_EQ(channel0.Type, SPECTRUM_1D);
    EXPECT_EQ(gated.Type, SPECTRUM_1D);
    EXPECT_EQ(map.Type, SPECTRUM_2D);
    EXPECT_EQ(gatedMap.Type, SPECTRUM_2D);
    EXPECT_EQ(overview.Type, SPECTRUM_MULTIVIEW);
    EXPECT_EQ(overview.Pictures, (std::vector<std::uint32_t>{0, 1, 2, 3}));

    // The replay filled the ungated spectra with (nearly) every event; the
    // last channel of the converter lies on the upper edge of the range.
    EXPECT_GT(Total(channel0), 0.99 * kEvents);
    EXPECT_LE(Total(channel0), kEvents);
    // The map shows the part of the plane around the peaks.
    EXPECT_GT(Total(map), 0.6 * kEvents);
    EXPECT_LT(Total(map), Total(channel0));
    // The gates hold part of the events, and the tighter gate fewer.
    EXPECT_GT(Total(gated), 0.05 * kEvents);
    EXPECT_LT(Total(gated), 0.9 * Total(channel0));
    EXPECT_GT(Total(gatedMap), 0);
    EXPECT_LT(Total(gatedMap), Total(gated));
    // The first peak of channel 0 (at 800) stands far above the flat part
    // (around 3500).
    const int peak = static_cast<int>(800 / 4), flat = static_cast<int>(3500 / 4);
    EXPECT_GT(channel0.Counts.GetAt(peak), 20 * channel0.Counts.GetAt(flat));

    // The document notes the replayed file with its event count, and the
    // page on screen was the overview.
    ASSERT_FALSE(doc.LMFHistoryList.empty());
    EXPECT_EQ(doc.LMFHistoryList.back()->Events, 1000000);
    ASSERT_NE(doc.CurrentSpectrum, nullptr);
    EXPECT_EQ(doc.CurrentSpectrum->Title, "Overview");
}

}  // namespace
