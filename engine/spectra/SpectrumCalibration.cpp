/*
 * Puts a spectrum's axes and cursors onto a calibrated scale, Slope * v + Offset, and takes them
 * back. Applying first records the old axis limits, bins and lines in Calibration and only then
 * maps axes and cursors; removing reads that record by position, so both sides must agree on its
 * order. CalibrationState is 2 after applying and 1 after removing. The counts are not touched.
 */
#include "engine/spectra/SpectrumCalibration.h"

#include "engine/records/VarnexCursor.h"

namespace {

constexpr int kRecord1D = 5;
constexpr int kRecord2D = 10;

double Forward(CalibrationLine line, double v) { return line.Slope * v + line.Offset; }

// v back through the line; unchanged for a line that cannot be inverted.
double Backward(CalibrationLine line, double v) {
    if (line.Slope == 0.0) return v;
    return (v - line.Offset) / line.Slope;
}

template <class Map>
void MapCursorValue(CVarnexCursor& cursor, int i, CalibrationLine line, Map map) {
    // A cursor that holds fewer values than its kind calls for is left short, not grown.
    if (i < cursor.Values.GetSize()) cursor.Values.SetAt(i, map(line, cursor.Values.GetAt(i)));
}

template <class Map>
void MapCursors(CVarnexDocSpectrum& spectrum, CalibrationLine x, CalibrationLine y, Map map) {
    for (CVarnexCursor* cursor : spectrum.Cursors) {
        if (!cursor) continue;
        MapCursorValue(*cursor, 0, x, map);
        if (spectrum.Type != SPECTRUM_2D) continue;
        MapCursorValue(*cursor, 1, y, map);
        if (CursorHasSecondCorner(cursor->Kind)) {
            MapCursorValue(*cursor, 2, x, map);
            MapCursorValue(*cursor, 3, y, map);
        }
    }
}

void MapXAxis(CVarnexDocSpectrum& s, CalibrationLine x) {
    s.XMin = Forward(x, s.XMin);
    s.XMax = Forward(x, s.XMax);
    // The bin is a width, so it takes the slope but not the offset.
    s.XBin *= x.Slope;
}

void MapYAxis(CVarnexDocSpectrum& s, CalibrationLine y) {
    s.YMin = Forward(y, s.YMin);
    s.YMax = Forward(y, s.YMax);
    s.YBin *= y.Slope;
}

}  // namespace

// x1 and x2 must differ, as the slope divides by their distance. The points (10, 25) and (20, 45)
// give slope 2 and offset 25 - 2 * 10 = 5.
CalibrationLine CalibrationLineThrough(double x1, double u1, double x2, double u2) {
    CalibrationLine line;
    line.Slope = (u2 - u1) / (x2 - x1);
    line.Offset = u1 - line.Slope * x1;
    return line;
}

void ApplyCalibration1D(CVarnexDocSpectrum& s, CalibrationLine x, const std::string& text) {
    s.Calibration.SetSize(0);
    for (double v : {s.XMin, s.XMax, s.XBin, x.Slope, x.Offset}) s.Calibration.Add(v);
    MapXAxis(s, x);
    s.CalibratedXAxisText = text;
    s.CalibratedYAxisText = "Counts";
    s.CalibrationState = 2;
    MapCursors(s, x, CalibrationLine{}, Forward);
    s.ResetDisplayWindow(true, true, true);
}

void ApplyCalibration2D(CVarnexDocSpectrum& s, CalibrationLine x, const std::string& xText, CalibrationLine y,
                        const std::string& yText) {
    s.Calibration.SetSize(0);
    for (double v : {s.XMin, s.XMax, s.XBin, s.YMin, s.YMax, s.YBin, x.Slope, x.Offset, y.Slope, y.Offset})
        s.Calibration.Add(v);
    MapXAxis(s, x);
    MapYAxis(s, y);
    s.CalibratedXAxisText = xText;
    s.CalibratedYAxisText = yText;
    s.CalibrationState = 2;
    MapCursors(s, x, y, Forward);
    s.ResetDisplayWindow(true, true, true);
}

bool RemoveCalibration(CVarnexDocSpectrum& s) {
    if (s.CalibrationState == 1) return false;
    const CDoubleArray& r = s.Calibration;
    if (s.Type == SPECTRUM_1D) {
        // A record that is too short is refused before anything changes.
        if (r.GetSize() < kRecord1D) return false;
        // Cursors are worked back through the line, while the limits and the bin come straight
        // from the record and so return without rounding.
        MapCursors(s, CalibrationLine{r.GetAt(3), r.GetAt(4)}, CalibrationLine{}, Backward);
        s.XMin = r.GetAt(0);
        s.XMax = r.GetAt(1);
        s.XBin = r.GetAt(2);
    } else if (s.Type == SPECTRUM_2D) {
        if (r.GetSize() < kRecord2D) return false;
        MapCursors(s, CalibrationLine{r.GetAt(6), r.GetAt(7)}, CalibrationLine{r.GetAt(8), r.GetAt(9)}, Backward);
        s.XMin = r.GetAt(0);
        s.XMax = r.GetAt(1);
        s.XBin = r.GetAt(2);
        s.YMin = r.GetAt(3);
        s.YMax = r.GetAt(4);
        s.YBin = r.GetAt(5);
    } else {
        return false;
    }
    s.CalibrationState = 1;
    // r refers to this array, so it may be emptied only after the last read.
    s.Calibration.SetSize(0);
    s.ResetDisplayWindow(true, true, true);
    return true;
}
