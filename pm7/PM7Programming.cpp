/*
 * Turns a settings block into an ordered sequence of 16-bit port writes. ProgramPM7Module resets
 * the module, fills its registers through pairs of index and data ports, and last runs the
 * optional memory initialisation. The order matters because a data write lands in the register
 * that the index write before it selected. Nothing is read back here, so a value that does not fit
 * has to be caught before the call.
 */
#include "pm7/PM7Programming.h"

#include "portway/Portway.h"

#include <chrono>
#include <thread>

namespace {

void Write(std::uint16_t port, std::uint16_t value) { OutputPortWord(static_cast<short>(port), value); }

// Low and High split a setting over two byte registers: 1024 gives 0x00 and 0x04, and -1 gives
// 0xFF twice. The cast to unsigned comes before the shift, so negative offsets keep their two's
// complement bits; anything above bit 15 is dropped.
std::uint16_t Low(std::int32_t value) { return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFF); }
std::uint16_t High(std::int32_t value) {
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(value) >> 8) & 0xFF);
}

// The notice blinks for five seconds, every half second.
constexpr int kBlinkSteps = 10;
constexpr int kBlinkMilliseconds = 500;

// The bank number must be written before 0x202 starts the work, and the closing 0 ends it. The
// time in between comes from Pause alone, so a notice whose Pause returns early shortens the
// initialisation. The caller is held until all ten steps are over.
void InitializeMemoryBank(const PM7RegisterTable& r, std::uint16_t bank, const std::string& text, IPM7Notice& notice) {
    Write(r.IdCheck, bank);
    Write(r.Control, 0x202);
    notice.ShowNotice(true);
    for (int step = 0; step < kBlinkSteps; ++step) {
        notice.SetNoticeText(step % 2 == 0 ? text : std::string());
        notice.Pause(kBlinkMilliseconds);
    }
    notice.ShowNotice(false);
    Write(r.Control, 0);
}

}  // namespace

void CPlainPM7Notice::Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Mode 1002 with the negative trigger and two-channel mode gives 2 * 4 = 8, then 0x28, then 0x68.
std::uint16_t PM7ModeRegister(const CPM7SettingsBlock& block) {
    std::uint16_t value = static_cast<std::uint16_t>((block.PM7Mode - PM7_MODE_11_11_0) * 4);
    if (block.OZTriggerMode == PM7_TRIGGER_NEGATIVE) value |= 0x20;
    if (block.TwoChannelMode) value |= 0x40;
    return value;
}

// X takes bits 0 to 2, Y bits 3 to 5 and Z bits 6 to 9; the masks keep one factor from spilling
// into the next. Positions 1, 2 and 3 for X, Y and Z give 1 + 16 + 192 = 209.
std::uint16_t PM7ReduceRegister(const CPM7SettingsBlock& block) {
    return static_cast<std::uint16_t>((block.ReduceForZ & 0xF) * 64 + (block.ReduceForY & 7) * 8 +
                                      (block.ReduceForX & 7));
}

void ProgramPM7Module(const PM7RegisterTable& r, const CPM7SettingsBlock& block, IPM7Notice& notice) {
    // Reset.
    Write(r.Control, 0);
    Write(r.Control, 0x101);
    Write(r.Control, 0);
    // The fixed set-up pairs.
    static constexpr std::uint16_t kSetup[][2] = {
        {0x220, 0xCD}, {0x240, 0x12}, {0x260, 0x31}, {0x280, 0x16}, {0x2E0, 0x02}};
    for (const auto& pair : kSetup) {
        Write(r.Index, pair[0]);
        Write(r.Setup, pair[1]);
    }
    Write(r.Index, 0);
    // Bank A, a byte per register.
    const std::uint16_t bankA[] = {
        Low(block.ZXMax),    High(block.ZXMax),    Low(block.ZXMin),    High(block.ZXMin),
        Low(block.ZYMax),    High(block.ZYMax),    Low(block.ZYMin),    High(block.ZYMin),
        Low(block.OffsetX),  High(block.OffsetX),  Low(block.OffsetY),  High(block.OffsetY),
        Low(block.OffsetZ),  High(block.OffsetZ),  PM7ModeRegister(block), PM7ReduceRegister(block),
        static_cast<std::uint16_t>(block.ReduceForOszi),
    };
    // The place in the array is the register number, so an entry inserted or moved shifts the ones
    // after it; the mode has to stay at 14 and the reduction at 15.
    for (std::uint16_t reg = 0; reg < std::size(bankA); ++reg) {
        Write(r.Index, reg);
        Write(r.DataA, bankA[reg]);
    }
    // Bank B: the readout region.
    const std::int32_t bankB[] = {block.RegionXMin, block.RegionXMax, block.RegionYMin, block.RegionYMax};
    for (std::uint16_t reg = 0; reg < std::size(bankB); ++reg) {
        Write(r.IndexB, reg);
        Write(r.DataB, static_cast<std::uint16_t>(bankB[reg]));
    }
    // Runs last and adds about ten seconds; the banks shown as 1 and 2 are selected with the
    // values 1 and 5.
    if (block.InitializeMemory) {
        InitializeMemoryBank(r, 1, "Initialize Memory Bank 1", notice);
        InitializeMemoryBank(r, 5, "Initialize Memory Bank 2", notice);
    }
}
