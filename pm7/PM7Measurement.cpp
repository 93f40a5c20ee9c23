/*
 * Runs one timed PM7 measurement: checks the settings, programs the module and then counts down
 * two periods. Start asks, checks and finds the module before it deletes spectra or programs
 * anything, and a refusal leaves the measurement stopped. OnTimer compares the clock with the two
 * deadlines and has to be called repeatedly, since nothing here schedules it. The update period
 * restarts itself; the end of the measuring period ends the run through Stop.
 */
#include "pm7/PM7Measurement.h"

#include "pm7/PM7Board.h"
#include "pm7/PM7SetupFields.h"
#include "platform/Prompt.h"

#include <chrono>
#include <cstdio>

namespace {

constexpr const char* kCaption = "PM7";
constexpr const char* kModeUndefined = "PM7 histograming mode undefined.\n\nQuiting PM7 Histograming Mode!";
constexpr const char* kSpectraDefined =
    "There are spectra defined in the current document.\nSelect OK to delete all spectra and proceed with DAq\nor "
    "CANCEL to abort function!";
constexpr const char* kRunActive =
    "A run is active: the spectra of the document cannot be deleted for the automatic definition.\nStop the run "
    "first.";

std::string SecondsText(std::int64_t seconds) { return std::to_string(seconds) + " s"; }

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

}  // namespace

// The last figure of the text gives the first number and the first figure the second: 9/9/4 has
// 2^4 = 16 and 2^9 = 512. The 11/11/0 row holds 2047, one less than 2^11. Other modes yield
// nullopt, which AskAutoDefineSpectra refuses.
std::optional<PM7Layout> PM7LayoutOfMode(int mode) {
    switch (mode) {
        case PM7_MODE_11_11_0: return PM7Layout{1, 2047, "11/11/0"};
        case PM7_MODE_9_9_4: return PM7Layout{16, 512, "9/9/4"};
        case PM7_MODE_8_8_6: return PM7Layout{64, 256, "8/8/6"};
        case PM7_MODE_7_7_8: return PM7Layout{256, 128, "7/7/8"};
        default: return std::nullopt;
    }
}

// Only asks and deletes nothing, so that Start can run its remaining checks between the answer and
// the deletion.
PM7AutoDefine AskAutoDefineSpectra(const CPM7SettingsBlock& block, IPM7Document* document) {
    if (!block.AutoDefineSpectra) return PM7AutoDefine::Proceed;
    if (!PM7LayoutOfMode(block.PM7Mode)) {
        MessageBox(kModeUndefined, kCaption, MB_OK | MB_ICONSTOP);
        if (document) document->SetCommandError();
        return PM7AutoDefine::Refused;
    }
    if (!document || document->SpectrumCount() == 0) return PM7AutoDefine::Proceed;
    // The run fills the spectra that would go: they stay while it lasts.
    if (document->IsRunActive()) {
        MessageBox(kRunActive, kCaption, MB_OK | MB_ICONSTOP);
        document->SetCommandError();
        return PM7AutoDefine::Refused;
    }
    // Nobody there to answer keeps the spectra.
    if (MessageBoxUnattended(kSpectraDefined, kCaption, MB_OKCANCEL | MB_ICONQUESTION, IDCANCEL) != IDOK)
        return PM7AutoDefine::Refused;
    return PM7AutoDefine::ProceedDeletingSpectra;
}

bool AutoDefineSpectra(const CPM7SettingsBlock& block, IPM7Document* document) {
    const PM7AutoDefine answer = AskAutoDefineSpectra(block, document);
    if (answer == PM7AutoDefine::ProceedDeletingSpectra) document->DeleteAllSpectra();
    return answer != PM7AutoDefine::Refused;
}

// Returned by reference, so the clock can be replaced. The default counts whole seconds of the
// steady clock, which setting the system time does not move.
PM7Clock& PM7MeasureClock() {
    static PM7Clock clock = [] {
        return static_cast<std::int64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    };
    return clock;
}

CPM7Measurement::CPM7Measurement(CPM7SettingsBlock& block, IPM7Document* document, IPM7Notice& notice)
    : m_block(block), m_document(document), m_notice(notice) {}

bool CPM7Measurement::Refuse(const std::string& text) {
    MessageBox(text, kCaption, MB_OK | MB_ICONSTOP);
    if (m_document) m_document->SetCommandError();
    return false;
}

bool CPM7Measurement::Start() {
    if (m_running) return false;
    // Everything that can refuse is asked before a spectrum is deleted or a
    // register written.
    const PM7AutoDefine autoDefine = AskAutoDefineSpectra(m_block, m_document);
    if (autoDefine == PM7AutoDefine::Refused) return false;
    if (const std::string problem = CheckPM7Settings(m_block); !problem.empty())
        return Refuse(problem + "\nThe module is not programmed.");
    const unsigned base = static_cast<unsigned>(GetIOAddress(0));
    if (base == 0) {
        std::string text =
            "No PM7 module answers: no Vesk PCI board probes as a module and none answers at 0x150, 0x200 or "
            "0x300.\nThe module is not programmed.";
        if (const std::string access = PM7PortAccessError(); !access.empty()) text += "\n\n" + access;
        return Refuse(text);
    }
    // GetIOAddress returns the remembered base even when its search found nothing, so the base has
    // to answer once more here.
    if (!ProbePM7Board(base)) {
        std::string text = "The PM7 module at " + Hex(base) + " does not answer.\nThe module is not programmed.";
        if (const std::string access = PM7PortAccessError(); !access.empty()) text += "\n\n" + access;
        return Refuse(text);
    }
    if (autoDefine == PM7AutoDefine::ProceedDeletingSpectra && m_document) m_document->DeleteAllSpectra();

    m_running = true;
    m_done = false;
    ProgramPM7Module(PM7RegistersAt(base), m_block, m_notice);

    // The clock is read after programming, so set-up time does not shorten the periods. The
    // periods are copied, so a later change to the block does not disturb the countdown.
    const std::int64_t now = PM7MeasureClock()();
    m_updatePeriod = m_block.UpdateTime;
    m_updateDeadline = now + m_updatePeriod;
    UpdateRange = m_updatePeriod;
    UpdateBar = 0;
    m_measurePeriod = m_block.MeasureTime;
    m_measureDeadline = now + m_measurePeriod;
    MeasureRange = m_measurePeriod;
    MeasureBar = 0;
    return true;
}

void CPM7Measurement::OnTimer() {
    if (!m_running) return;
    const std::int64_t now = PM7MeasureClock()();
    const std::int64_t updateLeft = m_updateDeadline - now;
    if (updateLeft > 0) {
        UpdateText = SecondsText(updateLeft);
        // With a period of 10 s started at 100, a tick at 103 leaves 7: the text says 7 s and the
        // bar stands at 3.
        UpdateBar = m_updatePeriod - updateLeft;
    } else {
        // The next period counts from this tick, not from the old deadline, so a late tick causes
        // no catch-up rounds.
        m_updateDeadline = now + m_updatePeriod;
        UpdateBar = 0;
    }
    const std::int64_t measureLeft = m_measureDeadline - now;
    MeasureText = SecondsText(measureLeft);
    MeasureBar = m_measurePeriod - measureLeft;
    if (measureLeft <= 0) {
        // Start clears m_done and Stop leaves it alone, so it tells a run that ran out from one
        // stopped early.
        m_done = true;
        // A late tick can make the remaining time negative; Stop replaces that text with 0 s and
        // fills both bars.
        Stop();
    }
}

void CPM7Measurement::Stop() {
    if (!m_running) return;
    UpdateText = MeasureText = "0 s";
    UpdateBar = UpdateRange;
    MeasureBar = MeasureRange;
    m_running = false;
}
