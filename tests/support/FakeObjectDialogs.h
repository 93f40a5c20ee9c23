// Stands in for the coordinate, condition and parameter dialogs and the
// replace question of sets: installs itself, answers from planned results,
// and records what was asked. Without a plan every dialog answers Cancel.
#pragma once

#include "app/ports/ObjectDialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

class FakeObjectDialogs : public IObjectDialogs {
public:
    FakeObjectDialogs();
    ~FakeObjectDialogs() override;
    FakeObjectDialogs(const FakeObjectDialogs&) = delete;
    FakeObjectDialogs& operator=(const FakeObjectDialogs&) = delete;

    bool DefineCoordinate(std::string& name, std::string& comment) override;
    bool DefineCondition(ConditionDialogInput& input) override;
    bool EditParameter(const std::string& caption, ParameterDialogInput& input) override;
    int AskReplaceSet(const std::string& kind, const std::string& name) override;

    // Planned answers (OK with these fields); an empty plan answers Cancel.
    std::deque<std::pair<std::string, std::string>> CoordinateAnswers;
    std::deque<ConditionDialogInput> ConditionAnswers;
    std::deque<ParameterDialogInput> ParameterAnswers;
    std::deque<int> ReplaceAnswers;  // IDOK or IDCANCEL; empty: IDOK

    // What was asked.
    int CoordinateDialogs = 0;
    int ConditionDialogs = 0;
    std::vector<std::string> ParameterCaptions;
    std::vector<std::pair<std::string, std::string>> ReplaceQuestions;  // kind, name

private:
    IObjectDialogs* m_previous;
};
