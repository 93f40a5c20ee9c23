// How the list printout meets the printer: the font of its fixed-width lines
// and the page metrics the page engine (app/lists/ListPrintout.h) lays the
// lines out by.
#pragma once

#include "app/lists/ListPrintout.h"

class QFont;
class QPainter;

// A fixed-pitch font, small enough that the widest layout (about 93
// characters with the margin) fits the printable width of an A4 or Letter
// sheet.
QFont ListPrintFont();
// Selects the font on painter (begun on the printer) and gives its line
// height and average character width with the printable area in device
// units.
ListPageMetrics MeasureListPage(QPainter& painter);
