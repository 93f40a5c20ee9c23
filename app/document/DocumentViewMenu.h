// Moving the displayed range of the current spectrum by a fraction of its
// width (the arrow keys of the view menu): x for left and right, y for up
// and down, in decades on a logarithmic axis. The new window runs as a
// VIEWSPECTRUM line through the active view's interpreter, outside the
// command history. Nothing happens without a current spectrum or while the
// moved axis has never been scaled.
#pragma once

class CVarnexDoc;

void ShiftDisplayLeft(CVarnexDoc& doc, double fraction);
void ShiftDisplayRight(CVarnexDoc& doc, double fraction);
void ShiftDisplayUp(CVarnexDoc& doc, double fraction);
void ShiftDisplayDown(CVarnexDoc& doc, double fraction);
