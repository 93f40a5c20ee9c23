// CURSOR, MARKER and EXPANDSPECTRUM through the interpreter on a real
// document, with planned picks: typed markers and their parameter forms,
// the interactive forms and the echo lines they leave as the line that was
// run, the refusals, the token limit, a spectrum that goes away during a
// pick, and the range and box picks built on the cross-hair.
#include "app/document/VarnexDoc.h"
#include "engine/painting/AxisNumberText.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/records/VarnexCursor.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "support/KernelSpectra.h"
#include "support/SpectrumCommandBench.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

const std::string kBoxOnly2D = "->Marker Box<-\nonly available for 2D spectra!";
// The two equal-limit texts are compared whole with what the prompter recorded, so a changed line
// break or space fails the range cases.
const std::string kEqualX = "The minimum and the\nmaximum value of the\nx-axis is equal";
const std::string kEqualY = "The minimum and the\nmaximum value of the\ny-axis is equal";

// The name is given in the spelling of the message, not of the typed line: EXPANDSPECTRUM is
// refused as "ExpandSpectrum".
std::string Refusal(const char* name) {
    return std::string("The function\n   ") + name + "\nis not available in\nMulti-Spectrum environment!";
}

// The leading comma belongs to the field, so values are appended straight to the keyword: "Marker
// Box" + E(1) starts "Marker Box,1.000000e+00".
std::string E(double v) { return FormatString(",%le", v); }

// Members are public because the plan lambdas call At through a reference to this base class,
// which protected access would not allow. The using-declaration selects the bench's Run:
// ::testing::Test has a member of the same name, and an unqualified call would be ambiguous.
class CursorMarkerCommands : public ::testing::Test, public SpectrumCommandBench {
public:
    using SpectrumCommandBench::Run;
    // 0: 1D over 0 ... 99 in bins of 1; 1: 2D 0 ... 9 by 0 ... 9; 2: a page.
    CursorMarkerCommands() {
        // The order of the Add calls fixes the indices that S(i), the case tables and the expected
        // "view 0" and "view 1" lines rely on.
        Add(Spectrum1D(0, 99, 1));
        Add(Spectrum2D(0, 9, 1, 0, 9, 1));
        auto page = std::make_unique<CVarnexDocSpectrum>();
        page->Type = SPECTRUM_MULTIVIEW;
        Add(std::move(page));
        // Both real spectra are scaled up front because At converts through their axes before a
        // command has run. The page is left out, so At is used with 0 and 1 only.
        PrepareScaling(S(0));
        PrepareScaling(S(1));
        Current(0);
        Reset();
    }
    void Current(int i) { f.doc.CurrentSpectrum = &S(i); }
    // Clears flags, messages and recorded calls between cases, but not markers, planned picks or
    // rphiCentres. Tests therefore look at the last marker, and counts of rphiCentres run on
    // across a Reset.
    void Reset() {
        f.doc.SetModifiedFlag(false);
        f.doc.CommandError = false;
        f.prompter.Clear();
        pickers.calls.clear();
        pickers.trackModes.clear();
    }
    // Flattens each marker to its kind followed by its values, so a box with four values gives a
    // vector of five.
    std::vector<std::vector<double>> Markers(int i) {
        std::vector<std::vector<double>> out;
        for (const CVarnexCursor* c : S(i).Cursors) {
            std::vector<double> v(c->Values.GetData(), c->Values.GetData() + c->Values.GetSize());
            v.insert(v.begin(), c->Kind);
            out.push_back(v);
        }
        return out;
    }
    // Turns a position on the axes into the logical point a click would deliver. Converting back
    // can snap to a bin, so expected values are computed by the same round trip instead of being
    // written as typed.
    LogicalPoint At(int i, double x, double y) {
        return {WorldToLogical(S(i), LOGICAL_AXIS_X, x), WorldToLogical(S(i), LOGICAL_AXIS_Y, y)};
    }
};

TEST_F(CursorMarkerCommands, TypedOrthogonalMarkersNeedNoClick) {
    // A bare value list means orthogonal markers.
    const std::string echo = Run("MARKER 3.5,7");
    EXPECT_EQ(echo, "MARKER 3.5,7");
    // Drawing the new markers may use the pickers, but a pick such as TrackCursor as the first
    // call would mean that the command waited for the user.
    EXPECT_TRUE(pickers.calls.empty() || pickers.calls.front() == "BeginPageDrawing");
    ASSERT_EQ(S(0).Cursors.size(), 2u);
    EXPECT_EQ(S(0).Cursors[0]->Kind, kCursorKindOrthogonal1D);
    EXPECT_EQ(S(0).Cursors[1]->Number, 2);
    ExpectOutcome("MARKER 3.5,7", false, true);
}

TEST_F(CursorMarkerCommands, InteractiveMarkersRunTheirEchoLine) {
    // An empty echo means the text is not compared; calls holds the expected picks without the
    // drawing calls around them.
    struct Case {
        int spectrum;
        std::string line;
        std::function<void(FakePickers&, CursorMarkerCommands&)> plan;
        std::string echo;
        std::int32_t kind;
        std::vector<std::string> calls;
    };
    // The echo carries the value read back from the click, not the 40 that was aimed at, so the
    // expectation takes the same way through the logical coordinate.
    const double x1d = LogicalToWorld(S(0), LOGICAL_AXIS_X, At(0, 40, 0).x);
    // A planned box lists both x limits before both y limits, while the echo goes corner by
    // corner: {1, 5, 2, 6} becomes 1,2,5,6.
    const std::vector<Case> cases = {
        {0, "MARKER", [](FakePickers& p, CursorMarkerCommands& t) { p.trackPoints.push_back(t.At(0, 40, 0)); },
         "Marker Orthogonal" + E(x1d), kCursorKindOrthogonal1D, {"TrackCursor"}},
        // Three values do not make a box: two clicks are asked for.
        {1, "MARKER Box,1,2,3", [](FakePickers& p, CursorMarkerCommands&) { p.boxes.push_back({1, 5, 2, 6}); },
         "Marker Box" + E(1) + E(2) + E(5) + E(6), kCursorKindBox, {"PlaceMarkers"}},
        // The centre as typed, only the end point clicked.
        {1, "MARKER RPhi,4,4", [](FakePickers& p, CursorMarkerCommands& t) { p.rphiPoints.push_back(t.At(1, 4, 7)); },
         "", kCursorKindRPhi, {"TrackRPhiCursor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Current(c.spectrum);
        Reset();
        c.plan(pickers, *this);
        const std::string echo = Run(c.line);
        std::vector<std::string> picks;
        // Begin, End and Paint calls only draw; dropping them leaves the picks, so the comparison
        // does not depend on how often the page is painted.
        for (const std::string& call : pickers.calls)
            if (call.rfind("Begin", 0) != 0 && call.rfind("End", 0) != 0 && call.rfind("Paint", 0) != 0)
                picks.push_back(call);
        EXPECT_EQ(picks, c.calls);
        if (!c.echo.empty()) {
            EXPECT_EQ(echo, c.echo);
        }
        ASSERT_FALSE(S(c.spectrum).Cursors.empty());
        // Markers of earlier cases stay on the spectrum: the RPhi marker joins the box of the case
        // before it, so only the last one belongs to this line.
        EXPECT_EQ(S(c.spectrum).Cursors.back()->Kind, c.kind);
        ExpectOutcome(c.line, false, true);
    }
    // The radius-and-angle echo: centre, radius and angle in degrees.
    ASSERT_EQ(pickers.rphiCentres.size(), 1u);
    // The centre comes from the typed 4,4; the single planned click supplies only the end point.
    EXPECT_EQ(pickers.rphiCentres[0], std::make_pair(4.0, 4.0));
    const CVarnexCursor& rphi = *S(1).Cursors.back();
    // The click at y = 7 lies about 3 above the centre at y = 4. The radius is measured without
    // snapping, hence the extra flag in the expected value.
    EXPECT_NEAR(rphi.Values[2], LogicalToWorld(S(1), LOGICAL_AXIS_Y | LOGICAL_NO_SNAP, At(1, 4, 7).y) - 4.0, 1e-5);
    // The end point is straight above the centre, so the angle is nominally 90 degrees; the
    // tolerance leaves room for the conversion to logical coordinates.
    EXPECT_NEAR(rphi.Values[3], 90.0, 0.5);
}

// Three outcomes are told apart: a page gives a message and the command error, a box on a 1D
// spectrum gives a message without the error, and the remaining cases end with neither.
TEST_F(CursorMarkerCommands, RefusalsAndSilentCases) {
    struct Case {
        int spectrum;  // -1: no current spectrum
        std::string line;
        bool error;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {0, "MARKER Box", false, {kBoxOnly2D}},
        {0, "MARKER RPhi", false, {}},
        {0, "MARKER Zebra,1", false, {}},
        {2, "MARKER 1", true, {Refusal("Marker")}},
        {2, "CURSOR", true, {Refusal("Cursor")}},
        {2, "EXPANDSPECTRUM", true, {Refusal("ExpandSpectrum")}},
        {-1, "MARKER", false, {}},
        {-1, "CURSOR r", false, {}},
        {-1, "EXPANDSPECTRUM", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        f.doc.CurrentSpectrum = c.spectrum < 0 ? nullptr : &S(c.spectrum);
        Reset();
        Run(c.line);
        // Stricter than in the typed-marker test: a refused command may not even begin drawing on
        // the page.
        EXPECT_TRUE(pickers.calls.empty());
        EXPECT_EQ(S(0).Cursors.size(), 0u);
        ExpectOutcome(c.line, c.error, false, c.messages);
    }
}

TEST_F(CursorMarkerCommands, CursorChoosesTheReadOut) {
    pickers.trackPoints = {At(0, 10, 0), At(0, 20, 0)};
    pickers.rphiPoints = {At(0, 30, 0)};
    Current(1);
    pickers.trackPoints = {At(1, 3, 3)};
    Run("CURSOR r");
    EXPECT_THAT(pickers.trackModes, ElementsAre(0xA003u));
    ASSERT_EQ(pickers.rphiCentres.size(), 1u);
    // The radius read-out is centred on the tracked click itself, converted without snapping to a
    // bin.
    EXPECT_NEAR(pickers.rphiCentres[0].first, LogicalToWorld(S(1), LOGICAL_AXIS_X | LOGICAL_NO_SNAP, At(1, 3, 3).x),
                1e-12);
    Reset();
    pickers.trackPoints = {At(1, 3, 3)};
    Run("CURSOR r,x");
    EXPECT_THAT(pickers.trackModes, ElementsAre(0x8003u));
    // Reset keeps rphiCentres, so a count still at 1 shows that "r,x" started no second radius
    // pick.
    EXPECT_EQ(pickers.rphiCentres.size(), 1u);
    ExpectOutcome("CURSOR r,x", false, false);
}

TEST_F(CursorMarkerCommands, ExpandSpectrumShowsThePickedRange) {
    pickers.ranges.push_back({10, 30, 0, 0});
    // The typed 1,2,3 have no influence: the limits come from the pick, and the two y values of
    // the planned range do not appear for a 1D spectrum.
    EXPECT_EQ(Run("EXPANDSPECTRUM 1,2,3"), "view 0,10,30,nr");
    // The display window proves that the view line was really run and not merely put in place of
    // the typed one.
    EXPECT_EQ(S(0).DisplayWindow.XFrom, 10);
    EXPECT_EQ(S(0).DisplayWindow.XTo, 30);
    Current(1);
    pickers.ranges.push_back({1, 4, 2, 8});
    EXPECT_EQ(Run("EXPANDSPECTRUM"), "view 1,1,4,2,8,nr");
    // An abandoned pick runs nothing.
    EXPECT_EQ(Run("EXPANDSPECTRUM"), "EXPANDSPECTRUM");
}

TEST_F(CursorMarkerCommands, TheMarkerLineStaysWithinTheTokenLimit) {
    // 1023 values fill the token array; "Orthogonal" goes in front of them
    // and the last one drops off.
    std::string line = "MARKER ";
    // The values cycle through 1 ... 90, inside the 0 ... 99 axis. Their repeats matter for the
    // count below: equal positions still give separate markers.
    for (int i = 0; i < 1023; ++i) line += (i ? "," : "") + std::to_string(i % 90 + 1);
    Run(line);
    // With the keyword, 1023 values make 1024 tokens. Inserting "Orthogonal" leaves room for 1022
    // values, each of which becomes a marker.
    EXPECT_EQ(S(0).Cursors.size(), 1022u);
    ExpectOutcome("1023 values", false, true);
}

TEST_F(CursorMarkerCommands, FormatMarkerCommandRunsTheLineOnTheActiveView) {
    Current(1);
    CDoubleArray values;
    for (double v : {1.0, 2.0, 3.0, 4.0}) values.Add(v);
    EXPECT_TRUE(f.doc.FormatMarkerCommand("Box", values));
    ASSERT_EQ(Markers(1).size(), 1u);
    EXPECT_EQ(Markers(1)[0].size(), 5u);
    EXPECT_EQ(Markers(1)[0][0], kCursorKindBox);
    // A word that names no marker kind, and an empty one, return false and leave the box from
    // above as the only marker.
    EXPECT_FALSE(f.doc.FormatMarkerCommand("x", values));
    EXPECT_FALSE(f.doc.FormatMarkerCommand("", values));
    EXPECT_EQ(S(1).Cursors.size(), 1u);
}

// Picks that only click: the range and box picks of the core run over them.
class ClickingPickers : public IPickers {
public:
    // Installs itself for its own lifetime and puts the previous pickers back at the end.
    // Instances must be destroyed in reverse order of creation, which a local variable in a test
    // or loop body ensures.
    ClickingPickers() : m_previous(SetPickers(this)) {}
    ~ClickingPickers() override { SetPickers(m_previous); }
    std::deque<LogicalPoint> clicks;
    std::function<void()> duringClick;  // runs while the user "clicks"
    std::vector<std::string> drawn;
    bool TrackCursor(CVarnexDoc*, LogicalPoint& point, unsigned, LogicalPoint) override {
        // Runs before the queue is looked at, so the document can change while the pick is still
        // open, even when that pick is then abandoned.
        if (duringClick) duringClick();
        // An empty queue stands for an abandoned pick; the caller's point stays untouched.
        if (clicks.empty()) return false;
        point = clicks.front();
        clicks.pop_front();
        return true;
    }
    CDeviceContext* BeginPageDrawing(CVarnexDoc*) override { return &page; }
    void PaintMarkerSymbol(CDeviceContext&, int kind, const std::string&, COLORREF, int, int x1, int y1, int x2,
                           int y2) override {
        // Only kind and coordinates are kept, so drawing the same line again gives an equal
        // string, whatever its text or colour.
        drawn.push_back(FormatString("%d %d %d %d %d", kind, x1, y1, x2, y2));
    }
    CRecordingDC page;

private:
    IPickers* m_previous;
};

TEST_F(CursorMarkerCommands, RangePicksRefuseEqualLimitsAndSortTheOthers) {
    struct Case {
        int spectrum;
        std::pair<double, double> first, second;
        std::vector<std::string> messages;
        std::string echo;
    };
    // Clicks in the same bin of the 1D spectrum snap to the same value.
    const std::vector<Case> cases = {
        {0, {40.2, 0}, {40.3, 0}, {kEqualX}, "EXPANDSPECTRUM"},
        {0, {60, 0}, {20, 0}, {}, ""},
        {1, {3, 2}, {3, 7}, {kEqualX}, "EXPANDSPECTRUM"},
        {1, {2, 5}, {7, 5}, {kEqualY}, "EXPANDSPECTRUM"},
        {1, {7, 8}, {2, 1}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.spectrum << " " << c.first.first << " " << c.second.first);
        Current(c.spectrum);
        Reset();
        // Created anew for each case, so clicks and drawings left over from one case cannot reach
        // the next.
        ClickingPickers clicking;
        clicking.clicks = {At(c.spectrum, c.first.first, c.first.second), At(c.spectrum, c.second.first, c.second.second)};
        const std::string echo = Run("EXPANDSPECTRUM");
        EXPECT_EQ(f.prompter.Texts(), c.messages);
        // Unlike the box refusal on a 1D spectrum, equal limits also set the command error.
        EXPECT_EQ(f.doc.CommandError.load(), !c.messages.empty());
        if (!c.echo.empty()) {
            EXPECT_EQ(echo, c.echo);
            continue;
        }
        // Right to left gives the range left to right.
        const CVarnexDocSpectrum& s = S(c.spectrum);
        const auto x = [&](double v) { return FormatAxisNumber(LogicalToWorld(s, LOGICAL_AXIS_X, WorldToLogical(s, 1, v))); };
        const auto y = [&](double v) { return FormatAxisNumber(LogicalToWorld(s, LOGICAL_AXIS_Y, WorldToLogical(s, 2, v))); };
        // The axes are sorted independently: clicks at (7, 8) and (2, 1) give x from 2 to 7 and y
        // from 1 to 8, each after snapping.
        const std::string expected =
            c.spectrum == 0 ? "view 0," + x(20) + "," + x(60) + ",nr"
                            : "view 1," + x(2) + "," + x(7) + "," + y(1) + "," + y(8) + ",nr";
        EXPECT_EQ(echo, expected);
        // The first pick is marked by a line (and a second one on 2D).
        EXPECT_EQ(clicking.drawn.size(), c.spectrum == 0 ? 1u : 2u);
    }
}

TEST_F(CursorMarkerCommands, BoxPickErasesItsFirstLinesAndAcceptsZeroWidth) {
    Current(1);
    ClickingPickers clicking;
    // Both clicks share x = 3. EXPANDSPECTRUM refuses such a pair, but a box of zero width is a
    // valid marker.
    clicking.clicks = {At(1, 3, 2), At(1, 3, 6)};
    const std::string echo = Run("MARKER Box");
    ASSERT_EQ(clicking.drawn.size(), 4u);
    // The two lines drawn at the first corner are drawn a second time with the same coordinates,
    // which is how they are erased.
    EXPECT_EQ(clicking.drawn[0], clicking.drawn[2]);
    EXPECT_EQ(clicking.drawn[1], clicking.drawn[3]);
    ASSERT_EQ(S(1).Cursors.size(), 1u);
    // Values are stored corner by corner, so 0 and 2 are the two x limits.
    EXPECT_EQ(S(1).Cursors[0]->Values[0], S(1).Cursors[0]->Values[2]);
    EXPECT_EQ(echo.rfind("Marker Box,", 0), 0u);
}

TEST_F(CursorMarkerCommands, ASpectrumThatGoesAwayDuringThePickEndsTheCommand) {
    for (const char* line : {"MARKER", "EXPANDSPECTRUM", "MARKER Box"}) {
        SCOPED_TRACE(line);
        // Needed in each pass, because the click of the pass before left spectrum 0 current.
        Current(1);
        Reset();
        ClickingPickers clicking;
        // The clicks differ on both axes, so neither an abandoned pick nor equal limits can be
        // what ends the command.
        clicking.clicks = {At(1, 3, 2), At(1, 6, 6)};
        // A command typed meanwhile shows another spectrum.
        clicking.duringClick = [this] { Current(0); };
        EXPECT_EQ(Run(line), line);
        // Neither the spectrum that was clicked on nor the one shown in the meantime may receive
        // the marker.
        EXPECT_TRUE(S(0).Cursors.empty());
        EXPECT_TRUE(S(1).Cursors.empty());
    }
}

}  // namespace
