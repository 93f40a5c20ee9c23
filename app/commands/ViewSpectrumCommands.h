// The spectrum the view shows: VIEWSPECTRUM, NEXTSPECTRUM and
// PREVIOUSSPECTRUM, and the document operation they share.
#pragma once

class CVarnexDoc;

// Makes the spectrum at index the current one and, with update, repaints
// the views; false (nothing changed) when index names no spectrum.
bool SetCurrentSpectrum(CVarnexDoc& doc, int index, bool update);
