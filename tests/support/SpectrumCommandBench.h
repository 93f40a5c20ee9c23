// The bench of the spectrum command tests: a document with the fakes that
// the commands open, numbered spectra appended to it, a line run through the
// view's interpreter, and a line's outcome checked.
#pragma once

#include "support/DocumentFixture.h"
#include "support/FakeCommandDialogs.h"
#include "support/FakePickers.h"

#include "engine/spectra/VarnexDocSpectrum.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct SpectrumCommandBench {
    // Appends s as the next spectrum, numbered by its place.
    void Add(std::unique_ptr<CVarnexDocSpectrum> s) {
        s->SpectrumNumber = static_cast<int>(f.doc.Spectra.size());
        f.doc.Spectra.push_back(std::move(s));
    }
    CVarnexDocSpectrum& S(int i) { return *f.doc.Spectra.at(static_cast<std::size_t>(i)); }
    // Runs the line and returns its final (echo) form.
    std::string Run(const std::string& line) {
        f.view.interpreter->CommandLine = line;
        f.view.interpreter->RunCommand(&f.doc, true, false);
        return f.view.interpreter->CommandLine;
    }
    void ExpectOutcome(const std::string& line, bool error, bool modified, std::vector<std::string> messages = {}) {
        EXPECT_EQ(f.doc.CommandError.load(), error) << line;
        EXPECT_EQ(f.doc.IsModified(), modified) << line;
        EXPECT_EQ(f.prompter.Texts(), messages) << line;
    }

    DocumentFixture f;
    FakeCommandDialogs dialogs;
    FakePickers pickers;
};
