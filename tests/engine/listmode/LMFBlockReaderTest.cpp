// The block reader of file runs against the record-by-record decoding: every
// format, every stamp width, records that straddle the reader's pieces, a
// record cut short and the offset a run's archive closes at.
#include "engine/listmode/LMFBlockReader.h"
#include "engine/listmode/LMFEvent.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLead = 13;  // bytes before the first record (an odd header size)

class TempFile {
public:
    explicit TempFile(const std::vector<std::uint8_t>& bytes) {
        static int count = 0;
        m_path = (std::filesystem::temp_directory_path() /
                  ("lmf-block-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + ".lmf"))
                     .string();
        std::ofstream(m_path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
        m_fd = ::open(m_path.c_str(), O_RDONLY);
    }
    ~TempFile() {
        if (m_fd >= 0) ::close(m_fd);
        std::filesystem::remove(m_path);
    }
    int Fd() const { return m_fd; }

private:
    std::string m_path;
    int m_fd = -1;
};

// Values that fit every format and differ from event to event.
double ValueOf(std::size_t event, std::size_t i) { return static_cast<double>((event * 31 + i * 7) % 120); }

struct Layout {
    std::int32_t format;
    std::int32_t timeInfo;
    std::size_t values;
};

std::vector<std::uint8_t> Records(const Layout& l, std::size_t events) {
    std::vector<std::uint8_t> bytes(kLead, 0xA5);
    std::vector<double> v(l.values);
    for (std::size_t e = 0; e < events; ++e) {
        for (std::size_t i = 0; i < l.values; ++i) v[i] = ValueOf(e, i);
        AppendLMFEvent(bytes, l.format, l.timeInfo, 1000000007ull * (e + 1), v.data(), l.values);
    }
    return bytes;
}

TEST(LMFBlockReader, EveryLayoutReadsAsTheRecordByRecordDecoding) {
    for (std::int32_t format : {LM_UINT8, LM_UINT16, LM_UINT32, LM_FLOAT, LM_DOUBLE, LM_INT24, LM_UINT64, LM_INT8,
                                LM_INT16, LM_INT32, LM_INT64}) {
        for (std::int32_t timeInfo : {LMF_TIME_NONE, LMF_TIME_32, LMF_TIME_64}) {
            for (std::size_t values : {std::size_t{1}, std::size_t{7}, std::size_t{16}}) {
                const Layout l{format, timeInfo, values};
                const std::size_t stampBytes = LMFTimeStampBytes(timeInfo);
                const std::size_t recordBytes = stampBytes + values * LMFValueWidth(format);
                // Enough records for three pieces, so that some lie across two.
                const std::size_t events = 3 * CLMFBlockReader::kPieceBytes / recordBytes + 5;
                const std::vector<std::uint8_t> bytes = Records(l, events);
                TempFile file(bytes);
                CLMFBlockReader reader(file.Fd(), kLead, format, stampBytes, values);
                ASSERT_EQ(reader.RecordBytes(), recordBytes);
                std::vector<double> expected(values);
                std::size_t n = 0;
                const double* got = nullptr;
                std::uint64_t stamp = 0;
                bool same = true;
                while (reader.Next(got, stamp)) {
                    const std::uint8_t* record = bytes.data() + kLead + n * recordBytes;
                    DecodeLMFValues(format, record + stampBytes, values, expected.data());
                    std::uint64_t expectedStamp = 0;
                    if (timeInfo == LMF_TIME_32) expectedStamp = static_cast<std::uint32_t>(1000000007ull * (n + 1));
                    if (timeInfo == LMF_TIME_64) expectedStamp = 1000000007ull * (n + 1);
                    same = same && stamp == expectedStamp &&
                           std::equal(expected.begin(), expected.end(), got);
                    ++n;
                }
                const std::string what = std::string(LMFFormatName(format)) + " stamp " +
                                         std::to_string(stampBytes) + " values " + std::to_string(values);
                EXPECT_TRUE(same) << what;
                EXPECT_EQ(n, events) << what;
                EXPECT_EQ(reader.Consumed(), kLead + events * recordBytes) << what;
                EXPECT_EQ(reader.CutRecordBytes(), 0u) << what;
                EXPECT_TRUE(reader.ReadError().empty()) << what;
            }
        }
    }
}

TEST(LMFBlockReader, WholeBlocksAndSingleRecordsHandOutTheSameEvents) {
    const Layout l{LM_INT24, LMF_TIME_32, 5};
    const std::size_t events = 2 * CLMFBlockReader::kPieceBytes / 19 + 3;
    const std::vector<std::uint8_t> bytes = Records(l, events);
    TempFile a(bytes), b(bytes);
    CLMFBlockReader single(a.Fd(), kLead, l.format, 4, l.values);
    CLMFBlockReader blocks(b.Fd(), kLead, l.format, 4, l.values);
    std::vector<double> fromBlocks;
    std::vector<std::uint64_t> stampsFromBlocks;
    const double* values = nullptr;
    const std::uint64_t* stamps = nullptr;
    for (std::size_t n; (n = blocks.TakeBlock(values, stamps)) != 0;) {
        fromBlocks.insert(fromBlocks.end(), values, values + n * l.values);
        stampsFromBlocks.insert(stampsFromBlocks.end(), stamps, stamps + n);
    }
    std::vector<double> fromSingle;
    std::vector<std::uint64_t> stampsFromSingle;
    const double* v = nullptr;
    std::uint64_t s = 0;
    while (single.Next(v, s)) {
        fromSingle.insert(fromSingle.end(), v, v + l.values);
        stampsFromSingle.push_back(s);
    }
    EXPECT_EQ(stampsFromSingle.size(), events);
    EXPECT_EQ(fromBlocks, fromSingle);
    EXPECT_EQ(stampsFromBlocks, stampsFromSingle);
    EXPECT_EQ(blocks.Consumed(), single.Consumed());
}

TEST(LMFBlockReader, RecordCutShortEndsTheDataAfterTheWholeOnes) {
    const Layout l{LM_UINT16, LMF_TIME_64, 3};  // 14 bytes a record
    for (std::size_t events : {std::size_t{2}, CLMFBlockReader::kPieceBytes / 14}) {
        std::vector<std::uint8_t> bytes = Records(l, events);
        bytes.insert(bytes.end(), {1, 2, 3, 4, 5});  // a record's first 5 bytes
        TempFile file(bytes);
        CLMFBlockReader reader(file.Fd(), kLead, l.format, 8, l.values);
        std::size_t n = 0;
        const double* v = nullptr;
        std::uint64_t s = 0;
        while (reader.Next(v, s)) ++n;
        EXPECT_EQ(n, events);
        EXPECT_EQ(reader.CutRecordBytes(), 5u);
        EXPECT_EQ(reader.Consumed(), kLead + events * 14);
        EXPECT_FALSE(reader.Next(v, s)) << "the end stays the end";
    }
}

TEST(LMFBlockReader, NoRecordsAndAnEarlyEndOfTheCaller) {
    const Layout l{LM_DOUBLE, LMF_TIME_NONE, 2};
    const std::vector<std::uint8_t> bytes = Records(l, 4 * CLMFBlockReader::kPieceBytes / 16);
    TempFile file(bytes);
    {
        CLMFBlockReader empty(file.Fd(), bytes.size(), l.format, 0, l.values);
        const double* v = nullptr;
        std::uint64_t s = 0;
        EXPECT_FALSE(empty.Next(v, s));
        EXPECT_EQ(empty.CutRecordBytes(), 0u);
        EXPECT_EQ(empty.Consumed(), bytes.size());
    }
    // Dropped after one record, with the reading thread still ahead of it.
    CLMFBlockReader early(file.Fd(), kLead, l.format, 0, l.values);
    const double* v = nullptr;
    std::uint64_t s = 0;
    ASSERT_TRUE(early.Next(v, s));
    EXPECT_EQ(v[0], ValueOf(0, 0));
    EXPECT_EQ(v[1], ValueOf(0, 1));
    EXPECT_EQ(early.Consumed(), kLead + 16);
}

TEST(LMFBlockReader, FormatWithoutRecordsHasNoKernel) {
    EXPECT_EQ(CLMFBlockReader::KernelFor(LM_USERDEF, 0), nullptr);
    EXPECT_EQ(CLMFBlockReader::KernelFor(42, 0), nullptr);
    EXPECT_EQ(CLMFBlockReader::KernelFor(LM_UINT16, 2), nullptr);
    EXPECT_NE(CLMFBlockReader::KernelFor(LM_UINT16, 8), nullptr);
}

}  // namespace
