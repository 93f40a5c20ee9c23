/*
 * Pins down the byte format of CArchive by storing values into a memory stream, comparing the
 * result with literal bytes and loading it back. Strings, counts and object tags each have short
 * and long forms, and the cases sit on the borders between them. Small serializable classes supply
 * the objects, whose classes and instances are numbered in one shared index sequence. Damaged
 * input must end in a CArchiveException. The last test covers CFileStream and the length it keeps
 * while reading and writing.
 */
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Runs the callback on a storing archive and returns what it wrote. The bytes are taken while the
// archive still exists, so this relies on writes reaching the stream at once.
std::vector<std::uint8_t> Store(const std::function<void(CArchive&)>& write) {
    CMemoryStream s;
    CArchive ar(s, CArchive::store);
    write(ar);
    return s.Bytes();
}

CMemoryStream LoadStream(std::vector<std::uint8_t> bytes) { return CMemoryStream(std::move(bytes)); }

// The usual payload object: four bytes of data, little-endian, after whatever tag the archive
// writes.
class CTestItem : public CObject {
    VARNEX_DECLARE_SERIAL(CTestItem)
public:
    std::int32_t value = 0;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    }
};
VARNEX_IMPLEMENT_SERIAL(CTestItem, CObject, 1)

class COtherItem : public CObject {
    // Without a Serialize of its own it adds no data, so in the expected bytes its tag is followed
    // directly by the next one.
    VARNEX_DECLARE_SERIAL(COtherItem)
};
VARNEX_IMPLEMENT_SERIAL(COtherItem, CObject, 1)

class CRefusingItem : public CObject {
    VARNEX_DECLARE_SERIAL(CRefusingItem)
public:
    std::int32_t value = 0;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << value;
        } else {
            ar >> value;
            // The value is read before it is refused, so its four bytes are consumed and the next
            // read starts at the following tag.
            if (value < 0) throw CArchiveException(CArchiveException::generic, "negative value");
        }
    }
};
VARNEX_IMPLEMENT_SERIAL(CRefusingItem, CObject, 1)

// A class that reads every schema and notes the one its object was read with.
class CVersionedItem : public CObject {
    VARNEX_DECLARE_SERIAL(CVersionedItem)
public:
    // Starts at 0, which no test stores as a schema, so an object whose Serialize never ran shows
    // up.
    unsigned schemaRead = 0;
    void Serialize(CArchive& ar) override {
        if (ar.IsLoading()) schemaRead = ar.GetObjectSchema();
    }
};
// The class is at schema 3 and the flag lets it accept others, so a file that stores 2 is loaded
// instead of refused.
VARNEX_IMPLEMENT_SERIAL(CVersionedItem, CObject, 3 | VERSIONABLE_SCHEMA)

TEST(Archive, StringLengthForms) {
    struct Case {
        std::size_t length;
        std::vector<std::uint8_t> prefix;
    };
    // Lengths up to 254 take one byte. 0xFF announces a 16-bit length, and 0xFFFF there announces
    // a 32-bit one. 0xFFFE already needs the long form, since that 16-bit value marks a wide
    // string. 70000 is 0x00011170, stored as 70 11 01 00.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        const std::string text(c.length, 'a');
        auto bytes = Store([&](CArchive& ar) { ar << text; });
        // The size has to be checked first, as std::equal below would otherwise read past a result
        // shorter than the prefix.
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin())) << c.length;
        auto s = LoadStream(bytes);
        CArchive in(s, CArchive::load);
        EXPECT_EQ(in.ReadString(), text);
    }
}

TEST(Archive, WideStringIsReadAsEightBitText) {
    // 0xFF, 0xFFFE marker, length 3, then UTF-16 "A", "e-acute", a CJK sign.
    auto s = LoadStream({0xFF, 0xFE, 0xFF, 0x03, 0x41, 0x00, 0xE9, 0x00, 0x2D, 0x4E});
    CArchive in(s, CArchive::load);
    // The stored length counts 16-bit units, so six bytes follow it. 0xE9 fits in eight bits and
    // is kept, while 0x4E2D does not and becomes a question mark.
    EXPECT_EQ(in.ReadString(), std::string("A\xE9?"));
}

TEST(Archive, CountForms) {
    // A count is 16 bits wide until 0xFFFF, which is the escape to a 32-bit count and so must
    // itself be written in the long form. Unlike a string length, 0xFFFE still fits the short
    // form.
    const std::pair<std::uint64_t, std::vector<std::uint8_t>> cases[] = {
        {0, {0, 0}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
        {0x12345678, {0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}},
    };
    for (const auto& [count, bytes] : cases) {
        EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteCount(count); }), bytes);
        auto s = LoadStream(bytes);
        CArchive in(s, CArchive::load);
        EXPECT_EQ(in.ReadCount(), count);
    }
}

TEST(Archive, ObjectTagsNameTheClassOnceThenReferToIt) {
    CTestItem a, b;
    a.value = 7;
    b.value = 9;
    auto bytes = Store([&](CArchive& ar) { ar << &a << &b << &a << static_cast<CObject*>(nullptr); });
    // 0xFFFF introduces a new class with its schema, name length and name. Later uses of the class
    // set the top bit of its index, so class 1 becomes 0x8001, while an object seen before is
    // written as its plain index. Zero is null.
    const std::vector<std::uint8_t> expected = {
        0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00, 'C', 'T', 'e', 's', 't', 'I', 't', 'e', 'm',  // new class, index 1
        0x07, 0x00, 0x00, 0x00,                                                           // object a, index 2
        0x01, 0x80, 0x09, 0x00, 0x00, 0x00,                                               // class 1 again, b = 3
        0x02, 0x00,                                                                       // a again
        0x00, 0x00};                                                                      // null
    EXPECT_EQ(bytes, expected);

    auto s = LoadStream(bytes);
    CArchive in(s, CArchive::load);
    std::unique_ptr<CObject> ra(in.ReadObject(VARNEX_RUNTIME_CLASS(CTestItem)));
    std::unique_ptr<CObject> rb(in.ReadObject(VARNEX_RUNTIME_CLASS(CTestItem)));
    // Kept as a plain pointer because ra already owns this object; a second owner would delete it
    // twice.
    CObject* again = in.ReadObject();
    EXPECT_EQ(again, ra.get());
    EXPECT_EQ(in.ReadObject(), nullptr);
    EXPECT_EQ(static_cast<CTestItem*>(ra.get())->value, 7);
    EXPECT_EQ(static_cast<CTestItem*>(rb.get())->value, 9);
}

TEST(Archive, ObjectArrayRefusesDamage) {
    CTestItem a;
    COtherItem o;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"null element", Store([&](CArchive& ar) { ar.WriteCount(1); ar << static_cast<CObject*>(nullptr); })});
    // The second element is stored as tag 0x0002, a reference to the first, where the array
    // expects an object of its own.
    cases.push_back({"back-reference", Store([&](CArchive& ar) { ar.WriteCount(2); ar << &a << &a; })});
    cases.push_back({"wrong class", Store([&](CArchive& ar) { ar.WriteCount(1); ar << &o; })});
    // Claims 60000 elements but holds one.
    cases.push_back({"count past the end", Store([&](CArchive& ar) { ar.WriteCount(60000); ar << &a; })});
    auto truncated = Store([&](CArchive& ar) { ar.WriteCount(1); ar << &a; });
    // Cuts the last byte of the stored value, leaving three of its four.
    truncated.pop_back();
    cases.push_back({"truncated", truncated});
    // A count of 1, then a new class of schema 1 with the three-letter name CZZ, which is not
    // registered here.
    cases.push_back({"unknown class", {0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x03, 0x00, 'C', 'Z', 'Z'}});
    // A count of 1, then a reference to class index 5 although nothing has been read that could
    // hold that index.
    cases.push_back({"class reference to nothing", {0x01, 0x00, 0x05, 0x80}});
    for (const auto& c : cases) {
        auto s = LoadStream(c.bytes);
        CArchive in(s, CArchive::load);
        EXPECT_THROW(in.ReadObjectArray<CTestItem>(VARNEX_RUNTIME_CLASS(CTestItem)), CArchiveException) << c.what;
    }
}

TEST(Archive, StringLongerThanTheDataIsRefusedBeforeAllocation) {
    // The 32-bit length reads 0x7FFFFFFE, but a single byte follows. It must be checked against
    // the bytes left before memory is reserved.
    auto s = LoadStream({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F, 'x'});
    CArchive in(s, CArchive::load);
    EXPECT_THROW(in.ReadString(), CArchiveException);
}

TEST(Archive, DirectionIsChecked) {
    CMemoryStream s;
    CArchive out(s, CArchive::store);
    std::int32_t v;
    EXPECT_THROW(out >> v, CArchiveException);
    CArchive in(s, CArchive::load);
    EXPECT_THROW(in << v, CArchiveException);
}

TEST(Archive, IndicesFromTheBigTagOnAreWrittenInFull) {
    // Class 1 and objects 2 ... : the object at map index 0x7FFF and later
    // ones, and a class first seen after them, need the long tag forms.
    constexpr int kItems = 0x7FFF;  // objects at indices 2 ... 0x8000
    // Sized once and never grown, because the archive recognises a repeated object by its address.
    // The class takes index 1, so items[i] gets index i + 2 and the last one 0x8000.
    std::vector<CTestItem> items(kItems);
    for (int i = 0; i < kItems; ++i) items[i].value = i;
    COtherItem o1, o2;
    auto bytes = Store([&](CArchive& ar) {
        for (auto& item : items) ar << &item;
        ar << &items[0x7FFD];  // map index 0x7FFF: long back-reference
        ar << &items[0x7FFC];  // map index 0x7FFE: still short
        ar << &o1;             // new class at 0x8001, object 0x8002
        ar << &o2;             // class reference 0x8001: long class tag
    });
    // 0x7FFF in the 16-bit tag announces a 32-bit one, so index 0x7FFF can no longer be written
    // short. In the long form the class mark moves to the top bit of 32, which turns class 0x8001
    // into 0x80008001.
    const std::vector<std::uint8_t> tail = {
        0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00,                                         // big tag, object 0x7FFF
        0xFE, 0x7F,                                                                 // object 0x7FFE
        0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00, 'C', 'O', 't', 'h', 'e', 'r', 'I', 't', 'e', 'm',
        0xFF, 0x7F, 0x01, 0x80, 0x00, 0x80};                                        // big tag, class 0x8001
    // Guards the iterator arithmetic below, which would start before the buffer if the result were
    // shorter than the tail.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);

    auto s = LoadStream(bytes);
    CArchive in(s, CArchive::load);
    std::vector<std::unique_ptr<CObject>> read;
    for (int i = 0; i < kItems; ++i) read.emplace_back(in.ReadObject(VARNEX_RUNTIME_CLASS(CTestItem)));
    EXPECT_EQ(static_cast<CTestItem*>(read[0x7FFE].get())->value, 0x7FFE);
    // Back-references return the objects already held in read, so the pointers are only compared
    // and not owned again.
    EXPECT_EQ(in.ReadObject(), read[0x7FFD].get());
    EXPECT_EQ(in.ReadObject(), read[0x7FFC].get());
    std::unique_ptr<CObject> r1(in.ReadObject(VARNEX_RUNTIME_CLASS(COtherItem)));
    std::unique_ptr<CObject> r2(in.ReadObject(VARNEX_RUNTIME_CLASS(COtherItem)));
    EXPECT_NE(r1, nullptr);
    EXPECT_NE(r2, nullptr);
    // The long class tag must create a second object, not return the first.
    EXPECT_NE(r1, r2);
    EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST(Archive, AnObjectThatFailedToLoadCannotBeReferredToLater) {
    CRefusingItem bad;
    bad.value = -1;  // refused when read back
    auto bytes = Store([&](CArchive& ar) { ar << &bad << &bad; });
    // Class tag, schema and name length take 2 bytes each, the name 13, the value 4 and the
    // back-reference 2, in all 25. This confirms that the second store wrote only a reference.
    ASSERT_EQ(bytes.size(), 2u + 2 + 2 + 13 + 4 + 2);
    auto s = LoadStream(bytes);
    CArchive in(s, CArchive::load);
    EXPECT_THROW(in.ReadObject(), CArchiveException);
    // The failed object was destroyed: its back-reference is refused, not
    // answered with a freed pointer.
    EXPECT_THROW(in.ReadObject(), CArchiveException);
}

// Every object of a class reads with the schema the file stored with the
// class, also those that refer back to the class tag (an older program's file
// stays older for all of them).
TEST(Archive, ObjectsThroughABackReferencedClassKeepTheFileSchema) {
    // The file gives schema 2 and a 14-letter name. The class stores no data, so the three objects
    // are nothing but their tags.
    const std::vector<std::uint8_t> bytes = {
        0xFF, 0xFF, 0x02, 0x00, 0x0E, 0x00, 'C', 'V', 'e', 'r', 's', 'i', 'o', 'n', 'e', 'd', 'I', 't', 'e', 'm',
        0x01, 0x80,   // class 1 again
        0x01, 0x80};  // and again
    auto s = LoadStream(bytes);
    CArchive in(s, CArchive::load);
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<CObject> o(in.ReadOwnedObject(VARNEX_RUNTIME_CLASS(CVersionedItem)));
        EXPECT_EQ(static_cast<CVersionedItem*>(o.get())->schemaRead, 2u) << "object " << i;
    }
}

// The length of a file opened for reading is taken when it opens (not asked
// again for every check); the stream's own writes keep it current.
TEST(FileStream, LengthIsTakenOnceAndKeptByWrites) {
    // The process id keeps test programs running at the same time from sharing one file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("varnex-stream-" + std::to_string(::getpid()) + ".bin");
    {
        std::ofstream out(path, std::ios::binary);
        out << "0123456789";
    }
    CFileStream in;
    ASSERT_TRUE(in.Open(path.string(), CFileStream::modeRead));
    EXPECT_EQ(in.Length(), 10u);
    {
        std::ofstream more(path, std::ios::binary | std::ios::app);
        // Adds six bytes behind the open stream's back. The inner scope closes the writer, so they
        // are in the file before the stream reads again.
        more << "abcdef";
    }
    char buffer[4];
    ASSERT_EQ(in.Read(buffer, 4), 4u);
    EXPECT_EQ(in.Position(), 4u);
    EXPECT_EQ(in.Length(), 10u) << "the length was asked of the file again";
    // 10 - 4 = 6, counted from the length taken at opening; the true file size of 16 would give
    // 12.
    EXPECT_EQ(in.BytesLeft(), 6u);
    in.Seek(8);
    EXPECT_EQ(in.Position(), 8u);
    in.Close();

    CFileStream out;
    ASSERT_TRUE(out.Open(path.string(), CFileStream::modeReadWrite));
    // A fresh open takes the length anew and now sees the appended bytes.
    EXPECT_EQ(out.Length(), 16u);
    out.Seek(14);
    // Four bytes from position 14 end at 18, two past the old end, so the length grows from 16 to
    // 18. The overwrite at the start further down must leave it alone.
    out.Write("XYZW", 4);
    EXPECT_EQ(out.Position(), 18u);
    EXPECT_EQ(out.Length(), 18u);
    out.Seek(0);
    out.Write("--", 2);
    EXPECT_EQ(out.Length(), 18u);
    out.Close();
    EXPECT_EQ(std::filesystem::file_size(path), 18u);

    CFileStream created;
    // Creating over an existing file empties it: the 18 bytes are gone and the length starts at 0.
    ASSERT_TRUE(created.Open(path.string(), CFileStream::modeCreate));
    EXPECT_EQ(created.Length(), 0u);
    created.Write("ab", 2);
    EXPECT_EQ(created.Length(), 2u);
    created.Close();
    std::filesystem::remove(path);
}

}  // namespace
