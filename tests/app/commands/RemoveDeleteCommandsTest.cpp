// REMOVE and DELETE through the interpreter on a real document: a
// calibration undone to the exact binning and cursor values, fit data,
// integration rows (their BFlag column kept in step), markers, overlays, the
// condition drawing and the automatic update; DELETE SPECTRUM with every
// reference renumbered, numbers beyond 16 bits, and deletion while a run's
// step holds the document.
#include "app/document/IntegrationRows.h"
#include "app/document/VarnexDoc.h"
#include "engine/records/VarnexCursor.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "support/DocumentFixture.h"
#include "support/SpectrumCommandBench.h"
#include "support/FakeCommandDialogs.h"
#include "support/FakePickers.h"
#include "support/KernelSpectra.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// Spectra 0 to 5: 1D over 0..4 (width 1) with counts, 2 and 4 being 2D over
// 0..2 x 0..2; spectrum 6 a page of pictures showing 1, 3 and 5.
struct Removal : SpectrumCommandBench {
    Removal() {
        for (int i = 0; i < 6; ++i) {
            if (i == 2 || i == 4)
                Add(Spectrum2D(0, 2, 1, 0, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
            else
                Add(Spectrum1D(0, 4, 1, {1, 2, 3, 4, 5}));
            S(i).Title = "S" + std::to_string(i);
        }
        auto page = std::make_unique<CVarnexDocSpectrum>();
        page->Type = SPECTRUM_MULTIVIEW;
        page->Title = "Page";
        page->Pictures = {1, 3, 0xFFFFFFFFu, 5};
        Add(std::move(page));
        f.doc.CurrentSpectrum = &S(0);
        Reset();
    }
    void Reset() {
        f.doc.SetModifiedFlag(false);
        f.doc.CommandError = false;
        f.prompter.Clear();
        f.view.updateHints.clear();
        f.view.fastBitmapDeletes = 0;
    }
    void AddCursors(int spectrum, int count) {
        for (int k = 0; k < count; ++k) {
            auto* c = new CVarnexCursor;
            c->Kind = kCursorKindOrthogonal1D;
            c->Number = static_cast<int>(S(spectrum).Cursors.size()) + 1;
            c->Values.Add(10.0 * k);
            S(spectrum).Cursors.push_back(c);
        }
    }
    std::vector<double> CursorFirstValues(int spectrum) {
        std::vector<double> v;
        for (const CVarnexCursor* c : S(spectrum).Cursors) v.push_back(c->Values.GetAt(0));
        return v;
    }
    std::vector<int> CursorNumbers(int spectrum) {
        std::vector<int> v;
        for (const CVarnexCursor* c : S(spectrum).Cursors) v.push_back(c->Number);
        return v;
    }
    std::vector<std::string> Titles() {
        std::vector<std::string> t;
        for (const auto& s : f.doc.Spectra) t.push_back(s->Title);
        return t;
    }

};

class RemoveDeleteCommands : public ::testing::Test, public Removal {
protected:
    using Removal::Run;
};

// ---------------------------------------------------------------------------
// REMOVE CALIBRATION, FITDATA, CONDITION, UPDATE

TEST_F(RemoveDeleteCommands, CalibrationUndoneToTheExactBinningAndCursors) {
    struct Binning {
        double xMin, xMax, xBin, yMin, yMax, yBin;
        bool operator==(const Binning&) const = default;
    };
    auto binning = [](const CVarnexDocSpectrum& s) { return Binning{s.XMin, s.XMax, s.XBin, s.YMin, s.YMax, s.YBin}; };

    // Spectrum 0 (1D) and spectrum 2 (2D, with a box) are calibrated with
    // uneven lines; spectrum 3 stays uncalibrated.
    AddCursors(0, 2);
    auto* box = new CVarnexCursor;
    box->Kind = kCursorKindBox;
    for (double v : {0.3, 0.7, 1.9, 1.1}) box->Values.Add(v);
    S(2).Cursors.push_back(box);
    const Binning before0 = binning(S(0)), before2 = binning(S(2)), before3 = binning(S(3));
    const std::vector<double> cursors0 = CursorFirstValues(0);

    Run("CALIBRATESPECTRUM L,0.7,1.3,3.1,17.9,keV");
    f.doc.CurrentSpectrum = &S(2);
    Run("CALIBRATESPECTRUM L,0.1,0.2,1.9,7.7,mm,0.3,-4.1,1.7,2.9,deg");
    ASSERT_EQ(S(0).CalibrationState, 2);
    ASSERT_EQ(S(2).CalibrationState, 2);
    ASSERT_NE(binning(S(2)), before2);

    // Two lists: both spectra, and the uncalibrated one untouched.
    Reset();
    Run("REMOVE CALIBRATION,0,2-3");
    EXPECT_FALSE(f.doc.CommandError.load());
    EXPECT_TRUE(f.doc.IsModified());
    EXPECT_TRUE(f.prompter.Texts().empty());
    EXPECT_EQ(binning(S(0)), before0);
    EXPECT_EQ(binning(S(2)), before2);
    EXPECT_EQ(binning(S(3)), before3);
    EXPECT_EQ(S(0).CalibrationState, 1);
    EXPECT_EQ(S(2).CalibrationState, 1);
    EXPECT_EQ(S(0).Calibration.GetSize(), 0);
    for (std::size_t i = 0; i < cursors0.size(); ++i) EXPECT_DOUBLE_EQ(CursorFirstValues(0)[i], cursors0[i]);
    const double expected[] = {0.3, 0.7, 1.9, 1.1};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(box->Values.GetAt(i), expected[i]) << i;
    EXPECT_EQ(f.view.updateHints, std::vector<int>{0}) << "spectrum 2 is the current one";

    // The empty sub-keyword is CALIBRATION, on the current spectrum; a
    // spectrum that can be calibrated again.
    Run("CALIBRATESPECTRUM L,0,0,2,1,x,0,0,2,1,y");
    ASSERT_EQ(S(2).CalibrationState, 2);
    Run("REMOVE");
    EXPECT_EQ(binning(S(2)), before2);
    Run("CALIBRATESPECTRUM L,0,0,2,1,x,0,0,2,1,y");
    EXPECT_EQ(S(2).CalibrationState, 2);
    EXPECT_FALSE(f.doc.CommandError.load());
}

TEST_F(RemoveDeleteCommands, FitDataConditionsAndUpdate) {
    for (int i : {0, 1, 3}) {
        for (double v : {1.1, 2.0, 3.0}) S(i).Fit.Add(v);
        S(i).FitPresent = 1;
        S(i).ShowConditions = 1;
    }
    Run("REMOVE F");
    EXPECT_EQ(S(0).Fit.GetSize(), 0);
    EXPECT_EQ(S(0).FitPresent, 0);
    EXPECT_EQ(S(1).FitPresent, 1);
    Run("REMOVE FITDATA,3,1");
    EXPECT_EQ(S(1).Fit.GetSize(), 0);
    EXPECT_EQ(S(3).FitPresent, 0);
    EXPECT_TRUE(f.doc.IsModified());

    // CONDITION without lists does nothing.
    Run("REMOVE CO");
    EXPECT_EQ(S(0).ShowConditions, 1);
    Run("REMOVE CONDITION,0-1");
    EXPECT_EQ(S(0).ShowConditions, 0);
    EXPECT_EQ(S(1).ShowConditions, 0);
    EXPECT_EQ(S(3).ShowConditions, 1);

    f.doc.AutoUpdateActive = true;
    Run("REMOVE U");
    EXPECT_FALSE(f.doc.AutoUpdateActive.load());

    // A word that names no sub-keyword does nothing and reports nothing.
    Reset();
    Run("REMOVE XYZ,0");
    EXPECT_FALSE(f.doc.IsModified());
    EXPECT_FALSE(f.doc.CommandError.load());
    EXPECT_EQ(S(3).ShowConditions, 1);
}

// ---------------------------------------------------------------------------
// REMOVE INTEGRATIONDATA

struct Row {
    std::int32_t spectrum, bFlag;
    double value;
    bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << '{' << r.spectrum << ' ' << r.bFlag << ' ' << r.value << '}';
}
// The rows as the list window shows them, in order; every list has exactly
// one element per row.
std::vector<Row> Rows(const CVarnexDoc& doc) {
    const std::size_t n = doc.IntegrationSpectrum.size();
    EXPECT_EQ(doc.IntegrationBFlag.size(), n);
    for (const CDoubleArray* list : {&doc.IntegrationValue, &doc.IntegrationXFrom, &doc.IntegrationXTo,
                                     &doc.IntegrationYFrom, &doc.IntegrationYTo})
        EXPECT_EQ(static_cast<std::size_t>(list->GetSize()), n);
    std::vector<Row> rows;
    for (std::size_t i = 0; i < n; ++i)
        rows.push_back({doc.IntegrationSpectrum[i], doc.IntegrationBFlag[i], doc.IntegrationValue.GetAt(int(i))});
    return rows;
}

class IntegrationRowsRemoved : public RemoveDeleteCommands {
protected:
    // Rows of spectra 1, 0, 1, 3 and 0, with mixed inclusive flags.
    void SetUp() override {
        for (auto [spectrum, line] : std::vector<std::pair<int, const char*>>{{1, "INTEGRATESPECTRUM 0,1,false"},
                                                                            {0, "INTEGRATESPECTRUM 0,4"},
                                                                            {1, "INTEGRATESPECTRUM 1,2"},
                                                                            {3, "INTEGRATESPECTRUM 2,4,false"},
                                                                            {0, "INTEGRATESPECTRUM 4,4,false"}}) {
            f.doc.CurrentSpectrum = &S(spectrum);
            Run(line);
        }
        f.doc.CurrentSpectrum = &S(0);
        ASSERT_EQ(Rows(f.doc), (std::vector<Row>{{1, 0, 1}, {0, 1, 15}, {1, 1, 5}, {3, 0, 7}, {0, 0, 0}}));
        Reset();
    }
};

TEST_F(IntegrationRowsRemoved, RowsOfChosenSpectraGoWithTheirFlags) {
    // The flag of each remaining row stays with it.
    Run("REMOVE INTEGRATIONDATA,1");
    EXPECT_EQ(Rows(f.doc), (std::vector<Row>{{0, 1, 15}, {3, 0, 7}, {0, 0, 0}}));
    EXPECT_EQ(S(1).IntegrationPresent, 0);
    EXPECT_EQ(S(3).IntegrationPresent, 1);
    EXPECT_TRUE(f.doc.IsModified());

    // Without parameters: the current spectrum.
    Run("REMOVE I");
    EXPECT_EQ(Rows(f.doc), (std::vector<Row>{{3, 0, 7}}));
    EXPECT_EQ(S(0).IntegrationPresent, 0);

    // A new row after removals carries its own flag.
    f.doc.CurrentSpectrum = &S(1);
    Run("INTEGRATESPECTRUM 0,1,true");
    EXPECT_EQ(Rows(f.doc), (std::vector<Row>{{3, 0, 7}, {1, 1, 3}}));
}

TEST_F(IntegrationRowsRemoved, AllEmptiesEveryList) {
    for (const char* line : {"REMOVE INTEGRATIONDATA,ALL", "REMOVE INT, a"}) {
        Run(line);
        EXPECT_TRUE(Rows(f.doc).empty()) << line;
        EXPECT_TRUE(f.doc.IntegrationBFlag.empty()) << line;
        for (int i : {0, 1, 3}) EXPECT_EQ(S(i).IntegrationPresent, 0) << line;
        f.doc.CurrentSpectrum = &S(3);
        Run("INTEGRATESPECTRUM 0,1,false");
        EXPECT_EQ(Rows(f.doc), (std::vector<Row>{{3, 0, 1}})) << line;
    }
}

// ---------------------------------------------------------------------------
// REMOVE MARKER and OVERLAY

TEST_F(RemoveDeleteCommands, MarkerSelections) {
    struct Case {
        const char* line;
        std::vector<double> left0;  // first values of spectrum 0's markers
        std::vector<double> left3;
    };
    const std::vector<double> all = {0, 10, 20, 30};
    const Case cases[] = {
        {"REMOVE MARKER,3", all, all},
        {"REMOVE MARKER,ALL", {}, all},
        {"REMOVE MARKER,x", all, all},
        {"REMOVE MARKER,3,ALL", all, {}},
        {"REMOVE MARKER,3,,1", all, {}},
        {"REMOVE MARKER", {}, all},
        {"REMOVE MARKER,3,0-1", all, {20, 30}},
        {"REMOVE MARKER,3,3,1", all, {0, 20}},
        {"REMOVE MARKER,3,1,1", all, {0, 20, 30}},
        {"REMOVE MARKER,3,65537", all, all},
        {"REMOVE MARKER,3,2-99", all, {0, 10}},
        {"REMOVE MARKER,9,ALL", all, all},
    };
    for (const Case& c : cases) {
        Removal fresh;
        fresh.AddCursors(0, 4);
        fresh.AddCursors(3, 4);
        fresh.Run(c.line);
        EXPECT_EQ(fresh.CursorFirstValues(0), c.left0) << c.line;
        EXPECT_EQ(fresh.CursorFirstValues(3), c.left3) << c.line;
        // The numbers stay consecutive from 1.
        std::vector<int> numbers(c.left3.size());
        for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<int>(i) + 1;
        EXPECT_EQ(fresh.CursorNumbers(3), numbers) << c.line;
        EXPECT_FALSE(fresh.f.doc.CommandError.load()) << c.line;
        EXPECT_TRUE(fresh.f.prompter.Texts().empty()) << c.line;
        EXPECT_EQ(fresh.f.doc.IsModified(), c.left0 != all || c.left3 != all) << c.line;
    }
}

TEST_F(RemoveDeleteCommands, OverlaySelections) {
    struct Case {
        const char* line;
        std::vector<std::uint16_t> spectra;
        std::vector<std::uint32_t> colours;
    };
    const Case cases[] = {
        {"REMOVE OVERLAY,0", {1, 3, 5}, {11, 13, 15}},
        {"REMOVE OVERLAY,ALL", {}, {}},
        {"REMOVE OVERLAY,0,1", {1, 5}, {11, 15}},
        {"REMOVE O,0,2,0,7", {3}, {13}},
        {"REMOVE OVERLAY,0,a", {}, {}},
    };
    for (const Case& c : cases) {
        Removal fresh;
        fresh.S(0).OverlaySpectra = {1, 3, 5};
        fresh.S(0).OverlayColours = {11, 13, 15};
        fresh.Run(c.line);
        EXPECT_EQ(fresh.S(0).OverlaySpectra, c.spectra) << c.line;
        EXPECT_EQ(fresh.S(0).OverlayColours, c.colours) << c.line;
    }
}

// ---------------------------------------------------------------------------
// DELETE

TEST_F(RemoveDeleteCommands, DeleteSpectrumRenumbersEveryReference) {
    // Overlays on spectrum 0 name 1, 3 and 5; the page shows 1, 3, (empty)
    // and 5; rows belong to 1, 3 and 5; the current spectrum is 5.
    S(0).OverlaySpectra = {1, 3, 5};
    S(0).OverlayColours = {11, 13, 15};
    for (int i : {1, 3, 5}) {
        f.doc.CurrentSpectrum = &S(i);
        Run("INTEGRATESPECTRUM 0,1");
    }
    Reset();

    Run("DELETE SPECTRUM,1, 3-4");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"S0", "S2", "S5", "Page"}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(S(i).SpectrumNumber, i);
    EXPECT_EQ(f.doc.CurrentSpectrum, &S(2)) << "a current spectrum other than the deleted ones stays current";
    EXPECT_EQ(S(0).OverlaySpectra, (std::vector<std::uint16_t>{2}));
    EXPECT_EQ(S(0).OverlayColours, (std::vector<std::uint32_t>{15}));
    EXPECT_EQ(S(3).Pictures, (std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 2}));
    // The rows are stored results: those of deleted spectra stay, naming no
    // spectrum, until REMOVE INTEGRATIONDATA takes them.
    EXPECT_EQ(f.doc.IntegrationSpectrum, (std::vector<std::int32_t>{kNoIntegrationSpectrum, kNoIntegrationSpectrum, 2}));
    EXPECT_EQ(IntegrationRowCount(f.doc), 3);
    EXPECT_EQ(f.doc.IntegrationBFlag.size(), 3u);
    EXPECT_EQ(f.doc.IntegrationValue.GetSize(), 3);
    EXPECT_GE(f.view.fastBitmapDeletes, 1);
    EXPECT_TRUE(f.doc.IsModified());
    EXPECT_FALSE(f.doc.CommandError.load());

    // The references still name the spectra they named: REMOVE on the row's
    // spectrum number finds it, and the rows of the deleted ones are kept.
    Run("REMOVE INTEGRATIONDATA,2");
    EXPECT_EQ(f.doc.IntegrationSpectrum, (std::vector<std::int32_t>{kNoIntegrationSpectrum, kNoIntegrationSpectrum}));
    Run("REMOVE INTEGRATIONDATA,ALL");
    EXPECT_EQ(IntegrationRowCount(f.doc), 0);

    // Deleting the current spectrum leaves none.
    Reset();
    Run("DELETE S,2");
    EXPECT_EQ(f.doc.CurrentSpectrum, nullptr);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"S0", "S2", "Page"}));
    EXPECT_EQ(S(2).Pictures, (std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}));
    EXPECT_TRUE(S(0).OverlaySpectra.empty());
}

TEST_F(RemoveDeleteCommands, DeleteReportsNumbersThatNameNoSpectrum) {
    struct Case {
        const char* line;
        std::vector<std::string> left;
        std::vector<std::string> messages;
    };
    const std::vector<std::string> all = {"S0", "S1", "S2", "S3", "S4", "S5", "Page"};
    const Case cases[] = {
        // 65537 and 65536 would be 1 and 0 as 16-bit numbers.
        {"DELETE SPECTRUM,65537", all, {"Spectrum 65537\nis not defined!"}},
        {"DELETE SPECTRUM,65536,1",
         {"S0", "S2", "S3", "S4", "S5", "Page"},
         {"Spectrum 65536\nis not defined!"}},
        {"DELETE SPECTRUM,9,-1,5", {"S0", "S1", "S2", "S3", "S4", "Page"},
         {"Spectrum 9\nis not defined!", "Spectrum -1\nis not defined!"}},
        // A number given twice deletes its spectrum once; a range is clamped.
        {"DELETE SPECTRUM,1,1", {"S0", "S2", "S3", "S4", "S5", "Page"}, {}},
        {"DELETE SPECTRUM,5-70000", {"S0", "S1", "S2", "S3", "S4"}, {}},
        {"DELETE SPECTRUM", all, {}},
        {"DELETE COORDINATE,x", all, {}},
        {"DELETE CONDITION,1", all, {}},
        {"DELETE PARAMETER,1", all, {}},
        {"DELETE", all, {}},
        {"DELETE WHATEVER,1", all, {}},
    };
    for (const Case& c : cases) {
        Removal fresh;
        fresh.Run(c.line);
        EXPECT_EQ(fresh.Titles(), c.left) << c.line;
        EXPECT_EQ(fresh.f.prompter.Texts(), c.messages) << c.line;
        EXPECT_EQ(fresh.f.doc.CommandError.load(), !c.messages.empty()) << c.line;
        EXPECT_EQ(fresh.f.doc.IsModified(), c.left != all) << c.line;
    }
}

TEST_F(RemoveDeleteCommands, DeleteWhileARunStepHoldsTheDocument) {
    // A stand-in for the list-mode step: under its yielding hold of the
    // document lock it walks the spectra as the event filling does and checks
    // that their numbers are their places. Deletions on this thread must
    // never let it see a list that is half changed, and must show in the
    // lock's generation, from which the step knows to rebuild its fill plan.
    std::atomic<bool> done{false};
    std::atomic<int> passes{0}, broken{0}, rebuilds{0};
    std::uint64_t generation = f.doc.DocumentLock().Generation();
    for (int i = 0; i < 200; ++i) {
        Add(Spectrum1D(0, 4, 1, {1, 2, 3, 4, 5}));
        S(static_cast<int>(f.doc.Spectra.size()) - 1).Title = "extra";
    }
    std::thread step([&] {
        while (!done) {
            {
                CDocumentLock::YieldingGuard guard(f.doc.DocumentLock());
                if (f.doc.DocumentLock().Generation() != generation) ++rebuilds;
                generation = f.doc.DocumentLock().Generation();
                for (std::size_t i = 0; i < f.doc.Spectra.size(); ++i) {
                    const CVarnexDocSpectrum* s = f.doc.Spectra[i].get();
                    double v = 0.0;
                    if (!s || s->SpectrumNumber != static_cast<int>(i)) ++broken;
                    if (s && s->Type == SPECTRUM_1D) s->GetValue1D(1, v);
                }
            }
            ++passes;
            std::this_thread::yield();
        }
    });
    // Bounded polling with a generous limit: the stand-in has run before the
    // deletions start and runs again after the last one.
    auto waitForPassAfter = [&](int seen) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (passes == seen && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    };
    waitForPassAfter(0);
    for (int k = 0; k < 150; ++k) Run("DELETE SPECTRUM,1");
    waitForPassAfter(passes);
    done = true;
    step.join();
    EXPECT_GT(passes.load(), 0);
    EXPECT_EQ(broken.load(), 0);
    EXPECT_GT(rebuilds.load(), 0) << "the step saw that the arrays changed";
    EXPECT_EQ(f.doc.Spectra.size(), 57u);
    for (int i = 0; i < static_cast<int>(f.doc.Spectra.size()); ++i) EXPECT_EQ(S(i).SpectrumNumber, i);
}

}  // namespace
