// SHOW: the list words open the list window with the kind, caption and
// settings name of the list; STATUS and RATEMETER are tried first and leave
// their request for the status or the rate thread, the window chosen from
// the run; MESSAGE shows its text; a wrong parameter count is refused.
#include "app/document/DocumentRunThreads.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/lists/ListKinds.h"
#include "app/ports/ListWindow.h"
#include "engine/listmode/ListModeFlags.h"
#include "engine/multifile/LMFMultiFile.h"
#include "engine/runs/RunWindows.h"
#include "engine/runs/StatusRequests.h"

#include "support/DocumentFixture.h"
#include "support/ListDocument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct RecordingListWindow : IListWindow {
    struct Call {
        CVarnexDoc* doc;
        int kind;
        std::string caption, name;
    };
    std::vector<Call> calls;
    void ShowList(CVarnexDoc& doc, int kind, const std::string& caption, const std::string& name) override {
        calls.push_back({&doc, kind, caption, name});
    }
};

class ShowCommand : public ::testing::Test {
protected:
    ShowCommand() {
        previous = SetListWindow(&window);
        listdoc::Fill(fx.doc);
        fx.prompter.Clear();
    }
    ~ShowCommand() override { SetListWindow(previous); }
    int Run(const std::string& line) {
        fx.doc.CommandError = false;
        fx.view.interpreter->CommandLine = line;
        return fx.view.interpreter->RunCommand(&fx.doc, true, false);
    }
    DocumentFixture fx{"varnex-show"};
    RecordingListWindow window;
    IListWindow* previous = nullptr;
};

TEST_F(ShowCommand, ListWordsOpenTheirKindByPrefix) {
    struct Case {
        const char* line;
        int kind;
        const char* caption;
        const char* name;
    };
    const Case cases[] = {
        {"show sp", LIST_SPECTRA, "Spectra List", "Spectra List"},
        {"show c", LIST_CONDITIONS, "Conditions List", "Conditions List"},
        {"show coord", LIST_COORDINATES, "Coordinates List", "Coordinates List"},
        {"show p", LIST_PARAMETERS, "Parameters List", "Parameters List"},
        {"show weighparameters", LIST_WEIGHPARAMETERS, "Weigh Parameters List", "Weigh Parameters List"},
        {"show i", LIST_INTEGRATIONDATA, "Integration Data List", "Integration Data List"},
        {"show listmode", LIST_LMFHISTORY, "ListModeFile History List", "ListModeFile History List"},
        {"show o", LIST_OVERLAYS, "Overlay Spectrum List of Spectrum 1", "Overlay Spectrum List of Spectrum"},
        {"show m", LIST_MARKERS, "Marker List of Spectrum 1", "Marker List of Spectrum"},
    };
    for (const Case& c : cases) {
        window.calls.clear();
        EXPECT_EQ(Run(c.line), CMDRESULT_DONE) << c.line;
        ASSERT_EQ(window.calls.size(), 1u) << c.line;
        EXPECT_EQ(window.calls[0].doc, &fx.doc);
        EXPECT_EQ(window.calls[0].kind, c.kind) << c.line;
        EXPECT_EQ(window.calls[0].caption, c.caption) << c.line;
        EXPECT_EQ(window.calls[0].name, c.name) << c.line;
        EXPECT_FALSE(fx.doc.CommandError) << c.line;
    }
    EXPECT_TRUE(fx.prompter.Texts().empty());
}

TEST_F(ShowCommand, NothingOpensForAnUnknownWordOrWithoutACurrentSpectrum) {
    EXPECT_EQ(Run("show x"), CMDRESULT_NONE);
    EXPECT_EQ(Run("show markers"), CMDRESULT_NONE);
    fx.doc.CurrentSpectrum = nullptr;
    EXPECT_EQ(Run("show overlay"), CMDRESULT_NONE);
    EXPECT_EQ(Run("show marker"), CMDRESULT_NONE);
    EXPECT_TRUE(window.calls.empty());
    EXPECT_TRUE(fx.prompter.Texts().empty());
    EXPECT_FALSE(fx.doc.CommandError);
}

// Every word of SHOW by its shortest and its full form, with the result the
// line gives and what opens.
TEST_F(ShowCommand, TheWordTable) {
    CDocumentRunHost host(fx.doc);
    fx.threads.runHost = &host;
    CShowStatus statusMailbox;
    CShowRate rateMailbox;
    pShowStatus = &statusMailbox;
    pShowRate = &rateMailbox;
    fx.doc.ListMode.ListModeFlags = LM_FILEREAD;
    fx.doc.ListModeStatus = LM_STATUS_PAUSE;
    struct Case {
        const char* line;
        int result;
        int list;  // the list kind opened, 0 none
        bool statusRequest, rateRequest;
    };
    const Case cases[] = {
        {"show s", CMDRESULT_DONE, 0, true, false},
        {"show status", CMDRESULT_DONE, 0, true, false},
        {"show r", CMDRESULT_DONE, 0, false, true},
        {"show ratemeter", CMDRESULT_DONE, 0, false, true},
        {"show sp", CMDRESULT_DONE, LIST_SPECTRA, false, false},
        {"show conditions", CMDRESULT_DONE, LIST_CONDITIONS, false, false},
        {"show coordinates", CMDRESULT_DONE, LIST_COORDINATES, false, false},
        {"show parameters", CMDRESULT_DONE, LIST_PARAMETERS, false, false},
        {"show w", CMDRESULT_DONE, LIST_WEIGHPARAMETERS, false, false},
        {"show integrationdata", CMDRESULT_DONE, LIST_INTEGRATIONDATA, false, false},
        {"show l", CMDRESULT_DONE, LIST_LMFHISTORY, false, false},
        {"show overlay", CMDRESULT_DONE, LIST_OVERLAYS, false, false},
        {"show m", CMDRESULT_DONE, LIST_MARKERS, false, false},
        {"show x", CMDRESULT_NONE, 0, false, false},
        {"show statusx", CMDRESULT_NONE, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        window.calls.clear();
        statusMailbox.State = SHOWSTATE_IDLE;
        rateMailbox.State = SHOWSTATE_IDLE;
        EXPECT_EQ(Run(c.line), c.result);
        EXPECT_EQ(window.calls.empty() ? 0 : window.calls[0].kind, c.list);
        EXPECT_EQ(statusMailbox.State.load() == SHOWSTATE_PENDING, c.statusRequest);
        EXPECT_EQ(rateMailbox.State.load() == SHOWSTATE_PENDING, c.rateRequest);
        EXPECT_FALSE(fx.doc.CommandError);
    }
    EXPECT_TRUE(fx.prompter.Texts().empty());
    pShowStatus = nullptr;
    pShowRate = nullptr;
    fx.doc.ListModeStatus = LM_STATUS_IDLE;
    fx.doc.ListMode.ListModeFlags = 0;
}

// SHOW STATUS asks for the window that fits the run: the hardware read status
// for a hardware run or a recording, the list-mode file status for a file
// read, else the kind of the numbered series. Without a run it shows nothing,
// and a prepared run that is idle again is refused at once, while the line
// still runs: the thread would open nothing and could only set the command
// error of some later line.
TEST_F(ShowCommand, StatusChoosesItsWindowFromTheRun) {
    CDocumentRunHost host(fx.doc);
    fx.threads.runHost = &host;
    CShowStatus mailbox;
    pShowStatus = &mailbox;
    enum Series { None, HardwareSeries, FileSeries };
    struct Case {
        const char* name;
        std::int32_t flags;
        std::int32_t status;
        Series series;
        int result;
        int kind;  // 0: no request
        bool refused;
    };
    const Case cases[] = {
        {"hardware run", LM_HARDWARE, LM_STATUS_RUNNING, None, CMDRESULT_DONE, SHOWREQUEST_HARDWARE, false},
        {"hardware recording", LM_HARDWARE | LM_WRITEFILE, LM_STATUS_PAUSE, None, CMDRESULT_DONE,
         SHOWREQUEST_HARDWARE, false},
        {"recording alone", LM_WRITEFILE, LM_STATUS_RUNNING, None, CMDRESULT_DONE, SHOWREQUEST_HARDWARE, false},
        {"file read", LM_FILEREAD, LM_STATUS_PAUSE, None, CMDRESULT_DONE, SHOWREQUEST_FILESTATUS, false},
        {"file read wins over the series", LM_FILEREAD, LM_STATUS_RUNNING, HardwareSeries, CMDRESULT_DONE,
         SHOWREQUEST_FILESTATUS, false},
        {"hardware series between files", 0, LM_STATUS_IDLE, HardwareSeries, CMDRESULT_DONE, SHOWREQUEST_HARDWARE,
         false},
        {"file series between files", 0, LM_STATUS_IDLE, FileSeries, CMDRESULT_DONE, SHOWREQUEST_FILESTATUS, false},
        {"nothing prepared", 0, LM_STATUS_IDLE, None, CMDRESULT_NONE, 0, false},
        {"a file run that has ended", LM_FILEREAD, LM_STATUS_IDLE, None, CMDRESULT_NONE, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mailbox.State = SHOWSTATE_IDLE;
        mailbox.RequestKind = 0;
        fx.prompter.Clear();
        fx.doc.ListMode.ListModeFlags = c.flags;
        fx.doc.ListModeStatus = c.status;
        if (c.series != None) {
            NewRunRequest request;
            request.Hardware = c.series == HardwareSeries;
            request.MultiFile = true;
            request.FirstNumber = 1;
            request.LastNumber = 2;
            ASSERT_TRUE(pMultiFile.Install(std::make_shared<CLMFMultiFile>(request)));
        }
        EXPECT_EQ(Run("show status"), c.result);
        pMultiFile.Take();
        EXPECT_EQ(mailbox.State.load() == SHOWSTATE_PENDING, c.kind != 0);
        EXPECT_EQ(mailbox.RequestKind.load(), c.kind);
        if (c.kind != 0) {
            EXPECT_EQ(mailbox.Document.load(), &host);
            EXPECT_EQ(mailbox.MultiFile.load(), c.series != None);
            EXPECT_FALSE(mailbox.ViewOption.load());
        }
        EXPECT_EQ(fx.doc.CommandError.load(), c.refused);
        EXPECT_EQ(fx.prompter.Texts(),
                  c.refused ? std::vector<std::string>{kStatusNeedsRunMessage} : std::vector<std::string>{});
    }
    EXPECT_TRUE(window.calls.empty());
    pShowStatus = nullptr;
    fx.doc.ListModeStatus = LM_STATUS_IDLE;
    fx.doc.ListMode.ListModeFlags = 0;
}

// Inside a command file the request says so: the status window then offers
// to end the batch. The rate meter follows the same rules as the status.
TEST_F(ShowCommand, ACommandFileMarksItsRequestAndTheRateMeterNeedsARunToo) {
    CDocumentRunHost host(fx.doc);
    fx.threads.runHost = &host;
    CShowRate mailbox;
    pShowRate = &mailbox;
    fx.doc.ListMode.ListModeFlags = LM_HARDWARE;
    fx.doc.ListModeStatus = LM_STATUS_RUNNING;
    std::ofstream(fx.folder.File("meter.qcm")) << "show ratemeter\n";
    Run("execute " + fx.folder.File("meter.qcm"));
    EXPECT_EQ(mailbox.State.load(), SHOWSTATE_PENDING);
    EXPECT_TRUE(mailbox.ViewOption.load());
    EXPECT_EQ(mailbox.Document.load(), &host);
    EXPECT_FALSE(fx.doc.CommandError);

    mailbox.State = SHOWSTATE_IDLE;
    fx.doc.ListModeStatus = LM_STATUS_IDLE;
    EXPECT_EQ(Run("show ratemeter"), CMDRESULT_NONE);
    EXPECT_EQ(mailbox.State.load(), SHOWSTATE_IDLE);
    EXPECT_TRUE(fx.doc.CommandError);
    pShowRate = nullptr;
    fx.doc.ListMode.ListModeFlags = 0;
}

// The mailbox a request goes to is made once and stays: a thread that has
// read its address can always read it, however many requests follow.
TEST(StatusMailboxes, EachThreadKeepsOneMailboxForGood) {
    ASSERT_EQ(pShowStatus.load(), nullptr);
    CShowStatus& status = ShowStatusMailbox();
    CShowRate& rate = ShowRateMailbox();
    EXPECT_EQ(pShowStatus.load(), &status);
    EXPECT_EQ(pShowRate.load(), &rate);
    EXPECT_EQ(&ShowStatusMailbox(), &status);
    EXPECT_EQ(&ShowRateMailbox(), &rate);
    // A mailbox installed by someone else is the one used.
    CShowStatus own;
    pShowStatus = &own;
    EXPECT_EQ(&ShowStatusMailbox(), &own);
    pShowStatus = &status;
}

TEST_F(ShowCommand, MessageAndWrongParameterCounts) {
    EXPECT_EQ(Run("show message,first\\nsecond"), CMDRESULT_DONE);
    EXPECT_EQ(fx.prompter.Texts(), (std::vector<std::string>{"first\nsecond"}));
    EXPECT_FALSE(fx.doc.CommandError);
    // "M" with one parameter is the marker list.
    window.calls.clear();
    Run("show m");
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(window.calls[0].kind, LIST_MARKERS);

    for (const char* line : {"show", "show spectra,conditions", "show message,a,b"}) {
        fx.prompter.Clear();
        EXPECT_EQ(Run(line), CMDRESULT_NONE) << line;
        EXPECT_EQ(fx.prompter.Texts(), (std::vector<std::string>{"Please specify all\nrequired parameters!"})) << line;
        EXPECT_TRUE(fx.doc.CommandError) << line;
    }
}

TEST_F(ShowCommand, WithoutAWindowInstalledTheStandInOpensNothing) {
    SetListWindow(nullptr);
    EXPECT_EQ(Run("show spectra"), CMDRESULT_DONE);
    EXPECT_FALSE(fx.doc.CommandError);
}

}  // namespace
