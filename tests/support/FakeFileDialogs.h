// File dialogs that answer from a plan: each request takes the next planned
// answer (result and chosen path); without a plan a dialog is cancelled.
// Installs itself for its lifetime.
#pragma once

#include "app/ports/FileDialogs.h"

#include <deque>
#include <string>
#include <vector>

class FakeFileDialogs : public IFileDialogs {
public:
    FakeFileDialogs();
    ~FakeFileDialogs() override;
    FakeFileDialogs(const FakeFileDialogs&) = delete;
    FakeFileDialogs& operator=(const FakeFileDialogs&) = delete;

    void PlanChoice(std::string path) { m_plan.push_back(std::move(path)); }
    void PlanCancel() { m_plan.push_back(std::string()); }
    std::vector<FileDialogRequest> requests;

    int DoModal(FileDialogRequest& request) override;

private:
    IFileDialogs* m_previous;
    std::deque<std::string> m_plan;  // "" means cancel
};

inline FakeFileDialogs::FakeFileDialogs() : m_previous(SetFileDialogs(this)) {}

inline FakeFileDialogs::~FakeFileDialogs() { SetFileDialogs(m_previous); }

inline int FakeFileDialogs::DoModal(FileDialogRequest& request) {
    std::string choice;
    if (!m_plan.empty()) {
        choice = std::move(m_plan.front());
        m_plan.pop_front();
    }
    request.PathName = choice;
    requests.push_back(request);
    return choice.empty() ? DIALOG_CANCEL : DIALOG_OK;
}
