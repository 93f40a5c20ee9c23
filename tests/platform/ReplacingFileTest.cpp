// A replacing file takes the target's place only when committed: until then
// (and when it is dropped) the old file is untouched and no temporary file is
// left; the new file keeps the old one's permissions.
#include "support/ScratchFolder.h"

#include "platform/ReplacingFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t EntriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ReplacingFile, TheTargetChangesOnlyWhenCommitted) {
    ScratchFolder folder("varnex-replacing");
    const std::string target = folder.File("settings.xml");
    std::ofstream(target) << "old";
    ::chmod(target.c_str(), 0640);
    {
        CReplacingFile file(target);
        ASSERT_TRUE(file.Created());
        std::ofstream(file.Path()) << "dropped";
        EXPECT_EQ(Read(target), "old");
    }
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);

    CReplacingFile file(target);
    std::ofstream(file.Path()) << "new";
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_FALSE(file.Commit());  // once only
}

TEST(ReplacingFile, AMissingFolderIsReportedAndNothingIsWritten) {
    ScratchFolder folder("varnex-replacing");
    CReplacingFile file(folder.File("no/such/file.txt"));
    EXPECT_FALSE(file.Created());
    EXPECT_FALSE(file.Error().empty());
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(EntriesIn(folder.Path()), 0u);
}

}  // namespace
