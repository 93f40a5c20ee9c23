// One tick of the automatic update that UPDATESPECTRUM starts: in the time
// mode every tick, in the event mode once N further events have been
// counted, the last axis of the page's spectra is rescaled and the page
// redrawn; every so many ticks the counts are cleared after the redraw.
#pragma once

#include <functional>

class CVarnexDoc;
class CVarnexDocSpectrum;

struct AutoUpdateTickResult {
    bool KeepTimer = false;  // false: the update has ended, the timer stops
    bool Redrawn = false;
    bool Cleared = false;
};

// redraw repaints the page (the document's update of all views). The
// spectra are rescaled and cleared under the document lock, held as a
// reader, so a running list-mode step keeps its fill plan and the caller
// waits at most for the step's current batch.
AutoUpdateTickResult RunAutoUpdateTick(CVarnexDoc& doc, const std::function<void()>& redraw);

// The spectra a page shows: the page's pictures (empty places and numbers
// that name no spectrum skipped), or the spectrum itself.
void ForEachShownSpectrum(CVarnexDoc& doc, CVarnexDocSpectrum& page,
                          const std::function<void(CVarnexDocSpectrum&)>& call);
