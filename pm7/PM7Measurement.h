// The timed measurement of the PM7 measurement dialog, without its window:
// Start checks the module and the settings, clears the document's spectra
// for an automatic definition when asked, programs the module and starts the
// update and measure countdowns; the dialog's one-second timer moves them on
// and the measurement stops when the measure time is over or on Stop.
#pragma once

#include "pm7/PM7Programming.h"
#include "pm7/PM7SettingsBlock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// What the measurement needs of the program's document and view.
class IPM7Document {
public:
    virtual ~IPM7Document() = default;
    virtual int SpectrumCount() = 0;
    // A run is prepared, running or paused.
    virtual bool IsRunActive() = 0;
    // Deletes every spectrum, clears the current spectrum, marks the document
    // modified and has the view draw its page anew.
    virtual void DeleteAllSpectra() = 0;
    virtual void SetCommandError() = 0;
};

// The spectra that a histogram mode gives.
struct PM7Layout {
    int Spectra;
    int Channels;
    const char* Name;
};
std::optional<PM7Layout> PM7LayoutOfMode(int mode);

// With "Autodefine Spectra": refuses an undefined mode and a run in
// progress, asks before deleting the document's spectra and deletes them.
// True when the start may go on.
bool AutoDefineSpectra(const CPM7SettingsBlock& block, IPM7Document* document);
// The checks and the question of AutoDefineSpectra without the deletion:
// Start asks first and deletes only once the module has answered.
enum class PM7AutoDefine { Refused, Proceed, ProceedDeletingSpectra };
PM7AutoDefine AskAutoDefineSpectra(const CPM7SettingsBlock& block, IPM7Document* document);

// Seconds of a steady clock; tests put their own clock in place.
using PM7Clock = std::function<std::int64_t()>;
PM7Clock& PM7MeasureClock();

class CPM7Measurement {
public:
    CPM7Measurement(CPM7SettingsBlock& block, IPM7Document* document, IPM7Notice& notice);

    // The block has taken the dialog's inputs. Refuses (with a message, the
    // document's command error set, nothing written to the module and no
    // spectrum deleted) when no module answers or a setting does not fit.
    bool Start();
    // The one-second timer; stops the measurement when its time is over.
    void OnTimer();
    void Stop();

    bool Running() const { return m_running; }
    bool Done() const { return m_done; }

    // What the status controls show: the remaining-time texts and the bars.
    std::string UpdateText;
    std::string MeasureText;
    std::int64_t UpdateBar = 0;
    std::int64_t UpdateRange = 100;
    std::int64_t MeasureBar = 0;
    std::int64_t MeasureRange = 100;

private:
    bool Refuse(const std::string& text);

    CPM7SettingsBlock& m_block;
    IPM7Document* m_document;
    IPM7Notice& m_notice;
    bool m_running = false;
    bool m_done = false;
    std::int64_t m_updatePeriod = 0;
    std::int64_t m_measurePeriod = 0;
    std::int64_t m_updateDeadline = 0;
    std::int64_t m_measureDeadline = 0;
};
