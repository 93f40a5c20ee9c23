// Archive records of coordinates, coordinate sets, weigh parameter sets,
// conditions and list-mode history: byte layout, round trips, older versions
// read with their defaults, newer versions refused.
#include "IndexSetRecord.h"
#include "LMFHistory.h"
#include "ObjectRecordSupport.h"
#include "VarnexDocCondition.h"
#include "VarnexDocCoordinate.h"
#include "VarnexDocCoordinateSet.h"
#include "WeighParameterSet.h"
#include "platform/Archive.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// Builds raw record bytes the way an older or newer program wrote them.
class Bytes {
public:
    Bytes& u16(std::uint16_t v) { return put(v); }
    Bytes& u32(std::uint32_t v) { return put(v); }
    Bytes& i32(std::int32_t v) { return put(v); }
    Bytes& i64(std::int64_t v) { return put(v); }
    Bytes& f64(double v) { return put(v); }
    // A string is one length byte and its characters without a terminator, so "tof" takes 4 bytes.
    // The counts of unread bytes expected in the tests below rest on this.
    Bytes& str(const std::string& s) {
        b.push_back(static_cast<std::uint8_t>(s.size()));  // short strings only
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    std::vector<std::uint8_t> b;

private:
    // Appends the value's in-memory bytes, so the integer's type alone fixes the field width, the
    // byte order is the machine's own, and no padding comes between fields.
    template <class T>
    Bytes& put(T v) {
        std::uint8_t raw[sizeof v];
        std::memcpy(raw, &v, sizeof v);
        b.insert(b.end(), raw, raw + sizeof v);
        return *this;
    }
};

std::vector<std::uint8_t> Store(CObject& obj) {
    CMemoryStream s;
    CArchive ar(s, CArchive::store);
    obj.Serialize(ar);
    return s.TakeBytes();
}

// Loads obj from bytes; returns how many bytes were left unread.
std::size_t Load(CObject& obj, std::vector<std::uint8_t> bytes) {
    CMemoryStream s(std::move(bytes));
    CArchive ar(s, CArchive::load);
    obj.Serialize(ar);
    return static_cast<std::size_t>(ar.BytesLeft());
}

TEST(CoordinateRecord, StoresVersionNameIndexComment) {
    CVarnexDocCoordinate c;
    c.Name = "tof";
    c.Index = 7;
    c.Comment = "time of flight";
    // A wrong version is set first: storing must put the current one into the record and into the
    // object as well, which the last check of this half shows.
    c.Version = 0;
    const auto bytes = Store(c);
    EXPECT_EQ(bytes, Bytes().u32(0x09109041).str("tof").i32(7).str("time of flight").b);
    EXPECT_EQ(c.Version, 0x09109041u);

    CVarnexDocCoordinate back;
    // A stale error from an earlier load; a successful load has to reset it to 0.
    back.LoadError = 1;
    EXPECT_EQ(Load(back, bytes), 0u);
    EXPECT_EQ(back.Name, "tof");
    EXPECT_EQ(back.Index, 7);
    EXPECT_EQ(back.Comment, "time of flight");
    EXPECT_EQ(back.LoadError, 0);
}

TEST(CoordinateRecord, OlderVersionHasNoComment) {
    CVarnexDocCoordinate c;
    c.Comment = "left over";
    // The older record ends after the index, so the string that follows belongs to the next
    // record. Its length byte and 11 characters must stay unread, while the comment left in the
    // object is cleared and not kept.
    EXPECT_EQ(Load(c, Bytes().u32(0x09109040).str("x").i32(3).str("next record").b), 1u + 11u);
    EXPECT_EQ(c.Name, "x");
    EXPECT_EQ(c.Index, 3);
    EXPECT_EQ(c.Comment, "");
    EXPECT_EQ(c.Version, 0x09109040u);
    EXPECT_EQ(c.LoadError, 0);
}

TEST(CoordinateRecord, NewerVersionIsRefusedAndReadsNothingMore) {
    ScriptedPrompter prompter;
    CVarnexDocCoordinate c;
    // Reading stops right after the 4 version bytes: the one-letter name (2 bytes) and the index
    // (4 bytes) make up the 6 left over.
    EXPECT_EQ(Load(c, Bytes().u32(0x09109042).str("x").i32(3).b), 6u);
    EXPECT_EQ(c.LoadError, 1);
    EXPECT_EQ(c.Name, "");
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Texts()[0], "This is a wrong document version.");
}

TEST(CoordinateRecord, VersionIsComparedSigned) {
    // A version with the top bit set is "older" in a signed comparison.
    ScriptedPrompter prompter;
    CVarnexDocCoordinate c;
    // As a signed 32-bit number 0x90000000 is negative and so below 0x09109041. The record is
    // taken in the older layout without a comment, which uses up all its bytes and shows no
    // message.
    EXPECT_EQ(Load(c, Bytes().u32(0x90000000).str("x").i32(3).b), 0u);
    EXPECT_EQ(c.LoadError, 0);
    EXPECT_EQ(c.Comment, "");
    EXPECT_EQ(prompter.Count(), 0u);
}

// Both set classes share one record layout and one version number, so each typed test below runs
// once for either class and a change to only one of them fails here.
template <class T>
class IndexSetRecordTest : public ::testing::Test {};
using SetTypes = ::testing::Types<CVarnexDocCoordinateSet, CWeighParameterSet>;
TYPED_TEST_SUITE(IndexSetRecordTest, SetTypes);

TYPED_TEST(IndexSetRecordTest, RoundTripsMembersAsWordArray) {
    TypeParam set;
    set.Name = "xy";
    set.Index = 2;
    // Deliberately unsorted, with zero and the largest positive 32-bit value among them: members
    // must come back in the order given, with no value treated as special.
    set.Members = {0, 0x7FFFFFFF, 5};
    const auto bytes = Store(set);
    // The member count takes 16 bits, each member 32.
    EXPECT_EQ(bytes, Bytes().u32(0x90108111).str("xy").i32(2).u16(3).u32(0).u32(0x7FFFFFFF).u32(5).b);

    TypeParam back;
    EXPECT_EQ(Load(back, bytes), 0u);
    EXPECT_EQ(back.Name, "xy");
    EXPECT_EQ(back.Index, 2);
    EXPECT_EQ(back.Members, set.Members);
}

// The current version 0x90108111 has its top bit set. Compared signed it would be negative, and
// the older 0x09108111 would be refused as newer. Coordinate records are compared the other way,
// so the two checks can't be merged.
TYPED_TEST(IndexSetRecordTest, VersionIsComparedUnsigned) {
    ScriptedPrompter prompter;
    TypeParam older;
    EXPECT_EQ(Load(older, Bytes().u32(0x09108111).str("s").i32(0).u16(0).b), 0u);
    EXPECT_EQ(older.LoadError, 0);
    EXPECT_EQ(older.Name, "s");

    TypeParam newer;
    // A member set beforehand shows that a refused load leaves the old list alone. The 8 unread
    // bytes are the name (2), the index (4) and the member count (2).
    newer.Members = {4};
    EXPECT_EQ(Load(newer, Bytes().u32(0x90108112).str("s").i32(0).u16(0).b), 8u);
    EXPECT_EQ(newer.LoadError, 1);
    EXPECT_EQ(newer.Name, "");
    EXPECT_EQ(newer.Members, std::vector<std::uint32_t>{4});
    EXPECT_EQ(prompter.Count(), 1u);
}

TYPED_TEST(IndexSetRecordTest, MemberCountBeyondTheDataIsRefused) {
    TypeParam set;
    // The count promises 1000 members, or 4000 bytes, but only 4 follow. The load has to end in an
    // exception and not in a set filled with part of the data.
    EXPECT_THROW(Load(set, Bytes().u32(0x90108111).str("s").i32(0).u16(1000).u32(1).b), CArchiveException);
}

// Names and schema numbers are pinned as literals, because a round trip within one build would
// still pass after a class was renamed or its schema changed, although files stored earlier would
// no longer match.
TEST(IndexSetRecord, ClassesKeepTheirNamesAndSchemas) {
    EXPECT_STREQ(VARNEX_RUNTIME_CLASS(CVarnexDocCoordinateSet)->m_lpszClassName, "CVarnexDocCoordinateSet");
    EXPECT_STREQ(VARNEX_RUNTIME_CLASS(CWeighParameterSet)->m_lpszClassName, "CWeighParameterSet");
    EXPECT_EQ(VARNEX_RUNTIME_CLASS(CVarnexDocCoordinateSet)->m_wSchema, 1u);
    EXPECT_EQ(VARNEX_RUNTIME_CLASS(CWeighParameterSet)->m_wSchema, 1u);
    EXPECT_EQ(VARNEX_RUNTIME_CLASS(CVarnexDocCoordinate)->m_wSchema, 1u);
    EXPECT_EQ(VARNEX_RUNTIME_CLASS(CVarnexDocCondition)->m_wSchema, 1u);
    EXPECT_EQ(VARNEX_RUNTIME_CLASS(CLMFHistory)->m_wSchema, 0u);
}

// Two objects of the same class, so the second one is read after its class has already been met in
// the archive. The unique pointers keep ownership; the array being stored holds plain pointers.
TEST(IndexSetRecord, ObjectArrayRoundTripThroughClassTags) {
    std::vector<CVarnexDocCoordinateSet*> sets;
    auto a = std::make_unique<CVarnexDocCoordinateSet>();
    auto b = std::make_unique<CVarnexDocCoordinateSet>();
    a->Name = "a";
    b->Name = "b";
    b->Members = {1, 2};
    sets = {a.get(), b.get()};
    CMemoryStream s;
    {
        // The block ends the storing archive before the stream's bytes are taken.
        CArchive ar(s, CArchive::store);
        ar.WriteObjectArray(sets);
    }
    CMemoryStream in(s.TakeBytes());
    CArchive ar(in, CArchive::load);
    auto back = ar.ReadObjectArray<CVarnexDocCoordinateSet>(VARNEX_RUNTIME_CLASS(CVarnexDocCoordinateSet));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1]->Name, "b");
    EXPECT_EQ(back[1]->Members, (std::vector<std::uint32_t>{1, 2}));
}

// Nearly every field gets a value of its own, so that two fields swapped in the record show up in
// the byte comparison. Type takes 16 bits where the other integers take 32, and Hits is set to its
// largest value to show that it is unsigned.
TEST(ConditionRecord, StoresEveryFieldButValueAndNewType) {
    CVarnexDocCondition c;
    c.Name = "w";
    c.Index = 4;
    c.Type = 1;
    c.Low = -1.5;
    c.High = 2.25;
    c.Coordinate = 3;
    c.OperandA = 6;
    c.OperandB = 7;
    c.Operator = 5;
    c.Hits = 0xFFFFFFFF;
    // Value and NewType are set to something other than their defaults; otherwise the zeros
    // expected after loading would not prove that they were left out of the record.
    c.Value = 1;
    c.NewType = 2;
    const auto bytes = Store(c);
    EXPECT_EQ(bytes, Bytes()
                         .u32(0x06000108)
                         .str("w")
                         .i32(4)
                         .u16(1)
                         .f64(-1.5)
                         .f64(2.25)
                         .i32(3)
                         .i32(6)
                         .i32(7)
                         .i32(5)
                         .u32(0xFFFFFFFF)
                         .b);
    CVarnexDocCondition back;
    EXPECT_EQ(Load(back, bytes), 0u);
    EXPECT_EQ(back.Name, "w");
    EXPECT_EQ(back.Index, 4);
    EXPECT_EQ(back.Type, 1);
    EXPECT_EQ(back.Low, -1.5);
    EXPECT_EQ(back.High, 2.25);
    EXPECT_EQ(back.Coordinate, 3);
    EXPECT_EQ(back.OperandA, 6);
    EXPECT_EQ(back.OperandB, 7);
    EXPECT_EQ(back.Operator, 5);
    EXPECT_EQ(back.Hits, 0xFFFFFFFFu);
    EXPECT_EQ(back.Value, 0);  // not stored: a fresh object starts false
    EXPECT_EQ(back.NewType, 0);
}

TEST(ConditionRecord, NewerVersionIsRefused) {
    ScriptedPrompter prompter;
    CVarnexDocCondition c;
    // Only the one-letter name, 2 bytes, stays behind the refused version.
    EXPECT_EQ(Load(c, Bytes().u32(0x06000109).str("w").b), 2u);
    EXPECT_EQ(c.LoadError, 1);
    EXPECT_EQ(c.Name, "");
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"This is a wrong document version."});
}

TEST(ConditionRecord, FreshConditionDefaults) {
    CVarnexDocCondition c;
    EXPECT_EQ(c.Type, 0);
    EXPECT_EQ(c.NewType, 0);
    EXPECT_EQ(c.Version, 0x06000108u);
    EXPECT_EQ(c.Value, 0);
    EXPECT_EQ(c.Hits, 0u);
    EXPECT_EQ(c.Low, 0.0);
    EXPECT_EQ(c.Coordinate, 0);
}

// ----- list-mode history -----

Bytes HistoryRecord(std::uint32_t version) {
    Bytes r;
    r.u32(version).str("run1.lmf");
    // Both event counts grew from 4 to 8 bytes at this version; the times were 8 bytes wide in
    // each layout.
    const bool wide = version >= 0x09010807;
    if (wide) r.i64(-1); else r.i32(-1);        // Events
    r.i64(1700000000);                            // OpenTime
    // Records below this version end after OpenTime. The wide file count, 5000000000, does not fit
    // in 32 bits, so reading only half of it would be noticed.
    if (version >= 0x08010706) {
        if (wide) r.i64(5000000000LL); else r.i32(123456);
        r.i64(1600000000).i64(1600003600).str("beam on");
    }
    if (version == 0x10001108) r.i64(42);
    return r;
}

TEST(HistoryRecord, StoresCurrentLayout) {
    CLMFHistory h;
    h.FileName = "run1.lmf";
    h.Events = -1;
    h.OpenTime = 1700000000;
    h.FileEventCount = 5000000000LL;
    h.StartTime = 1600000000;
    h.StopTime = 1600003600;
    h.Comment = "beam on";
    h.StartEvent = 42;
    // Replaced by the current version on storing, as for coordinates.
    h.Version = 1;
    EXPECT_EQ(Store(h), HistoryRecord(0x10001108).b);
    EXPECT_EQ(h.Version, 0x10001108u);
}

TEST(HistoryRecord, FreshRecord) {
    CLMFHistory h;
    EXPECT_EQ(h.Version, 0x10001108u);
    EXPECT_EQ(h.Events, 0);
    EXPECT_EQ(h.OpenTime, 0);
    EXPECT_EQ(h.FileName, "");
    EXPECT_EQ(h.Comment, "");
    EXPECT_EQ(h.AcceptedVersions,
              (std::array<std::uint32_t, 5>{0x05000108, 0x06000108, 0x08010706, 0x09010807, 0x10001108}));
}

// One version and what loading it must give. For a refused version only the first two fields are
// looked at, so the rest of its row is filler.
struct HistoryVersionCase {
    std::uint32_t version;
    bool accepted;
    std::int64_t events;
    std::int64_t fileEventCount;
    bool placeholderTimes;
    const char* comment;
    std::int64_t startEvent;
};

class HistoryVersionTest : public ::testing::TestWithParam<HistoryVersionCase> {};

TEST_P(HistoryVersionTest, LoadsOrRefuses) {
    const auto& p = GetParam();
    ScriptedPrompter prompter;
    CLMFHistory h;
    h.StartEvent = 99;  // must be reset for versions without it
    // A refused record needs no body beyond the file name: its length byte and 8 characters are
    // the 9 bytes expected to stay unread.
    Bytes r = p.accepted ? HistoryRecord(p.version) : Bytes().u32(p.version).str("run1.lmf");
    const std::size_t left = Load(h, r.b);
    // The version read is kept even when it is refused, so this check stands before the branch.
    EXPECT_EQ(h.Version, p.version);
    if (!p.accepted) {
        EXPECT_EQ(h.LoadError, 1);
        EXPECT_EQ(left, 9u);
        EXPECT_EQ(h.FileName, "");
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"This is a wrong document version."});
        return;
    }
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(h.LoadError, 0);
    EXPECT_EQ(prompter.Count(), 0u);
    EXPECT_EQ(h.FileName, "run1.lmf");
    EXPECT_EQ(h.Events, p.events);
    EXPECT_EQ(h.OpenTime, 1700000000);
    EXPECT_EQ(h.FileEventCount, p.fileEventCount);
    if (p.placeholderTimes) {
        // Records without start and stop times get 30 November 1979, midnight local time, for
        // both. Years count from 1900 and months from 0, hence 79 and 10. Going through mktime
        // keeps the expected number right in any time zone.
        std::tm t{};
        t.tm_year = 79;
        t.tm_mon = 10;
        t.tm_mday = 30;
        t.tm_isdst = 0;
        const auto nov30 = static_cast<std::int64_t>(std::mktime(&t));
        EXPECT_EQ(h.StartTime, nov30);
        EXPECT_EQ(h.StopTime, nov30);
    } else {
        EXPECT_EQ(h.StartTime, 1600000000);
        EXPECT_EQ(h.StopTime, 1600003600);
    }
    EXPECT_EQ(h.Comment, p.comment);
    EXPECT_EQ(h.StartEvent, p.startEvent);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, HistoryVersionTest,
    ::testing::Values(HistoryVersionCase{0x05000108, true, -1, -1, true, "Comment is not stored", 0},
                      HistoryVersionCase{0x06000108, true, -1, -1, true, "Comment is not stored", 0},
                      HistoryVersionCase{0x08010706, true, -1, 123456, false, "beam on", 0},
                      HistoryVersionCase{0x09010807, true, -1, 5000000000LL, false, "beam on", 0},
                      HistoryVersionCase{0x10001108, true, -1, 5000000000LL, false, "beam on", 42},
                      // between two accepted versions, below all, above all
                      HistoryVersionCase{0x07000000, false, 0, 0, false, "", 0},
                      HistoryVersionCase{0x04000000, false, 0, 0, false, "", 0},
                      HistoryVersionCase{0x10001109, false, 0, 0, false, "", 0}));

TEST(HistoryRecord, NarrowEventCountIsSignExtended) {
    CLMFHistory h;
    Bytes r;
    // Both counts are 4 bytes in this version. Widened without their sign, -5 would come out as
    // 4294967291.
    r.u32(0x08010706).str("f").i32(-5).i64(0).i32(-7).i64(0).i64(0).str("");
    EXPECT_EQ(Load(h, r.b), 0u);
    EXPECT_EQ(h.Events, -5);
    EXPECT_EQ(h.FileEventCount, -7);
}

TEST(HistoryRecord, AcceptedListIsTheRecordsOwn) {
    // The check uses the record's list, so a record can be told to accept
    // another version (as a reader of a variant format would).
    CLMFHistory h;
    // This version is refused by default, as the table above shows. Once listed it is read by the
    // layout its number falls into: below 0x08010706, so narrow events and OpenTime end the
    // record.
    h.AcceptedVersions[0] = 0x07000000;
    Bytes r;
    r.u32(0x07000000).str("f").i32(3).i64(0);
    EXPECT_EQ(Load(h, r.b), 0u);
    EXPECT_EQ(h.Events, 3);
    EXPECT_EQ(h.LoadError, 0);
}

}  // namespace
