// CURSOR, MARKER and EXPANDSPECTRUM (declared with the other handlers) and
// the marker line a caller builds from its own values.
#pragma once

#include "utilities/DoubleArray.h"

#include <string>

// Runs "Marker Box", "Marker Orthogonal" or "Marker RPhi" (by the first
// letter of kind, any case) with ",%le" for each value on the active view
// and repaints it; false, running nothing, for another letter.
bool FormatMarkerCommand(const std::string& kind, const CDoubleArray& values);
