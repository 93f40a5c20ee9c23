// The port functions on the simulated port space (the tests never reach the
// machine's own ports), and the hardware space's refusal when the process
// has no port permission.
#include "portway/Portway.h"
#include "portway/SimulatedPortSpace.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <map>

namespace {

// A device that keeps one value per port.
class CMemoryDevice : public IPortDevice {
public:
    CMemoryDevice(std::uint16_t first, std::uint16_t count) : m_first(first), m_count(count) {}
    bool Claims(std::uint16_t port) const override { return port >= m_first && port < m_first + m_count; }
    std::uint32_t Read(std::uint16_t port, int) override { return Values[port]; }
    void Write(std::uint16_t port, int, std::uint32_t value) override { Values[port] = value; }
    std::map<std::uint16_t, std::uint32_t> Values;

private:
    std::uint16_t m_first, m_count;
};

class PortwayTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectPortAccess(PortAccessKind::Simulated);
        SetPortSpace(&m_space);
    }
    void TearDown() override { SetPortSpace(nullptr); }
    CSimulatedPortSpace m_space;
};

TEST_F(PortwayTest, WritesReachTheirPortWithTheirWidthAndValue) {
    OutputPortWord(0x150, 0x101);
    OutputPort(0x151, 0x1FF & 0xFF);
    OutputPortDWord(0x154, 0x12345678u);
    // A negative port number names the port of the same bit pattern.
    OutputPortWord(static_cast<short>(-2), 0xBEEF);
    const std::vector<PortWrite> expected = {
        {0x150, 2, 0x0101}, {0x151, 1, 0xFF}, {0x154, 4, 0x12345678u}, {0xFFFE, 2, 0xBEEF}};
    EXPECT_EQ(m_space.Writes(), expected);
}

TEST_F(PortwayTest, AttachedDeviceAnswersItsPortsAndAnEmptyBusReadsAllOnes) {
    auto device = std::make_shared<CMemoryDevice>(0x200, 4);
    m_space.Attach(device);
    OutputPortWord(0x202, 0x1234);
    EXPECT_EQ(InputPortWord(0x202), 0x1234);
    EXPECT_EQ(device->Values[0x202], 0x1234u);
    // A byte read of a word takes the low byte.
    EXPECT_EQ(InputPort(0x202), 0x34);
    struct {
        short port;
        std::uint32_t byte, word, dword;
    } const empty[] = {{0x204, 0xFF, 0xFFFF, 0xFFFFFFFFu}, {0x0, 0xFF, 0xFFFF, 0xFFFFFFFFu}};
    for (const auto& c : empty) {
        EXPECT_EQ(InputPort(c.port), c.byte);
        EXPECT_EQ(InputPortWord(c.port), c.word);
        EXPECT_EQ(InputPortDWord(c.port), c.dword);
    }
}

TEST_F(PortwayTest, SimulatedAccessIsTheDefaultAndAlwaysGranted) {
    SetPortSpace(nullptr);
    EXPECT_EQ(&CurrentPortSpace(), static_cast<IPortSpace*>(&SimulatedPortSpace()));
    std::string error;
    EXPECT_TRUE(RequestPortAccess(0x300, 14, error));
    EXPECT_TRUE(error.empty());
}

TEST_F(PortwayTest, FirstOpenPortsResultIsKeptForTheProcess) {
    const int first = OpenPortsForNT(false);
    EXPECT_EQ(first, 1);  // the simulated space is usable
    // A later call does not ask again, whatever space is selected now.
    SelectPortAccess(PortAccessKind::Hardware);
    SetPortSpace(nullptr);
    EXPECT_EQ(OpenPortsForNT(true), first);
    SelectPortAccess(PortAccessKind::Simulated);
}

TEST(HardwarePortSpaceTest, PortsBeyondTheSpaceAreRefusedWithoutAccess) {
    std::string error;
    EXPECT_FALSE(HardwarePortSpace().RequestAccess(0xFFF8, 14, error));
    EXPECT_NE(error.find("0xFFF8"), std::string::npos) << error;
    EXPECT_EQ(HardwarePortSpace().In(0xFFFF, 2), 0xFFFFu);
}

// Without port permission an access is refused and reported; the process
// goes on. The child drops root (and with it CAP_SYS_RAWIO) and leaves at
// once, touching no port, if the permission would still be granted.
TEST(HardwarePortSpaceTest, AccessWithoutPermissionIsRefusedAndReported) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) _exit(4);
        std::string error;
        if (HardwarePortSpace().RequestAccess(0x300, 14, error)) _exit(3);  // still permitted: test nothing
        if (error.find("CAP_SYS_RAWIO") == std::string::npos) _exit(5);
        SelectPortAccess(PortAccessKind::Hardware);
        if (InputPortWord(0x300) != 0xFFFF) _exit(6);
        OutputPortWord(0x30C, 0x101);
        if (LastPortAccessError().find("0x30C") == std::string::npos) _exit(7);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by a signal";
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "port permission could not be dropped";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
