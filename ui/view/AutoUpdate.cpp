/*
 * Carries out one timer tick: depending on the mode it rescales and redraws the page, then counts
 * towards the next clearing. Rescaling and clearing both find their spectra through
 * ForEachShownSpectrum, and each takes its own short hold on the document lock, with redraw called
 * between the two holds.
 */
#include "ui/view/AutoUpdate.h"

#include "app/document/VarnexDoc.h"
#include "engine/spectra/VarnexDocSpectrum.h"

void ForEachShownSpectrum(CVarnexDoc& doc, CVarnexDocSpectrum& page,
                          const std::function<void(CVarnexDocSpectrum&)>& call) {
    if (page.Type != SPECTRUM_MULTIVIEW) {
        call(page);
        return;
    }
    for (std::uint32_t number : page.Pictures) {
        if (number == 0xFFFFFFFFu || number >= doc.Spectra.size() || !doc.Spectra[number]) continue;
        call(*doc.Spectra[number]);
    }
}

namespace {

// The count axis of a one-dimensional spectrum, z of a two-dimensional one.
void RescaleLastAxis(CVarnexDocSpectrum& s) {
    if (s.Type == SPECTRUM_1D)
        s.ResetDisplayWindow(false, true, false);
    else if (s.Type == SPECTRUM_2D)
        s.ResetDisplayWindow(false, false, true);
}

}  // namespace

AutoUpdateTickResult RunAutoUpdateTick(CVarnexDoc& doc, const std::function<void()>& redraw) {
    AutoUpdateTickResult result;
    if (!doc.AutoUpdateActive || !doc.CurrentSpectrum) return result;
    result.KeepTimer = true;
    const auto rescale = [&] {
        // Display fields only: what the next paint may take over from the
        // last one stays valid.
        CDocumentLock::PaintingGuard hold(doc.DocumentLock());
        if (doc.CurrentSpectrum) ForEachShownSpectrum(doc, *doc.CurrentSpectrum, RescaleLastAxis);
    };
    const std::int32_t mode = doc.AutoUpdateMode.load();
    if (mode == 1) {
        rescale();
        redraw();
        result.Redrawn = true;
    } else if (mode == 2) {
        // Unsigned, as the counters are kept.
        const auto events = static_cast<std::uint64_t>(doc.EventCounter.load());
        // The next target counts from the events found now, not from the old target: with a step
        // of 1000, a target of 5000 and 5300 events, the next one is 6300. Exactly 5000 events do
        // not trigger yet.
        if (events > static_cast<std::uint64_t>(doc.AutoUpdateEventTarget.load())) {
            rescale();
            redraw();
            result.Redrawn = true;
            doc.AutoUpdateEventTarget = static_cast<std::int64_t>(events) + doc.AutoUpdateEventStep.load();
        }
    }
    const std::int32_t period = doc.AutoUpdateClearPeriod.load();
    // A period of 3 clears on every third tick, whether or not that tick redrew; 0 turns clearing
    // off.
    if (period != 0 && ++doc.AutoUpdateClearCount >= period) {
        doc.AutoUpdateClearCount = 0;
        CDocumentLock::ReadingGuard hold(doc.DocumentLock());
        if (doc.CurrentSpectrum)
            ForEachShownSpectrum(doc, *doc.CurrentSpectrum, [](CVarnexDocSpectrum& s) { s.ClearCounts(); });
        result.Cleared = true;
    }
    return result;
}
