// The page's snapshot: the page, its pictures and their overlays copied with
// what the painters ask of the document; the copies stay as they were while
// the document's counts change; and the display fields a paint computed go
// back only to the spectra they were copied from, only while the document's
// arrays are unchanged.
#include "app/document/PageSnapshot.h"

#include "engine/painting/PaintInputs.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/painting/TitleBoxes.h"
#include "engine/records/VarnexCursor.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "support/DocumentFixture.h"
#include "utilities/ColorTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

CVarnexDocSpectrum& Add(CVarnexDoc& doc, std::int32_t type, int channels) {
    doc.Spectra.push_back(std::make_unique<CVarnexDocSpectrum>());
    CVarnexDocSpectrum& s = *doc.Spectra.back();
    s.Type = type;
    s.SpectrumNumber = static_cast<std::int32_t>(doc.Spectra.size()) - 1;
    s.ChannelsX = channels;
    s.XMin = 0;
    s.XMax = channels - 1;
    s.XBin = 1;
    s.Counts.SetSize(channels);
    for (int i = 0; i < channels; ++i) s.Counts[i] = i;
    return s;
}

TEST(PageSnapshot, APageOfPicturesIsCopiedWithItsPicturesTheirOverlaysAndTheNames) {
    DocumentFixture f;
    CVarnexDoc& doc = f.doc;
    doc.Coordinates.push_back(std::make_unique<CVarnexDocCoordinate>());
    doc.Coordinates.back()->Name = "TDC1";
    doc.Conditions.push_back(std::make_unique<CVarnexDocCondition>());
    doc.Conditions.back()->Name = "Gate";
    doc.Conditions.back()->Low = 3;
    Add(doc, SPECTRUM_1D, 10);                       // 0: a picture
    Add(doc, SPECTRUM_1D, 10);                       // 1: overlaid on 0
    Add(doc, SPECTRUM_1D, 10);                       // 2: not shown
    CVarnexDocSpectrum& page = Add(doc, SPECTRUM_MULTIVIEW, 0);  // 3
    page.Pictures = {0, 0xFFFFFFFFu, 7, 3};          // an empty place, a number of nothing, itself
    doc.Spectra[0]->OverlaySpectra = {1};
    doc.Spectra[0]->OverlayColours = {0x00FF00};
    doc.CurrentSpectrum = &page;

    const CPageSnapshot snapshot(doc);
    ASSERT_TRUE(snapshot.Page());
    EXPECT_NE(snapshot.Page(), &page);
    EXPECT_EQ(snapshot.Page()->Pictures, page.Pictures);
    EXPECT_EQ(snapshot.SpectrumCount(), 3u);  // the page, its picture and the overlay
    for (const std::int32_t n : {0, 1, 3}) {
        ASSERT_TRUE(snapshot.GetSpectrum(n)) << n;
        EXPECT_NE(snapshot.GetSpectrum(n), doc.Spectra[static_cast<std::size_t>(n)].get()) << n;
    }
    EXPECT_FALSE(snapshot.GetSpectrum(2));
    EXPECT_EQ(snapshot.GetSpectrum(0)->OverlaySpectra, doc.Spectra[0]->OverlaySpectra);
    EXPECT_EQ(snapshot.GetSpectrum(0)->OverlayColours, doc.Spectra[0]->OverlayColours);
    std::string name;
    EXPECT_TRUE(snapshot.GetCoordinateName(0, name));
    EXPECT_EQ(name, "TDC1");
    EXPECT_FALSE(snapshot.GetCoordinateName(1, name));
    ASSERT_EQ(snapshot.GetConditionCount(), 1);
    EXPECT_NE(snapshot.GetCondition(0), doc.Conditions[0].get());
    EXPECT_EQ(snapshot.GetCondition(0)->Low, 3);

    // A run filling the document's counts does not reach the copy.
    doc.Spectra[0]->Counts[4] = 1000;
    EXPECT_EQ(snapshot.GetSpectrum(0)->Counts[4], 4);
}

// A snapshot taken with no hold of the lock since the last one takes that
// one's copy of the counts over, under its stamp; a hold of any kind in
// between, a snapshot inside a hold, or an array replaced meanwhile (a
// spectrum redefined in the same place) gets a fresh copy. What was taken
// over is what a fresh copy holds.
TEST(PageSnapshot, CountsAreTakenOverOnlyWhenNoHoldOfTheLockCameBetween) {
    DocumentFixture f;
    CVarnexDoc& doc = f.doc;
    CVarnexDocSpectrum& s = Add(doc, SPECTRUM_1D, 1000);
    doc.CurrentSpectrum = &s;
    const auto stampNow = [&] {
        const CPageSnapshot snapshot(doc);
        EXPECT_EQ(std::vector<double>(snapshot.Page()->Counts.GetData(),
                                      snapshot.Page()->Counts.GetData() + snapshot.Page()->Counts.GetSize()),
                  std::vector<double>(s.Counts.GetData(), s.Counts.GetData() + s.Counts.GetSize()));
        return snapshot.Page()->PaintCountsStamp;
    };
    struct Case {
        const char* between;
        std::function<void()> hold;
        bool kept;
    };
    const Case cases[] = {
        {"nothing", [] {}, true},
        {"a reading hold that writes", [&] {
             CDocumentLock::ReadingGuard g(doc.DocumentLock());
             s.Counts[3] += 1;
         }, false},
        {"a yielding hold", [&] { CDocumentLock::YieldingGuard g(doc.DocumentLock()); s.Counts[4] += 1; }, false},
        {"a plain hold on another thread", [&] {
             std::thread([&] {
                 auto g = doc.Lock();
                 s.Counts[5] += 1;
             }).join();
         }, false},
        {"a snapshot inside a hold, then a write in it", [&] {
             auto g = doc.Lock();
             { const CPageSnapshot inner(doc); }
             s.Counts[6] += 1;
         }, false},
        {"the array replaced", [&] {
             auto g = doc.Lock();
             s.Counts.SetSize(10);
             s.Counts.SetSize(1000);
         }, false},
        {"another snapshot's write-back", [&] {
             const CPageSnapshot other(doc);
             other.WriteBack(doc);
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.between);
        const std::uint64_t first = stampNow();
        EXPECT_NE(first, 0u);
        c.hold();
        const std::uint64_t next = stampNow();
        EXPECT_EQ(next == first, c.kept);
    }
}

TEST(PageSnapshot, ThePaintsDisplayFieldsGoBackUnlessTheArraysChanged) {
    DocumentFixture f;
    CVarnexDoc& doc = f.doc;
    CVarnexDocSpectrum& s = Add(doc, SPECTRUM_1D, 10);
    doc.CurrentSpectrum = &s;
    {
        const CPageSnapshot snapshot(doc);
        PrepareScaling(*snapshot.Page());  // what a paint computes
        snapshot.Page()->TotalCounts = 45;
        EXPECT_TRUE(snapshot.WriteBack(doc));
        EXPECT_EQ(s.ShownWindow.XTo, snapshot.Page()->ShownWindow.XTo);
        EXPECT_EQ(s.XScale, snapshot.Page()->XScale);
        EXPECT_EQ(s.TotalCounts, 45);
    }
    {
        // A command changed the arrays while the page was painted: the
        // fields are not written (that change paints again).
        const CPageSnapshot snapshot(doc);
        snapshot.Page()->TotalCounts = 99;
        { auto guard = doc.Lock(); }
        EXPECT_FALSE(snapshot.WriteBack(doc));
        EXPECT_EQ(s.TotalCounts, 45);
    }
    {
        // Without a current spectrum there is nothing to paint or write.
        doc.CurrentSpectrum = nullptr;
        const CPageSnapshot snapshot(doc);
        EXPECT_FALSE(snapshot.Page());
        EXPECT_TRUE(snapshot.WriteBack(doc));
    }
}

// What a painted picture was painted from: two snapshots with nothing
// changed between them give the same inputs; any field of any copy shown,
// the names, the conditions, the counts or a setting changed gives others.
TEST(PageSnapshot, ThePaintInputsMatchOnlyWhileNothingShownChanged) {
    DocumentFixture f;
    CVarnexDoc& doc = f.doc;
    doc.Coordinates.push_back(std::make_unique<CVarnexDocCoordinate>());
    doc.Coordinates.back()->Name = "TDC1";
    doc.Conditions.push_back(std::make_unique<CVarnexDocCondition>());
    doc.Conditions.back()->Name = "Gate";
    CVarnexDocSpectrum& shown = Add(doc, SPECTRUM_1D, 50);
    CVarnexDocSpectrum& overlay = Add(doc, SPECTRUM_1D, 50);
    CVarnexDocSpectrum& hidden = Add(doc, SPECTRUM_1D, 50);
    shown.OverlaySpectra = {1};
    shown.OverlayColours = {0x00FF00};
    auto* cursor = new CVarnexCursor;
    cursor->Number = 1;
    cursor->Values.Add(3.0);
    shown.Cursors.push_back(cursor);
    doc.CurrentSpectrum = &shown;
    static std::time_t now = 1'800'000'000;
    const TitleBoxClock clock = SetTitleBoxClock([] { return now; });
    const COLORREF grid = GetQelScreenColor(GRIDCOLOR);

    const auto inputs = [&] {
        const CPageSnapshot snapshot(doc);
        PaintInputs in;
        EXPECT_TRUE(snapshot.AddPaintInputs(in));
        in.AddSettings();
        return in.Bytes();
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool same;
    };
    const Case cases[] = {
        {"nothing", [] {}, true},
        {"another snapshot's write-back", [&] {
             const CPageSnapshot other(doc);
             other.WriteBack(doc);
         }, true},
        {"a spectrum not shown", [&] { hidden.Title = "elsewhere"; }, true},
        {"a count, under a hold", [&] {
             auto g = doc.Lock();
             shown.Counts[7] += 1;
         }, false},
        {"an overlay's count, under a hold", [&] {
             auto g = doc.Lock();
             overlay.Counts[7] += 1;
         }, false},
        {"the title", [&] { shown.Title += "!"; }, false},
        {"the overlay's line colour", [&] { overlay.LineColour ^= 1; }, false},
        {"a display field", [&] { shown.ShownWindow.XTo += 1; }, false},
        {"the log flags", [&] { shown.LogFlags ^= LOGFLAG_Y; }, false},
        {"a cursor's value", [&] { cursor->Values[0] = 4.0; }, false},
        {"the calibration", [&] { shown.Calibration.Add(1.0); }, false},
        {"the fit", [&] { shown.Fit.Add(1.0); }, false},
        {"the integration box", [&] { shown.IntegrationBox.Integral = 5; }, false},
        {"an overlay colour", [&] { shown.OverlayColours[0] = 0xFF; }, false},
        {"a coordinate's name", [&] { doc.Coordinates[0]->Name = "TDC2"; }, false},
        {"a condition's limit", [&] { doc.Conditions[0]->High = 9; }, false},
        {"a condition's hits", [&] { doc.Conditions[0]->Hits += 1; }, false},
        {"the distortion divisor", [&] { doc.DistortionDivisor = 7; }, false},
        {"the spectrum shown", [&] { doc.CurrentSpectrum = &overlay; }, false},
        {"a colour of the table", [&] { SetQelScreenColor(GRIDCOLOR, grid ^ 0x10); }, false},
        {"the clock's minute", [&] { now += 60; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = inputs();
        c.change();
        EXPECT_EQ(inputs() == before, c.same);
    }
    // Copies made inside a hold carry counts of their own.
    {
        const std::string before = inputs();
        auto g = doc.Lock();
        EXPECT_NE(inputs(), before);
    }
    SetQelScreenColor(GRIDCOLOR, grid);
    SetTitleBoxClock(clock);
}

}  // namespace
