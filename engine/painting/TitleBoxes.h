// The title boxes of spectrum pictures: title, spectrum number, date, total
// counts, counts in the display, and the distortion and condition lines; and
// the smaller title box of a page of pictures.
#pragma once

#include "platform/DeviceContext.h"

#include <ctime>
#include <string>

class CVarnexDocSpectrum;
class PaintingHost;

// Refreshes the spectrum's TotalCounts and CountsInDisplay (over the shown
// window of the last scaling) and draws the box.
void PaintTitleBox(CVarnexDocSpectrum& spectrum, CDeviceContext& dc, const PaintingHost& host, COLORREF background);
void PaintSmallTitleBox(const CVarnexDocSpectrum& page, CDeviceContext& dc, COLORREF background);

// The local time as the title boxes show it ("%d %B %Y - %H:%M"); empty
// when it cannot be formatted.
std::string TitleBoxDateText();
// Where that time comes from: nullptr, the system clock. Returns the previous
// one. Set before painting starts (tests fix the time of the pictures).
using TitleBoxClock = std::time_t (*)();
TitleBoxClock SetTitleBoxClock(TitleBoxClock clock);
