// A mapped view of a file: its bytes, and what happens when the file is cut
// short under it or a bus error comes from elsewhere.
#include "platform/MappedFileView.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

class ViewFile {
public:
    explicit ViewFile(std::size_t bytes) {
        static int count = 0;
        m_path = (std::filesystem::temp_directory_path() /
                  ("mapped-view-" + std::to_string(::getpid()) + "-" + std::to_string(++count)))
                     .string();
        m_bytes.resize(bytes);
        for (std::size_t i = 0; i < bytes; ++i) m_bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
        std::ofstream(m_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(m_bytes.data()), static_cast<std::streamsize>(bytes));
        m_fd = ::open(m_path.c_str(), O_RDWR);
    }
    ~ViewFile() {
        ::close(m_fd);
        std::filesystem::remove(m_path);
    }
    int Fd() const { return m_fd; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::string m_path;
    std::vector<std::uint8_t> m_bytes;
    int m_fd = -1;
};

const std::size_t kPage = CMappedFileView::PageSize();

TEST(MappedFileView, MapsTheFileBytesFromAPageOn) {
    ViewFile file(3 * kPage + 100);
    CMappedFileView view;
    ASSERT_TRUE(view.Map(file.Fd(), kPage, 2 * kPage + 100, false)) << view.Error();
    ASSERT_EQ(view.Length(), 2 * kPage + 100);
    EXPECT_EQ(std::memcmp(view.Data(), file.Bytes().data() + kPage, view.Length()), 0);
    EXPECT_EQ(view.FirstFault(), view.Length());

    CMappedFileView offPage;
    EXPECT_FALSE(offPage.Map(file.Fd(), 10, kPage, false));
    EXPECT_FALSE(offPage.Error().empty());
    EXPECT_EQ(offPage.Data(), nullptr);
    CMappedFileView notAFile;
    EXPECT_FALSE(notAFile.Map(-1, 0, kPage, false));
    EXPECT_FALSE(notAFile.Error().empty());
    CMappedFileView empty;
    EXPECT_TRUE(empty.Map(file.Fd(), 0, 0, false));
    EXPECT_EQ(empty.Length(), 0u);
}

TEST(MappedFileView, AFileCutShortUnderTheViewReadsZerosAndTellsWhere) {
    ViewFile file(4 * kPage);
    CMappedFileView view;
    ASSERT_TRUE(view.Map(file.Fd(), 0, 4 * kPage, true)) << view.Error();
    ASSERT_EQ(::ftruncate(file.Fd(), static_cast<off_t>(kPage + kPage / 2)), 0);
    // Without the view's handler these reads would end the process.
    const volatile std::uint8_t* bytes = view.Data();
    EXPECT_EQ(bytes[3 * kPage + 5], 0);
    EXPECT_EQ(bytes[2 * kPage], 0);
    EXPECT_EQ(view.FirstFault(), 2 * kPage);
    // The pages in front of the cut are the file's; the kernel clears the
    // rest of the page the new end lies on.
    EXPECT_EQ(bytes[kPage + 10], file.Bytes()[kPage + 10]);
    EXPECT_EQ(bytes[kPage + kPage / 2 + 1], 0);
    view.Unmap();
    // A new view of the same file starts without faults.
    ASSERT_TRUE(view.Map(file.Fd(), 0, kPage, false));
    EXPECT_EQ(view.FirstFault(), kPage);
}

TEST(MappedFileViewDeathTest, BusErrorsOutsideAViewStillEndTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ViewFile file(2 * kPage);
    EXPECT_DEATH(
        {
            CMappedFileView view;  // the handler is in place
            view.Map(file.Fd(), 0, kPage, false);
            void* plain = ::mmap(nullptr, 2 * kPage, PROT_READ, MAP_SHARED, file.Fd(), 0);
            if (::ftruncate(file.Fd(), 0) != 0) std::abort();
            std::fprintf(stderr, "%d\n", static_cast<const volatile std::uint8_t*>(plain)[kPage]);
        },
        "");
}

void ExitSeven(int) { std::_Exit(7); }

TEST(MappedFileViewDeathTest, AHandlerInstalledBeforeGetsTheSignalsNotOfAView) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ViewFile file(2 * kPage);
    // In a fresh process, so that the view's handler is installed after ours.
    EXPECT_EXIT(
        {
            std::signal(SIGBUS, &ExitSeven);
            CMappedFileView view;
            view.Map(file.Fd(), 0, kPage, false);
            std::raise(SIGBUS);
        },
        testing::ExitedWithCode(7), "");
}

// A handler installed with SA_SIGINFO whose action is "ignore" holds no
// function to call: a sent bus error stays ignored as it was before.
TEST(MappedFileViewDeathTest, AnIgnoringInfoHandlerInstalledBeforeIsNotCalled) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ViewFile file(2 * kPage);
    EXPECT_EXIT(
        {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            ignore.sa_flags = SA_SIGINFO;
            sigemptyset(&ignore.sa_mask);
            sigaction(SIGBUS, &ignore, nullptr);
            CMappedFileView view;
            view.Map(file.Fd(), 0, kPage, false);
            std::raise(SIGBUS);
            std::_Exit(5);
        },
        testing::ExitedWithCode(5), "");
}

}  // namespace
