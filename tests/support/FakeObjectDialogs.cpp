/*
 * Each dialog first records that it was asked, then takes the front entry of its own queue of
 * planned answers. An empty queue means a cancel that leaves the caller's fields untouched, except
 * for AskReplaceSet, which then agrees.
 */
#include "FakeObjectDialogs.h"

#include "platform/Prompt.h"

FakeObjectDialogs::FakeObjectDialogs() : m_previous(SetObjectDialogs(this)) {}
FakeObjectDialogs::~FakeObjectDialogs() { SetObjectDialogs(m_previous); }

bool FakeObjectDialogs::DefineCoordinate(std::string& name, std::string& comment) {
    ++CoordinateDialogs;
    // Fields that arrive filled make the dialog cancel, although it is counted. The planned answer
    // stays in the queue for the next call.
    if (!name.empty() || !comment.empty()) return false;  // the dialog opens empty
    if (CoordinateAnswers.empty()) return false;
    name = CoordinateAnswers.front().first;
    comment = CoordinateAnswers.front().second;
    CoordinateAnswers.pop_front();
    return true;
}

bool FakeObjectDialogs::DefineCondition(ConditionDialogInput& input) {
    ++ConditionDialogs;
    if (ConditionAnswers.empty()) return false;
    // Replaces the whole input, so values the caller preset survive only if the planned answer
    // repeats them.
    input = ConditionAnswers.front();
    ConditionAnswers.pop_front();
    return true;
}

bool FakeObjectDialogs::EditParameter(const std::string& caption, ParameterDialogInput& input) {
    ParameterCaptions.push_back(caption);
    if (ParameterAnswers.empty()) return false;
    input = ParameterAnswers.front();
    ParameterAnswers.pop_front();
    return true;
}

int FakeObjectDialogs::AskReplaceSet(const std::string& kind, const std::string& name) {
    ReplaceQuestions.emplace_back(kind, name);
    if (ReplaceAnswers.empty()) return IDOK;
    const int answer = ReplaceAnswers.front();
    ReplaceAnswers.pop_front();
    return answer;
}
