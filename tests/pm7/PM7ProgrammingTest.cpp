// Writing the settings block into the module and the memory initialisation,
// compared write for write with the module's register sequence; and the
// settings that do not fit the module's registers.
#include "tests/pm7/PM7Fixture.h"

#include "pm7/PM7Programming.h"
#include "pm7/PM7SetupFields.h"

#include <string>

namespace {

// Turns each call into a line of text in one list, so that the order of showing, text changes and
// pauses is compared along with their values. Nothing really waits.
class CRecordingNotice : public IPM7Notice {
public:
    void ShowNotice(bool shown) override { Steps.push_back(shown ? "show" : "hide"); }
    void SetNoticeText(const std::string& text) override { Steps.push_back("text:" + text); }
    void Pause(int milliseconds) override { Steps.push_back("wait:" + std::to_string(milliseconds)); }
    std::vector<std::string> Steps;
};

using PM7ProgrammingTest = PM7Fixture;

// The whole sequence for a block, at base 0x300.
std::vector<PortWrite> ExpectedSequence(const CPM7SettingsBlock& b, std::uint16_t bankA14, std::uint16_t bankA15) {
    // Built from literal offsets and values rather than from the module's own constants, so a
    // wrong constant in the programming code cannot hide. The two packed registers, 14 and 15 of
    // bank A, come from the caller for the same reason.
    const std::uint16_t B = 0x300;
    std::vector<PortWrite> w;
    // Every access is a 16-bit write, even where the value is a single byte.
    auto out = [&](int offset, unsigned value) {
        w.push_back({static_cast<std::uint16_t>(B + offset), 2, value});
    };
    // The reset comes first and is a pulse on the control port: low, 0x101, low.
    out(12, 0), out(12, 0x101), out(12, 0);
    // Setup values go in as pairs, the index to offset 0 and then the value to offset 4. The index
    // is put back to 0 after the last pair.
    for (const auto& [index, value] : {std::pair{0x220, 0xCD}, {0x240, 0x12}, {0x260, 0x31}, {0x280, 0x16}, {0x2E0, 0x02}})
        out(0, index), out(4, value);
    out(0, 0);
    // Splits a value into low and high byte. The cast to unsigned keeps the two's complement
    // pattern of negative values: -32768 becomes 0x00 and 0x80.
    auto bytes = [](std::int32_t v) {
        return std::pair<unsigned, unsigned>{static_cast<std::uint32_t>(v) & 0xFF, (static_cast<std::uint32_t>(v) >> 8) & 0xFF};
    };
    std::vector<unsigned> bankA;
    // The order gives the register numbers: seven values of two bytes fill registers 0 to 13, low
    // byte first, and the upper limit of a range comes before the lower one. Mode, reduce and Oszi
    // follow as 14, 15 and 16.
    for (const std::int32_t v : {b.ZXMax, b.ZXMin, b.ZYMax, b.ZYMin, b.OffsetX, b.OffsetY, b.OffsetZ}) {
        bankA.push_back(bytes(v).first);
        bankA.push_back(bytes(v).second);
    }
    bankA.push_back(bankA14);
    bankA.push_back(bankA15);
    bankA.push_back(static_cast<unsigned>(b.ReduceForOszi));
    // The register number has to be written before its value. Bank A shares the index port at
    // offset 0 with the setup pairs but takes its data at offset 6.
    for (unsigned reg = 0; reg < bankA.size(); ++reg) out(0, reg), out(6, bankA[reg]);
    // Here the lower limit comes first, the reverse of bank A, and each limit is written as one
    // whole word instead of two bytes.
    const std::int32_t bankB[] = {b.RegionXMin, b.RegionXMax, b.RegionYMin, b.RegionYMax};
    for (unsigned reg = 0; reg < 4; ++reg) out(8, reg), out(10, static_cast<unsigned>(bankB[reg]));
    // The bank numbers are 1 and 5, not 1 and 2. Each is selected at offset 2 before the 0x202
    // pulse on the control port, which starts from and returns to 0.
    if (b.InitializeMemory) {
        out(2, 1), out(12, 0x202), out(12, 0);
        out(2, 5), out(12, 0x202), out(12, 0);
    }
    return w;
}

TEST_F(PM7ProgrammingTest, DefaultBlockIsWrittenRegisterByRegisterWithBothMemoryBanksInitialised) {
    CPM7SettingsBlock block;  // defaults: mode 11/11/0, positive trigger, two channels, memory cleared
    CRecordingNotice notice;
    ProgramPM7Module(PM7RegistersAt(0x300), block, notice);
    // 0x40 is the two-channel setting alone, and 0 means that none of the three factors is
    // reduced.
    EXPECT_EQ(Writes(), ExpectedSequence(block, 0x40, 0));

    const CSimulatedPM7& module = *SimulatedPM7();
    EXPECT_EQ(module.SetupPairs.at(0x220), 0xCD);
    EXPECT_EQ(module.SetupPairs.at(0x2E0), 0x02);
    // 4095 is 0x0FFF, so 0xFF lands in register 0 and 0x0F in register 1.
    EXPECT_EQ(module.BankA[0], 0xFF);  // ZX to 4095
    EXPECT_EQ(module.BankA[1], 0x0F);
    EXPECT_EQ(module.BankA[8], 0x00);  // offset X 1024
    EXPECT_EQ(module.BankA[9], 0x04);
    EXPECT_EQ(module.BankA[16], 3);
    EXPECT_EQ(module.BankB[1], 2047);
    EXPECT_EQ(module.InitializedBanks, (std::vector<std::uint16_t>{1, 5}));
    // The three control writes at the start count as one reset; the 0x202 pulses of the memory
    // initialisation do not add to it.
    EXPECT_EQ(module.Resets, 1);

    // Each bank: the notice shows, blinks its text for five seconds, hides.
    std::vector<std::string> expected;
    for (const char* text : {"Initialize Memory Bank 1", "Initialize Memory Bank 2"}) {
        expected.push_back("show");
        // Ten steps of 500 ms make the five seconds. Even steps set the text and odd ones blank
        // it, so the notice ends blank before it is hidden.
        for (int step = 0; step < 10; ++step) {
            expected.push_back(step % 2 == 0 ? std::string("text:") + text : "text:");
            expected.push_back("wait:500");
        }
        expected.push_back("hide");
    }
    EXPECT_EQ(notice.Steps, expected);
}

TEST_F(PM7ProgrammingTest, WithoutMemoryInitialisationTheSequenceEndsWithBankB) {
    CPM7SettingsBlock block;
    block.InitializeMemory = 0;
    // The three offsets cover -1 and both ends of the signed 16-bit range.
    block.OffsetX = -1;
    block.OffsetY = -32768;
    block.OffsetZ = 32767;
    // Four different values, so that two swapped limits would show in the comparison.
    block.RegionXMin = 5, block.RegionXMax = 6, block.RegionYMin = 7, block.RegionYMax = 8;
    CRecordingNotice notice;
    ProgramPM7Module(PM7RegistersAt(0x300), block, notice);
    EXPECT_EQ(Writes(), ExpectedSequence(block, 0x40, 0));
    // The notice is not even shown and hidden when there is no bank to initialise.
    EXPECT_TRUE(notice.Steps.empty());
    // Negative offsets as 16-bit two's complement, a byte per register.
    const CSimulatedPM7& module = *SimulatedPM7();
    EXPECT_EQ(module.BankA[8], 0xFF);
    EXPECT_EQ(module.BankA[9], 0xFF);
    EXPECT_EQ(module.BankA[10], 0x00);
    EXPECT_EQ(module.BankA[11], 0x80);
    EXPECT_EQ(module.BankA[13], 0x7F);
    EXPECT_TRUE(module.InitializedBanks.empty());
}

// Mode, trigger and channel setting occupy separate bits. Two channels add 0x40, as the first and
// last rows show. Going from 8/8/6 to 7/7/8 adds 4 (0x28 to 0x2C without the channel bit), just as
// going from 11/11/0 to 9/9/4 does.
TEST(PM7RegisterTest, ModeRegisterCarriesModeTriggerAndChannels) {
    const struct {
        std::int16_t mode, trigger;
        std::int32_t twoChannels;
        std::uint16_t expected;
    } cases[] = {
        {PM7_MODE_11_11_0, PM7_TRIGGER_POSITIVE, 0, 0x00}, {PM7_MODE_9_9_4, PM7_TRIGGER_POSITIVE, 0, 0x04},
        {PM7_MODE_8_8_6, PM7_TRIGGER_NEGATIVE, 1, 0x68},   {PM7_MODE_7_7_8, PM7_TRIGGER_NEGATIVE, 0, 0x2C},
        {PM7_MODE_11_11_0, PM7_TRIGGER_POSITIVE, 1, 0x40},
    };
    for (const auto& c : cases) {
        CPM7SettingsBlock block;
        block.PM7Mode = c.mode, block.OZTriggerMode = c.trigger, block.TwoChannelMode = c.twoChannels;
        EXPECT_EQ(PM7ModeRegister(block), c.expected) << c.mode << " " << c.trigger << " " << c.twoChannels;
    }
}

TEST(PM7RegisterTest, ReduceRegisterPacksTheThreeFactors) {
    CPM7SettingsBlock block;
    block.ReduceForX = 7, block.ReduceForY = 5, block.ReduceForZ = 15;
    // X takes the lowest three bits, Y the next three and Z those from 64 upwards: 960 + 40 + 7 =
    // 1007. The second block gives 128 + 1 = 129, its Y of 0 leaving the middle bits clear.
    EXPECT_EQ(PM7ReduceRegister(block), 15 * 64 + 5 * 8 + 7);
    block.ReduceForX = 1, block.ReduceForY = 0, block.ReduceForZ = 2;
    EXPECT_EQ(PM7ReduceRegister(block), 2 * 64 + 1);
}

// The check returns an empty text for a block that fits and otherwise a message that names the
// offending field.
TEST(PM7SettingsCheckTest, ValuesThatDoNotFitTheirRegistersAreRefused) {
    struct Case {
        const char* name;
        void (*change)(CPM7SettingsBlock&);
        bool fits;
        const char* mentions;
    };
    // Rows sit on both sides of a limit where they can. Offsets are signed 16-bit values, so 65535
    // is refused even though it would fit 16 bits unsigned; region limits run from 0 to 2047.
    // Reduce, Oszi and open time hold positions in their lists, not the listed values: 26 is the
    // last of 27 open times.
    const Case cases[] = {
        {"defaults", [](CPM7SettingsBlock&) {}, true, ""},
        {"offset at 16-bit top", [](CPM7SettingsBlock& b) { b.OffsetX = 32767; }, true, ""},
        {"offset at 16-bit bottom", [](CPM7SettingsBlock& b) { b.OffsetZ = -32768; }, true, ""},
        {"offset above", [](CPM7SettingsBlock& b) { b.OffsetY = 32768; }, false, "Offset for Y"},
        {"offset 65535", [](CPM7SettingsBlock& b) { b.OffsetX = 65535; }, false, "Offset for X"},
        {"offset below", [](CPM7SettingsBlock& b) { b.OffsetZ = -32769; }, false, "Offset for Z"},
        {"range above", [](CPM7SettingsBlock& b) { b.ZYMax = 65536; }, false, "ZY-Range to"},
        {"region above", [](CPM7SettingsBlock& b) { b.RegionXMax = 2048; }, false, "x to"},
        {"region negative", [](CPM7SettingsBlock& b) { b.RegionYMin = -1; }, false, "y from"},
        {"reduce X past its list", [](CPM7SettingsBlock& b) { b.ReduceForX = 8; }, false, "Reduce for X"},
        {"reduce Z last entry", [](CPM7SettingsBlock& b) { b.ReduceForZ = 15; }, true, ""},
        {"Oszi past its list", [](CPM7SettingsBlock& b) { b.ReduceForOszi = 4; }, false, "Oszi"},
        {"open time last entry", [](CPM7SettingsBlock& b) { b.OpenTimeNs = 26; }, true, ""},
        {"open time past", [](CPM7SettingsBlock& b) { b.OpenTimeNs = 27; }, false, "Open Time"},
        {"unknown mode", [](CPM7SettingsBlock& b) { b.PM7Mode = 1004; }, false, "mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh default block for each row, so a refusal can come just from the one field
        // changed.
        CPM7SettingsBlock block;
        c.change(block);
        const std::string problem = CheckPM7Settings(block);
        EXPECT_EQ(problem.empty(), c.fits) << problem;
        EXPECT_NE(problem.find(c.mentions), std::string::npos) << problem;
    }
}

TEST(PM7SettingsCheckTest, ListsHoldTheirEntries) {
    const auto& lists = PM7ListFields();
    // The sizes are the limits the settings check relies on. Position n of a reduce list stands
    // for 2 to the power n: 7 gives 128 in the first list and 15 gives 32768 in the third.
    // Changing a list therefore also changes what stored positions mean.
    EXPECT_EQ(lists[0].Entries.back(), "128");
    EXPECT_EQ(lists[2].Entries.size(), 16u);
    EXPECT_EQ(lists[2].Entries.back(), "32768");
    EXPECT_EQ(lists[3].Entries, (std::vector<std::string>{"1", "2", "4", "8"}));
    EXPECT_EQ(lists[4].Entries.size(), 27u);
    // The default open time position 10 is 550 ns.
    EXPECT_EQ(lists[4].Entries[10], "550");
}

}  // namespace
