// The block reader of file runs against the record-by-record decoding: every
// format, every stamp width, records on both sides of the reader's window
// boundaries, a record cut short, the offset a run's archive closes at, a
// file that grows or is cut short while it is read, and a file read into
// memory because it could not be mapped.
#include "engine/listmode/LMFBlockReader.h"
#include "engine/listmode/LMFEvent.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLead = 13;  // bytes before the first record (an odd header size)

// Windows of three pages, so that small files already span several.
std::size_t Window() { return 3 * CMappedFileView::PageSize(); }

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
    const std::string& Path() const { return m_path; }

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
                const std::size_t events = 3 * Window() / recordBytes + 5;
                const std::vector<std::uint8_t> bytes = Records(l, events);
                TempFile file(bytes);
                CLMFBlockReader reader(file.Fd(), kLead, format, stampBytes, values, Window());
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
    const std::size_t events = 2 * Window() / 19 + 3;
    const std::vector<std::uint8_t> bytes = Records(l, events);
    TempFile a(bytes), b(bytes);
    CLMFBlockReader single(a.Fd(), kLead, l.format, 4, l.values, Window());
    CLMFBlockReader blocks(b.Fd(), kLead, l.format, 4, l.values, Window());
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
    for (std::size_t events : {std::size_t{2}, Window() / 14}) {
        std::vector<std::uint8_t> bytes = Records(l, events);
        bytes.insert(bytes.end(), {1, 2, 3, 4, 5});  // a record's first 5 bytes
        TempFile file(bytes);
        CLMFBlockReader reader(file.Fd(), kLead, l.format, 8, l.values, Window());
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
    const std::vector<std::uint8_t> bytes = Records(l, 4 * Window() / 16);
    TempFile file(bytes);
    {
        CLMFBlockReader empty(file.Fd(), bytes.size(), l.format, 0, l.values, Window());
        const double* v = nullptr;
        std::uint64_t s = 0;
        EXPECT_FALSE(empty.Next(v, s));
        EXPECT_EQ(empty.CutRecordBytes(), 0u);
        EXPECT_EQ(empty.Consumed(), bytes.size());
    }
    // Dropped after one record, with the reading thread still ahead of it.
    CLMFBlockReader early(file.Fd(), kLead, l.format, 0, l.values, Window());
    const double* v = nullptr;
    std::uint64_t s = 0;
    ASSERT_TRUE(early.Next(v, s));
    EXPECT_EQ(v[0], ValueOf(0, 0));
    EXPECT_EQ(v[1], ValueOf(0, 1));
    EXPECT_EQ(early.Consumed(), kLead + 16);
}

// Every 16-bit value, signed and unsigned, through each kernel the processor
// can run (whose wide paths take four or eight values at a time) beside the
// record-by-record decoding, bit for bit so that a -0 would show.
TEST(LMFBlockReader, SixteenBitKernelsDecodeEveryValue) {
    for (std::int32_t format : {LM_UINT16, LM_INT16}) {
        for (std::size_t stampBytes : {std::size_t{0}, std::size_t{4}, std::size_t{8}}) {
            for (std::size_t values : {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{5},
                                       std::size_t{16}, std::size_t{17}}) {
                const std::size_t recordBytes = stampBytes + 2 * values;
                const std::size_t records = (65536 + values - 1) / values;
                std::vector<std::uint8_t> raw(records * recordBytes + CLMFBlockReader::kSlack, 0x5A);
                for (std::size_t r = 0, v = 0; r < records; ++r) {
                    for (std::size_t b = 0; b < stampBytes; ++b) raw[r * recordBytes + b] = static_cast<std::uint8_t>(r + b);
                    for (std::size_t i = 0; i < values; ++i, ++v) {
                        const auto word = static_cast<std::uint16_t>(v);
                        std::memcpy(&raw[r * recordBytes + stampBytes + 2 * i], &word, 2);
                    }
                }
                const auto kernels = CLMFBlockReader::KernelVariantsFor(format, stampBytes);
                ASSERT_FALSE(kernels.empty());
                EXPECT_EQ(kernels.front(), CLMFBlockReader::KernelFor(format, stampBytes));
                for (std::size_t k = 0; k < kernels.size(); ++k) {
                    std::vector<double> got(records * values), expected(values);
                    std::vector<std::uint64_t> stamps(records, 99);
                    kernels[k](raw.data(), records, values, got.data(), stamps.data());
                    bool same = true;
                    for (std::size_t r = 0; r < records && same; ++r) {
                        DecodeLMFValues(format, raw.data() + r * recordBytes + stampBytes, values, expected.data());
                        same = std::memcmp(expected.data(), got.data() + r * values, values * sizeof(double)) == 0;
                        std::uint64_t stamp = 0;
                        std::memcpy(&stamp, raw.data() + r * recordBytes, stampBytes);
                        same = same && stamps[r] == stamp;
                    }
                    EXPECT_TRUE(same) << LMFFormatName(format) << " stamp " << stampBytes << " values " << values
                                      << " kernel " << k << " of " << kernels.size();
                }
            }
        }
    }
}

// 24-bit values over their range (both ends, every byte pattern of a run of
// values) through each kernel the processor can run.
TEST(LMFBlockReader, TwentyFourBitKernelsAgreeWithTheRecordByRecordDecoding) {
    for (std::size_t stampBytes : {std::size_t{0}, std::size_t{4}, std::size_t{8}}) {
        for (std::size_t values : {std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{9}, std::size_t{16}}) {
            const std::size_t recordBytes = stampBytes + 3 * values;
            const std::size_t records = 4099;
            std::vector<std::uint8_t> raw(records * recordBytes + CLMFBlockReader::kSlack, 0xC3);
            for (std::size_t r = 0, v = 0; r < records; ++r)
                for (std::size_t i = 0; i < values; ++i, ++v) {
                    const std::uint32_t word = v == 0 ? 0 : v == 1 ? 0xFFFFFFu : static_cast<std::uint32_t>(v * 2654435761u) & 0xFFFFFFu;
                    std::memcpy(&raw[r * recordBytes + stampBytes + 3 * i], &word, 3);
                }
            for (CLMFBlockReader::Kernel kernel : CLMFBlockReader::KernelVariantsFor(LM_INT24, stampBytes)) {
                std::vector<double> got(records * values), expected(values);
                std::vector<std::uint64_t> stamps(records);
                kernel(raw.data(), records, values, got.data(), stamps.data());
                bool same = true;
                for (std::size_t r = 0; r < records && same; ++r) {
                    DecodeLMFValues(LM_INT24, raw.data() + r * recordBytes + stampBytes, values, expected.data());
                    same = std::equal(expected.begin(), expected.end(), got.begin() + static_cast<std::ptrdiff_t>(r * values));
                }
                EXPECT_TRUE(same) << "stamp " << stampBytes << " values " << values;
            }
        }
    }
}

std::vector<double> AllValues(CLMFBlockReader& reader, std::size_t values, std::size_t upTo = SIZE_MAX) {
    std::vector<double> all;
    const double* v = nullptr;
    std::uint64_t s = 0;
    while (all.size() / values < upTo && reader.Next(v, s)) all.insert(all.end(), v, v + values);
    return all;
}

std::vector<double> ExpectedValues(std::size_t events, std::size_t values) {
    std::vector<double> all;
    for (std::size_t e = 0; e < events; ++e)
        for (std::size_t i = 0; i < values; ++i) all.push_back(ValueOf(e, i));
    return all;
}

TEST(LMFBlockReader, AFileThatGrowsWhileItIsReadIsReadOn) {
    const Layout l{LM_UINT16, LMF_TIME_NONE, 16};  // 32 bytes a record
    const std::size_t first = Window() / 32 + 7, added = 3 * Window() / 32 + 11;
    const std::vector<std::uint8_t> all = Records(l, first + added);
    const std::size_t firstBytes = kLead + first * 32;
    TempFile file(std::vector<std::uint8_t>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(firstBytes)));
    CLMFBlockReader reader(file.Fd(), kLead, l.format, 0, l.values, Window());
    std::vector<double> got = AllValues(reader, l.values, 3);
    std::ofstream(file.Path(), std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(all.data() + firstBytes),
               static_cast<std::streamsize>(all.size() - firstBytes));
    const std::vector<double> rest = AllValues(reader, l.values);
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got, ExpectedValues(first + added, l.values));
    EXPECT_EQ(reader.CutRecordBytes(), 0u);
    EXPECT_TRUE(reader.ReadError().empty());
    EXPECT_EQ(reader.Consumed(), all.size());
}

// The file is cut short inside the window being decoded, behind the block
// handed out: the pages behind the new end are no longer there, which would
// stop a plain mapped read with a bus error, and the rest of the page the new
// end lies on reads as zeros.
TEST(LMFBlockReader, AFileCutShortWhileItIsReadEndsAtTheCut) {
    const Layout l{LM_UINT16, LMF_TIME_NONE, 16};  // 32 bytes a record
    const std::size_t blockRecords = CLMFBlockReader::kBlockDoubles / 16;
    struct Cut {
        std::size_t events, keep, extra;
    };
    // Inside the second block, far in and just behind its start; and in its
    // last record when that lies on the file's last page. Then cuts inside
    // the last page the second block touches while the page behind it is
    // still mapped (the file went on): no page of the block faults, the
    // cut's page reads as zeros behind the cut.
    const Cut cuts[] = {{3 * blockRecords, blockRecords + 72, 5},
                        {3 * blockRecords, blockRecords + 2, 5},
                        {2 * blockRecords + 10, 2 * blockRecords - 1, 21},
                        {3 * blockRecords, 2 * blockRecords - 1, 21},
                        {3 * blockRecords, 2 * blockRecords - 1, 31}};
    for (const Cut& c : cuts) {
        TempFile file(Records(l, c.events));
        CLMFBlockReader reader(file.Fd(), kLead, l.format, 0, l.values, 64 * Window());
        std::vector<double> got = AllValues(reader, l.values, 1);
        std::filesystem::resize_file(file.Path(), kLead + c.keep * 32 + c.extra);
        const std::vector<double> rest = AllValues(reader, l.values);
        got.insert(got.end(), rest.begin(), rest.end());
        EXPECT_EQ(got, ExpectedValues(c.keep, l.values)) << c.events << " " << c.keep;
        EXPECT_EQ(reader.ReadError(), "the file became shorter while it was read");
        EXPECT_EQ(reader.Consumed(), kLead + c.keep * 32);
    }
}

// A later window cut away before the reader gets there: either it finds the
// new end when it makes the window, or its pages fault; either way it hands
// out exactly the records in front of the cut.
TEST(LMFBlockReader, AFileCutShortAheadOfTheReaderHandsOutOnlyItsOwnRecords) {
    const Layout l{LM_INT24, LMF_TIME_64, 7};  // 29 bytes a record
    const std::size_t events = 12 * Window() / 29;
    const std::vector<std::uint8_t> bytes = Records(l, events);
    TempFile file(bytes);
    CLMFBlockReader reader(file.Fd(), kLead, l.format, 8, l.values, Window());
    std::vector<double> got = AllValues(reader, l.values, 1);
    const std::size_t cut = 7 * Window() + 100;
    std::filesystem::resize_file(file.Path(), cut);
    const std::vector<double> rest = AllValues(reader, l.values);
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got, ExpectedValues((cut - kLead) / 29, l.values));
    EXPECT_TRUE(!reader.ReadError().empty() || reader.CutRecordBytes() == (cut - kLead) % 29);
}

// With every view in use the file cannot be mapped: the reader reads its
// windows into memory and hands out the same records.
TEST(LMFBlockReader, AFileThatCannotBeMappedIsReadIntoMemory) {
    const Layout l{LM_INT16, LMF_TIME_32, 5};
    const std::size_t events = 5 * Window() / 14 + 3;
    const std::vector<std::uint8_t> bytes = Records(l, events);
    TempFile file(bytes);
    std::vector<std::unique_ptr<CMappedFileView>> held;
    for (;;) {
        auto view = std::make_unique<CMappedFileView>();
        if (!view->Map(file.Fd(), 0, CMappedFileView::PageSize(), false)) break;
        held.push_back(std::move(view));
    }
    ASSERT_FALSE(held.empty());
    CLMFBlockReader reader(file.Fd(), kLead, l.format, 4, l.values, Window());
    std::vector<double> expected;
    std::vector<double> v(l.values);
    for (std::size_t e = 0; e < events; ++e) {
        DecodeLMFValues(l.format, bytes.data() + kLead + e * 14 + 4, l.values, v.data());
        expected.insert(expected.end(), v.begin(), v.end());
    }
    EXPECT_EQ(AllValues(reader, l.values), expected);
    EXPECT_TRUE(reader.ReadError().empty());
    EXPECT_EQ(reader.Consumed(), bytes.size());
}

TEST(LMFBlockReader, FormatWithoutRecordsHasNoKernel) {
    EXPECT_EQ(CLMFBlockReader::KernelFor(LM_USERDEF, 0), nullptr);
    EXPECT_EQ(CLMFBlockReader::KernelFor(42, 0), nullptr);
    EXPECT_EQ(CLMFBlockReader::KernelFor(LM_UINT16, 2), nullptr);
    EXPECT_NE(CLMFBlockReader::KernelFor(LM_UINT16, 8), nullptr);
}

}  // namespace
