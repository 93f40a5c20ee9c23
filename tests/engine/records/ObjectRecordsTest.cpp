// Archive records of coordinates, coordinate sets, weigh parameter sets,
// conditions and list-mode history: byte layout, round trips, older versions
// read with their defaults, newer versions refused.
#include "engine/records/IndexSetRecord.h"
#include "engine/records/LMFHistory.h"
#include "engine/records/ObjectRecordSupport.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/records/VarnexDocCoordinateSet.h"
#include "engine/records/WeighParameterSet.h"
#include "platform/Archive.h"
#include "platform/Prompt.h"
#include "support/ByteBuilder.h"

#include "support/RecordRoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// LoadRecord, as used throughout, returns the number of bytes the load left unread, so 0 means
// that the record was consumed exactly.
TEST(CoordinateRecord, StoresVersionNameIndexComment) {
    CVarnexDocCoordinate c;
    c.Name = "tof";
    c.Index = 7;
    c.Comment = "time of flight";
    // A stale version shows that storing ignores the member's value: it writes the current version
    // and also sets the member to it, as the last check of the stored object confirms.
    c.Version = 0;
    const auto bytes = StoreRecord(c);
    EXPECT_EQ(bytes, ByteBuilder().U32(0x09109041).Str("tof").I32(7).Str("time of flight").bytes);
    EXPECT_EQ(c.Version, 0x09109041u);

    CVarnexDocCoordinate back;
    // Preset to 1 because a successful load must clear an error left by an earlier one.
    back.LoadError = 1;
    EXPECT_EQ(LoadRecord(back, bytes), 0u);
    EXPECT_EQ(back.Name, "tof");
    EXPECT_EQ(back.Index, 7);
    EXPECT_EQ(back.Comment, "time of flight");
    EXPECT_EQ(back.LoadError, 0);
}

TEST(CoordinateRecord, OlderVersionHasNoComment) {
    CVarnexDocCoordinate c;
    // Old text in the object makes it visible that the load empties the comment and does not
    // merely skip it.
    c.Comment = "left over";
    // The 12 bytes left are the length byte and the 11 characters of "next record". A loader that
    // took them for the comment would swallow the start of whatever follows this record in the
    // archive.
    EXPECT_EQ(LoadRecord(c, ByteBuilder().U32(0x09109040).Str("x").I32(3).Str("next record").bytes), 1u + 11u);
    EXPECT_EQ(c.Name, "x");
    EXPECT_EQ(c.Index, 3);
    EXPECT_EQ(c.Comment, "");
    EXPECT_EQ(c.Version, 0x09109040u);
    EXPECT_EQ(c.LoadError, 0);
}

TEST(CoordinateRecord, NewerVersionIsRefusedAndReadsNothingMore) {
    // The prompter has to exist before the load so that the message of the refusal is recorded and
    // can be checked afterwards.
    ScriptedPrompter prompter;
    CVarnexDocCoordinate c;
    // Only the four version bytes are consumed. The 6 left are the length byte and character of
    // "x" plus the 4-byte index.
    EXPECT_EQ(LoadRecord(c, ByteBuilder().U32(0x09109042).Str("x").I32(3).bytes), 6u);
    EXPECT_EQ(c.LoadError, 1);
    EXPECT_EQ(c.Name, "");
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Texts()[0], "This is a wrong document version.");
}

TEST(CoordinateRecord, VersionIsComparedSigned) {
    // A version with the top bit set is "older" in a signed comparison.
    ScriptedPrompter prompter;
    CVarnexDocCoordinate c;
    // As a signed 32-bit number 0x90000000 is negative and so below 0x09109041. The record is then
    // read in the older layout, which ends after the index, and leaves no byte over.
    EXPECT_EQ(LoadRecord(c, ByteBuilder().U32(0x90000000).Str("x").I32(3).bytes), 0u);
    EXPECT_EQ(c.LoadError, 0);
    EXPECT_EQ(c.Comment, "");
    EXPECT_EQ(prompter.Count(), 0u);
}

// Both set classes share one record layout and one version number, so each typed test below runs
// once per class, with TypeParam as the class under test.
template <class T>
class IndexSetRecordTest : public ::testing::Test {};
using SetTypes = ::testing::Types<CVarnexDocCoordinateSet, CWeighParameterSet>;
TYPED_TEST_SUITE(IndexSetRecordTest, SetTypes);

TYPED_TEST(IndexSetRecordTest, RoundTripsMembersAsWordArray) {
    TypeParam set;
    set.Name = "xy";
    set.Index = 2;
    set.Members = {0, 0x7FFFFFFF, 5};
    const auto bytes = StoreRecord(set);
    // The member count takes 16 bits while each member takes 32. The value 0x7FFFFFFF must pass
    // through unchanged.
    EXPECT_EQ(bytes, ByteBuilder().U32(0x90108111).Str("xy").I32(2).U16(3).U32(0).U32(0x7FFFFFFF).U32(5).bytes);

    TypeParam back;
    EXPECT_EQ(LoadRecord(back, bytes), 0u);
    EXPECT_EQ(back.Name, "xy");
    EXPECT_EQ(back.Index, 2);
    EXPECT_EQ(back.Members, set.Members);
}

// Unlike coordinates and conditions, sets must compare unsigned: their current version 0x90108111
// has the top bit set. Signed, it would be negative, and the older 0x09108111 would look newer and
// be refused.
TYPED_TEST(IndexSetRecordTest, VersionIsComparedUnsigned) {
    ScriptedPrompter prompter;
    TypeParam older;
    EXPECT_EQ(LoadRecord(older, ByteBuilder().U32(0x09108111).Str("s").I32(0).U16(0).bytes), 0u);
    EXPECT_EQ(older.LoadError, 0);
    EXPECT_EQ(older.Name, "s");

    TypeParam newer;
    // A member put in beforehand shows that a refused load leaves the existing list alone.
    newer.Members = {4};
    // The 8 bytes left are 2 for the name, 4 for the index and 2 for the member count.
    EXPECT_EQ(LoadRecord(newer, ByteBuilder().U32(0x90108112).Str("s").I32(0).U16(0).bytes), 8u);
    EXPECT_EQ(newer.LoadError, 1);
    EXPECT_EQ(newer.Name, "");
    EXPECT_EQ(newer.Members, std::vector<std::uint32_t>{4});
    EXPECT_EQ(prompter.Count(), 1u);
}

TYPED_TEST(IndexSetRecordTest, LongMemberListUsesTheWideCount) {
    // 0xFFFF members and more: the count is 0xFFFF followed by a 32-bit count.
    TypeParam set;
    // 65535 is the smallest length that needs the wide form, because 0xFFFF in the 16-bit count
    // serves as the marker for it.
    set.Members.assign(0xFFFF, 3);
    // A different last member reveals a list that is cut short or shifted at its end.
    set.Members.back() = 9;
    const auto bytes = StoreRecord(set);
    const auto head = ByteBuilder().U32(0x90108111).Str("").I32(0).U16(0xFFFF).U32(0xFFFF).bytes;
    // The size check is fatal because the comparison after it reads as many bytes from the stored
    // record as the head has.
    ASSERT_EQ(bytes.size(), head.size() + 4u * 0xFFFF);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    TypeParam back;
    EXPECT_EQ(LoadRecord(back, bytes), 0u);
    EXPECT_EQ(back.Members, set.Members);
}

TYPED_TEST(IndexSetRecordTest, MemberCountBeyondTheDataIsRefused) {
    TypeParam set;
    // The count promises 1000 members but only 4 bytes follow. The load has to throw instead of
    // returning a shortened list.
    EXPECT_THROW(LoadRecord(set, ByteBuilder().U32(0x90108111).Str("s").I32(0).U16(1000).U32(1).bytes), CArchiveException);
}

TEST(IndexSetRecord, ClassesKeepTheirNamesAndSchemas) {
    // In an MFC-style archive the class tag carries the class name and the schema number, so
    // changing either would keep stored objects from being recognised.
    EXPECT_STREQ(VARNEX_RUNTIME_CLASS(CVarnexDocCoordinateSet)->m_lpszClassName, "CVarnexDocCoordinateSet");
    EXPECT_STREQ(VARNEX_RUNTIME_CLASS(CWeighParameterSet)->m_lpszClassName, "CWeighParameterSet");
    EXPECT_EQ(VARNEX_RUNTIME_CLASS(CVarnexDocCoordinateSet)->m_wSchema, 1u);
    EXPECT_EQ(VARNEX_RUNTIME_CLASS(CWeighParameterSet)->m_wSchema, 1u);
    EXPECT_EQ(VARNEX_RUNTIME_CLASS(CVarnexDocCoordinate)->m_wSchema, 1u);
    EXPECT_EQ(VARNEX_RUNTIME_CLASS(CVarnexDocCondition)->m_wSchema, 1u);
    // History is the exception with schema 0; the classes above use 1.
    EXPECT_EQ(VARNEX_RUNTIME_CLASS(CLMFHistory)->m_wSchema, 0u);
}

TEST(IndexSetRecord, ObjectArrayRoundTripThroughClassTags) {
    // The array holds plain pointers, and the two unique_ptrs keep ownership, so they must outlive
    // the storing.
    std::vector<CVarnexDocCoordinateSet*> sets;
    auto a = std::make_unique<CVarnexDocCoordinateSet>();
    auto b = std::make_unique<CVarnexDocCoordinateSet>();
    a->Name = "a";
    b->Name = "b";
    b->Members = {1, 2};
    sets = {a.get(), b.get()};
    CMemoryStream s;
    {
        // The inner scope ends the storing archive before the stream's bytes are taken, so that
        // nothing is still held back in the archive.
        CArchive ar(s, CArchive::store);
        ar.WriteObjectArray(sets);
    }
    CMemoryStream in(s.TakeBytes());
    CArchive ar(in, CArchive::load);
    auto back = ar.ReadObjectArray<CVarnexDocCoordinateSet>(VARNEX_RUNTIME_CLASS(CVarnexDocCoordinateSet));
    // Fatal, since the next checks index the second element.
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1]->Name, "b");
    EXPECT_EQ(back[1]->Members, (std::vector<std::uint32_t>{1, 2}));
}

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
    // Value and NewType get nonzero values here so that writing either by mistake would show up in
    // the byte comparison.
    c.Value = 1;
    c.NewType = 2;
    const auto bytes = StoreRecord(c);
    // Type is the only 16-bit field. The operands come before the operator in the record, and the
    // largest hit count must survive as unsigned.
    EXPECT_EQ(bytes, ByteBuilder()
                         .U32(0x06000108)
                         .Str("w")
                         .I32(4)
                         .U16(1)
                         .F64(-1.5)
                         .F64(2.25)
                         .I32(3)
                         .I32(6)
                         .I32(7)
                         .I32(5)
                         .U32(0xFFFFFFFF)
                         .bytes);
    CVarnexDocCondition back;
    EXPECT_EQ(LoadRecord(back, bytes), 0u);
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
    // The 2 bytes left are the length byte and the character of the name.
    EXPECT_EQ(LoadRecord(c, ByteBuilder().U32(0x06000109).Str("w").bytes), 2u);
    EXPECT_EQ(c.LoadError, 1);
    EXPECT_EQ(c.Name, "");
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"This is a wrong document version."});
}

struct ConditionVersionCase {
    std::uint32_t version;
    bool accepted;
};

class ConditionRecordVersions : public ::testing::TestWithParam<ConditionVersionCase> {};

TEST_P(ConditionRecordVersions, OlderReadTheSameLayoutNewerRefused) {
    // The version is compared signed: one with the top bit set counts as older.
    const auto& p = GetParam();
    ScriptedPrompter prompter;
    CVarnexDocCondition c;
    // The fields are the same for every version; only the version word put in front of them
    // decides between reading and refusing.
    const auto fields = ByteBuilder()
                            .Str("c")
                            .I32(2)
                            .U16(2)
                            .F64(0)
                            .F64(0)
                            .I32(0)
                            .I32(0)
                            .I32(1)
                            .I32(4)
                            .U32(17)
                            .bytes;
    auto bytes = ByteBuilder().U32(p.version).bytes;
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    const std::size_t left = LoadRecord(c, bytes);
    // The version read stays in the object even when the record is refused.
    EXPECT_EQ(c.Version, p.version);
    if (p.accepted) {
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(c.LoadError, 0);
        EXPECT_EQ(c.Name, "c");
        EXPECT_EQ(c.Type, 2);
        EXPECT_EQ(c.OperandB, 1);
        EXPECT_EQ(c.Operator, 4);
        EXPECT_EQ(c.Hits, 17u);
        EXPECT_EQ(prompter.Count(), 0u);
    } else {
        // A refusal stops right after the version, so the whole field block remains unread.
        EXPECT_EQ(left, fields.size());
        EXPECT_EQ(c.LoadError, 1);
        EXPECT_EQ(c.Name, "");
        EXPECT_EQ(prompter.Count(), 1u);
    }
}

// The rows cover the current version, an older one, one that is negative when signed, the next
// number above the current one, and the largest positive signed value.
INSTANTIATE_TEST_SUITE_P(Table, ConditionRecordVersions,
                         ::testing::Values(ConditionVersionCase{0x06000108, true},
                                           ConditionVersionCase{0x05000000, true},
                                           ConditionVersionCase{0x90000000, true},
                                           ConditionVersionCase{0x06000109, false},
                                           ConditionVersionCase{0x7FFFFFFF, false}));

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

ByteBuilder HistoryRecord(std::uint32_t version) {
    // Builds the bytes expected for a version, with fields added as versions grow. For 0x05000108
    // the record is just version, name, 32-bit event count and 64-bit open time: 4 + 9 + 4 + 8 =
    // 25 bytes.
    ByteBuilder r;
    r.U32(version).Str("run1.lmf");
    // From this version on both event counts take 64 bits; before it they take 32. The times are
    // 64 bits wide in every version.
    const bool wide = version >= 0x09010807;
    if (wide) r.I64(-1); else r.I32(-1);        // Events
    r.I64(1700000000);                            // OpenTime
    if (version >= 0x08010706) {
        // 5000000000 does not fit into 32 bits and would come back as 705032704 if any step
        // narrowed it.
        if (wide) r.I64(5000000000LL); else r.I32(123456);
        r.I64(1600000000).I64(1600003600).Str("beam on");
    }
    // The start event exists only in the current version.
    if (version == 0x10001108) r.I64(42);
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
    // Storing must replace this stale version with the current one, in the bytes and in the
    // object.
    h.Version = 1;
    EXPECT_EQ(StoreRecord(h), HistoryRecord(0x10001108).bytes);
    EXPECT_EQ(h.Version, 0x10001108u);
}

TEST(HistoryRecord, FreshRecord) {
    CLMFHistory h;
    EXPECT_EQ(h.Version, 0x10001108u);
    EXPECT_EQ(h.Events, 0);
    EXPECT_EQ(h.OpenTime, 0);
    EXPECT_EQ(h.FileName, "");
    EXPECT_EQ(h.Comment, "");
    // A load accepts exactly the versions in this list, which each record carries as its own
    // member.
    EXPECT_EQ(h.AcceptedVersions,
              (std::array<std::uint32_t, 5>{0x05000108, 0x06000108, 0x08010706, 0x09010807, 0x10001108}));
}

// In rows with accepted set to false the remaining values are not looked at, because the test
// returns before comparing them.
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
    // A record to be refused needs only a version and some data behind it. The name's length byte
    // and 8 characters are the 9 bytes that must stay unread.
    ByteBuilder r = p.accepted ? HistoryRecord(p.version) : ByteBuilder().U32(p.version).Str("run1.lmf");
    const std::size_t left = LoadRecord(h, r.bytes);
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
        // tm counts years from 1900 and months from 0, so this is midnight on 30 November 1979.
        // mktime works in local time, so the expected number depends on the machine's time zone
        // and is computed here instead of written as a constant.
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

// The two oldest layouts hold no file event count, times or comment, so the loader supplies -1,
// the placeholder date and a fixed text. 0x07000000 lies between accepted versions and is still
// refused, which shows that the check looks for an exact match and not for a range.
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
    ByteBuilder r;
    // Both counts are 32 bits wide in this version. Widened without the sign, -5 would become
    // 4294967291.
    r.U32(0x08010706).Str("f").I32(-5).I64(0).I32(-7).I64(0).I64(0).Str("");
    EXPECT_EQ(LoadRecord(h, r.bytes), 0u);
    EXPECT_EQ(h.Events, -5);
    EXPECT_EQ(h.FileEventCount, -7);
}

TEST(HistoryRecord, AcceptedListIsTheRecordsOwn) {
    // The check uses the record's list, so a record can be told to accept
    // another version (as a reader of a variant format would).
    CLMFHistory h;
    // This replaces 0x05000108, so that version is no longer in this record's list.
    h.AcceptedVersions[0] = 0x07000000;
    ByteBuilder r;
    // The list only decides on acceptance; the layout still follows from the version number. Being
    // below 0x08010706, this one ends after the open time, and the load leaves nothing unread.
    r.U32(0x07000000).Str("f").I32(3).I64(0);
    EXPECT_EQ(LoadRecord(h, r.bytes), 0u);
    EXPECT_EQ(h.Events, 3);
    EXPECT_EQ(h.LoadError, 0);
}

}  // namespace
