// The number text of everything shown on a spectrum picture: axis labels,
// read-outs, legends and the title box's totals.
#pragma once

#include <string>

// 0 ("%10.2f"), 1 ("%10.4f") or 2 ("%10.3e") by the value's magnitude:
// 0 for 0, 2 below 10, 1 from 10 below 250, 0 from 250 below 250000, 2 above.
int SelectAxisNumberStyle(double value);

// The value in its style with leading blanks, trailing zeros and a trailing
// point cut, and the exponent's leading zeros dropped (a zero exponent goes
// with its "e"): 0 -> "0", 12.5 -> "12.5", 0.001 -> "1e-3", 250000 ->
// "2.5e+5". NaN and infinities give " ".
std::string FormatAxisNumber(double value);

// A tick label: "0" for a value within a hundredth of the tick span of 0
// (which summing steps rarely hits exactly), else FormatAxisNumber.
std::string FormatTickNumber(double value, double span);
