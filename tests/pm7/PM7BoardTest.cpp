// Finding the PM7 module's base (given, on a Vesk PCI board, at the ISA
// addresses), the probe and the identifier, against the simulated port space.
#include "tests/pm7/PM7Fixture.h"

#include "support/ScratchFolder.h"

#include <fstream>

namespace {

using PM7BoardTest = PM7Fixture;

// A device with nothing but a status word at B+8, for the probe.
class CStatusDevice : public IPortDevice {
public:
    CStatusDevice(std::uint16_t base, std::uint16_t status) : m_base(base), m_status(status) {}
    bool Claims(std::uint16_t port) const override { return port >= m_base && port < m_base + 14; }
    std::uint32_t Read(std::uint16_t port, int) override { return port == m_base + 8 ? m_status : 0; }
    void Write(std::uint16_t, int, std::uint32_t) override {}

private:
    std::uint16_t m_base, m_status;
};

TEST_F(PM7BoardTest, DetectionSearchesTheIsaAddressesAndProbesTheModuleTwice) {
    EXPECT_EQ(GetIOAddress(0), 0x300);
    // 0x150 and 0x200 read as an empty bus and are not probed; 0x300 is probed
    // by the search and once more before it is taken.
    std::vector<PortWrite> expected = Reset(0x300);
    const std::vector<PortWrite> again = Reset(0x300);
    expected.insert(expected.end(), again.begin(), again.end());
    EXPECT_EQ(Writes(), expected);
    EXPECT_EQ(SimulatedPM7()->Resets, 2);
    const PM7RegisterTable r = PM7Registers();
    EXPECT_EQ(r.Index, 0x300);
    EXPECT_EQ(r.IdCheck, 0x302);
    EXPECT_EQ(r.DataB, 0x30A);
    EXPECT_EQ(r.Control, 0x30C);
}

TEST_F(PM7BoardTest, IdentifierOfTheSimulatedModule) {
    EXPECT_EQ(GetPM7ID(), 0x2A7);
    EXPECT_EQ(GetPM7IDcs(), "0x0002a7");
    // Later calls use the remembered base.
    SimulatedPortSpace().ClearWrites();
    EXPECT_EQ(GetPM7ID(), 0x2A7);
    EXPECT_EQ(Writes(), Reset(0x300));
}

TEST_F(PM7BoardTest, NoModuleGivesBaseZeroAndNeverTouchesPortsAtZero) {
    PlaceModules({});
    EXPECT_EQ(GetIOAddress(0), 0);
    EXPECT_EQ(GetPM7ID(), 0);
    EXPECT_EQ(GetPM7IDcs(), "n/a");
    EXPECT_TRUE(Writes().empty());
    EXPECT_FALSE(ProbePM7Board(0));
    EXPECT_TRUE(Writes().empty());
}

TEST_F(PM7BoardTest, OfTwoIsaModulesTheLastAddressWins) {
    PlaceModules({0x150, 0x300});
    EXPECT_EQ(GetIOAddress(0), 0x300);
    EXPECT_EQ(GetPM7ID(), 0x300 >> 2);
}

TEST_F(PM7BoardTest, PciBoards) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> boards;
        std::initializer_list<std::uint16_t> modules;
        int expected;
    };
    const Case cases[] = {
        // A board that probes ends the search before the ISA addresses.
        {"probing board wins", {0xE000}, {0xE000, 0x300}, 0xE000},
        {"second board probes", {0xD000, 0xE000}, {0xE000}, 0xE000},
        // A board that does not probe stays remembered and is returned when
        // no ISA module answers ...
        {"silent board, no ISA module", {0xE000}, {}, 0xE000},
        // ... and an ISA module that answers replaces it.
        {"silent board, ISA module", {0xE000}, {0x200}, 0x200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetPM7Base();
        PlaceModules(c.modules);
        SetVeskPCIBoardSource([boards = c.boards] { return boards; });
        EXPECT_EQ(GetIOAddress(0), c.expected);
    }
    SetVeskPCIBoardSource({});
}

TEST_F(PM7BoardTest, ProbeReadsTheStatusWord) {
    const struct {
        std::uint16_t status;
        bool present;
    } cases[] = {{0xF880, true}, {0xF881, true}, {0xFFFE, true}, {0xFFFF, false}, {0xF87F, false}, {0x0000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        SimulatedPortSpace().DetachAll();
        SimulatedPortSpace().Attach(std::make_shared<CStatusDevice>(0x200, c.status));
        EXPECT_EQ(ProbePM7Board(0x200), c.present);
    }
}

TEST_F(PM7BoardTest, GivenAddressIsTakenWhenItProbes) {
    PlaceModules({0x200, 0x300});
    EXPECT_EQ(GetIOAddress(0x200), 0x200);
    // A given address that does not probe keeps the remembered base.
    EXPECT_EQ(GetIOAddress(0x280), 0x200);
}

TEST(VeskPciTest, IdentifiersAreReadFromTheConfigurationText) {
    EXPECT_EQ(ParsePciIdentifiers("10b5:9050, 1234:ABCD"),
              (std::vector<PciIdentifier>{{0x10B5, 0x9050}, {0x1234, 0xABCD}}));
    EXPECT_EQ(ParsePciIdentifiers("10b5 :9050 x:1 12345:1 1:"), (std::vector<PciIdentifier>{}));
    EXPECT_TRUE(ParsePciIdentifiers("").empty());
}

TEST(VeskPciTest, BoardsAreFoundInSysfsByTheirIdentifiersWithTheirIoRegion) {
    ScratchFolder folder;
    auto device = [&](const char* name, const char* vendor, const char* deviceId, const char* resource) {
        const std::filesystem::path dir = folder.Path() / name;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "vendor") << vendor << "\n";
        std::ofstream(dir / "device") << deviceId << "\n";
        std::ofstream(dir / "resource") << resource;
    };
    // A memory region (flags 0x200) before the I/O region (0x101).
    device("0000:03:00.0", "0x10b5", "0x9050",
           "0x00000000fe000000 0x00000000fe00007f 0x0000000000040200\n"
           "0x000000000000d000 0x000000000000d00f 0x0000000000040101\n");
    device("0000:02:00.0", "0x8086", "0x1234", "0x000000000000c000 0x000000000000c00f 0x0000000000040101\n");
    device("0000:04:00.0", "0x10b5", "0x9050", "0x00000000fd000000 0x00000000fd00007f 0x0000000000040200\n");
    device("0000:01:00.0", "0x10b5", "0x9050", "0x000000000000b000 0x000000000000b00f 0x0000000000040101\n");
    const std::vector<PciIdentifier> ids = {{0x10B5, 0x9050}};
    EXPECT_EQ(FindVeskPciIoBases(folder.Path().string(), ids), (std::vector<std::uint32_t>{0xB000, 0xD000}));
    EXPECT_TRUE(FindVeskPciIoBases(folder.Path().string(), {}).empty());
    EXPECT_TRUE(FindVeskPciIoBases((folder.Path() / "missing").string(), ids).empty());
}

}  // namespace
