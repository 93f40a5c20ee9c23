// Message boxes. Every box of the system goes through the installed prompter:
// Qt dialogs when a person is there, standard error when the program runs
// without a display, a scripted prompter in the tests.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Button sets, icons and default buttons, as the type word combines them.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONHAND = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFMASK = 0xF00,
};

// Answers.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

struct PromptRequest {
    std::string text;
    std::string caption;
    unsigned type = MB_OK;
    // The answer when nobody is there to give one (no display, a batch run);
    // 0 takes the default button. A question whose default button would
    // overwrite or delete the user's files names its safe answer here.
    int unattendedAnswer = 0;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual int Show(const PromptRequest& request) = 0;
};

// The answer a box gives when nobody presses anything: its default button.
int DefaultAnswer(unsigned type);
// The answer of a request that nobody can answer: its unattended answer where
// it names one, else the default button.
int UnattendedAnswer(const PromptRequest& request);
// The name of an answer code as a person reads it ("Yes", "No", "OK", ...).
const char* AnswerName(int answer);

// Installs the prompter used from now on (nullptr: the headless one); returns
// the one it replaces.
Prompter* SetPrompter(Prompter* prompter);
Prompter* GetPrompter();

// The caption used when a box is shown without one.
void SetDefaultCaption(std::string caption);
const std::string& GetDefaultCaption();

int MessageBox(std::string_view text, std::string_view caption, unsigned type = MB_OK);
// A box that, when nobody can answer it, takes unattendedAnswer instead of
// its default button (the safe answer of a question about the user's files).
int MessageBoxUnattended(std::string_view text, std::string_view caption, unsigned type, int unattendedAnswer);
int AfxMessageBox(std::string_view text, unsigned type = MB_OK);

// Writes every box to standard error and answers with its unattended answer
// (the default button unless the request names another); a question's answer
// is written after it.
class HeadlessPrompter : public Prompter {
public:
    int Show(const PromptRequest& request) override;
};

// For tests: records every box and answers from a queue of planned answers,
// then with the default button. Thread-safe, since worker threads show boxes.
class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter();   // installs itself
    ~ScriptedPrompter() override;  // puts back the prompter it replaced
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

    int Show(const PromptRequest& request) override;
    void PlanAnswer(int answer);
    std::vector<PromptRequest> Requests() const;
    std::vector<std::string> Texts() const;
    std::size_t Count() const;
    void Clear();

private:
    Prompter* m_previous;
    mutable std::mutex m_mutex;
    std::vector<PromptRequest> m_requests;
    std::deque<int> m_answers;
};
