// The spectrum's stored record: its bytes, the fields each older version
// carries, the repair of older channel counts, the refusal of newer and of
// unusable records, and the two copy operations.
#include "support/ByteBuilder.h"
#include "support/FakeSpectrumDefinitionHost.h"
#include "engine/spectra/SpectrumDefinition.h"
#include "engine/records/VarnexCursor.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Prompt.h"
#include "utilities/Compression.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

// The largest array allocated while a test watches: a record of a few bytes
// must not make the loader allocate what its stored sizes claim.
namespace {
std::atomic<bool> g_watchArrays{false};
std::atomic<std::size_t> g_largestArray{0};
}  // namespace

void* operator new[](std::size_t size) {
    if (g_watchArrays.load(std::memory_order_relaxed)) {
        std::size_t seen = g_largestArray.load();
        while (size > seen && !g_largestArray.compare_exchange_weak(seen, size)) {
        }
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using ::testing::HasSubstr;

// The fields of a stored record, with the values a test wants, written with
// the gates of the version asked for.
struct Record {
    std::string title = "Spec";
    std::int32_t type = 1, nx = 11, ny = 0, cx = 0, cy = 0x7FFFFFFF, cond = 0x7FFFFFFF, number = 4;
    double xmin = 0, xmax = 10, xbin = 1, ymin = 0, ymax = 0, ybin = 0;
    std::int32_t calState = 1;
    std::string calX = "cx", calY = "cy";
    std::uint32_t logFlags = 2;
    std::int32_t mode = 4, levels = 7, passes = 8, scaling = 0;
    double window[6] = {1, 2, 3, 4, 5, 6}, shown[6] = {7, 8, 9, 10, 11, 12};
    double scales[3] = {0.5, 0.25, 0.125};
    std::int32_t offsets[2] = {-3, 5};
    double sums[2] = {100, 50};
    std::uint32_t colour = 0x123456;
    std::int32_t fitPresent = 1, intPresent = 1, bflag = 0;
    double box[5] = {1.5, 2.5, 3.5, 4.5, 99};
    std::int32_t grid = 1131, showCond = 1;
    std::string xText = "x axis", yText = "y axis";
    std::int32_t weigh = 2, csx = 3, csy = 4, ws = 5;
    std::vector<double> counts = std::vector<double>(11, 1.0);
    int countsX = -1, countsY = 0;
    std::vector<double> fit = {1.1, 2, 3}, calibration = {0.5};
    std::vector<std::uint16_t> overlays = {2, 3};
    std::vector<std::uint32_t> colours = {0xFF, 0xFF00};
    std::vector<std::uint32_t> pictures = {0, 0xFFFFFFFF};

    // One cursor in the record, with the versions of its record and of its
    // value list; none when cursorVersion is 0.
    std::uint32_t cursorVersion = 0, cursorValuesVersion = 0x08010001;
    // Versions of the three value lists; a newer one is written as its
    // version word followed by what this program cannot read.
    std::uint32_t countsVersion = 0x08010001, fitVersion = 0x08010001, calibrationVersion = 0x08010001;
    // When not empty, the bytes of the counts' (the cursor's) value list as
    // they stand.
    std::vector<std::uint8_t> countsRecord, cursorValuesRecord;

    std::vector<std::uint8_t> Build(std::uint32_t v) const {
        ByteBuilder r;
        r.U32(v).Str(title).I32(type).I32(nx).I32(ny).I32(cx).I32(cy).I32(cond).I32(number);
        r.F64(xmin).F64(xmax).F64(xbin).F64(ymin).F64(ymax).F64(ybin);
        r.I32(calState).Str(calX).Str(calY).U32(logFlags).I32(mode).I32(levels).I32(passes).I32(scaling);
        for (double d : window) r.F64(d);
        for (double d : shown) r.F64(d);
        for (double d : scales) r.F64(d);
        r.I32(offsets[0]).I32(offsets[1]).F64(sums[0]).F64(sums[1]).U32(colour).I32(fitPresent);
        if (v > 0x00040001) {
            r.I32(intPresent);
            if (v > 0x06000108) r.I32(bflag);
            for (double d : box) r.F64(d);
            if (v > 0x00040002) r.I32(grid);
            if (v > 0x00040003) r.I32(showCond);
        }
        if (v >= 0x00040005) r.Str(xText).Str(yText);
        if (v > 0x06000109) r.I32(weigh);
        if (v >= 0x09108111) r.I32(csx).I32(csy).I32(ws);
        if (cursorVersion == 0) {
            r.Count(0);
        } else {
            r.Count(1).NewClass("CVarnexCursor", 0).U32(cursorVersion).I32(1).I32(1);
            if (cursorValuesRecord.empty())
                r.RawValueArray({2.5}, cursorValuesVersion);
            else
                r.Raw(cursorValuesRecord);
        }
        if (countsRecord.empty())
            r.RawValueArray(counts, countsVersion, countsX, countsY);
        else
            r.Raw(countsRecord);
        r.RawValueArray(fit, fitVersion).RawValueArray(calibration, calibrationVersion);
        if (v > 0x00040003) {
            r.Count(static_cast<std::uint16_t>(overlays.size()));
            for (auto o : overlays) r.U16(o);
            r.Count(static_cast<std::uint16_t>(colours.size()));
            for (auto c : colours) r.U32(c);
        }
        if (v > 0x06000110) {
            r.Count(static_cast<std::uint16_t>(pictures.size()));
            for (auto p : pictures) r.U32(p);
        }
        return r.bytes;
    }
};

std::unique_ptr<CVarnexDocSpectrum> Load(const std::vector<std::uint8_t>& bytes, std::uint64_t* position = nullptr) {
    CMemoryStream stream(bytes);
    CArchive ar(stream, CArchive::load);
    auto s = std::make_unique<CVarnexDocSpectrum>();
    s->Serialize(ar);
    if (position) *position = stream.Position();
    return s;
}

std::vector<std::uint8_t> Store(CVarnexDocSpectrum& s, const std::string& fileName = {}) {
    CMemoryStream stream;
    CArchive ar(stream, CArchive::store, fileName);
    s.Serialize(ar);
    return stream.TakeBytes();
}

FakeSpectrumDefinitionHost& Host() {
    static FakeSpectrumDefinitionHost host = [] {
        FakeSpectrumDefinitionHost h;
        h.coordinates = {"X", "Y"};
        h.conditions = {"gate"};
        return h;
    }();
    return host;
}

std::vector<double> Values(const CDoubleArray& a) { return {a.GetData(), a.GetData() + a.GetSize()}; }

// ---------------------------------------------------------------------------

TEST(SpectrumRecord, StoredBytesOfTheCurrentVersion) {
    Record r;  // the record a defined spectrum writes, field for field
    auto s = std::make_unique<CVarnexDocSpectrum>();
    ASSERT_TRUE(DefineSpectrum1D(Host(), s.get(), 4, 0, 10, 1, "X", "always", "Spec", false, true, "x axis", "none"));
    for (int i = 0; i < 11; ++i) s->Counts[i] = 1.0;
    s->CalibratedXAxisText = "cx";
    s->CalibratedYAxisText = "cy";
    s->DisplayMode2D = 4;
    s->ContourLevels = 7;
    s->ContourSmoothPasses = 8;
    s->ScalingEnabled = 0;
    s->DisplayWindow = {1, 2, 3, 4, 5, 6};
    s->ShownWindow = {7, 8, 9, 10, 11, 12};
    s->XScale = 0.5, s->YScale = 0.25, s->ZScale = 0.125;
    s->XOffset = -3, s->YOffset = 5;
    s->TotalCounts = 100, s->CountsInDisplay = 50;
    s->LineColour = 0x123456;
    s->FitPresent = 1;
    s->IntegrationPresent = 1;
    s->IntegrationBox = {0, 1.5, 2.5, 3.5, 4.5, 99};
    s->GridMode = 1131;
    s->ShowConditions = 1;
    s->YAxisText = "y axis";
    s->WeighIndex = 2, s->CoordinateSetX = 3, s->CoordinateSetY = 4, s->WeighSetIndex = 5;
    s->Fit.Add(1.1), s->Fit.Add(2), s->Fit.Add(3);
    s->Calibration.Add(0.5);
    s->OverlaySpectra = {2, 3};
    s->OverlayColours = {0xFF, 0xFF00};
    s->Pictures = {0, 0xFFFFFFFF};
    s->RecordVersion = 0x00040001;  // storing always writes the current version

    EXPECT_EQ(Store(*s), r.Build(0x09108111));
    EXPECT_EQ(s->RecordVersion, 0x09108111u);
    EXPECT_EQ(s->WrongVersion, 0);
}

TEST(SpectrumRecord, RoundTripKeepsEveryStoredField) {
    Record r;
    auto a = Load(r.Build(0x09108111));
    a->Cursors.push_back(new CVarnexCursor);
    a->Cursors[0]->Number = 1;
    a->Cursors[0]->Kind = 3;
    a->Cursors[0]->Values.Add(2.5);
    a->Cursors[0]->Values.Add(-1.0);
    auto b = Load(Store(*a));

    EXPECT_EQ(b->Title, "Spec");
    EXPECT_EQ(b->Type, 1);
    EXPECT_EQ(b->ChannelsX, 11);
    EXPECT_EQ(b->ChannelsY, 0);
    EXPECT_EQ(b->CoordinateX, 0);
    EXPECT_EQ(b->CoordinateY, 0x7FFFFFFF);
    EXPECT_EQ(b->ConditionIndex, 0x7FFFFFFF);
    EXPECT_EQ(b->SpectrumNumber, 4);
    EXPECT_EQ(b->XMin, 0.0);
    EXPECT_EQ(b->XMax, 10.0);
    EXPECT_EQ(b->XBin, 1.0);
    EXPECT_EQ(b->CalibrationState, 1);
    EXPECT_EQ(b->CalibratedXAxisText, "cx");
    EXPECT_EQ(b->CalibratedYAxisText, "cy");
    EXPECT_EQ(b->LogFlags, 2);
    EXPECT_EQ(b->DisplayMode2D, 4);
    EXPECT_EQ(b->ContourLevels, 7);
    EXPECT_EQ(b->ContourSmoothPasses, 8);
    EXPECT_EQ(b->ScalingEnabled, 0);
    EXPECT_EQ(b->DisplayWindow.XFrom, 1.0);
    EXPECT_EQ(b->DisplayWindow.ZTo, 6.0);
    EXPECT_EQ(b->ShownWindow.XFrom, 7.0);
    EXPECT_EQ(b->ShownWindow.ZTo, 12.0);
    EXPECT_EQ(b->ZScale, 0.125);
    EXPECT_EQ(b->XOffset, -3);
    EXPECT_EQ(b->YOffset, 5);
    EXPECT_EQ(b->TotalCounts, 100.0);
    EXPECT_EQ(b->CountsInDisplay, 50.0);
    EXPECT_EQ(b->FitPresent, 1);
    EXPECT_EQ(b->IntegrationPresent, 1);
    EXPECT_EQ(b->IntegrationBox.BFlag, 0);
    EXPECT_EQ(b->IntegrationBox.Integral, 99.0);
    EXPECT_EQ(b->GridMode, 1131);
    EXPECT_EQ(b->ShowConditions, 1);
    EXPECT_EQ(b->XAxisText, "x axis");
    EXPECT_EQ(b->YAxisText, "y axis");
    EXPECT_EQ(b->WeighIndex, 2);
    EXPECT_EQ(b->CoordinateSetX, 3);
    EXPECT_EQ(b->CoordinateSetY, 4);
    EXPECT_EQ(b->WeighSetIndex, 5);
    EXPECT_EQ(Values(b->Counts), std::vector<double>(11, 1.0));
    EXPECT_EQ(Values(b->Fit), (std::vector<double>{1.1, 2, 3}));
    EXPECT_EQ(Values(b->Calibration), (std::vector<double>{0.5}));
    EXPECT_EQ(b->OverlaySpectra, (std::vector<std::uint16_t>{2, 3}));
    EXPECT_EQ(b->OverlayColours, (std::vector<std::uint32_t>{0xFF, 0xFF00}));
    EXPECT_EQ(b->Pictures, (std::vector<std::uint32_t>{0, 0xFFFFFFFF}));
    ASSERT_EQ(b->Cursors.size(), 1u);
    EXPECT_EQ(b->Cursors[0]->Number, 1);
    EXPECT_EQ(b->Cursors[0]->Kind, 3);
    EXPECT_EQ(Values(b->Cursors[0]->Values), (std::vector<double>{2.5, -1.0}));
    // The line colour is never taken from the file.
    EXPECT_EQ(b->LineColour, DefaultSpectrumLineColour());
    EXPECT_EQ(b->WrongVersion, 0);
    EXPECT_EQ(b->RecordVersion, 0x09108111u);
    EXPECT_DOUBLE_EQ(b->SlackX, 1.0 / (10 * 1e6));
    EXPECT_EQ(b->SlackY, 1e-10);  // YMax equals YMin
}

// Storing writes nothing into the spectrum: SAVE may run beside a run that
// reads the slack while filling. Loading computes it.
TEST(SpectrumRecord, StoringLeavesTheSlackAsItWas) {
    Record r;
    auto a = Load(r.Build(0x09108111));
    a->SlackX = 0.25;
    a->SlackY = 0.5;
    auto b = Load(Store(*a));
    EXPECT_EQ(a->SlackX, 0.25);
    EXPECT_EQ(a->SlackY, 0.5);
    EXPECT_DOUBLE_EQ(b->SlackX, 1.0 / (10 * 1e6));
}

// A newly defined spectrum keeps its constructor values through a round trip,
// the automatic display window (from +inf, to -inf) among them.
TEST(SpectrumRecord, NewSpectrumRoundTripsToTheSameBytes) {
    auto s = std::make_unique<CVarnexDocSpectrum>();
    ASSERT_TRUE(DefineSpectrum1D(Host(), s.get(), 0, 0, 100, 1, "X", "always", "New", false, false, "", "none"));
    const auto bytes = Store(*s);
    auto back = Load(bytes);
    EXPECT_EQ(Store(*back), bytes);
    EXPECT_EQ(back->DisplayWindow.XFrom, HUGE_VAL);
    EXPECT_EQ(back->DisplayWindow.YTo, -HUGE_VAL);
    EXPECT_EQ(back->ChannelsX, 101);
    EXPECT_EQ(back->WrongVersion, 0);
    EXPECT_EQ(back->LineColour, DefaultSpectrumLineColour());
}

TEST(SpectrumRecord, RoundTripOfATwoDimensionalSpectrumThroughACompressedFile) {
    auto s = std::make_unique<CVarnexDocSpectrum>();
    ASSERT_TRUE(DefineSpectrum2D(Host(), s.get(), 0, 0, 3, 1, -1, 1, 0.5, "X", "Y", "gate", "map", "gr", true, "a",
                                 "b", "none"));
    for (int i = 0; i < s->Counts.GetSize(); ++i) s->Counts[i] = i;
    auto back = Load(Store(*s, "run.qdfz"));
    EXPECT_EQ(back->Type, 2);
    EXPECT_EQ(back->ChannelsX, 4);
    EXPECT_EQ(back->ChannelsY, 5);
    EXPECT_EQ(back->Counts.GetSizeX(), 4);
    EXPECT_EQ(back->Counts.GetSizeY(), 5);
    EXPECT_EQ(Values(back->Counts), Values(s->Counts));
    EXPECT_EQ(back->DisplayMode2D, 2);
    EXPECT_EQ(back->LogFlags, 4);
    EXPECT_EQ(back->ConditionIndex, 0);
}

// Inside the document's spectrum array every spectrum is written with its
// class name and schema 1, and its cursors with "CVarnexCursor" and schema 0.
TEST(SpectrumRecord, ObjectTagsOfSpectrumAndCursor) {
    Record r;
    auto s = Load(r.Build(0x09108111));
    s->Cursors.push_back(new CVarnexCursor);
    CMemoryStream stream;
    {
        CArchive ar(stream, CArchive::store);
        std::vector<CVarnexDocSpectrum*> list = {s.get()};
        ar.WriteObjectArray(list);
    }
    const auto& bytes = stream.Bytes();
    ByteBuilder head;
    head.Count(1).U16(0xFFFF).U16(1).U16(18);
    ASSERT_GE(bytes.size(), 26u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8), head.bytes);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 26), "CVarnexDocSpectrum");
    const std::string cursorTag = std::string("\xFF\xFF\x00\x00\x0D\x00", 6) + "CVarnexCursor";
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(cursorTag), std::string::npos);

    stream.Seek(0);
    CArchive in(stream, CArchive::load);
    auto loaded = in.ReadObjectArray<CVarnexDocSpectrum>(VARNEX_RUNTIME_CLASS(CVarnexDocSpectrum));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]->Title, "Spec");
    EXPECT_EQ(loaded[0]->Cursors.size(), 1u);
    EXPECT_EQ(stream.Position(), bytes.size());
}

// Fields an older record does not carry keep the values of a new spectrum.
TEST(SpectrumRecord, VersionGates) {
    Record r;
    {
        auto s = Load(r.Build(0x00040001));
        EXPECT_EQ(s->IntegrationPresent, 0);
        EXPECT_EQ(s->GridMode, 1132);
        EXPECT_EQ(s->ShowConditions, 0);
        EXPECT_EQ(s->XAxisText, "");
        EXPECT_EQ(s->YAxisText, "");
        EXPECT_EQ(s->WeighIndex, -1);
        EXPECT_EQ(s->CoordinateSetX, -1);
        EXPECT_EQ(s->CoordinateSetY, -1);
        EXPECT_EQ(s->WeighSetIndex, -1);
        EXPECT_TRUE(s->OverlaySpectra.empty());
        EXPECT_TRUE(s->OverlayColours.empty());
        EXPECT_TRUE(s->Pictures.empty());
        EXPECT_EQ(Values(s->Counts), r.counts);
        EXPECT_EQ(s->RecordVersion, 0x00040001u);
    }
    {
        auto s = Load(r.Build(0x00040002));
        EXPECT_EQ(s->IntegrationPresent, 1);
        EXPECT_EQ(s->IntegrationBox.BFlag, 1);
        EXPECT_EQ(s->IntegrationBox.XFrom, 1.5);
        EXPECT_EQ(s->GridMode, 1132);
    }
    {
        auto s = Load(r.Build(0x00040003));
        EXPECT_EQ(s->GridMode, 1131);
        EXPECT_EQ(s->ShowConditions, 0);
        EXPECT_TRUE(s->OverlaySpectra.empty());
    }
    {
        auto s = Load(r.Build(0x00040004));
        EXPECT_EQ(s->ShowConditions, 1);
        EXPECT_EQ(s->OverlaySpectra, r.overlays);
        EXPECT_EQ(s->XAxisText, "");
    }
    {
        // Reads the integration values but not the BFlag, which becomes 1.
        auto s = Load(r.Build(0x06000108));
        EXPECT_EQ(s->IntegrationBox.BFlag, 1);
        EXPECT_EQ(s->IntegrationBox.Integral, 99.0);
        EXPECT_EQ(s->XAxisText, "x axis");
        EXPECT_EQ(s->WeighIndex, -1);
    }
    {
        auto s = Load(r.Build(0x06000109));
        EXPECT_EQ(s->IntegrationBox.BFlag, 0);
        EXPECT_EQ(s->WeighIndex, -1);
    }
    {
        auto s = Load(r.Build(0x06000110));
        EXPECT_EQ(s->WeighIndex, 2);
        EXPECT_TRUE(s->Pictures.empty());
    }
    {
        auto s = Load(r.Build(0x09108110));
        EXPECT_EQ(s->Pictures, r.pictures);
        EXPECT_EQ(s->CoordinateSetX, -1);
        EXPECT_EQ(s->WeighSetIndex, -1);
    }
}

TEST(SpectrumRecord, EveryVersionReadsToItsEnd) {
    Record r;
    for (std::uint32_t v : {0x00040001u, 0x00040002u, 0x00040003u, 0x00040005u, 0x06000108u, 0x06000109u,
                            0x06000110u, 0x09108111u}) {
        auto bytes = r.Build(v);
        std::uint64_t position = 0;
        auto s = Load(bytes, &position);
        EXPECT_EQ(position, bytes.size()) << std::hex << v;
        EXPECT_EQ(s->RecordVersion, v);
    }
}

TEST(SpectrumRecord, NewerVersionIsRefusedAfterTheVersionWord) {
    Record r;
    for (std::uint32_t v : {0x09108112u, 0x10000000u, 0xFFFFFFFFu}) {
        ScriptedPrompter prompts;
        std::uint64_t position = 0;
        auto s = Load(r.Build(v), &position);
        EXPECT_EQ(s->WrongVersion, 1);
        EXPECT_EQ(position, 4u);
        EXPECT_EQ(s->Title, "");
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"This is a wrong document version."});
    }
    // The flag is cleared by the next Serialize.
    auto s = Load(r.Build(0xFFFFFFFFu));
    Store(*s);
    EXPECT_EQ(s->WrongVersion, 0);
}

TEST(SpectrumRecord, OlderOneDimensionalChannelCountIsRepaired) {
    Record r;
    r.xmin = 0, r.xmax = 100, r.xbin = 1;
    r.nx = 100;  // one short of 101
    r.counts = std::vector<double>(100, 2.0);
    auto s = Load(r.Build(0x06000108));
    EXPECT_EQ(s->ChannelsX, 101);
    ASSERT_EQ(s->Counts.GetSize(), 101);
    EXPECT_EQ(s->Counts[99], 2.0);
    EXPECT_EQ(s->Counts[100], 0.0);
    s->Fill1D(100.0);
    EXPECT_EQ(s->Counts[100], 1.0);
}

TEST(SpectrumRecord, OlderTwoDimensionalChannelCountIsRepairedAndReLaid) {
    Record r;
    r.type = 2;
    r.xmin = 0, r.xmax = 2, r.xbin = 1;  // 3 x channels
    r.ymin = 0, r.ymax = 1, r.ybin = 1;  // 2 y channels
    r.nx = 2, r.ny = 1;                  // both one short
    r.counts = {1, 2};
    r.countsX = 2, r.countsY = 1;
    auto s = Load(r.Build(0x09108111));
    EXPECT_EQ(s->ChannelsX, 3);
    EXPECT_EQ(s->ChannelsY, 2);
    EXPECT_EQ(Values(s->Counts), (std::vector<double>{1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(s->Counts.GetSizeX(), 3);
    EXPECT_EQ(s->Counts.GetSizeY(), 2);

    // A matrix that was stored as a plain array keeps its (x, y) places.
    r.nx = 3, r.ny = 2;
    r.counts = {1, 2, 3, 4, 5, 6};
    r.countsX = -1, r.countsY = 0;
    auto plain = Load(r.Build(0x09108111));
    EXPECT_EQ(Values(plain->Counts), r.counts);
    double v = 0;
    ASSERT_TRUE(plain->GetValue2D(2, 1, v));
    EXPECT_EQ(v, 6.0);
}

TEST(SpectrumRecord, PlainCountsWithAHugeStoredChannelCountCostOnlyTheSettledMatrix) {
    // Twelve values, said to be rows of 16000 x 16000 channels, of a 4 x 3
    // binning: the stored sizes would take 2 GB as a matrix of their own.
    Record r;
    r.type = 2;
    r.xmin = 0, r.xmax = 3, r.xbin = 1;
    r.ymin = 0, r.ymax = 2, r.ybin = 1;
    r.nx = 16000, r.ny = 16000;
    r.counts = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const auto bytes = r.Build(0x09108111);
    g_largestArray = 0;
    g_watchArrays = true;
    auto s = Load(bytes);
    g_watchArrays = false;
    EXPECT_LT(g_largestArray.load(), std::size_t{1} << 20) << "bytes in one array";
    EXPECT_EQ(s->ChannelsX, 4);
    EXPECT_EQ(s->ChannelsY, 3);
    // The values of the stored first row that the settled matrix reaches.
    EXPECT_EQ(Values(s->Counts), (std::vector<double>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Stored rows narrower than the settled ones: each keeps its place.
    r.nx = 2, r.ny = 2;
    r.counts = {1, 2, 3, 4};
    auto narrow = Load(r.Build(0x09108111));
    ASSERT_EQ(narrow->ChannelsX, 4);
    EXPECT_EQ(Values(narrow->Counts), (std::vector<double>{1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0}));
}

TEST(SpectrumRecord, AConsistentRecordIsLeftAsItIs) {
    Record r;
    auto s = Load(r.Build(0x09108111));
    EXPECT_EQ(s->ChannelsX, 11);
    EXPECT_EQ(Values(s->Counts), r.counts);
}

TEST(SpectrumRecord, PageOfPicturesNeedsNoBinning) {
    Record r;
    r.type = 4, r.nx = 0, r.ny = 0, r.xbin = 0, r.xmin = 0, r.xmax = 0;
    r.counts = {};
    auto s = Load(r.Build(0x09108111));
    EXPECT_EQ(s->Type, 4);
    EXPECT_EQ(s->Pictures, r.pictures);
}

struct BadRecordCase {
    const char* name;
    void (*change)(Record&);
    const char* reason;
    // Message boxes before the refusal: a value list that cannot be read
    // shows its own; nothing read out of step behind it may add more.
    std::size_t messages = 0;
};

class UnusableRecord : public ::testing::TestWithParam<BadRecordCase> {};

TEST_P(UnusableRecord, EndsTheLoadWithAClearMessage) {
    Record r;
    GetParam().change(r);
    ScriptedPrompter prompts;
    try {
        Load(r.Build(0x09108111));
        FAIL() << "the record was accepted";
    } catch (const CArchiveException& e) {
        EXPECT_THAT(e.what(), HasSubstr("Spectrum #4 \"Spec\" cannot be read"));
        EXPECT_THAT(e.what(), HasSubstr(GetParam().reason));
    }
    EXPECT_EQ(prompts.Count(), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableRecord,
    ::testing::Values(
        BadRecordCase{"ZeroBin", [](Record& r) { r.xbin = 0; }, "x bin width"},
        BadRecordCase{"NegativeBin", [](Record& r) { r.xbin = -1; }, "x bin width"},
        BadRecordCase{"NaNMinimum", [](Record& r) { r.xmin = std::nan(""); }, "not finite"},
        BadRecordCase{"InfiniteMaximum", [](Record& r) { r.xmax = HUGE_VAL; }, "not finite"},
        BadRecordCase{"MinimumAboveMaximum", [](Record& r) { r.xmin = 20; }, "greater than"},
        BadRecordCase{"UnknownType", [](Record& r) { r.type = 3; }, "type 3"},
        BadRecordCase{"TwoDimensionalYBinZero",
                      [](Record& r) {
                          r.type = 2, r.ymin = 0, r.ymax = 1, r.ybin = 0, r.ny = 2;
                          r.counts.resize(22);
                      },
                      "y bin width"},
        BadRecordCase{"NewerCounts", [](Record& r) { r.countsVersion = 0x08010002; }, "its counts", 1},
        BadRecordCase{"NewerFit", [](Record& r) { r.fitVersion = 0x09000000; }, "its fit values", 1},
        BadRecordCase{"NewerCalibration", [](Record& r) { r.calibrationVersion = 0x08010002; },
                      "its calibration values", 1},
        BadRecordCase{"NewerCursorValues",
                      [](Record& r) {
                          r.cursorVersion = 0x06000108;
                          r.cursorValuesVersion = 0x08010002;
                      },
                      "the values of its cursor 1", 1},
        BadRecordCase{"NegativeChannels",
                      [](Record& r) {
                          r.nx = -3;
                          r.counts.clear();
                      },
                      "x channel count -3 is negative"},
        BadRecordCase{"MoreChannelsThanAnArrayHolds", [](Record& r) { r.nx = 0x7FFFFFFF; }, "more than a spectrum can hold"},
        BadRecordCase{"TwoDimensionalCellsPastTheLimit",
                      [](Record& r) {
                          r.type = 2, r.ymin = 0, r.ymax = 100000, r.ybin = 1, r.ny = 100001, r.nx = 100000;
                          r.counts.resize(11);
                      },
                      "more than a spectrum can hold"},
        BadRecordCase{"BinningPastTheLimit",
                      [](Record& r) {
                          r.xbin = 1e-9;
                          r.nx = 3;
                          r.counts.resize(3);
                      },
                      "more than a spectrum can hold"},
        // Counts whose block the record does not hold: a mode-0 list that
        // claims more values than the rest of the file has.
        BadRecordCase{"CountsBlockPastTheEnd",
                      [](Record& r) {
                          ByteBuilder b;
                          b.U32(0x08010001).I32(100000).I32(100000).I32(0).I32(0);
                          r.countsRecord = b.bytes;
                      },
                      "its counts", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Records that loading repairs instead of refusing: the channel counts are
// brought to the binning rule (up by one when they disagree) and the counts
// made to fit the channels; value lists whose blocks cannot be decoded read
// as 0.0 and the record goes on to its end.
struct RepairCase {
    const char* name;
    void (*change)(Record&);
    std::int32_t nx, ny;
    std::vector<double> counts;
    std::size_t messages = 0;
};

class RepairedRecord : public ::testing::TestWithParam<RepairCase> {};

TEST_P(RepairedRecord, LoadsToItsEndWithCountsThatFitTheChannels) {
    Record r;
    GetParam().change(r);
    ScriptedPrompter prompts;
    std::uint64_t position = 0;
    const auto bytes = r.Build(0x09108111);
    std::unique_ptr<CVarnexDocSpectrum> s;
    ASSERT_NO_THROW(s = Load(bytes, &position));
    EXPECT_EQ(position, bytes.size()) << "the record was not read to its end";
    EXPECT_EQ(prompts.Count(), GetParam().messages);
    EXPECT_EQ(s->WrongVersion, 0);
    EXPECT_EQ(s->ChannelsX, GetParam().nx);
    EXPECT_EQ(s->ChannelsY, GetParam().ny);
    EXPECT_EQ(Values(s->Counts), GetParam().counts);
    EXPECT_EQ(Values(s->Fit), r.fit);
    EXPECT_EQ(s->Pictures, r.pictures);
    EXPECT_EQ(s->OverlaySpectra.size(), s->OverlayColours.size());
    // Filling and reading by world value stay inside the counts.
    for (double x : {-1.0, 0.0, 5.0, 10.0, 11.0, 1e9}) {
        if (s->Type == SPECTRUM_2D)
            s->Fill2D(x, x);
        else
            s->Fill1D(x);
    }
    // Storing what was repaired gives a record that reads back unchanged.
    ScriptedPrompter again;
    auto back = Load(Store(*s));
    EXPECT_EQ(again.Count(), 0u);
    EXPECT_EQ(back->ChannelsX, s->ChannelsX);
    EXPECT_EQ(back->ChannelsY, s->ChannelsY);
    EXPECT_EQ(Values(back->Counts), Values(s->Counts));
}

std::vector<double> Ones(std::size_t n, std::size_t zerosAfter = 0) {
    std::vector<double> v(n, 1.0);
    v.resize(n + zerosAfter, 0.0);
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RepairedRecord,
    ::testing::Values(
        RepairCase{"FewerCountsThanChannels", [](Record& r) { r.counts.resize(5); }, 11, 0, Ones(5, 6)},
        RepairCase{"HundredCountsForHundredAndOneChannels",
                   [](Record& r) {
                       r.xmax = 100, r.nx = 101;
                       r.counts = std::vector<double>(100, 1.0);
                   },
                   101, 0, Ones(100, 1)},
        RepairCase{"MoreCountsThanChannels", [](Record& r) { r.counts.resize(500, 1.0); }, 11, 0, Ones(11)},
        // A count that the older programs' rule (one up) does not bring to
        // the binning takes the binning's count, so that it stays the same
        // when the document is opened again.
        RepairCase{"ChannelsFarFromBinning",
                   [](Record& r) {
                       r.nx = 5;
                       r.counts.resize(5);
                   },
                   11, 0, Ones(5, 6)},
        RepairCase{"NoChannels",
                   [](Record& r) {
                       r.nx = 0;
                       r.counts.clear();
                   },
                   11, 0, std::vector<double>(11, 0.0)},
        RepairCase{"TwoDimensionalWithoutXChannels",
                   [](Record& r) {
                       r.type = 2, r.ymin = 0, r.ymax = 1, r.ybin = 1, r.ny = 2, r.nx = 0;
                       r.counts.clear();
                   },
                   11, 2, std::vector<double>(22, 0.0)},
        RepairCase{"OverlayWithoutColour", [](Record& r) { r.colours.pop_back(); }, 11, 0, Ones(11)},
        RepairCase{"TwoDimensionalOneShortInXAndYWithCountsTooFew",
                   [](Record& r) {
                       r.type = 2, r.xmax = 2, r.ymin = 0, r.ymax = 1, r.ybin = 1, r.nx = 2, r.ny = 1;
                       r.counts = {1};
                       r.countsX = 1, r.countsY = 1;
                   },
                   3, 2, {1, 0, 0, 0, 0, 0}},
        // A plain list keeps its values in their linear places.
        RepairCase{"TwoDimensionalPlainCountsTooFew",
                   [](Record& r) {
                       r.type = 2, r.xmax = 2, r.ymin = 0, r.ymax = 1, r.ybin = 1, r.nx = 3, r.ny = 2;
                       r.counts = {1, 2, 3, 4};
                   },
                   3, 2, {1, 2, 3, 4, 0, 0}},
        RepairCase{"TwoDimensionalPlainCountsTooMany",
                   [](Record& r) {
                       r.type = 2, r.xmax = 2, r.ymin = 0, r.ymax = 1, r.ybin = 1, r.nx = 3, r.ny = 2;
                       r.counts = {1, 2, 3, 4, 5, 6, 7, 8};
                   },
                   3, 2, {1, 2, 3, 4, 5, 6}},
        // Eleven counts said to be zlib-compressed in a block of four bytes
        // that are no zlib stream.
        RepairCase{"UndecodableCompressedCounts",
                   [](Record& r) {
                       ByteBuilder b;
                       b.U32(0x08010001).I32(11).I32(11).I32(0).I32(1).U32(4).U32(0xDEADBEEF);
                       r.countsRecord = b.bytes;
                   },
                   11, 0, std::vector<double>(11, 0.0), 1},
        // Counts whose block decodes to more than the values: cut to them.
        RepairCase{"CompressedCountsLongerThanTheValues",
                   [](Record& r) {
                       const std::vector<double> more(40, 1.0);
                       const auto block = CompressBytes(CCompressionObject::Format::zlib,
                                                        reinterpret_cast<const std::uint8_t*>(more.data()),
                                                        more.size() * 8);
                       ByteBuilder b;
                       b.U32(0x08010001).I32(11).I32(11).I32(0).I32(1).U32(static_cast<std::uint32_t>(block.size()));
                       b.Raw(block);
                       r.countsRecord = b.bytes;
                   },
                   11, 0, Ones(11)},
        RepairCase{"UndecodableCursorValues",
                   [](Record& r) {
                       r.cursorVersion = 0x06000108;
                       ByteBuilder b;
                       b.U32(0x08010001).I32(1).I32(1).I32(0).I32(2).U32(2).U8(0xFF).U8(0xFF);
                       r.cursorValuesRecord = b.bytes;
                   },
                   11, 0, Ones(11), 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpectrumRecord, TruncatedRecordRaisesArchiveError) {
    Record r;
    auto bytes = r.Build(0x09108111);
    for (std::size_t cut : {std::size_t{3}, std::size_t{20}, bytes.size() - 1}) {
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(Load(part), CArchiveException) << cut;
    }
}

// A cursor written by a newer program: its own message is the only one, and
// nothing behind it is read (it would be out of step); the spectrum is marked
// like a newer record, so that the loader ends there.
TEST(SpectrumRecord, NewerCursorEndsTheRecordAsANewerVersion) {
    Record r;
    r.cursorVersion = 0x06000109;
    ScriptedPrompter prompts;
    std::unique_ptr<CVarnexDocSpectrum> s;
    ASSERT_NO_THROW(s = Load(r.Build(0x09108111)));
    EXPECT_EQ(s->WrongVersion, 1);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"This is a wrong document version."});
    EXPECT_EQ(s->Counts.GetSize(), 0) << "counts read behind an unreadable cursor";
    // What fills and reads it stays inside its (empty) counts.
    s->Fill1D(3.0);
    double v = 0;
    EXPECT_FALSE(s->GetValue1D(3.0, v));

    // A cursor of the current version is read with its values.
    r.cursorVersion = 0x06000108;
    auto ok = Load(r.Build(0x09108111));
    EXPECT_EQ(ok->WrongVersion, 0);
    ASSERT_EQ(ok->Cursors.size(), 1u);
    EXPECT_EQ(Values(ok->Cursors[0]->Values), (std::vector<double>{2.5}));
}

// ---------------------------------------------------------------------------
// Copies

TEST(SpectrumCopy, AssignSpectrumIsDeepAndLeavesOverlaysOfTheTarget) {
    Record r;
    auto source = Load(r.Build(0x09108111));
    source->Cursors.push_back(new CVarnexCursor);
    source->Cursors[0]->Number = 1;
    source->Cursors[0]->Kind = 1;
    source->Cursors[0]->Values.Add(4.0);
    source->SuppressLabels = 1;

    CVarnexDocSpectrum target;
    target.OverlaySpectra = {9};
    AssignSpectrum(target, *source);
    EXPECT_EQ(target.Title, "Spec");
    EXPECT_EQ(target.ChannelsX, 11);
    EXPECT_EQ(Values(target.Counts), r.counts);
    EXPECT_EQ(Values(target.Fit), r.fit);
    EXPECT_EQ(Values(target.Calibration), r.calibration);
    EXPECT_EQ(target.LineColour, source->LineColour);
    EXPECT_EQ(target.SlackX, source->SlackX);
    EXPECT_EQ(target.WeighSetIndex, 5);
    EXPECT_EQ(target.OverlaySpectra, (std::vector<std::uint16_t>{9}));
    EXPECT_TRUE(target.Pictures.empty());
    EXPECT_EQ(target.SuppressLabels, 0);
    ASSERT_EQ(target.Cursors.size(), 1u);
    EXPECT_NE(target.Cursors[0], source->Cursors[0]);
    EXPECT_EQ(Values(target.Cursors[0]->Values), (std::vector<double>{4.0}));

    // The copy owns its own counts and cursors.
    source->Counts[0] = 42;
    source->Cursors[0]->Values[0] = 5;
    EXPECT_EQ(target.Counts[0], 1.0);
    EXPECT_EQ(target.Cursors[0]->Values[0], 4.0);
}

// A deep copy whose overlays and pictures are then set like the source's
// stores the same bytes: every stored field was copied.
TEST(SpectrumCopy, AssignSpectrumCopiesEveryStoredField) {
    Record r;
    r.cursorVersion = 0x06000108;
    auto source = Load(r.Build(0x09108111));
    source->LineColour = 0x00ABCDEF;  // loading always gives the screen colour
    CVarnexDocSpectrum target;
    AssignSpectrum(target, *source);
    EXPECT_EQ(target.LineColour, 0x00ABCDEFu);
    target.OverlaySpectra = source->OverlaySpectra;
    target.OverlayColours = source->OverlayColours;
    target.Pictures = source->Pictures;
    EXPECT_EQ(Store(target), Store(*source));
}

TEST(SpectrumCopy, DefinitionCopyLeavesTheData) {
    Record r;
    auto source = Load(r.Build(0x09108111));
    CVarnexDocSpectrum target;
    AssignSpectrumDefinition(target, *source);
    EXPECT_EQ(target.Title, "Spec");
    EXPECT_EQ(target.CalibratedXAxisText, "cx");
    EXPECT_EQ(target.IntegrationBox.Integral, 99.0);
    EXPECT_EQ(target.Counts.GetSize(), 0);
    EXPECT_EQ(target.Fit.GetSize(), 0);
    EXPECT_TRUE(target.Cursors.empty());
}

TEST(SpectrumCopy, OntoItselfChangesNothing) {
    Record r;
    auto s = Load(r.Build(0x09108111));
    s->Cursors.push_back(new CVarnexCursor);
    const auto before = Store(*s);
    AssignSpectrum(*s, *s);
    AssignSpectrumDefinition(*s, *s);
    EXPECT_EQ(s->Cursors.size(), 1u);
    EXPECT_EQ(Store(*s), before);
}

}  // namespace
