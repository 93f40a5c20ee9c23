// The linear calibration of a spectrum's axes and its undoing.
//
// A calibration maps every old axis value v to a * v + b (bin widths to
// a * width) and keeps the old binning and the two lines in the calibration
// record, so that it can be undone exactly:
//   one-dimensional, 5 values: old x min, max, bin width, slope, offset;
//   two-dimensional, 10 values: old x min, max, bin width, old y min, max,
//   bin width, x slope, x offset, y slope, y offset.
// The cursors move with their axes: a one-dimensional cursor's first value,
// a two-dimensional cursor's values 0 (x) and 1 (y), and for a box also its
// second corner (values 2 and 3). The counts are not touched.
//
// No locking here: callers that share the spectrum with a run hold the
// document lock.
#pragma once

#include "engine/spectra/VarnexDocSpectrum.h"

#include <string>

// The line through (x1, u1) and (x2, u2): slope and offset. The caller has
// refused x1 == x2.
struct CalibrationLine {
    double Slope = 1.0;
    double Offset = 0.0;
};
CalibrationLine CalibrationLineThrough(double x1, double u1, double x2, double u2);

// Calibrates a one-dimensional spectrum: the x unit text becomes text, the y
// unit text "Counts", the state 2, the display window is reset.
void ApplyCalibration1D(CVarnexDocSpectrum& spectrum, CalibrationLine x, const std::string& text);
// Calibrates a two-dimensional spectrum on both axes.
void ApplyCalibration2D(CVarnexDocSpectrum& spectrum, CalibrationLine x, const std::string& xText,
                        CalibrationLine y, const std::string& yText);

// Undoes the calibration of a calibrated one- or two-dimensional spectrum:
// the binning is set back from the record, the cursors are mapped back, the
// state becomes 1, the record is emptied and the display window reset. A
// record too short for the spectrum's kind (a damaged file) cannot say what
// the binning was: the spectrum is left as it is. An axis whose stored slope
// is 0 cannot be mapped back: its binning is still restored, but the cursor
// values on it are left as they are. True when the calibration was removed.
bool RemoveCalibration(CVarnexDocSpectrum& spectrum);
