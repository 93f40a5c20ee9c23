// The list-mode file and the buffered streams of its archives: reads and
// takes across buffer boundaries give the file's bytes in order, a closed
// loading stream leaves the file where it consumed up to, a storing stream
// writes everything on close, and one dropped without writing leaves the
// file alone.
#include "engine/listmode/LMFFile.h"
#include "support/LMFFixtureWriter.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Counting(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return v;
}

class LMFFileTest : public ::testing::Test {
protected:
    LMFTempFolder folder;
    std::string path = folder.Path("f.bin");
    std::vector<std::uint8_t> bytes = Counting(1000);
    void SetUp() override { WriteFileBytes(path, bytes); }
};

TEST_F(LMFFileTest, TakeAndReadWalkTheFileAcrossBufferBoundaries) {
    // Piece sizes that do not divide the 16-byte buffer; every other piece
    // taken in place, the others copied.
    for (std::size_t piece : {1u, 3u, 7u, 13u, 16u}) {
        SCOPED_TRACE(piece);
        CLMFFile file;
        ASSERT_TRUE(file.Open(path, CLMFFile::modeRead));
        CLMFBufferedStream s(file, false, 16);
        std::vector<std::uint8_t> got;
        bool take = true;
        for (;;) {
            std::vector<std::uint8_t> chunk(piece);
            std::size_t n = 0;
            if (take) {
                std::size_t avail = 0;
                const std::uint8_t* p = s.Take(piece, &avail);
                if (!p) {
                    EXPECT_EQ(avail, (bytes.size() - got.size()));
                    EXPECT_LT(avail, piece);
                    break;
                }
                std::copy(p, p + piece, chunk.begin());
                n = piece;
            } else {
                n = s.Read(chunk.data(), piece);
                if (n < piece) {
                    got.insert(got.end(), chunk.begin(), chunk.begin() + n);
                    break;
                }
            }
            got.insert(got.end(), chunk.begin(), chunk.begin() + n);
            EXPECT_EQ(s.Position(), got.size());
            take = !take;
        }
        if (got.size() < bytes.size()) {  // the last Take refused a short rest: read it
            std::vector<std::uint8_t> rest(bytes.size());
            const std::size_t n = s.Read(rest.data(), rest.size());
            got.insert(got.end(), rest.begin(), rest.begin() + n);
        }
        EXPECT_EQ(got, bytes);
    }
}

TEST_F(LMFFileTest, TakeRefusesMoreThanTheBufferHolds) {
    CLMFFile file;
    ASSERT_TRUE(file.Open(path, CLMFFile::modeRead));
    CLMFBufferedStream s(file, false, 16);
    std::size_t avail = 99;
    EXPECT_EQ(s.Take(17, &avail), nullptr);
    EXPECT_EQ(avail, 0u);
    EXPECT_EQ(s.Position(), 0u);
}

TEST_F(LMFFileTest, ReadLimitEndsTheDataEarly) {
    CLMFFile file;
    ASSERT_TRUE(file.Open(path, CLMFFile::modeRead));
    CLMFBufferedStream s(file, false, 64);
    s.SetReadLimit(10);
    EXPECT_EQ(s.Length(), 10u);
    std::uint8_t buf[20];
    EXPECT_EQ(s.Read(buf, 20), 10u);
    std::size_t avail = 0;
    EXPECT_EQ(s.Take(1, &avail), nullptr);
    EXPECT_EQ(avail, 0u);
}

TEST_F(LMFFileTest, ClosingALoadingStreamLeavesTheFileAtTheConsumedPosition) {
    CLMFFile file;
    ASSERT_TRUE(file.Open(path, CLMFFile::modeRead));
    {
        CLMFBufferedStream s(file, false, 256);
        std::uint8_t buf[5];
        ASSERT_EQ(s.Read(buf, 5), 5u);
        EXPECT_GT(file.Position(), 5u);  // it read ahead
        s.Close();
    }
    EXPECT_EQ(file.Position(), 5u);
    std::uint8_t next = 0;
    ASSERT_EQ(file.Read(&next, 1), 1u);
    EXPECT_EQ(next, bytes[5]);
    // A seek inside what was read ahead, then a close.
    {
        CLMFBufferedStream s(file, false, 256);
        s.Seek(100);
        std::uint8_t b = 0;
        ASSERT_EQ(s.Read(&b, 1), 1u);
        EXPECT_EQ(b, bytes[100]);
    }
    EXPECT_EQ(file.Position(), 101u);
}

TEST_F(LMFFileTest, StoringStreamWritesOnCloseAndAbandonDropsTheRest) {
    const std::string out = folder.Path("o.bin");
    CLMFFile file;
    ASSERT_TRUE(file.Open(out, CLMFFile::modeCreate));
    {
        CLMFBufferedStream s(file, true, 16);
        s.Write(bytes.data(), 10);       // buffered
        EXPECT_EQ(file.Length(), 0u);
        s.Write(bytes.data() + 10, 40);  // larger than the buffer: straight through
        EXPECT_EQ(s.Position(), 50u);
        s.Write(bytes.data() + 50, 5);
        s.Close();
    }
    EXPECT_EQ(file.Length(), 55u);
    {
        CLMFBufferedStream s(file, true, 64);
        s.Write(bytes.data(), 8);
        s.Abandon();
    }
    EXPECT_EQ(file.Length(), 55u);
    file.Close();
    EXPECT_EQ(ReadFileBytes(out), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 55));
}

TEST_F(LMFFileTest, DetachedStreamAndClosedFileRefuseWork) {
    CLMFFile file;
    EXPECT_FALSE(file.IsOpen());
    std::uint8_t b = 0;
    EXPECT_THROW(file.Read(&b, 1), CArchiveException);
    EXPECT_THROW(file.Write(&b, 1), CArchiveException);
    std::string reason;
    EXPECT_FALSE(file.Open(folder.Path("missing/none.bin"), CLMFFile::modeRead, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(file.Open(folder.Folder(), CLMFFile::modeRead, &reason));  // a folder is no file

    ASSERT_TRUE(file.Open(path, CLMFFile::modeRead));
    CLMFBufferedStream s(file, false, 16);
    s.Close();
    EXPECT_THROW(s.Read(&b, 1), CArchiveException);
    EXPECT_THROW(s.Take(1, nullptr), CArchiveException);
}

}  // namespace
