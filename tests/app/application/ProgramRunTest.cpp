// The program itself, run as a user runs it without a display. Each case runs
// a copy of the program in a folder of its own (the shipped libraries and
// modules linked beside it), so its configuration file and start-up marker
// are its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/document/VarnexDoc.h"
#include "engine/records/LMFHistory.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/DynamicLibrary.h"
#include "platform/Pump.h"
#include "support/DocumentFixture.h"
#include "support/LMFFixtureWriter.h"
#include "support/ScratchFolder.h"
#include "utilities/XMLProfile.h"

namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(VARNEX_BIN_DIR) + "/VarnexPC";
const std::string kConfigName =
    std::string("VarnexPC2011-10.1") + (IsProcess64() ? "_x64" : "_x86") + ".Config.xml";

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ProgramRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kProgram)) GTEST_SKIP() << "the program is not built";
        fs::create_directories(bin);
        fs::create_directories(folder.File("config"));
        fs::copy_file(kProgram, bin + "/VarnexPC");
        for (const auto& entry : fs::directory_iterator(VARNEX_BIN_DIR))
            if (entry.path().extension() == ".so") fs::create_symlink(entry.path(), bin + "/" + entry.path().filename().string());
    }
    void TearDown() override { ::chmod(bin.c_str(), 0755); }

    // Runs the program in the scratch folder without a display; the exit
    // code, standard output and standard error are kept.
    int Run(const std::string& arguments, const std::string& environment = "",
            const std::string& program = "VarnexPC") {
        const std::string command = "cd " + Quoted(folder.Path().string()) +
                                    " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME=" +
                                    Quoted(folder.File("config")) + " " + environment + " " + Quoted(bin + "/" + program) +
                                    " " + arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        out = Text(folder.File("out.txt"));
        err = Text(folder.File("err.txt"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int StoredFirstCall() {
        CXMLProfile p;
        p.LoadFile(bin + "/" + kConfigName);
        return p.GetXMLProfileInt("Settings", "FirstCall", -1);
    }

    ScratchFolder folder{"varnex-program"};
    std::string bin = folder.File("bin");
    std::string out, err;
};

TEST_F(ProgramRunTest, ACommandFileRunsHeadlessAndTheProgramEndsWithZero) {
    for (const std::string file : {"job.qcm", "withexit.qcm"}) {
        SCOPED_TRACE(file);
        std::ofstream(folder.File(file)) << "; a command file\n" << (file == "withexit.qcm" ? "EXIT\n" : "");
        EXPECT_EQ(Run(file), 0) << err;
        EXPECT_FALSE(fs::exists(bin + "/VarnexPC.Startup"));
        EXPECT_EQ(StoredFirstCall(), 0);
        EXPECT_EQ(err.find("failed"), std::string::npos) << err;
    }
}

TEST_F(ProgramRunTest, ABatchJobRecordsAndReplaysARunWaitingForEachAndEndsWithExit) {
    const std::string dir = folder.Path().string() + "/";
    std::ofstream(folder.File("batch.qcm"))
        << "PARAMETER 0,3\nPARAMETER 1,7\nCOORDINATE c0,c1,c2\n"
        << "DEFINE1DIMENSIONALSPECTRUM 0,4095,16,c0,,none,always,B\n"
        << "NEWACQUISITION HARD," << dir << "recorded,ANALYSIS,20000\nSTARTACQUISITION\nWAIT\n"
        << "SAVE " << dir << "recorded.qdf\n"
        << "CLEARSPECTRUM ALL\n"
        << "NEWACQUISITION FILEREAD," << dir << "recorded.lmf\nSTARTACQUISITION\nWAIT\n"
        << "SAVE " << dir << "replayed.qdf\n"
        << "EXIT\n"
        << "SAVE " << dir << "never.qdf\n";
    // A recording is refused while another instance of the program runs, and
    // the other program tests may run at the same time. Under a name of its
    // own this copy neither counts as one for them nor for itself; should two
    // others run at once, the job is repeated.
    fs::copy_file(bin + "/VarnexPC", bin + "/VarnexBatch");
    int code = -1;
    for (int attempt = 0; attempt < 20; ++attempt) {
        code = Run("batch.qcm", "", "VarnexBatch");
        if (err.find("only one instance") == std::string::npos) break;
        fs::remove(folder.File("recorded.qdf"));
        fs::remove(folder.File("replayed.qdf"));
        Sleep(250);
    }
    ASSERT_EQ(code, 0) << err;
    EXPECT_EQ(err.find("Continue with command execution?"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(folder.File("never.qdf")));  // EXIT ended the file

    // The recording and its replay filled the same spectrum: each WAIT held
    // the file until its run had ended.
    DocumentFixture f("varnex-program-docs");
    CVarnexDoc replayed;
    ASSERT_TRUE(f.doc.OnOpenDocument(dir + "recorded.qdf"));
    ASSERT_TRUE(replayed.OnOpenDocument(dir + "replayed.qdf"));
    ASSERT_EQ(f.doc.Spectra.size(), 1u);
    ASSERT_EQ(replayed.Spectra.size(), 1u);
    const CDoubleArray& a = f.doc.Spectra[0]->Counts;
    const CDoubleArray& b = replayed.Spectra[0]->Counts;
    ASSERT_EQ(a.GetSize(), b.GetSize());
    double total = 0;
    for (int i = 0; i < a.GetSize(); ++i) {
        EXPECT_EQ(a.GetAt(i), b.GetAt(i)) << "bin " << i;
        total += a.GetAt(i);
    }
    EXPECT_GT(total, 0);
    ASSERT_FALSE(replayed.LMFHistoryList.empty());
    EXPECT_EQ(replayed.LMFHistoryList.back()->Events, 20000);
}

// Without a display a batch job still writes what it exports and prints: the
// data file in the folder SETPATH chose, and each PRINT a PDF file of its
// own there, named after the document, so that no earlier print is lost;
// SHOW writes its list to standard output.
TEST_F(ProgramRunTest, ExportAndPrintFromAHeadlessCommandFileWriteTheirFiles) {
    const std::string target = folder.File("out");
    fs::create_directories(target);
    std::ofstream(target + "/Untitled.pdf") << "an earlier print";
    std::ofstream(folder.File("output.qcm"))
        << "COORDINATE c0\n"
        << "DEFINE1DIMENSIONALSPECTRUM 0,9,1,c0,,none,always,B\n"
        << "VIEWSPECTRUM 0\n"
        << "SETCHANNELTOVALUE 0,3,42\n"
        << "SETPATH " << target << "\n"
        << "EXPORTASCII counts\n"
        << "PRINT\n"
        << "PRINT\n"
        << "SHOW SPECTRA\n"
        << "EXIT\n";
    ASSERT_EQ(Run("output.qcm"), 0) << err;
    // Where the window would show the list, it goes to standard output.
    EXPECT_NE(out.find("Spectra List\n"), std::string::npos) << out;
    EXPECT_EQ(err.find("Continue with command execution?"), std::string::npos) << err;
    const std::string counts = Text(target + "/counts.dat");
    EXPECT_NE(counts.find("3.000000e+000,4.200000e+001"), std::string::npos) << counts;
    EXPECT_EQ(Text(target + "/Untitled.pdf"), "an earlier print");
    for (const std::string name : {"Untitled-2.pdf", "Untitled-3.pdf"}) {
        SCOPED_TRACE(name);
        const std::string pdf = Text(target + "/" + name);
        EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
        EXPECT_GT(pdf.size(), 1000u);
        EXPECT_NE(err.find(target + "/" + name), std::string::npos) << err;
    }
}

TEST_F(ProgramRunTest, ExitDuringANumberedSeriesStopsItBeforeTheModuleGoes) {
    // The start-up file ends with EXIT while a replayed series moves from
    // file to file: its threads end before the DAq module is unloaded and the
    // window destroyed, so no further file of the series is prepared without
    // the module. (A replay: recording is refused while other instances of
    // the program run on the machine.)
    const std::string dir = folder.Path().string() + "/";
    for (int n = 1; n <= 500; ++n) {
        LMFFixtureHeader h;
        h.dataFormat = 2;
        h.valuesPerEvent = 2;
        h.userHeaderSize = 20;
        h.eventCount = 2000;
        LMFBytes bytes = BuildMagic64Header(h);
        bytes.U32(0x4D495356).U32(1).I32(2).U64(7);
        for (int i = 0; i < 2000; ++i) bytes.U16(static_cast<std::uint16_t>(i % 1000)).U16(5);
        char name[32];
        std::snprintf(name, sizeof name, "ser.%05d.lmf", n);
        WriteFileBytes(dir + name, bytes.bytes);
    }
    std::ofstream(folder.File("series.qcm"))
        << "PARAMETER 0,2\nCOORDINATE a,b\nDEFINE1DIMENSIONALSPECTRUM 0,1000,1,a,,none,always,A\n"
        << "NEWACQUISITION FILEREAD," << dir << "ser,ANALYSIS,0,0,1,500\n"
        << "STARTACQUISITION\nWAIT 1s\nEXIT\n";
    EXPECT_EQ(Run("series.qcm"), 0) << err;
    EXPECT_EQ(err.find("No DAq module name given"), std::string::npos) << err;
    EXPECT_EQ(err.find("DAn module"), std::string::npos) << err;
}

TEST_F(ProgramRunTest, AFailedStartUpEndsNonZeroWithItsMessageOnStandardError) {
    std::ofstream(folder.File("plainfile")) << "x";
    ::chmod(bin.c_str(), 0555);
    const std::string nowhere = Quoted(folder.File("plainfile/none"));
    EXPECT_NE(Run("job.qcm", "XDG_CONFIG_HOME=" + nowhere + " TMPDIR=" + nowhere), 0);
    EXPECT_NE(err.find("Config File is readonly or could not be created."), std::string::npos) << err;
    EXPECT_NE(err.find("VarnexPC: the start-up failed."), std::string::npos) << err;
}

// Headless, nobody can give the OK that deletes the configuration: the
// question and its answer go to standard error, the configuration stays and
// the start fails.
TEST_F(ProgramRunTest, AMarkerLeftBehindKeepsTheConfigurationHeadless) {
    ASSERT_EQ(Run(""), 0) << err;
    {
        CXMLProfile p;
        p.LoadFile(bin + "/" + kConfigName);
        p.SetXMLProfileInt("Settings\\Sounds", "UseSoundCard", 1224);
    }
    std::ofstream(bin + "/VarnexPC.Startup").close();
    EXPECT_NE(Run(""), 0) << err;
    EXPECT_NE(err.find("The previous startup of VarnexPC indicates a problem."), std::string::npos) << err;
    EXPECT_NE(err.find("answered: Cancel"), std::string::npos) << err;
    CXMLProfile p;
    p.LoadFile(bin + "/" + kConfigName);
    EXPECT_EQ(p.GetXMLProfileInt("Settings\\Sounds", "UseSoundCard", -1), 1224);
}

// A start that fails with a message (a document that cannot be opened)
// leaves no marker: the next headless start runs with the configuration.
TEST_F(ProgramRunTest, AReportedStartFailureLeavesNoMarker) {
    ASSERT_EQ(Run(""), 0) << err;
    EXPECT_NE(Run(Quoted(folder.File("mistyped.qdf"))), 0);
    EXPECT_FALSE(fs::exists(bin + "/VarnexPC.Startup"));
    EXPECT_EQ(Run(""), 0) << err;
    EXPECT_EQ(err.find("The previous startup of VarnexPC indicates a problem."), std::string::npos) << err;
}

TEST_F(ProgramRunTest, HelpPrintsTheUsageAndStartsNothing) {
    EXPECT_EQ(Run("--help"), 0);
    EXPECT_NE(out.find("Usage: VarnexPC"), std::string::npos);
    EXPECT_FALSE(fs::exists(bin + "/" + kConfigName));
}

}  // namespace
