#include "app/commands/WaitCommands.h"

#include "app/document/VarnexDoc.h"
#include "app/ports/UserInterface.h"

#include "platform/Compat.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "utilities/Bridge.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr const char* kDeltaTooLong = "Delta Time cannot exceed\n1782000000 seconds.";  // 5051
constexpr const char* kRelativeFormat =                                                  // 5052
    "Delta Time is not in the format\n   + day h:m:s \nor mismatch in data values.\n\n"
    "day [0..20000]\nh [0..23]\nm [0..59]\ns [0..59]";
constexpr const char* kAbsoluteFormat =  // 5053
    "Delta Time is not in the format\n   day-month-year:h:m:s \nor mismatch in data values.\n\n"
    "day [1..31]\nmonth [1..12]\nyear [1998..2038]\nh [0..23]\nm [0..59]\ns [0..59]";

std::int64_t SystemClock() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::atomic<WaitClock> g_clock{&SystemClock};

// The frame whose look WAIT replaced; nullptr while the look is not shown.
// In the program only the user-interface thread enters and restores the
// look, so the two never interleave; remembering it makes the restore happen
// once even when a WAIT arrives (from another program) while an earlier one
// is still pending, and never hides bars that an earlier WAIT hid already.
std::atomic<IMainFrame*> g_lookFrame{nullptr};

// A run is running while its run state says so, and also in the moment
// between the start (the run word is running, which is what STARTACQUISITION
// waits for) and the step's setting of the run state: a WAIT on the line
// after STARTACQUISITION must not find "no run" and return at once. A run
// being ended (stop requested, archive being closed) keeps its run state
// until the step has finished it, so the next line finds the recording
// complete.
bool RunIsRunning(const CVarnexDoc& doc) {
    return doc.ListModeStatus.load() == LM_STATUS_RUNNING || doc.RunState.load() == RUNSTATE_RUNNING;
}

void EnterWaitLook() {
    IMainFrame* frame = GetMainFrame();
    if (!frame || g_lookFrame.load() == frame) return;
    frame->HideToolBars();
    frame->HideCommandBar();
    frame->ShowWaitMenu();
    g_lookFrame = frame;
}

void RestoreWaitLook() {
    IMainFrame* frame = g_lookFrame.exchange(nullptr);
    if (!frame || frame != GetMainFrame()) return;
    frame->ToggleRememberedToolBars();
    frame->ToggleRememberedCommandBar();
    frame->RestoreMainMenu();
}

// Whether the calling thread may touch the window itself. Without a
// registered application there is no user-interface thread to hand over to
// (tests of the core alone): the caller then does it.
bool MayRestoreHere() { return IsGuiThread() || !GetVarnexApp(); }

// Claims the pending wait of this mode; true for the one caller that wins.
bool ClaimWait(std::int32_t mode) {
    std::int32_t expected = mode;
    return WaitMode.compare_exchange_strong(expected, WAITMODE_ENDING);
}

void HandOverEndedWait() {
    if (MayRestoreHere())
        FinishEndedWait();
    else
        PostToGuiThread(&FinishEndedWait);
}

int Refuse(CVarnexDoc* doc, const char* message) {
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    if (doc) doc->CommandError = true;
    return WAITMODE_NONE;
}

bool Contains(const std::string& text, char c) { return text.find(c) != std::string::npos; }

// The form of WAIT, after the parameter was lower-cased.
int ParseWaitForm(const std::string& form, CVarnexDoc* doc) {
    const bool hasS = Contains(form, 's');
    const bool hasColon = Contains(form, ':');
    const bool hasPlus = Contains(form, '+');

    if (!hasS && !hasColon) {
        // An event count, absolute or after '+' relative to the events so far.
        if (!RunIsRunning(*doc)) return WAITMODE_NONE;
        const std::size_t plus = form.find('+');
        const char* number = form.c_str() + (plus == std::string::npos ? 0 : plus + 1);
        const auto count = static_cast<std::uint64_t>(std::strtoll(number, nullptr, 10));
        const std::uint64_t base = plus == std::string::npos ? 0 : static_cast<std::uint64_t>(doc->EventCounter.load());
        doc->WaitEventTarget = static_cast<std::int64_t>(base + count);
        return WAITMODE_EVENTS;
    }
    if (hasS) {
        const std::int64_t seconds = CompatAtoi(form.c_str());
        if (seconds > kMaxWaitSeconds) return Refuse(doc, kDeltaTooLong);
        doc->WaitTimeTarget = WaitClockNow() + seconds;
        return WAITMODE_TIME;
    }
    if (hasPlus) {
        int days = -1, hours = -1, minutes = -1, seconds = -1;
        const char* text = form.c_str() + form.find('+') + 1;
        if (std::sscanf(text, "%d %d:%d:%d", &days, &hours, &minutes, &seconds) != 4 || days < 0 || days > 20000 ||
            hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
            return Refuse(doc, kRelativeFormat);
        const std::int64_t delta = ((static_cast<std::int64_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds;
        doc->WaitTimeTarget = WaitClockNow() + delta;
        return WAITMODE_TIME;
    }
    // A local date and time.
    int day = 0, month = 0, year = 0, hour = -1, minute = -1, second = -1;
    if (std::sscanf(form.c_str(), "%d-%d-%d:%d:%d:%d", &day, &month, &year, &hour, &minute, &second) != 6 || day < 1 ||
        day > 31 || month < 1 || month > 12 || year < 1998 || year > 2038 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return Refuse(doc, kAbsoluteFormat);
    std::tm local{};
    local.tm_mday = day;
    local.tm_mon = month - 1;
    local.tm_year = year - 1900;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;  // daylight saving as the system decides
    const std::time_t target = std::mktime(&local);
    if (target == static_cast<std::time_t>(-1)) return Refuse(doc, kAbsoluteFormat);
    doc->WaitTimeTarget = static_cast<std::int64_t>(target);
    return WAITMODE_TIME;
}

}  // namespace

void FinishEndedWait() {
    // A WAIT that ran in between (a line from another program while the
    // restore was queued) has replaced the ended wait: its look stays and its
    // WaitMode is left alone.
    if (WaitMode.load() != WAITMODE_ENDING) return;
    RestoreWaitLook();
    WaitMode = WAITMODE_NONE;
}

WaitClock SetWaitClock(WaitClock clock) { return g_clock.exchange(clock ? clock : &SystemClock); }

std::int64_t WaitClockNow() { return g_clock.load()(); }

bool IsWaitLookShown() {
    IMainFrame* frame = g_lookFrame.load();
    return frame && frame == GetMainFrame();
}

int WaitCommand(int tokenCount, std::string* tokens, CVarnexDoc* doc) {
    if (!doc) return WAITMODE_NONE;
    doc->WaitChangesMenu = true;
    int mode = WAITMODE_NONE;
    bool untilStopped = tokenCount < 2;
    if (!untilStopped) {
        std::string& form = tokens[1];
        form = ToLowerAscii(form);
        if (form.find("nomenu") != std::string::npos) {
            doc->WaitChangesMenu = false;
            untilStopped = true;
        }
    }
    if (untilStopped)
        mode = RunIsRunning(*doc) ? WAITMODE_RUN : WAITMODE_NONE;
    else
        mode = ParseWaitForm(tokens[1], doc);

    if (mode != WAITMODE_NONE && doc->WaitChangesMenu) {
        EnterWaitLook();
    } else if (mode == WAITMODE_NONE) {
        // This WAIT replaces a pending one by nothing (WaitMode becomes 0):
        // a look that the earlier one left must not outlive it.
        RestoreWaitLook();
    }
    return mode;
}

bool CheckWaitEnded(CVarnexDoc& doc) {
    const std::int32_t mode = WaitMode.load();
    bool over = false;
    switch (mode) {
    case WAITMODE_RUN:
        over = !RunIsRunning(doc);
        break;
    case WAITMODE_TIME:
        over = WaitClockNow() > doc.WaitTimeTarget.load();
        break;
    case WAITMODE_EVENTS:
        over = static_cast<std::uint64_t>(doc.EventCounter.load()) >
                   static_cast<std::uint64_t>(doc.WaitEventTarget.load()) ||
               !RunIsRunning(doc);
        break;
    default:
        return false;
    }
    if (!over || !ClaimWait(mode)) return false;
    HandOverEndedWait();
    return true;
}

void RestoreRunMenu(CVarnexDoc*) {
    if (MayRestoreHere()) {
        // The user's "Quit Wait function", or a wait claimed elsewhere whose
        // restore has not run yet: either way the window is put back now and
        // a queued restore finds nothing left to do.
        RestoreWaitLook();
        WaitMode = WAITMODE_NONE;
        return;
    }
    const std::int32_t mode = WaitMode.load();
    if (mode > 0 && ClaimWait(mode)) PostToGuiThread(&FinishEndedWait);
}

std::int64_t SleepMilliseconds(std::string& parameter) {
    parameter = ToLowerAscii(parameter);
    const std::int64_t n = CompatAtoi(parameter.c_str());
    std::int64_t ms = 1;
    if (parameter.find("ms") != std::string::npos)
        ms = n;
    else if (parameter.find('m') != std::string::npos)
        ms = n * 60000;
    else if (parameter.find('s') != std::string::npos)
        ms = n * 1000;
    return ms < 0 ? 0 : ms;
}

void SleepCommand(int tokenCount, std::string* tokens) {
    if (tokenCount != 2) return;
    std::int64_t ms = SleepMilliseconds(tokens[1]);
    // Sleep takes 32 bits of milliseconds: longer sleeps go in pieces.
    constexpr std::int64_t kPiece = 0x7FFFFFFF;
    while (ms > 0) {
        const std::int64_t piece = ms < kPiece ? ms : kPiece;
        Sleep(static_cast<unsigned>(piece));
        ms -= piece;
    }
}
