// The check of a run's files before it is prepared: what it reads must be
// there, what it writes is replaced only after a Yes; which names it looks
// at, the texts of its boxes, and the default list-mode folder it leaves.
#include "support/FakeApplicationServices.h"
#include "support/ScratchFolder.h"

#include "app/commands/NumberedFileCheck.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct CheckCase {
    const char* name;
    std::vector<std::string> present;  // files in the folder
    const char* path;                  // relative to the folder
    const char* extension;
    bool multiFile;
    std::int32_t first, last;
    bool writing;
    int answer;        // 0: none planned (nobody answers)
    bool result;
    const char* text;  // the box shown; "" = none
    unsigned type;
};

TEST(NumberedFileCheck, ReadsNeedTheirFilesAndWritesAskBeforeReplacing) {
    const unsigned ask = MB_YESNO | MB_ICONQUESTION, tell = MB_OK | MB_ICONINFORMATION;
    const CheckCase cases[] = {
        {"series read, only the last there", {"beam.00003.lmf"}, "beam", "lmf", true, 1, 3, false, 0, true, "", 0},
        {"series read, none there", {"beam.00004.lmf"}, "beam", "lmf", true, 1, 3, false, 0, false,
         "LMF-Files\n   beam\nnot found in the region of\n   00001 to 00003", tell},
        {"series read, start above end", {"beam.00003.lmf"}, "beam", "lmf", true, 5, 3, false, 0, false,
         "LMF-Files\n   beam\nnot found in the region of\n   00005 to 00003", tell},
        {"series write, none there", {}, "beam", "lmf", true, 1, 3, true, 0, true, "", 0},
        {"series write, start above end", {"beam.00004.lmf"}, "beam", "lmf", true, 5, 3, true, 0, true, "", 0},
        {"series write, one there, Yes", {"beam.00002.lmf"}, "beam", "lmf", true, 1, 3, true, IDYES, true,
         "LMF-Files\n   beam\nfound in the region of\n   00001 to 00003\n\nOverwrite files?", ask},
        {"series write, one there, nobody answers", {"beam.00002.lmf"}, "beam.lmf", "lmf", true, 1, 3, true, 0,
         false, "LMF-Files\n   beam\nfound in the region of\n   00001 to 00003\n\nOverwrite files?", ask},
        {"series of command files", {"cmd.00002.qcm"}, "cmd", "qcm", true, 1, 3, true, IDNO, false,
         "QCM-Files\n   cmd\nfound in the region of\n   00001 to 00003\n\nOverwrite files?", ask},
        // Only the names the series uses: other widths and bases do not count.
        {"other widths and bases", {"beam.0002.lmf", "beam.000002.lmf", "beam.x.00002.lmf", "beamy.00002.lmf"},
         "beam", "lmf", true, 1, 3, true, 0, true, "", 0},
        {"dotted base", {"beam.x.00002.lmf"}, "beam.x", "lmf", true, 1, 3, false, 0, true, "", 0},
        {"six digits", {"beam.123456.lmf"}, "beam", "lmf", true, 100000, INT_MAX, false, 0, true, "", 0},
        {"one file without extension, there", {"run.lmf"}, "run", "lmf", false, 0, 0, true, IDNO, false,
         "File\n   run.lmf\nfound!\n\nOverwrite file?", ask},
        {"one file with another extension", {"run.lmf"}, "run.dat", "lmf", false, 0, 0, true, 0, true, "", 0},
        {"one file read, missing", {}, "run.lmf", "lmf", false, 0, 0, false, 0, false, "File\n   run.lmf\nnot found",
         tell},
        {"one file read, there", {"run.lmf"}, "run", "lmf", false, 0, 0, false, 0, true, "", 0},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder("varnex-numbered");
        FakeApplicationServices app;
        ScriptedPrompter prompter;
        for (const std::string& name : c.present) std::ofstream(folder.File(name)) << "x";
        if (c.answer) prompter.PlanAnswer(c.answer);
        EXPECT_EQ(CNumberedFileCheck::ConfirmOverwrite(folder.File(c.path), c.extension, c.multiFile, c.first, c.last,
                                                       c.writing),
                  c.result);
        const std::vector<PromptRequest> shown = prompter.Requests();
        if (!*c.text) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.text);
        EXPECT_EQ(shown[0].type, c.type);
        // A question about replacing files is answered No by nobody.
        if (c.type == ask) {
            EXPECT_EQ(shown[0].unattendedAnswer, IDNO);
        }
    }
}

// A series file found makes its folder the default list-mode folder; a
// series of which nothing is found leaves it.
TEST(NumberedFileCheck, AFoundSeriesFileSetsTheListModeFolder) {
    ScratchFolder folder("varnex-numbered");
    FakeApplicationServices app;
    ScriptedPrompter prompter;
    std::filesystem::create_directories(folder.File("runs"));
    std::ofstream(folder.File("runs/beam.00003.lmf")) << "x";
    app.LMFPath = "/nowhere";
    EXPECT_FALSE(CNumberedFileCheck::ConfirmOverwrite(folder.File("beam"), "lmf", true, 1, 3, false));
    EXPECT_EQ(app.LMFPath, "/nowhere");
    EXPECT_TRUE(CNumberedFileCheck::ConfirmOverwrite(folder.File("runs/beam"), "lmf", true, 1, 3, false));
    EXPECT_EQ(app.LMFPath, folder.File("runs"));
}

}  // namespace
