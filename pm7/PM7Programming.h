// Writing the settings block into the PM7 module's registers, and the
// initialisation of its two memory banks, during which a notice window
// blinks its text for five seconds per bank.
#pragma once

#include "pm7/PM7Board.h"
#include "pm7/PM7SettingsBlock.h"

#include <string>

// The notice window of the memory initialisation, and the waits in which it
// blinks.
class IPM7Notice {
public:
    virtual ~IPM7Notice() = default;
    virtual void ShowNotice(bool shown) = 0;
    virtual void SetNoticeText(const std::string& text) = 0;
    // Waits milliseconds (the user interface goes on meanwhile).
    virtual void Pause(int milliseconds) = 0;
};

// Without a window: the texts go nowhere and the waits are real, since the
// module needs the time.
class CPlainPM7Notice : public IPM7Notice {
public:
    void ShowNotice(bool) override {}
    void SetNoticeText(const std::string&) override {}
    void Pause(int milliseconds) override;
};

// Register 14 of bank A: the mode index times 4, 0x20 with the negative
// trigger, 0x40 with two-channel mode.
std::uint16_t PM7ModeRegister(const CPM7SettingsBlock& block);
// Register 15: the three reduction factors.
std::uint16_t PM7ReduceRegister(const CPM7SettingsBlock& block);

// Resets the module at registers, writes the fixed set-up pairs, bank A and
// bank B from the block and, when the block says so, initialises both memory
// banks. The block must have passed CheckPM7Settings and the base its probe.
void ProgramPM7Module(const PM7RegisterTable& registers, const CPM7SettingsBlock& block, IPM7Notice& notice);
