// Dialogs of the spectrum definition commands for tests: each answers with
// planned values (OK) or Cancel, and records that it was opened and what it
// was shown. Installs itself for its lifetime.
#pragma once

#include "app/ports/SpectrumDefinitionDialogs.h"

#include <optional>
#include <string>
#include <vector>

class FakeSpectrumDefinitionDialogs : public ISpectrumDefinitionDialogs {
public:
    FakeSpectrumDefinitionDialogs() : m_previous(SetSpectrumDefinitionDialogs(this)) {}
    ~FakeSpectrumDefinitionDialogs() override { SetSpectrumDefinitionDialogs(m_previous); }
    FakeSpectrumDefinitionDialogs(const FakeSpectrumDefinitionDialogs&) = delete;
    FakeSpectrumDefinitionDialogs& operator=(const FakeSpectrumDefinitionDialogs&) = delete;

    // Planned answers: a value means OK with it, none means Cancel.
    std::optional<Define1DDialogValues> answer1D;
    std::optional<Define2DDialogValues> answer2D;
    std::optional<MultiViewDialogValues> answerMultiView;
    std::optional<std::pair<std::string, std::string>> answerExperiment;

    int opened1D = 0, opened2D = 0, openedMultiView = 0, openedExperiment = 0;
    Define1DDialogValues shown1D;
    Define2DDialogValues shown2D;
    std::vector<std::string> shownTitles;
    std::pair<std::string, std::string> shownExperiment;

    bool DefineSpectrum1D(Define1DDialogValues& values) override {
        ++opened1D;
        shown1D = values;
        if (!answer1D) return false;
        values = *answer1D;
        return true;
    }
    bool DefineSpectrum2D(Define2DDialogValues& values) override {
        ++opened2D;
        shown2D = values;
        if (!answer2D) return false;
        values = *answer2D;
        return true;
    }
    bool DefineMultiView(const std::vector<std::string>& titles, MultiViewDialogValues& values) override {
        ++openedMultiView;
        shownTitles = titles;
        if (!answerMultiView) return false;
        values = *answerMultiView;
        return true;
    }
    bool DefineExperiment(std::string& title, std::string& caption) override {
        ++openedExperiment;
        shownExperiment = {title, caption};
        if (!answerExperiment) return false;
        title = answerExperiment->first;
        caption = answerExperiment->second;
        return true;
    }

private:
    ISpectrumDefinitionDialogs* m_previous;
};
