// The linear calibration of a spectrum and its undoing: the record it keeps,
// the axes and cursors it moves, and an undo that gives back the binning and
// the cursor values as they were; damaged records and zero slopes.
#include "engine/spectra/SpectrumCalibration.h"

#include "engine/records/VarnexCursor.h"
#include "support/KernelSpectra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

void AddCursor(CVarnexDocSpectrum& s, std::int32_t kind, std::initializer_list<double> values) {
    auto* c = new CVarnexCursor;
    c->Kind = kind;
    c->Number = static_cast<std::int32_t>(s.Cursors.size()) + 1;
    for (double v : values) c->Values.Add(v);
    s.Cursors.push_back(c);
}

std::vector<double> Values(const CDoubleArray& a) { return std::vector<double>(a.GetData(), a.GetData() + a.GetSize()); }
std::vector<double> CursorValues(const CVarnexDocSpectrum& s, int i) {
    return Values(s.Cursors.at(static_cast<std::size_t>(i))->Values);
}

struct Binning {
    double xMin, xMax, xBin, yMin, yMax, yBin;
};
Binning BinningOf(const CVarnexDocSpectrum& s) { return {s.XMin, s.XMax, s.XBin, s.YMin, s.YMax, s.YBin}; }
void ExpectSameBinning(const Binning& a, const Binning& b) {
    EXPECT_EQ(a.xMin, b.xMin);
    EXPECT_EQ(a.xMax, b.xMax);
    EXPECT_EQ(a.xBin, b.xBin);
    EXPECT_EQ(a.yMin, b.yMin);
    EXPECT_EQ(a.yMax, b.yMax);
    EXPECT_EQ(a.yBin, b.yBin);
}

TEST(SpectrumCalibration, OneDimensionalRecordAxesCursorsAndUndo) {
    auto s = Spectrum1D(0, 1000, 10);
    AddCursor(*s, kCursorKindOrthogonal1D, {100});
    AddCursor(*s, kCursorKindOrthogonal1D, {250, 7});  // only the first value is a position
    s->DisplayWindow = {1, 2, 3, 4, 5, 6};
    const Binning before = BinningOf(*s);
    const std::vector<double> counts = CountsOf(*s);

    const CalibrationLine line = CalibrationLineThrough(100, 0, 200, 50);
    EXPECT_EQ(line.Slope, 0.5);
    EXPECT_EQ(line.Offset, -50);
    ApplyCalibration1D(*s, line, "keV");
    EXPECT_EQ(s->XMin, -50);
    EXPECT_EQ(s->XMax, 450);
    EXPECT_EQ(s->XBin, 5);
    EXPECT_EQ(Values(s->Calibration), (std::vector<double>{0, 1000, 10, 0.5, -50}));
    EXPECT_EQ(s->CalibrationState, 2);
    EXPECT_EQ(s->CalibratedXAxisText, "keV");
    EXPECT_EQ(s->CalibratedYAxisText, "Counts");
    EXPECT_EQ(CursorValues(*s, 0), (std::vector<double>{0}));
    EXPECT_EQ(CursorValues(*s, 1), (std::vector<double>{75, 7}));
    EXPECT_EQ(s->DisplayWindow.XFrom, s->DisplayWindow.XTo) << "display window reset";
    EXPECT_EQ(s->DisplayWindow.ZFrom, s->DisplayWindow.ZTo);
    EXPECT_EQ(CountsOf(*s), counts);

    s->DisplayWindow = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(RemoveCalibration(*s));
    ExpectSameBinning(BinningOf(*s), before);
    EXPECT_EQ(CursorValues(*s, 0), (std::vector<double>{100}));
    EXPECT_EQ(CursorValues(*s, 1), (std::vector<double>{250, 7}));
    EXPECT_EQ(s->CalibrationState, 1);
    EXPECT_EQ(s->Calibration.GetSize(), 0);
    EXPECT_EQ(s->DisplayWindow.XFrom, s->DisplayWindow.XTo);
    EXPECT_EQ(CountsOf(*s), counts);
    EXPECT_FALSE(RemoveCalibration(*s)) << "nothing left to undo";
}

TEST(SpectrumCalibration, TwoDimensionalMovesBoxCornersButNotRPhiRadius) {
    auto s = Spectrum2D(0, 100, 1, -10, 10, 0.5);
    AddCursor(*s, kCursorKindOrthogonal2D, {20, 2});
    AddCursor(*s, kCursorKindBox, {10, -4, 30, 6});
    AddCursor(*s, kCursorKindRPhi, {40, 0, 5, 90});
    const Binning before = BinningOf(*s);

    ApplyCalibration2D(*s, {2, 1}, "mm", {0.25, -1}, "deg");
    EXPECT_EQ(Values(s->Calibration), (std::vector<double>{0, 100, 1, -10, 10, 0.5, 2, 1, 0.25, -1}));
    EXPECT_EQ(s->XMin, 1);
    EXPECT_EQ(s->XMax, 201);
    EXPECT_EQ(s->XBin, 2);
    EXPECT_EQ(s->YMin, -3.5);
    EXPECT_EQ(s->YMax, 1.5);
    EXPECT_EQ(s->YBin, 0.125);
    EXPECT_EQ(s->CalibratedXAxisText, "mm");
    EXPECT_EQ(s->CalibratedYAxisText, "deg");
    EXPECT_EQ(CursorValues(*s, 0), (std::vector<double>{41, -0.5}));
    EXPECT_EQ(CursorValues(*s, 1), (std::vector<double>{21, -2, 61, 0.5}));
    EXPECT_EQ(CursorValues(*s, 2), (std::vector<double>{81, -1, 5, 90})) << "radius and angle are no positions";

    ASSERT_TRUE(RemoveCalibration(*s));
    ExpectSameBinning(BinningOf(*s), before);
    EXPECT_EQ(CursorValues(*s, 0), (std::vector<double>{20, 2}));
    EXPECT_EQ(CursorValues(*s, 1), (std::vector<double>{10, -4, 30, 6}));
    EXPECT_EQ(CursorValues(*s, 2), (std::vector<double>{40, 0, 5, 90}));
}

TEST(SpectrumCalibration, UndoOfAnUnevenLineGivesBackTheBinningExactly) {
    // A slope and offset that binary fractions do not hold: the binning comes
    // back bit for bit from the record, the cursors to rounding.
    auto s = Spectrum1D(0.3, 99.7, 0.1);
    AddCursor(*s, kCursorKindOrthogonal1D, {12.3});
    const Binning before = BinningOf(*s);
    ApplyCalibration1D(*s, CalibrationLineThrough(1.1, 3.7, 9.9, 41.3), "ns");
    ASSERT_TRUE(RemoveCalibration(*s));
    ExpectSameBinning(BinningOf(*s), before);
    EXPECT_DOUBLE_EQ(CursorValues(*s, 0)[0], 12.3);
}

TEST(SpectrumCalibration, DamagedRecordsAndZeroSlopes) {
    // A record too short for its kind cannot say what the binning was: the
    // spectrum stays as it is, and nothing beyond the record is read.
    struct Case {
        bool twoD;
        int recordSize;
    };
    for (const Case c : {Case{false, 0}, Case{false, 4}, Case{true, 5}, Case{true, 9}}) {
        auto s = c.twoD ? Spectrum2D(0, 10, 1, 0, 10, 1) : Spectrum1D(0, 10, 1);
        AddCursor(*s, c.twoD ? kCursorKindOrthogonal2D : kCursorKindOrthogonal1D, {3, 4});
        s->CalibrationState = 2;
        for (int i = 0; i < c.recordSize; ++i) s->Calibration.Add(100 + i);
        const Binning before = BinningOf(*s);
        EXPECT_FALSE(RemoveCalibration(*s)) << c.recordSize;
        ExpectSameBinning(BinningOf(*s), before);
        EXPECT_EQ(s->CalibrationState, 2);
        EXPECT_EQ(s->Calibration.GetSize(), c.recordSize);
        EXPECT_EQ(CursorValues(*s, 0), (std::vector<double>{3, 4}));
    }

    // A zero slope cannot be inverted: the binning is restored, the cursor
    // values on that axis stay (no infinities), the other axis is mapped.
    auto s = Spectrum2D(5, 15, 1, 5, 15, 1);
    AddCursor(*s, kCursorKindBox, {6, 7, 8, 9});
    s->CalibrationState = 2;
    for (double v : {0, 10, 1, 0, 10, 1, 0, 5, 2, 1}) s->Calibration.Add(v);
    ASSERT_TRUE(RemoveCalibration(*s));
    EXPECT_EQ(s->XMin, 0);
    EXPECT_EQ(s->YMax, 10);
    EXPECT_EQ(CursorValues(*s, 0), (std::vector<double>{6, 3, 8, 4}));
    EXPECT_EQ(s->CalibrationState, 1);

    // A cursor without values is left alone both ways.
    auto e = Spectrum2D(0, 10, 1, 0, 10, 1);
    AddCursor(*e, kCursorKindBox, {1});
    ApplyCalibration2D(*e, {2, 0}, "", {2, 0}, "");
    EXPECT_EQ(CursorValues(*e, 0), (std::vector<double>{2}));
    ASSERT_TRUE(RemoveCalibration(*e));
    EXPECT_EQ(CursorValues(*e, 0), (std::vector<double>{1}));
}

}  // namespace
