// Message boxes as Qt dialogs. A box asked for on another thread is shown on
// the user-interface thread while the asking thread waits for the answer. On
// Qt's offscreen platform nobody can press a button, so the boxes go to
// standard error and take their default button, as without a display.
#pragma once

#include "platform/Prompt.h"

class QWidget;

class QtPrompter : public Prompter {
public:
    // Installs itself; the destructor puts back the prompter it replaced.
    // With askOffscreen the dialogs are shown on the offscreen platform too
    // (a test that presses their buttons itself).
    explicit QtPrompter(bool askOffscreen = false);
    ~QtPrompter() override;
    QtPrompter(const QtPrompter&) = delete;
    QtPrompter& operator=(const QtPrompter&) = delete;

    int Show(const PromptRequest& request) override;

    // The window the boxes belong to (the main window); nullptr: none.
    static void SetOwnerWindow(QWidget* owner);

private:
    int ShowOnThisThread(const PromptRequest& request);

    bool NobodyToAsk() const;

    bool m_askOffscreen;
    Prompter* m_previous;
    HeadlessPrompter m_headless;
};
