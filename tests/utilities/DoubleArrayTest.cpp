/*
 * Checks CDoubleArray, a growable array of doubles that can also carry matrix sizes, and the
 * binary record it writes to and reads from an archive. The first tests drive sizing, growth,
 * insertion, removal and copying in memory. The record tests go through StoreArray and LoadArray
 * or open an archive themselves, and compare the bytes with records built by hand with Builder,
 * StoredDeflate, StoredZlib and StoredGzip, so writer and reader are not merely checked against
 * each other. Failure tests create a ScriptedPrompter before the load, then look at the message
 * count, the error flag and the place where the archive stands. The switch for the compression
 * component is global state, so a test that turns it off has to turn it on again.
 */
#include "utilities/DoubleArray.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/Prompt.h"
#include "utilities/Compression.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian byte builder for hand-made records.
struct Builder {
    // Bytes gathered so far. The append methods return the builder itself, so a whole record can
    // be written as one chained expression that ends in .b.
    Bytes b;
    // Shifting picks the bytes out from the low end, so the result does not depend on the byte
    // order of the host: 0x08010001 becomes 01 00 01 08.
    Builder& u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    // The cast to unsigned keeps the two's complement bits, so -1 is written as FF FF FF FF. The
    // damaged-header cases use this for negative counts.
    Builder& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    // memcpy takes the bit pattern of the double without breaking the aliasing rules. The shifts
    // then write it low byte first, so 1.0 gives six zero bytes followed by F0 3F.
    Builder& f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        return *this;
    }
    Builder& raw(const Bytes& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};

// Gives the bytes that the values take up in a record, 8 for each value and with no count in
// front. It does not use the array's own storing code, so it can serve as the expected result.
Bytes ValueBytes(const std::vector<double>& values) {
    Builder b;
    for (double v : values) b.f64(v);
    return b.b;
}

// A raw deflate stream made of one stored block (BFINAL=1, BTYPE=00): the
// form anyone can write down by hand.
Bytes StoredDeflate(const Bytes& data) {
    // After the block header byte come the length and its complement, both 16 bits wide and low
    // byte first. For 40000 bytes (0x9C40) that is 40 9C BF 63. The length field limits data to
    // 65535 bytes; a larger input would need several blocks.
    Bytes out{0x01, static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(data.size() >> 8),
              static_cast<std::uint8_t>(~data.size()), static_cast<std::uint8_t>(~data.size() >> 8)};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Wraps the stored block as a zlib stream: two header bytes, the block, and the Adler-32 of the
// uncompressed data. Read as the number 0x7801 = 30721 = 31 * 991, the header is a multiple of 31,
// as zlib demands.
Bytes StoredZlib(const Bytes& data) {
    Bytes out{0x78, 0x01};
    const Bytes body = StoredDeflate(data);
    out.insert(out.end(), body.begin(), body.end());
    // The call with a null buffer returns the start value of the checksum, which is 1 for Adler-32
    // and not 0.
    const uLong a = adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size()));
    // zlib puts its checksum high byte first, so the loop runs downwards, against the
    // little-endian order of the rest of the record.
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(a >> (8 * i)));
    return out;
}

// Wraps the stored block as a gzip member: a ten-byte header with no optional fields, the block,
// then the CRC-32 and the length of the uncompressed data. Unlike the zlib checksum, both trailer
// words are little-endian, so Builder can write them.
Bytes StoredGzip(const Bytes& data) {
    Bytes out{0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0x00, 0x03};
    const Bytes body = StoredDeflate(data);
    out.insert(out.end(), body.begin(), body.end());
    const uLong c = crc32(crc32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size()));
    Builder tail;
    tail.u32(static_cast<std::uint32_t>(c)).u32(static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), tail.b.begin(), tail.b.end());
    return out;
}

// Returns the record that Serialize writes. The file name goes to the archive because its last
// letter selects the compression mode. The array is not const, since storing also updates its
// Version, Error and CompressionMode.
Bytes StoreArray(CDoubleArray& a, const std::string& fileName = {}) {
    CMemoryStream s;
    CArchive ar(s, CArchive::store, fileName);
    a.Serialize(ar);
    return s.Bytes();
}

// Loads a into the given array; returns the bytes left unread.
std::uint64_t LoadArray(CDoubleArray& a, const Bytes& bytes, const std::string& fileName = {}) {
    // The count returned shows whether the load stopped exactly at the end of the record: 0 means
    // all bytes were used. An exception raised by the load passes through to the test.
    CMemoryStream s(bytes);
    CArchive ar(s, CArchive::load, fileName);
    a.Serialize(ar);
    return ar.BytesLeft();
}

// Adds the values one at a time, so the capacity comes from the growth steps and may be larger
// than the size. Tests that care about capacity therefore ask GetMaxSize first instead of assuming
// a number.
CDoubleArray FromValues(const std::vector<double>& values) {
    CDoubleArray a;
    for (double v : values) a.Add(v);
    return a;
}

// Copies just the values within the size, not the spare capacity. For an empty array with a null
// block the range is null to null plus 0, which C++ allows and which gives an empty vector.
std::vector<double> Values(const CDoubleArray& a) {
    return std::vector<double>(a.GetData(), a.GetData() + a.GetSize());
}

// ---------------------------------------------------------------- sizes ---

TEST(DoubleArraySize, ConstructorsAndPlainInvariant) {
    CDoubleArray empty;
    EXPECT_EQ(empty.GetSize(), 0);
    EXPECT_EQ(empty.Data, nullptr);
    EXPECT_EQ(empty.Version, 0x08010001u);
    EXPECT_EQ(empty.GrowBy, 0);
    EXPECT_EQ(empty.CompressionMode, 0);
    EXPECT_FALSE(empty.HasError());

    CDoubleArray five(5);
    EXPECT_EQ(five.GetSize(), 5);
    EXPECT_EQ(five.GetMaxSize(), 5);
    EXPECT_EQ(five.GetSizeX(), 5);
    EXPECT_EQ(five.GetSizeY(), 0);
    // A sized array starts with every value at 0.0, so callers need not clear it.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(five[i], 0.0);

    CDoubleArray matrix(3, 2);
    EXPECT_EQ(matrix.GetSize(), 6);
    EXPECT_EQ(matrix.GetSizeX(), 3);
    EXPECT_EQ(matrix.GetSizeY(), 2);
    // Values lie row after row with x running fastest: (2, 1) in a matrix 3 wide is at 2 + 1 * 3 =
    // 5.
    matrix.SetAtMatrix(2, 1, 7.0);
    EXPECT_EQ(matrix.GetAt(5), 7.0);
    EXPECT_EQ(matrix.GetAtMatrix(2, 1), 7.0);

    // Creates the array through its runtime class, without naming the type in a new expression.
    // CreateObject hands over ownership, hence the unique_ptr.
    std::unique_ptr<CObject> created(VARNEX_RUNTIME_CLASS(CDoubleArray)->CreateObject());
    auto* made = dynamic_cast<CDoubleArray*>(created.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSize(), 0);
    EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, "CDoubleArray");
    EXPECT_EQ(made->GetRuntimeClass()->m_wSchema, 1u);
    EXPECT_EQ(made->GetRuntimeClass()->m_pBaseClass, &CObject::classCObject);
}

TEST(DoubleArraySize, SetSizeZeroFreesBlockAndAddAllocatesOne) {
    CDoubleArray a(3, 4);
    // Size 0 is a special case: it gives the block back, so capacity drops to 0 and Data is null.
    // Shrinking to any other size keeps the block, as ShrinkKeepsCapacityAndRegrowGivesZeros
    // shows.
    a.SetSize(0);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetSizeX(), 0);
    EXPECT_EQ(a.GetSizeY(), 0);
    EXPECT_EQ(a.GetMaxSize(), 0);
    EXPECT_EQ(a.Data, nullptr);
    EXPECT_EQ(a.Add(2.5), 0);
    // The first allocation after that takes exactly the one value asked for. The minimum growth
    // step of 4 applies when an existing block has to grow.
    EXPECT_EQ(a.GetMaxSize(), 1);
    EXPECT_EQ(a[0], 2.5);
}

TEST(DoubleArraySize, AutomaticGrowthStep) {
    // When the block is too small, the new capacity is the larger of the requested size and the
    // old capacity plus a step. With growBy 0 the step is an eighth of the size, held between 4
    // and 1024: for 20000 that is 2500, cut to 1024, giving 21024. From 10 to 100 the step gives
    // only 14, so the request of 100 wins.
    struct Case {
        int from, to, growBy, capacity;
    } const cases[] = {
        {100, 101, 0, 112},      // step 100 / 8 = 12
        {8, 9, 0, 12},           // step at least 4
        {20000, 20001, 0, 21024},  // step at most 1024
        {3, 4, 0, 7},            // 3 / 8 = 0 -> 4
        {10, 100, 0, 100},       // the request is larger than the step
        {10, 11, 50, 60},        // explicit step
        {10, 11, 1, 11},
    };
    for (const Case& c : cases) {
        CDoubleArray a(c.from);
        // The size must equal the capacity here, or the next SetSize could fit into the old block
        // and the growth step would not be tested.
        ASSERT_EQ(a.GetMaxSize(), c.from);
        // Values start at 1.0, so none of them can be mistaken for a zero fill, and the last one
        // equals c.from.
        for (int i = 0; i < c.from; ++i) a[i] = i + 1.0;
        a.SetSize(c.to, c.growBy);
        EXPECT_EQ(a.GetMaxSize(), c.capacity) << c.from << " -> " << c.to;
        EXPECT_EQ(a.GetSize(), c.to);
        EXPECT_EQ(a[c.from - 1], static_cast<double>(c.from)) << "old values move along";
        // ASSERT ends the test at the first wrong value, so a bad fill of a large block does not
        // print one failure for each element.
        for (int i = c.from; i < c.to; ++i) ASSERT_EQ(a[i], 0.0);
        // Everything the block holds past the size is zero too.
        for (int i = c.to; i < a.GetMaxSize(); ++i) ASSERT_EQ(a.Data[i], 0.0);
    }
}

TEST(DoubleArraySize, GrowByIsKeptUnlessMinusOne) {
    CDoubleArray a;
    a.SetSize(2, 10);
    EXPECT_EQ(a.GetGrowBy(), 10);
    // Leaving out the second argument keeps the stored step. Passing 0 is a real setting that
    // brings back automatic growth, and it takes effect even though the size stays at 3.
    a.SetSize(3);
    EXPECT_EQ(a.GetGrowBy(), 10);
    a.SetSize(3, 0);
    EXPECT_EQ(a.GetGrowBy(), 0);
}

TEST(DoubleArraySize, ShrinkKeepsCapacityAndRegrowGivesZeros) {
    CDoubleArray a = FromValues({1, 2, 3, 4, 5});
    const int capacity = a.GetMaxSize();
    a.SetSize(2);
    EXPECT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a.GetMaxSize(), capacity);
    // The block still has room, so no new memory is needed, yet the old 3, 4 and 5 must not come
    // back into view.
    a.SetSize(5);
    EXPECT_EQ(Values(a), (std::vector<double>{1, 2, 0, 0, 0}));
}

TEST(DoubleArraySize, SetSizeMakesMatrixPlainEvenAtSameSize) {
    CDoubleArray a(2, 3);
    // The count of 6 does not change, but the sizes go from 2 x 3 to 6 x 0. SetSize must therefore
    // not return early when the count is the same.
    a.SetSize(6);
    EXPECT_EQ(a.GetSizeX(), 6);
    EXPECT_EQ(a.GetSizeY(), 0);
}

TEST(DoubleArraySize, SetMatixSizeKeepsLinearPlaces) {
    CDoubleArray a = FromValues({1, 2, 3, 4});
    // Only the row width is laid anew over the same sequence: the rows become 1 2 3 and 4 0 0.
    // ExpandTo differs in that it keeps values at their x and y.
    a.SetMatixSize(3, 2, -1);
    EXPECT_EQ(a.GetSizeX(), 3);
    EXPECT_EQ(a.GetSizeY(), 2);
    EXPECT_EQ(Values(a), (std::vector<double>{1, 2, 3, 4, 0, 0}));
}

TEST(DoubleArraySize, AddAndSetAtGrow) {
    CDoubleArray a;
    EXPECT_EQ(a.Add(1.0), 0);
    EXPECT_EQ(a.Add(2.0), 1);
    // Writing past the end extends the size to index + 1, here from 2 to 5, and fills the gap at 2
    // and 3 with zeros. An index within the size just overwrites, as the next call shows.
    a.SetAtGrow(4, 9.0);
    EXPECT_EQ(Values(a), (std::vector<double>{1, 2, 0, 0, 9}));
    a.SetAtGrow(1, 5.0);
    EXPECT_EQ(Values(a), (std::vector<double>{1, 5, 0, 0, 9}));
    a.ElementAt(0) = 3.0;
    a.SetAt(2, 4.0);
    // The const reference makes the reads below go through the const accessors.
    const CDoubleArray& c = a;
    EXPECT_EQ(c[0], 3.0);
    EXPECT_EQ(c.GetAt(2), 4.0);
}

TEST(DoubleArraySize, ExpandTo) {
    // [a b / c d]
    auto square = [] {
        // Filled so that the linear order is 1, 2, 3, 4, with 1 and 2 in the row y = 0.
        CDoubleArray m(2, 2);
        m.SetAtMatrix(0, 0, 1);
        m.SetAtMatrix(1, 0, 2);
        m.SetAtMatrix(0, 1, 3);
        m.SetAtMatrix(1, 1, 4);
        return m;
    };
    // ExpandTo keeps the values by coordinates, so their linear places change with the width.
    // Going to 3 x 2, each row gains a zero at its end: 1 2 0, 3 4 0. Going to 1 x 2, the second
    // column is lost and 1, 3 remain. A width of 0 leaves no values, yet the sizes still read 0
    // and 5.
    struct Case {
        int nx, ny;
        std::vector<double> expected;
    } const cases[] = {
        {3, 2, {1, 2, 0, 3, 4, 0}},
        {1, 2, {1, 3}},
        {2, 3, {1, 2, 3, 4, 0, 0}},
        {2, 1, {1, 2}},
        {0, 5, {}},
    };
    for (const Case& c : cases) {
        CDoubleArray m = square();
        // A step other than 0 shows two things at once: ExpandTo allocates exactly nx * ny values
        // without adding the step, and it leaves the step itself as it was.
        m.GrowBy = 7;
        EXPECT_TRUE(m.ExpandTo(c.nx, c.ny));
        EXPECT_EQ(Values(m), c.expected) << c.nx << "x" << c.ny;
        EXPECT_EQ(m.GetSizeX(), c.nx);
        EXPECT_EQ(m.GetSizeY(), c.ny);
        EXPECT_EQ(m.GetMaxSize(), c.nx * c.ny);
        EXPECT_EQ(m.GetGrowBy(), 7);
    }

    // A plain array has a y size of 0, so there are no rows to carry over, and the result is all
    // zeros even though the count of 4 matches.
    CDoubleArray plain = FromValues({1, 2, 3, 4});
    plain.ExpandTo(2, 2);
    EXPECT_EQ(Values(plain), (std::vector<double>{0, 0, 0, 0}));

    // With both sizes unchanged the values stay as they are.
    CDoubleArray same = square();
    same.ExpandTo(2, 2);
    EXPECT_EQ(Values(same), (std::vector<double>{1, 2, 3, 4}));
}

TEST(DoubleArraySize, ExpandToOneSize) {
    CDoubleArray m(2, 2);
    // The form with one argument compares the total count: 2 * 2 is already 4, so nothing changes.
    // A different count, such as 5, makes the array plain.
    EXPECT_TRUE(m.ExpandTo(4));
    EXPECT_EQ(m.GetSizeY(), 2) << "same size: the matrix sizes stay";
    m.ExpandTo(5);
    EXPECT_EQ(m.GetSize(), 5);
    EXPECT_EQ(m.GetSizeX(), 5);
    EXPECT_EQ(m.GetSizeY(), 0);
}

TEST(DoubleArraySize, InsertAt) {
    // An index past the end first extends the array with zeros up to that index. Inserting 2
    // copies at 5 into 3 values gives 5 + 2 = 7 values, with zeros at 3 and 4. The gap is made
    // even when the number of copies is 0.
    struct Case {
        std::vector<double> start;
        int at;
        double value;
        int count;
        std::vector<double> expected;
    } const cases[] = {
        {{7, 8, 9}, 5, 1.0, 2, {7, 8, 9, 0, 0, 1, 1}},
        {{7, 8, 9}, 0, 1.0, 2, {1, 1, 7, 8, 9}},
        {{7, 8, 9}, 1, 5.0, 1, {7, 5, 8, 9}},
        {{7, 8, 9}, 3, 5.0, 1, {7, 8, 9, 5}},
        {{}, 0, 2.0, 3, {2, 2, 2}},
        {{7, 8, 9}, 5, 1.0, 0, {7, 8, 9, 0, 0}},  // no copies: only the gap
        {{7, 8, 9}, 1, 1.0, 0, {7, 8, 9}},
    };
    for (const Case& c : cases) {
        CDoubleArray a = FromValues(c.start);
        a.InsertAt(c.at, c.value, c.count);
        EXPECT_EQ(Values(a), c.expected);
        EXPECT_EQ(a.GetSizeX(), a.GetSize());
        EXPECT_EQ(a.GetSizeY(), 0);
    }
}

TEST(DoubleArraySize, InsertArray) {
    CDoubleArray a = FromValues({1, 2, 3});
    const CDoubleArray other = FromValues({8, 9});
    a.InsertAt(1, &other);
    EXPECT_EQ(Values(a), (std::vector<double>{1, 8, 9, 2, 3}));
    // The array has 5 values now, so index 7 leaves a gap of two zeros before 8 and 9, and the
    // size becomes 9.
    a.InsertAt(7, &other);
    EXPECT_EQ(Values(a), (std::vector<double>{1, 8, 9, 2, 3, 0, 0, 8, 9}));
    // Inserting an empty array at an index within the size changes nothing.
    const CDoubleArray none;
    a.InsertAt(0, &none);
    EXPECT_EQ(a.GetSize(), 9);
}

TEST(DoubleArraySize, RemoveAtRemoveAllFreeExtraEmpty) {
    CDoubleArray a = FromValues({1, 2, 3});
    a.RemoveAt(0, 1);
    EXPECT_EQ(Values(a), (std::vector<double>{2, 3}));
    const int capacity = a.GetMaxSize();
    EXPECT_GE(capacity, 3);

    CDoubleArray m(3, 2);
    for (int i = 0; i < 6; ++i) m[i] = i;
    // The arguments are an index and a count: 1, 2 and 3 go, and 4 and 5 move down behind 0. The
    // block keeps its 6 places, and the array is plain afterwards, since the rows no longer hold
    // together.
    m.RemoveAt(1, 3);
    EXPECT_EQ(Values(m), (std::vector<double>{0, 4, 5}));
    EXPECT_EQ(m.GetMaxSize(), 6);
    EXPECT_EQ(m.GetSizeX(), 3);
    EXPECT_EQ(m.GetSizeY(), 0);

    // Gives up the 3 spare places left by RemoveAt. The values have to survive the move to the
    // smaller block.
    m.FreeExtra();
    EXPECT_EQ(m.GetMaxSize(), 3);
    EXPECT_EQ(Values(m), (std::vector<double>{0, 4, 5}));

    CDoubleArray n(2, 2);
    n.FreeExtra();  // capacity equal to the size: only made plain
    EXPECT_EQ(n.GetSizeX(), 4);
    EXPECT_EQ(n.GetSizeY(), 0);

    // Empty sets the values to 0.0 and keeps the size. RemoveAll further down is the call that
    // drops the values and frees the block.
    m.Empty();
    EXPECT_EQ(Values(m), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(m.GetSize(), 3);

    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetMaxSize(), 0);
    EXPECT_EQ(a.Data, nullptr);
}

// A copy writes over every value it keeps; values the array takes on later
// by growing are 0.0 as always, whatever the block held before.
TEST(DoubleArrayCopy, ValuesGainedAfterACopyAreZero) {
    // The block still has room for six values after the shorter copy, so stale sevens could show
    // up at 2, 3 and 4 once the array grows again.
    CDoubleArray a = FromValues({7, 7, 7, 7, 7, 7});
    a = FromValues({1, 2});
    a.SetSize(5);
    EXPECT_EQ(Values(a), (std::vector<double>{1, 2, 0, 0, 0}));
    CDoubleArray b = FromValues({3});
    // The opposite case: the source is longer than the target, so the target needs a larger block
    // before the copy, and growth after that must again give zero.
    b = FromValues({4, 5, 6});
    EXPECT_GE(b.GetMaxSize(), 3);
    b.SetSize(4);
    EXPECT_EQ(Values(b), (std::vector<double>{4, 5, 6, 0}));
}

TEST(DoubleArrayCopy, AssignmentCopiesValuesAndMatrixSizes) {
    CDoubleArray source(2, 2);
    for (int i = 0; i < 4; ++i) source[i] = i + 1;

    CDoubleArray longer = FromValues({9, 9, 9, 9, 9, 9});
    const int capacity = longer.GetMaxSize();
    longer = source;
    EXPECT_EQ(Values(longer), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(longer.GetMaxSize(), capacity) << "a shorter source keeps the capacity";
    EXPECT_EQ(longer.GetSizeX(), 2);
    EXPECT_EQ(longer.GetSizeY(), 2);

    CDoubleArray shorter = FromValues({5});
    shorter = source;
    EXPECT_EQ(Values(shorter), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(shorter.GetSizeY(), 2);

    // Assigning an array to itself must not free or clear the block it is about to read from.
    CDoubleArray& self = shorter;
    shorter = self;
    EXPECT_EQ(Values(shorter), (std::vector<double>{1, 2, 3, 4}));

    CDoubleArray copy(source);
    EXPECT_EQ(Values(copy), Values(source));
    // The copy owns a block of its own, so a change to one array does not reach the other.
    EXPECT_NE(copy.Data, source.Data);
    EXPECT_EQ(copy.GetSizeX(), 2);

    CDoubleArray empty;
    copy = empty;
    EXPECT_EQ(copy.GetSize(), 0);
}

// --------------------------------------------------------------- record ---

TEST(DoubleArrayRecord, EmptyArrayStoresHeaderAndModeOnly) {
    CDoubleArray a;
    // The header is five 4-byte words: version, count, x size, y size and compression mode. With
    // no values the record ends there, after 20 bytes.
    const Bytes expected = Builder().u32(0x08010001).i32(0).i32(0).i32(0).i32(0).b;
    EXPECT_EQ(StoreArray(a), expected);
}

TEST(DoubleArrayRecord, ModeZeroBytes) {
    // The record is 20 header bytes and 2 * 8 value bytes, 36 in all. The matrix sizes make the
    // three count words differ: 2, 2 and 1.
    CDoubleArray m(2, 1);
    m[0] = 1.0;
    m[1] = -2.5;
    // 1.0 = 3FF0000000000000, -2.5 = C004000000000000, little-endian.
    const Bytes expected{0x01, 0x00, 0x01, 0x08, 0x02, 0, 0, 0, 0x02, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0,
                         0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0x04, 0xC0};
    EXPECT_EQ(StoreArray(m, "spectra.qdf"), expected);
    EXPECT_EQ(m.CompressionMode, 0);
}

TEST(DoubleArrayRecord, CompressionModeFromFileName) {
    // The mode depends on the last letter of the name, in either case: z gives 1, d gives 2,
    // anything else, or no name, gives 0. A z earlier in the path does not count, so
    // "folder.z/run.qdc" is mode 0.
    struct Case {
        const char* name;
        int mode;
    } const cases[] = {
        {"run.qdfz", 1}, {"RUN.QDFZ", 1}, {"run.qdfd", 2}, {"Run.QdfD", 2},
        {"run.qdf", 0},  {"", 0},         {"z", 1},        {"folder.z/run.qdc", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDoubleArray::CompressionModeForFileName(c.name), c.mode) << c.name;
        CDoubleArray a = FromValues({1, 2, 3, 0, 0, 0, 0, 0, 0, 0});
        const Bytes bytes = StoreArray(a, c.name);
        EXPECT_EQ(a.CompressionMode, c.mode) << c.name;
        ASSERT_GE(bytes.size(), 20u);
        // Four 4-byte words come before the mode, so its low byte is at offset 16.
        EXPECT_EQ(bytes[16], c.mode) << c.name;
        CDoubleArray back;
        // No file name is passed for the load, so the reader has to take the mode from the record
        // itself.
        EXPECT_EQ(LoadArray(back, bytes), 0u);
        EXPECT_FALSE(back.HasError());
        EXPECT_EQ(Values(back), Values(a)) << c.name;
        EXPECT_EQ(back.CompressionMode, c.mode);
    }
}

TEST(DoubleArrayRecord, CompressedBlocksAreZlibAndRawDeflate) {
    CDoubleArray a(4, 3);
    for (int i = 0; i < 12; ++i) a[i] = i * 0.5;
    const Bytes values = ValueBytes(Values(a));

    for (int mode : {1, 2}) {
        const Bytes bytes = StoreArray(a, mode == 1 ? "a.qdfz" : "a.qdfd");
        // In modes 1 and 2 the header is followed by a 4-byte block length and then by that many
        // compressed bytes, so the block starts at 20 + 4 = 24.
        const Bytes header = Builder().u32(0x08010001).i32(12).i32(4).i32(3).i32(mode).b;
        ASSERT_GT(bytes.size(), 24u);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 20), header);
        std::uint32_t n;
        std::memcpy(&n, bytes.data() + 20, 4);
        ASSERT_EQ(bytes.size(), 24u + n);
        const Bytes block(bytes.begin() + 24, bytes.end());

        // Decode with zlib directly, in the form the mode promises.
        z_stream zs{};
        // Positive window bits make zlib expect its own header and checksum, while negative ones
        // mean raw deflate with neither. A block in the wrong form fails to reach Z_STREAM_END.
        ASSERT_EQ(inflateInit2(&zs, mode == 1 ? MAX_WBITS : -MAX_WBITS), Z_OK);
        // The 16 extra bytes leave room for surplus output, so a block holding more than the 96
        // value bytes shows up as a wrong length.
        Bytes out(values.size() + 16);
        // The input pointer of z_stream may be declared non-const, but inflate only reads through
        // it.
        zs.next_in = const_cast<Bytef*>(block.data());
        zs.avail_in = static_cast<uInt>(block.size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END) << "mode " << mode;
        out.resize(zs.total_out);
        inflateEnd(&zs);
        EXPECT_EQ(out, values);

        CDoubleArray back;
        LoadArray(back, bytes);
        EXPECT_EQ(Values(back), Values(a));
        EXPECT_EQ(back.GetSizeX(), 4);
        EXPECT_EQ(back.GetSizeY(), 3);
    }
}

TEST(DoubleArrayRecord, LoadsHandMadeBlocksOfEveryForm) {
    const std::vector<double> values{1.5, -3.0, 1e300};
    const Bytes raw = ValueBytes(values);
    // The last two rows pair a mode with a block in the other mode's form. They must load as well,
    // so the mode word alone cannot decide how a block is decoded.
    struct Case {
        const char* what;
        int mode;
        Bytes block;
    } const cases[] = {
        {"zlib in mode 1", 1, StoredZlib(raw)},
        {"raw deflate in mode 2", 2, StoredDeflate(raw)},
        {"gzip in mode 1", 1, StoredGzip(raw)},
        {"zlib in mode 2", 2, StoredZlib(raw)},
        {"raw deflate in mode 1", 1, StoredDeflate(raw)},
    };
    for (const Case& c : cases) {
        const Bytes record = Builder()
                                 .u32(0x08010001).i32(3).i32(3).i32(0).i32(c.mode)
                                 .u32(static_cast<std::uint32_t>(c.block.size()))
                                 .raw(c.block).b;
        CDoubleArray a;
        // Nothing passes the prompter to the load, so it has to exist beforehand for its Count to
        // see the messages. A new one for each case starts again from zero.
        ScriptedPrompter prompts;
        EXPECT_EQ(LoadArray(a, record), 0u) << c.what;
        EXPECT_EQ(prompts.Count(), 0u) << c.what;
        EXPECT_FALSE(a.HasError()) << c.what;
        EXPECT_EQ(Values(a), values) << c.what;
        // The mode is kept as read from the record, even where the block was in another form.
        EXPECT_EQ(a.CompressionMode, c.mode);
    }
}

TEST(DoubleArrayRecord, ShortBlockLeavesTheRestZero) {
    // The block decodes to 8 bytes where 3 values need 24. A complete stream that is merely short
    // counts as a success, in contrast to a damaged one.
    const Bytes block = StoredDeflate(ValueBytes({4.0}));
    const Bytes record = Builder().u32(0x08010001).i32(3).i32(3).i32(0).i32(2)
                             .u32(static_cast<std::uint32_t>(block.size())).raw(block).b;
    CDoubleArray a;
    ScriptedPrompter prompts;
    LoadArray(a, record);
    EXPECT_FALSE(a.HasError());
    EXPECT_EQ(Values(a), (std::vector<double>{4.0, 0.0, 0.0}));
}

TEST(DoubleArrayRecord, OlderVersionHasNoModeWord) {
    // Records of this version have the values straight after the three counts. Reading a mode word
    // anyway would shift the values by four bytes; the extra word at the end shows that the load
    // stops after 16 + 16 bytes.
    const Bytes record = Builder().u32(0x08000000).i32(2).i32(2).i32(0).f64(7.0).f64(8.0).u32(0xDEADBEEF).b;
    CDoubleArray a;
    EXPECT_EQ(LoadArray(a, record), 4u) << "exactly the record is read";
    EXPECT_EQ(Values(a), (std::vector<double>{7.0, 8.0}));
    EXPECT_EQ(a.Version, 0x08000000u);
    EXPECT_FALSE(a.HasError());

    // A much lower version number takes the same path, and the sizes 1 x 2 come back as a matrix.
    // Version keeps the number that was read, not the current one.
    const Bytes matrix = Builder().u32(1).i32(2).i32(1).i32(2).f64(1).f64(2).b;
    CDoubleArray m;
    EXPECT_EQ(LoadArray(m, matrix), 0u);
    EXPECT_EQ(m.GetSizeX(), 1);
    EXPECT_EQ(m.GetSizeY(), 2);
    EXPECT_EQ(m.Version, 1u);
}

TEST(DoubleArrayRecord, NewerVersionIsRefusedWithMessage) {
    CDoubleArray a = FromValues({1, 2});
    // The record is 28 bytes long and the load takes only the 4 of the version, so 24 remain. The
    // layout of a newer record is unknown, which is why the array is left alone and the archive is
    // not moved past it.
    const Bytes record = Builder().u32(0x08010002).i32(1).i32(1).i32(0).i32(0).f64(5).b;
    ScriptedPrompter prompts;
    EXPECT_EQ(LoadArray(a, record), record.size() - 4) << "nothing is read past the version";
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Texts()[0], "This is a wrong version\nof CDoubleArray class.");
    // The mask picks the button part out of the message type, so the icon bits do not affect the
    // comparison.
    EXPECT_EQ(prompts.Requests()[0].type & MB_TYPEMASK, static_cast<unsigned>(MB_OK));
    EXPECT_TRUE(a.HasError());
    EXPECT_EQ(a.Version, 0x08010002u);
    EXPECT_EQ(Values(a), (std::vector<double>{1, 2})) << "previous contents kept";

    // The next load clears the flag.
    CMemoryStream s;
    CArchive ar(s, CArchive::store);
    CDoubleArray good = FromValues({3});
    good.Serialize(ar);
    LoadArray(a, s.Bytes());
    EXPECT_FALSE(a.HasError());
    EXPECT_EQ(Values(a), (std::vector<double>{3}));
}

TEST(DoubleArrayRecord, StoringClearsErrorAndSetsVersion) {
    CDoubleArray a;
    // Stands for an array left over from a failed or older load. Storing writes the current
    // layout, so Version has to change with it and the old error must not linger.
    a.Error = 1;
    a.Version = 5;
    StoreArray(a);
    EXPECT_FALSE(a.HasError());
    EXPECT_EQ(a.Version, 0x08010001u);
}

TEST(DoubleArrayRecord, HeaderFailuresRaiseArchiveExceptions) {
    // 20 header bytes and one value. Each cut below is under 20, so the header itself is
    // incomplete, and that raises an exception instead of showing a message.
    const Bytes full = Builder().u32(0x08010001).i32(1).i32(1).i32(0).i32(0).f64(1).b;
    // Cut inside the version, the three counts and the mode word.
    for (std::size_t cut : {0u, 3u, 4u, 7u, 12u, 15u, 16u, 19u}) {
        CDoubleArray a;
        ScriptedPrompter prompts;
        EXPECT_THROW(LoadArray(a, Bytes(full.begin(), full.begin() + cut)), CArchiveException) << cut;
        EXPECT_EQ(prompts.Count(), 0u);
    }
    // Counts that cannot be right are refused before any memory is taken. In the third row 3 * 2 =
    // 6 matrix places exceed the 4 values. The two old records have no mode word, and their
    // missing values raise an exception too, whereas a current record answers with a message.
    struct Case {
        const char* what;
        Bytes record;
    } const damaged[] = {
        {"negative count", Builder().u32(0x08010001).i32(-1).i32(0).i32(0).i32(0).b},
        {"negative size x", Builder().u32(0x08010001).i32(1).i32(-1).i32(0).i32(0).f64(0).b},
        {"matrix larger than the values", Builder().u32(0x08010001).i32(4).i32(3).i32(2).i32(0).raw(Bytes(32)).b},
        {"old record, count past the end", Builder().u32(0x08000000).i32(0x7FFFFFFF).i32(0).i32(0).b},
        {"old record, truncated values", Builder().u32(0x08000000).i32(2).i32(2).i32(0).f64(1).b},
    };
    for (const Case& c : damaged) {
        CDoubleArray a;
        ScriptedPrompter prompts;
        EXPECT_THROW(LoadArray(a, c.record), CArchiveException) << c.what;
        EXPECT_EQ(a.Data, nullptr) << c.what << ": nothing allocated";
    }
}

TEST(DoubleArrayRecord, ValueBlockFailuresGiveMessageAndError) {
    const Bytes values = ValueBytes({1, 2, 3, 4});
    // A valid zlib block of four values, from which the damaged and shortened blocks are made.
    Bytes good = CompressBytes(CCompressionObject::Format::zlib, values.data(), values.size());
    Bytes damagedBlock = good;
    damagedBlock[damagedBlock.size() / 2] ^= 0x55;
    damagedBlock.back() ^= 0xFF;  // checksum too
    const Bytes notCompressed(40, 0xAB);

    // The order of the rows matters: the loop below takes the first five as blocks missing from
    // the archive and those from index 5 on as blocks read but not decodable. A row added to the
    // first group means changing that 5 as well.
    struct Case {
        const char* what;
        Bytes record;
        bool allocated;  // the sizes were credible, so the values exist (as zeros)
    } const cases[] = {
        // Blocks the archive does not hold leave it inside the record.
        {"mode 0, values cut short", Builder().u32(0x08010001).i32(4).i32(4).i32(0).i32(0).f64(1).f64(2).b, false},
        {"mode 0, huge count", Builder().u32(0x08010001).i32(0x7FFFFFFF).i32(0).i32(0).i32(0).f64(1).b, false},
        {"unknown mode, huge count", Builder().u32(0x08010001).i32(0x10000000).i32(0).i32(0).i32(7).b, false},
        {"mode 1, block length missing", Builder().u32(0x08010001).i32(4).i32(4).i32(0).i32(1).b, false},
        {"mode 1, block past the end", Builder().u32(0x08010001).i32(4).i32(4).i32(0).i32(1).u32(1000).raw(good).b, false},
        // Blocks read whole but not decodable leave it after the record.
        {"mode 2, huge count for a tiny block",
         Builder().u32(0x08010001).i32(0x7FFFFFFF).i32(0).i32(0).i32(2).u32(static_cast<std::uint32_t>(good.size())).raw(good).b,
         false},
        {"mode 1, damaged block",
         Builder().u32(0x08010001).i32(4).i32(4).i32(0).i32(1).u32(static_cast<std::uint32_t>(damagedBlock.size())).raw(damagedBlock).b,
         true},
        {"mode 1, not compressed data",
         Builder().u32(0x08010001).i32(4).i32(4).i32(0).i32(1).u32(40).raw(notCompressed).b, true},
        {"mode 1, block cut inside the stream",
         Builder().u32(0x08010001).i32(4).i32(4).i32(0).i32(1).u32(static_cast<std::uint32_t>(good.size() - 5))
             .raw(Bytes(good.begin(), good.end() - 5)).b,
         true},
    };
    for (const Case& c : cases) {
        // Old values other than zero show that a failed load does not leave them in place.
        CDoubleArray a = FromValues({9, 9});
        ScriptedPrompter prompts;
        // From the value block on, a failure is reported by one message and the error flag, not by
        // an exception as in the header.
        EXPECT_NO_THROW(LoadArray(a, c.record)) << c.what;
        ASSERT_EQ(prompts.Count(), 1u) << c.what;
        EXPECT_EQ(prompts.Texts()[0], "Memory allocation error!\n");
        EXPECT_EQ(prompts.Requests()[0].type & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
        EXPECT_TRUE(a.HasError()) << c.what;
        // The first cases' blocks are not in the archive; the rest were read.
        const bool blockRead = &c - cases >= 5;
        EXPECT_EQ(a.GetLoadFailure(),
                  blockRead ? CDoubleArray::loadBlockUndecodable : CDoubleArray::loadBlockMissing)
            << c.what;
        EXPECT_EQ(a.LoadLeftArchiveInStep(), blockRead) << c.what;
        if (c.allocated) {
            // All four values are 0.0, so nothing from a partly decoded block shows through. Sizes
            // that are not credible for the bytes at hand leave the array empty instead:
            // 0x7FFFFFFF values would need almost 16 GiB.
            EXPECT_EQ(Values(a), (std::vector<double>{0, 0, 0, 0})) << c.what;
            EXPECT_EQ(a.GetSizeX(), 4);
        } else {
            EXPECT_EQ(a.GetSize(), 0) << c.what;
            EXPECT_LE(a.GetMaxSize(), 4) << c.what << ": no allocation of the stated size";
        }
    }
}

// A block that decodes to more bytes than its values is cut to the values:
// they are read as stored, with no message, and the archive goes on after
// the record.
TEST(DoubleArrayRecord, BlockDecodingPastTheValuesIsCutToThem) {
    // 5000 values are 40000 bytes, which still fits the single stored block that the helpers can
    // write.
    std::vector<double> many(5000);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<double>(i) * 0.5;
    for (int mode : {1, 2}) {
        const Bytes block = mode == 1 ? StoredZlib(ValueBytes(many)) : StoredDeflate(ValueBytes(many));
        // The counts run from a single value to one fewer than the block holds, so the cut is
        // tested far from the end of the data and right next to it.
        for (std::int32_t count : {1, 4, 4999}) {
            const Bytes record = Builder()
                                     .u32(0x08010001).i32(count).i32(count).i32(0).i32(mode)
                                     .u32(static_cast<std::uint32_t>(block.size())).raw(block)
                                     .u32(0xC0FFEE03).b;
            // The archive is opened here and not in LoadArray, because it has to stay open to read
            // the word behind the record.
            CMemoryStream s(record);
            CArchive ar(s, CArchive::load);
            CDoubleArray a;
            ScriptedPrompter prompts;
            a.Serialize(ar);
            EXPECT_FALSE(a.HasError()) << mode << " " << count;
            EXPECT_EQ(prompts.Count(), 0u);
            EXPECT_EQ(Values(a), std::vector<double>(many.begin(), many.begin() + count)) << mode << " " << count;
            std::uint32_t next = 0;
            ar >> next;
            // The marker is found only if the whole block was passed over by its stated length,
            // and not just the part that was needed for the values.
            EXPECT_EQ(next, 0xC0FFEE03u);
        }
    }
}

TEST(DoubleArrayRecord, WrongDirectionRaisesArchiveException) {
    // Serialize follows the direction of the archive, so the mismatch can be tested only by
    // calling Store and Load directly.
    CDoubleArray a = FromValues({1});
    CMemoryStream s(Builder().u32(0x08010001).b);
    CArchive loading(s, CArchive::load);
    EXPECT_THROW(a.Store(loading), CArchiveException);
    CMemoryStream t;
    CArchive storing(t, CArchive::store);
    EXPECT_THROW(a.Load(storing), CArchiveException);
}

TEST(DoubleArrayRecord, RoundTripThroughObjectTagsAndFile) {
    CDoubleArray m(3, 2);
    for (int i = 0; i < 6; ++i) m[i] = i * i - 2.25;
    for (const char* name : {"doc.qdf", "doc.qdfz", "doc.qdfd"}) {
        const std::string path = ::testing::TempDir() + "/doublearray_" + name;
        {
            CFileStream f;
            ASSERT_TRUE(f.Open(path, CFileStream::modeCreate));
            // The path also goes to the archive, so the three names run the three modes through a
            // real file.
            CArchive ar(f, CArchive::store, path);
            ar.WriteObject(&m);
            // The archive outlives the call to Close, so its data must be flushed to the file
            // before the file is closed.
            ar.Flush();
            f.Close();
        }
        CFileStream f;
        ASSERT_TRUE(f.Open(path, CFileStream::modeRead));
        CArchive ar(f, CArchive::load, path);
        // The object is created from the class tag in the archive and belongs to the caller. The
        // unique_ptr frees it even when the ASSERT below ends the test.
        std::unique_ptr<CObject> obj(ar.ReadOwnedObject(VARNEX_RUNTIME_CLASS(CDoubleArray)));
        auto* back = dynamic_cast<CDoubleArray*>(obj.get());
        ASSERT_NE(back, nullptr) << name;
        EXPECT_EQ(Values(*back), Values(m)) << name;
        EXPECT_EQ(back->GetSizeX(), 3);
        EXPECT_EQ(back->GetSizeY(), 2);
        EXPECT_EQ(back->CompressionMode, CDoubleArray::CompressionModeForFileName(name));
        std::remove(path.c_str());
    }
}

TEST(DoubleArrayRecord, LargeZeroArrayCompressesAndReadsBack) {
    // 512 * 512 values are 2 MiB raw, so a record under 10000 bytes proves that compression took
    // place. The single 1.0 shows that positions survive, with its neighbour still 0.0.
    CDoubleArray big(512, 512);
    big[12345] = 1.0;
    const Bytes bytes = StoreArray(big, "x.QDFZ");
    EXPECT_LT(bytes.size(), 10000u);
    CDoubleArray back;
    LoadArray(back, bytes);
    EXPECT_FALSE(back.HasError());
    EXPECT_EQ(back.GetSize(), 512 * 512);
    EXPECT_EQ(back[12345], 1.0);
    EXPECT_EQ(back[12346], 0.0);
}

}  // namespace

namespace {

// Switches the compression component off for one test.
struct ComponentsMissing {
    ComponentsMissing() { SetCompressionComponentsAvailable(false); }
    // Runs even when an ASSERT leaves the test early, so later tests find the component present.
    // It sets the switch to true and not to its former value, so two of these must not be nested:
    // the inner one would end the effect for both.
    ~ComponentsMissing() { SetCompressionComponentsAvailable(true); }
};

TEST(DoubleArrayRecord, MissingComponentStoresRawAndReadsBack) {
    CDoubleArray a = FromValues({1.25, 2.5, -7});
    Bytes bytes;
    {
        ComponentsMissing missing;
        ScriptedPrompter prompts;
        for (const char* name : {"doc.qdfz", "doc.qdfd", "doc.qdf"}) {
            bytes = StoreArray(a, name);
            // The names ask for modes 1 and 2, but the record is written raw with mode 0 in its
            // header. The mode word thus matches the bytes that follow, and loading such a record
            // needs no decompression.
            EXPECT_EQ(a.CompressionMode, 0) << name;
            EXPECT_EQ(bytes, Builder().u32(0x08010001).i32(3).i32(3).i32(0).i32(0).raw(ValueBytes({1.25, 2.5, -7})).b)
                << name;
            CDoubleArray back;
            LoadArray(back, bytes, name);
            EXPECT_FALSE(back.HasError());
            EXPECT_EQ(Values(back), Values(a));
        }
        EXPECT_EQ(prompts.Count(), 0u) << "storing never complains for want of compression";
    }
}

TEST(DoubleArrayRecord, MissingComponentRefusesCompressedRecord) {
    CDoubleArray a = FromValues({1, 2, 3, 4});
    // Stored before the component is switched off, so this record really is compressed.
    const Bytes bytes = StoreArray(a, "doc.qdfz");
    ComponentsMissing missing;
    ScriptedPrompter prompts;
    CDoubleArray back = FromValues({5});
    EXPECT_NO_THROW(LoadArray(back, bytes));
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Texts()[0], "Memory allocation error!\n");
    EXPECT_TRUE(back.HasError());
    // The result is the same as for a damaged block: the old value 5 is gone and the four places
    // from the record exist as zeros.
    EXPECT_EQ(Values(back), (std::vector<double>{0, 0, 0, 0})) << "the sizes as read, every value 0.0";
}

}  // namespace

namespace {

TEST(DoubleArrayRecord, RecordsFollowEachOtherWithoutAlignment) {
    for (const char* name : {"a.qdf", "a.qdfz", "a.qdfd"}) {
        CDoubleArray first = FromValues({1, 2, 3}), second(2, 2);
        second[3] = 4.5;
        CMemoryStream s;
        {
            CArchive ar(s, CArchive::store, name);
            // One byte in front puts the first record at an odd offset, so its words and doubles
            // are not aligned. The byte at the end shows that the second load stopped in the right
            // place.
            ar << static_cast<std::uint8_t>(0x5A);
            first.Serialize(ar);
            second.Serialize(ar);
            ar << static_cast<std::uint8_t>(0xA5);
        }
        // The storing archive is gone by now, as its scope has ended, so the stream holds all of
        // its output.
        CMemoryStream in(s.Bytes());
        CArchive ar(in, CArchive::load, name);
        std::uint8_t lead = 0, tail = 0;
        CDoubleArray a, b;
        ar >> lead;
        a.Serialize(ar);
        b.Serialize(ar);
        ar >> tail;
        EXPECT_EQ(lead, 0x5A);
        EXPECT_EQ(tail, 0xA5) << name;
        EXPECT_EQ(Values(a), Values(first)) << name;
        EXPECT_EQ(Values(b), Values(second)) << name;
        EXPECT_EQ(b.GetSizeY(), 2);
        EXPECT_EQ(ar.BytesLeft(), 0u);
    }
}

}  // namespace

namespace {

TEST(DoubleArrayRecord, RefusedBlockLeavesTheArchiveAtTheNextField) {
    // A refused value block that is wholly present is passed over, so that
    // the reader of the surrounding archive goes on at the right place.
    const Bytes values = ValueBytes({1, 2, 3, 4});
    const Bytes good = CompressBytes(CCompressionObject::Format::zlib, values.data(), values.size());
    Bytes damaged = good;
    damaged[damaged.size() / 2] ^= 0x55;
    damaged.back() ^= 0xFF;
    struct Case {
        const char* what;
        std::int32_t count;
        std::int32_t mode;
        Bytes block;
    } const cases[] = {
        {"huge count for a tiny block", 0x7FFFFFFF, 2, good},
        {"damaged block", 4, 1, damaged},
    };
    for (const Case& c : cases) {
        const Bytes record = Builder()
                                 .u32(0x08010001).i32(c.count).i32(c.count).i32(0).i32(c.mode)
                                 .u32(static_cast<std::uint32_t>(c.block.size())).raw(c.block)
                                 .u32(0xC0FFEE01).b;
        CMemoryStream s(record);
        CArchive ar(s, CArchive::load);
        CDoubleArray a;
        ScriptedPrompter prompts;
        a.Serialize(ar);
        EXPECT_TRUE(a.HasError()) << c.what;
        EXPECT_EQ(prompts.Count(), 1u) << c.what;
        std::uint32_t next = 0;
        // ASSERT stops here if the archive is out of step, before a read that could run past the
        // end.
        ASSERT_EQ(ar.BytesLeft(), 4u) << c.what;
        ar >> next;
        EXPECT_EQ(next, 0xC0FFEE01u) << c.what;
    }

    // The same with the compression component missing.
    const Bytes record = Builder().u32(0x08010001).i32(4).i32(4).i32(0).i32(1)
                             .u32(static_cast<std::uint32_t>(good.size())).raw(good).u32(0xC0FFEE02).b;
    // The block was compressed further up while the component was still there. Without it the
    // block cannot be decoded, but its length word is enough to step over it.
    ComponentsMissing missing;
    ScriptedPrompter prompts;
    CMemoryStream s(record);
    CArchive ar(s, CArchive::load);
    CDoubleArray a;
    a.Serialize(ar);
    EXPECT_TRUE(a.HasError());
    std::uint32_t next = 0;
    ar >> next;
    EXPECT_EQ(next, 0xC0FFEE02u);
}

}  // namespace

namespace {

TEST(DoubleArrayRecord, EmptyArrayRoundTripsInEveryMode) {
    for (const char* name : {"e.qdf", "e.qdfz", "e.qdfd"}) {
        CDoubleArray empty;
        const Bytes bytes = StoreArray(empty, name);
        const int mode = CDoubleArray::CompressionModeForFileName(name);
        ASSERT_GE(bytes.size(), 20u) << name;
        EXPECT_EQ(bytes[16], mode) << name;
        // Only the raw form has a fixed length here. In modes 1 and 2 a compressed block of no
        // values may follow the header, so its size is not checked.
        if (mode == 0) { EXPECT_EQ(bytes.size(), 20u) << name; }
        // Starting with two values shows that an empty record replaces the contents and frees the
        // block, leaving Data null.
        CDoubleArray back = FromValues({1, 2});
        ScriptedPrompter prompts;
        EXPECT_EQ(LoadArray(back, bytes, name), 0u) << name;
        EXPECT_EQ(prompts.Count(), 0u) << name;
        EXPECT_FALSE(back.HasError()) << name;
        EXPECT_EQ(back.GetSize(), 0) << name;
        EXPECT_EQ(back.Data, nullptr) << name;
    }
}

// A block compressed beforehand (on any thread) stores the very record that
// Store writes into an archive of its mode, for every mode and size; blocks
// made on several threads at once are the ones made on one.
TEST(DoubleArrayRecord, APreparedBlockStoresTheRecordThatStoreWrites) {
    std::vector<CDoubleArray> arrays;
    arrays.emplace_back();  // empty
    arrays.push_back(FromValues({1.5, -2, 0, 1e300}));
    arrays.emplace_back(300, 200);  // a matrix with a pattern of small counts
    // 7919 leaves 2 when divided by 13, so 3 of every 13 places take the value i % 97 and the
    // others are 0: i = 1 gives 1, i = 2 gives 0 and i = 7 gives 7. The largest product is about
    // 475 million and fits an int.
    for (int i = 0; i < 300 * 200; ++i) arrays.back()[i] = (i * 7919) % 13 < 3 ? (i % 97) : 0;
    // The index into the names equals the mode that each name selects.
    const char* names[] = {"a.qdf", "a.qdfz", "a.qdfd"};
    for (CDoubleArray& a : arrays) {
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(std::to_string(a.GetSize()) + " values, mode " + std::to_string(mode));
            const Bytes stored = StoreArray(a, names[mode]);
            const CDoubleArray::PreparedBlock block = a.PrepareValueBlock(mode);
            EXPECT_EQ(block.Mode, mode);
            // A raw block carries no bytes, which leaves the values to be written from the array
            // when it is stored. The array must therefore not change between PrepareValueBlock and
            // StorePrepared.
            EXPECT_EQ(block.Bytes.empty(), mode == 0);
            CMemoryStream s;
            // This name would select mode 0, yet the record must come out in the mode of the
            // block.
            CArchive ar(s, CArchive::store, "any.name");
            a.StorePrepared(ar, block);
            EXPECT_EQ(s.Bytes(), stored);
            EXPECT_EQ(a.GetCompressionMode(), mode);
            CDoubleArray back;
            LoadArray(back, s.Bytes());
            EXPECT_EQ(Values(back), Values(a));
        }
    }
    // The results have their full size before the threads start, so each thread writes an element
    // of its own and the vector does not move meanwhile.
    std::vector<CDoubleArray::PreparedBlock> alone, together(arrays.size() * 2);
    for (CDoubleArray& a : arrays)
        for (int mode : {1, 2}) alone.push_back(a.PrepareValueBlock(mode));
    // Slot k belongs to array k / 2, with mode 1 for even k and mode 2 for odd k, in the order
    // used for alone: k = 3 is the second array in mode 2. Two threads work on one array at the
    // same time, so PrepareValueBlock must not alter it. The lambda copies k, as the loop goes on
    // changing it.
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < together.size(); ++k)
        threads.emplace_back([&, k] { together[k] = arrays[k / 2].PrepareValueBlock(k % 2 ? 2 : 1); });
    // All threads must be joined before the results are compared, and before the vectors they
    // refer to go out of scope.
    for (std::thread& t : threads) t.join();
    for (std::size_t k = 0; k < together.size(); ++k) EXPECT_EQ(together[k].Bytes, alone[k].Bytes) << k;
}

// Without the compression component a prepared block is a raw one, as Store
// then writes.
TEST(DoubleArrayRecord, APreparedBlockWithoutTheComponentIsRaw) {
    CDoubleArray a = FromValues({1, 2, 3});
    // The component is off just while the block is prepared and on again when it is stored. The
    // choice of raw form is thus shown to travel with the block.
    SetCompressionComponentsAvailable(false);
    const CDoubleArray::PreparedBlock block = a.PrepareValueBlock(1);
    SetCompressionComponentsAvailable(true);
    EXPECT_EQ(block.Mode, 0);
    EXPECT_TRUE(block.Bytes.empty());
    CMemoryStream s;
    CArchive ar(s, CArchive::store, "a.qdfz");
    a.StorePrepared(ar, block);
    // Although the name ends in z and the component is back, the record equals the one for a plain
    // name, since the mode of the block decides.
    EXPECT_EQ(s.Bytes(), StoreArray(a, "a.qdf"));
}

}  // namespace
