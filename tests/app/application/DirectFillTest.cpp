// Fills that go straight to a document's spectra: offered only to a thread
// that holds the document's lock, under a stamp that every change of the
// spectrum list moves on, into the spectrum of the kind the fill needs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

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

// A sink of one of the program's own spectra bins the value itself: every
// value lands in the channel the spectrum's own fill picks, or nowhere, with
// the same weight, bit for bit. Twin spectra, one filled through the sink and
// one through AddToBin1D/2D, on binnings whose width is a power of two (the
// reciprocal route) and whose width is not, with values on and beyond the
// edges, on channel borders, NaN, infinities and huge values.
TEST(DirectFill, InlineBinningMatchesTheSpectrumsOwnFill) {
    struct Binning {
        double min, max, bin;
    };
    const Binning binnings[] = {{0, 255, 1},        {-10, 10, 0.25},   {0, 1, 0.1},     {-3.7, 12.9, 0.3},
                                {1e6, 1e6 + 64, 2}, {-1e-3, 1e-3, 1e-4}, {-64, -32, 0.5}, {0, 1023, 4}};
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Binning& b : binnings) {
        DirectFillFixture f;
        CVarnexDocSpectrum* sunk1 = f.doc.CreateSpectrum();
        CVarnexDocSpectrum* twin1 = f.doc.CreateSpectrum();
        CVarnexDocSpectrum* sunk2 = f.doc.CreateSpectrum();
        CVarnexDocSpectrum* twin2 = f.doc.CreateSpectrum();
        for (auto [spectrum, number] : {std::pair{sunk1, 2}, std::pair{twin1, 3}}) {
            ASSERT_TRUE(DefineSpectrum1D(f.host, spectrum, number, b.min, b.max, b.bin, "x", "always",
                                         "one" + std::to_string(number), false, false, "", "none"));
        }
        for (auto [spectrum, number] : {std::pair{sunk2, 4}, std::pair{twin2, 5}}) {
            ASSERT_TRUE(DefineSpectrum2D(f.host, spectrum, number, b.min, b.max, b.bin, -b.max, -b.min, b.bin, "x",
                                         "y", "always", "two" + std::to_string(number), "", false, "", "", "none"));
        }
        auto guard = f.doc.Lock();
        const BridgeSpectrumSink one = f.app.ResolveDocumentSpectrumSink(&f.doc, 2, 1);
        const BridgeSpectrumSink two = f.app.ResolveDocumentSpectrumSink(&f.doc, 4, 2);
        ASSERT_NE(one.counts, nullptr) << b.bin;
        ASSERT_NE(two.counts, nullptr) << b.bin;

        std::vector<double> values = {b.min, b.max, -0.0, 0.0, nan, inf, -inf, 1e300, -1e300,
                                      b.min - std::fabs(b.min / 1e9), b.max + std::fabs(b.max / 1e9),
                                      std::nextafter(b.min - std::fabs(b.min / 1e9), -inf),
                                      std::nextafter(b.max + std::fabs(b.max / 1e9), inf),
                                      std::numeric_limits<double>::denorm_min()};
        const double channels = std::trunc((b.max - b.min) / b.bin) + 2;
        for (double k = -1; k <= channels && k < 300; k += 1) {
            // Channel centres, and the borders where the rounding with its
            // slack moves to the next channel.
            for (double v : {b.min + k * b.bin, b.min + (k + 0.5 - twin1->SlackX) * b.bin}) {
                double below = v, above = v;
                values.push_back(v);
                for (int step = 0; step < 3; ++step) {
                    below = std::nextafter(below, -inf);
                    above = std::nextafter(above, inf);
                    values.insert(values.end(), {below, above});
                }
            }
        }
        double weight = 0.75;
        for (double x : values) {
            for (double w : {1.0, weight}) {
                BridgeSinkAdd1D(one, x, w);
                twin1->AddToBin1D(x, w);
                BridgeSinkAdd2D(two, x, -x, w);
                twin2->AddToBin2D(x, -x, w);
                BridgeSinkAdd2D(two, x, b.min - x, w);
                twin2->AddToBin2D(x, b.min - x, w);
            }
            weight += 0.125;
        }
        for (auto [sunk, own] : {std::pair{sunk1, twin1}, std::pair{sunk2, twin2}}) {
            ASSERT_EQ(sunk->Counts.GetSize(), own->Counts.GetSize());
            EXPECT_EQ(0, std::memcmp(sunk->Counts.GetData(), own->Counts.GetData(),
                                     sizeof(double) * static_cast<std::size_t>(own->Counts.GetSize())))
                << "binning " << b.min << ".." << b.max << " by " << b.bin;
            double filled = 0;
            for (int i = 0; i < own->Counts.GetSize(); ++i) filled += own->Counts[i];
            EXPECT_GT(filled, 0) << b.bin;
        }
        // A NaN weight is counted as the spectrum counts it.
        BridgeSinkAdd1D(one, b.min, nan);
        twin1->AddToBin1D(b.min, nan);
        EXPECT_EQ(0, std::memcmp(sunk1->Counts.GetData(), twin1->Counts.GetData(),
                                 sizeof(double) * static_cast<std::size_t>(twin1->Counts.GetSize())));
    }
}

// The gate answers as BeginDocumentDirectFills would under the stamp it was
// given with: open to the holder of the lock while the generation stands,
// closed to another thread, after a change of the spectrum list and once the
// lock is given up.
TEST(DirectFill, GateStaysOpenOnlyWhileTheOfferWouldStand) {
    DirectFillFixture f;
    const BridgeDirectFillGate gate = f.app.DocumentDirectFillGate(&f.doc);
    ASSERT_NE(gate.owner, nullptr);
    std::uint64_t stamp = 0;
    {
        auto guard = f.doc.Lock();
        ASSERT_TRUE(f.app.BeginDocumentDirectFills(&f.doc, stamp));
        EXPECT_TRUE(BridgeDirectFillGateOpen(gate, stamp));
        bool openElsewhere = true;
        std::thread other([&] { openElsewhere = BridgeDirectFillGateOpen(gate, stamp); });
        other.join();
        EXPECT_FALSE(openElsewhere);
        f.doc.CreateSpectrum();
        EXPECT_FALSE(BridgeDirectFillGateOpen(gate, stamp));
        ASSERT_TRUE(f.app.BeginDocumentDirectFills(&f.doc, stamp));
        EXPECT_TRUE(BridgeDirectFillGateOpen(gate, stamp));
    }
    EXPECT_FALSE(BridgeDirectFillGateOpen(gate, stamp));
    EXPECT_FALSE(BridgeDirectFillGateOpen(BridgeDirectFillGate{}, stamp));
}

}  // namespace
