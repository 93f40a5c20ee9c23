/*
 * Checks how message boxes are answered when no user sits in front of them. MessageBox,
 * AfxMessageBox and MessageBoxUnattended pass their request to the one prompter installed for the
 * process, which SetPrompter exchanges, returning the previous one. HeadlessPrompter writes the
 * text to standard error and picks an answer from the request itself. ScriptedPrompter installs
 * itself, records each request, hands out planned answers first and restores its predecessor when
 * destroyed, so scripted prompters must end in reverse order of creation.
 */
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// The type packs the button set into its lowest four bits, the icon into the next four and the
// default button into the four above. MB_YESNO | MB_DEFBUTTON2 therefore means the second button
// of Yes and No, which is IDNO, and adding an icon must not change that.
TEST(Prompt, DefaultAnswerIsTheDefaultButtonOfTheSet) {
    struct Case {
        unsigned type;
        int answer;
    } const cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_DEFBUTTON2, IDOK},  // a set of one button has only that one
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_YESNOCANCEL, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_OK | MB_ICONERROR, IDOK},
        {0x9u, IDOK},                        // unknown button set: OK
        {MB_YESNO | 0x300u, IDYES},          // unknown default: the first button
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultAnswer(c.type), c.answer) << std::hex << c.type;
}

TEST(Prompt, HeadlessPrompterWritesToStandardErrorAndAnswersTheDefault) {
    HeadlessPrompter headless;
    Prompter* previous = SetPrompter(&headless);
    ::testing::internal::CaptureStderr();
    const int first = MessageBox("Delete all spectra?", "Question", MB_YESNO | MB_DEFBUTTON2);
    const int second = MessageBox("Line one\nline two", "Caption", MB_OKCANCEL);
    const std::string written = ::testing::internal::GetCapturedStderr();
    // Put back before the checks, because the headless prompter is a local: left installed, it
    // would be a dangling pointer for later tests.
    SetPrompter(previous);

    EXPECT_EQ(first, IDNO);
    EXPECT_EQ(second, IDOK);
    EXPECT_NE(written.find("Delete all spectra?"), std::string::npos) << written;
    EXPECT_NE(written.find("Question"), std::string::npos) << written;
    EXPECT_NE(written.find("Line one\nline two"), std::string::npos) << written;
    EXPECT_LT(written.find("Delete all spectra?"), written.find("Line one")) << "in the order shown";
}

TEST(Prompt, AQuestionNobodyCanAnswerTakesItsSafeAnswerAndSaysSo) {
    HeadlessPrompter headless;
    Prompter* previous = SetPrompter(&headless);
    ::testing::internal::CaptureStderr();
    // The default button (Yes) would overwrite a file; the caller names No.
    const int overwrite = MessageBoxUnattended("Overwrite run.lmf?", "Question", MB_YESNO, IDNO);
    // The 0 names no unattended answer, so the third button of Yes, No and Cancel decides.
    const int plain = MessageBoxUnattended("Go on?", "Question", MB_YESNOCANCEL | MB_DEFBUTTON3, 0);
    const int note = MessageBox("Just so you know", "Note", MB_OK);
    const std::string written = ::testing::internal::GetCapturedStderr();
    SetPrompter(previous);

    EXPECT_EQ(overwrite, IDNO);
    EXPECT_EQ(plain, IDCANCEL) << "no unattended answer named: the default button";
    EXPECT_EQ(note, IDOK);
    const auto question = written.find("Overwrite run.lmf?");
    ASSERT_NE(question, std::string::npos) << written;
    // The search starts at the question, so that an answer written before it cannot satisfy the
    // check.
    EXPECT_NE(written.find("answered: No", question), std::string::npos) << written;
    EXPECT_NE(written.find("answered: Cancel"), std::string::npos) << written;
    EXPECT_EQ(written.find("answered: OK"), std::string::npos) << "a box with one button asks nothing";
}

// Shows the order of precedence: a planned answer wins over the unattended one the caller names.
// The same box gives No without a plan and Yes with one.
TEST(Prompt, ScriptedPrompterWithoutAPlanGivesTheUnattendedAnswer) {
    ScriptedPrompter scripted;
    EXPECT_EQ(MessageBoxUnattended("Replace?", "", MB_YESNO, IDNO), IDNO);
    scripted.PlanAnswer(IDYES);
    EXPECT_EQ(MessageBoxUnattended("Replace?", "", MB_YESNO, IDNO), IDYES);
    ASSERT_EQ(scripted.Count(), 2u);
    EXPECT_EQ(scripted.Requests()[0].unattendedAnswer, IDNO);
}

TEST(Prompt, WithoutAnInstalledPrompterBoxesGoToTheHeadlessOne) {
    // Installing null selects the built-in fallback, so GetPrompter still returns an object that
    // callers can use.
    Prompter* previous = SetPrompter(nullptr);
    EXPECT_NE(GetPrompter(), nullptr);
    EXPECT_NE(dynamic_cast<HeadlessPrompter*>(GetPrompter()), nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox("Nobody is there", MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("Nobody is there"), std::string::npos);
    SetPrompter(previous);
}

TEST(Prompt, ScriptedPrompterRecordsBoxesAndGivesPlannedAnswers) {
    ScriptedPrompter prompts;
    EXPECT_EQ(GetPrompter(), &prompts) << "installs itself";
    // Answers are used up in the order planned, one per box: No for the first, Retry for the
    // second, and the third box finds none left.
    prompts.PlanAnswer(IDNO);
    prompts.PlanAnswer(IDRETRY);

    EXPECT_EQ(MessageBox("first", "One", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox("second", MB_ABORTRETRYIGNORE | MB_ICONWARNING), IDRETRY);
    EXPECT_EQ(MessageBox("third", "", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL) << "plan used up: the default";

    ASSERT_EQ(prompts.Count(), 3u);
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{"first", "second", "third"}));
    const auto requests = prompts.Requests();
    EXPECT_EQ(requests[0].caption, "One");
    EXPECT_EQ(requests[1].caption, GetDefaultCaption()) << "AfxMessageBox uses the program's caption";
    EXPECT_EQ(requests[2].caption, GetDefaultCaption()) << "an empty caption becomes the program's";
    EXPECT_EQ(requests[1].type, MB_ABORTRETRYIGNORE | MB_ICONWARNING);

    // This Yes is planned to be discarded: had it survived Clear, the last box would answer IDYES
    // instead of its default, No.
    prompts.PlanAnswer(IDYES);
    prompts.Clear();
    EXPECT_EQ(prompts.Count(), 0u);
    EXPECT_EQ(MessageBox("after clear", "x", MB_YESNO | MB_DEFBUTTON2), IDNO) << "Clear drops the plan too";
}

TEST(Prompt, ScriptedPromptersNestAndPutBackTheirPredecessor) {
    Prompter* before = GetPrompter();
    {
        ScriptedPrompter outer;
        {
            // Takes over from outer without forwarding to it, which is why outer later lists one
            // text and not two.
            ScriptedPrompter inner;
            AfxMessageBox("to the inner one");
            EXPECT_EQ(inner.Count(), 1u);
        }
        EXPECT_EQ(GetPrompter(), &outer);
        AfxMessageBox("to the outer one");
        EXPECT_EQ(outer.Texts(), (std::vector<std::string>{"to the outer one"}));
    }
    EXPECT_EQ(GetPrompter(), before);
}

TEST(Prompt, BoxesFromWorkerThreadsAreAllRecorded) {
    ScriptedPrompter prompts;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < 50; ++i) AfxMessageBox("worker " + std::to_string(t));
        });
    // Joining first makes the count final: 4 threads with 50 boxes each give 200. A smaller number
    // would mean that concurrent recording lost entries.
    for (auto& w : workers) w.join();
    EXPECT_EQ(prompts.Count(), 200u);
}

TEST(Prompt, DefaultCaptionCanBeChanged) {
    // The caption is shared by the whole process, so it is saved here and restored below.
    const std::string before = GetDefaultCaption();
    SetDefaultCaption("Other");
    ScriptedPrompter prompts;
    AfxMessageBox("text");
    EXPECT_EQ(prompts.Requests()[0].caption, "Other");
    SetDefaultCaption(before);
}

}  // namespace
