// Fills that go straight to a document's spectra: offered only to a thread
// that holds the document's lock, under a stamp that every change of the
// spectrum list moves on, into the spectrum of the kind the fill needs.
#include <gtest/gtest.h>

#include <thread>

#include "app/application/VarnexApp.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "support/DocumentFixture.h"
#include "support/FakeSpectrumDefinitionHost.h"
#include "engine/spectra/SpectrumDefinition.h"

namespace {

struct DirectFillFixture : DocumentFixture {
    DirectFillFixture() {
        host.coordinates = {"x", "y"};
        host.conditions = {"always"};
        DefineSpectrum1D(host, doc.CreateSpectrum(), 0, 0, 9, 1, "x", "always", "one", false, false, "", "none");
        DefineSpectrum2D(host, doc.CreateSpectrum(), 1, 0, 9, 1, 0, 9, 1, "x", "y", "always", "two", "", false, "",
                         "", "none");
    }
    FakeSpectrumDefinitionHost host;
    CVarnexApp app;  // not installed: its bridge operations are called directly
};

TEST(DirectFill, OfferedOnlyToTheThreadThatHoldsTheLock) {
    DirectFillFixture f;
    std::uint64_t stamp = 0;
    EXPECT_FALSE(f.app.BeginDocumentDirectFills(&f.doc, stamp));
    auto guard = f.doc.Lock();
    ASSERT_TRUE(f.app.BeginDocumentDirectFills(&f.doc, stamp));
    EXPECT_NE(stamp, 0u);
    bool offeredElsewhere = true;
    std::thread other([&] {
        std::uint64_t s = 0;
        offeredElsewhere = f.app.BeginDocumentDirectFills(&f.doc, s);
    });
    other.join();
    EXPECT_FALSE(offeredElsewhere);
}

TEST(DirectFill, EveryChangeOfTheSpectrumListMovesTheStamp) {
    DirectFillFixture f;
    CVarnexDoc other;  // made before the lock is taken: its start-up may show a box
    auto guard = f.doc.Lock();  // held throughout: the changes below are nested holds
    std::uint64_t before = 0, after = 0;
    ASSERT_TRUE(f.app.BeginDocumentDirectFills(&f.doc, before));
    const auto moved = [&](const char* what) {
        ASSERT_TRUE(f.app.BeginDocumentDirectFills(&f.doc, after));
        EXPECT_NE(after, before) << what;
        before = after;
    };
    CVarnexDocSpectrum* added = f.doc.CreateSpectrum();
    moved("added");
    f.doc.RemoveSpectrum(added);
    moved("removed");
    f.doc.DeleteSpectrumContents();
    moved("emptied");
    // A second document never shows the first one's stamps.
    auto otherGuard = other.Lock();
    std::uint64_t otherStamp = 0;
    ASSERT_TRUE(f.app.BeginDocumentDirectFills(&other, otherStamp));
    EXPECT_NE(otherStamp, before);
}

TEST(DirectFill, SinksFillTheirSpectrumOnlyWhileItIsOfTheirKind) {
    DirectFillFixture f;
    auto guard = f.doc.Lock();
    ASSERT_EQ(f.doc.Spectra[0]->Counts.GetSize(), 10);
    ASSERT_EQ(f.doc.Spectra[1]->Counts.GetSize(), 100);
    const BridgeSpectrumSink one = f.app.ResolveDocumentSpectrumSink(&f.doc, 0, 1);
    const BridgeSpectrumSink two = f.app.ResolveDocumentSpectrumSink(&f.doc, 1, 2);
    ASSERT_NE(one.add1D, nullptr);
    ASSERT_NE(two.add2D, nullptr);
    one.add1D(one.spectrum, 3.2, 2.0);
    two.add2D(two.spectrum, 1.0, 2.0, 0.5);
    EXPECT_EQ(f.doc.Spectra[0]->Counts[3], 2.0);
    EXPECT_EQ(f.doc.Spectra[1]->Counts[2 * f.doc.Spectra[1]->ChannelsX + 1], 0.5);
    // Of the other kind, outside the list, or below 0: nothing to fill.
    const BridgeSpectrumSink wrong = f.app.ResolveDocumentSpectrumSink(&f.doc, 1, 1);
    if (wrong.add1D) wrong.add1D(wrong.spectrum, 1.0, 7.0);
    double sum = 0;
    for (int i = 0; i < f.doc.Spectra[1]->Counts.GetSize(); ++i) sum += f.doc.Spectra[1]->Counts[i];
    EXPECT_EQ(sum, 0.5);
    EXPECT_EQ(f.app.ResolveDocumentSpectrumSink(&f.doc, 2, 1).add1D, nullptr);
    EXPECT_EQ(f.app.ResolveDocumentSpectrumSink(&f.doc, -1, 1).add1D, nullptr);
    // Defined anew as the other kind, the spectrum takes no fill of the old one.
    DefineSpectrum2D(f.host, f.doc.Spectra[0].get(), 0, 0, 9, 1, 0, 9, 1, "x", "y", "always", "one", "", false, "", "",
                     "none");
    one.add1D(one.spectrum, 3.2, 2.0);
    sum = 0;
    for (int i = 0; i < f.doc.Spectra[0]->Counts.GetSize(); ++i) sum += f.doc.Spectra[0]->Counts[i];
    EXPECT_EQ(sum, 0.0);
}

}  // namespace
