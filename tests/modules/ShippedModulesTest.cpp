// The modules we ship, loaded as the program loads them: the simulated
// time-to-digital converter (repeatable events with peaks, its user header,
// its own event records), the standard analysis, and Histext on a real
// document.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HistextSpectrum.h"
#include "ModuleFixtures.h"
#include "TdcSimulation.h"
#include "app/application/VarnexApp.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/document/VarnexDoc.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Archive.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "support/FakeMainFrame.h"
#include "support/FakeVarnexView.h"
#include "utilities/DoubleArray.h"
#include "utilities/PreEventData.h"
#include "utilities/SourceCodeInformation.h"

namespace {

// The tests work from the inside out: the simulation class is called directly, then the simulator
// and the standard analysis through the entry points of their loaded libraries, and last Histext
// against a live document. Tests that load a module build their own loader on the fixture's host
// and call through its entry table once the load has succeeded. One parameter array carries the
// simulator's settings, channel count in slot 0 and seed in slot 1. The simulator is initialised
// before it produces events online, and a recording's user header is read before its events.
const char* BitnessSuffix() { return sizeof(void*) == 8 ? "_x64.dll" : ".dll"; }

// ---- the simulation itself ----

TEST(TdcSimulation, SameSeedSameEventsOtherSeedOtherEvents) {
    // Settings are channel count, then seed: a and b are twins, c differs by its seed alone.
    CTdcSimulation a({3, 7}), b({3, 7}), c({3, 8});
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        double va[3], vb[3], vc[3];
        std::uint64_t ta = 0, tb = 0;
        a.NextEvent(va, &ta);
        b.NextEvent(vb, &tb);
        // The time stamp is optional; a null pointer is accepted for it.
        c.NextEvent(vc, nullptr);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(va[k], vb[k]);
            EXPECT_GE(va[k], 0);
            EXPECT_LT(va[k], CTdcSimulation::kFullScale);
            EXPECT_EQ(va[k], std::floor(va[k]));  // counts are whole numbers
            // One difference in the 600 compared values is enough. Values are whole numbers in a
            // limited range, so two seeds may well agree on single ones.
            differs = differs || va[k] != vc[k];
        }
        EXPECT_EQ(ta, tb);
        // The clock advances by 1000 per event and starts at 1000, not 0: the event at i = 0
        // carries 1000, the one at i = 199 carries 200000.
        EXPECT_EQ(ta, static_cast<std::uint64_t>(i + 1) * 1000);
    }
    EXPECT_TRUE(differs);
    double first[3], again[3];
    // After 200 events, Reset must bring back the very first event, just as a newly built object
    // with the same settings gives it.
    a.Reset();
    a.NextEvent(first, nullptr);
    CTdcSimulation fresh({3, 7});
    fresh.NextEvent(again, nullptr);
    EXPECT_EQ(std::vector<double>(first, first + 3), std::vector<double>(again, again + 3));
}

TEST(TdcSimulation, MostValuesLieInTheTwoPeaksOfTheirChannel) {
    CTdcSimulation sim({2, 99});
    const int events = 5000;
    int inPeaks[2] = {0, 0};
    for (int i = 0; i < events; ++i) {
        double v[2];
        sim.NextEvent(v, nullptr);
        for (int c = 0; c < 2; ++c) {
            for (int p = 0; p < 2; ++p) {
                // The window is three peak widths either side of the centre, plus one count
                // because values are whole numbers. A value inside both windows of a channel would
                // be counted twice.
                if (std::fabs(v[c] - CTdcSimulation::PeakCentre(c, p)) <= 3 * CTdcSimulation::PeakWidth(p) + 1)
                    ++inPeaks[c];
            }
        }
    }
    // 80 % of the events are peak events; background adds a little.
    for (int c = 0; c < 2; ++c) {
        // Of 5000 events about 4000 are expected in the peaks; the bounds accept more than 3750
        // and fewer than 4500. The seed is fixed, so the outcome does not vary between runs.
        EXPECT_GT(inPeaks[c], events * 0.75) << c;
        EXPECT_LT(inPeaks[c], events * 0.90) << c;
    }
}

TEST(TdcSimulation, SettingsFromParameters) {
    // Each setting falls back on its own: {65, 3} loses its channel count to the default 4 but
    // keeps seed 3. Zero, negative and absent entries all give the defaults, 4 channels and seed
    // 12345.
    const struct {
        std::vector<double> parameters;
        int channels;
        std::uint64_t seed;
    } cases[] = {
        {{}, 4, 12345},      {{0, 0}, 4, 12345},   {{8, 3}, 8, 3},
        {{65, 3}, 4, 3},     {{-2, -1}, 4, 12345}, {{1}, 1, 12345},
    };
    for (const auto& c : cases) {
        TdcSimulationSettings s =
            CTdcSimulation::FromParameters(c.parameters.data(), static_cast<int>(c.parameters.size()));
        EXPECT_EQ(s.channels, c.channels);
        EXPECT_EQ(s.seed, c.seed);
    }
}

// ---- the modules through the loader ----

class ShippedModulesTest : public ::testing::Test {
protected:
    ShippedModulesTest() {
        // File names are appended directly to this folder, so it has to end in a slash.
        host.programFolder = std::string(VARNEX_BIN_DIR) + "/";
        host.process64 = sizeof(void*) == 8;
    }
    // As a fixture member the host outlives the loaders, which are locals of the test bodies.
    FakeLoaderHost host;
    ScriptedPrompter prompter;
};

TEST_F(ShippedModulesTest, SimulatorRecordsEventsThatReplayExactly) {
    CModuleLoader loader(host);
    ASSERT_TRUE(loader.LoadDAqModule(host.programFolder + "DAq_Simulator" + BitnessSuffix()));
    const DAqEntryPoints& e = loader.Entries().DAq;

    CDoubleArray parameters;
    parameters.SetAtGrow(0, 3);   // channels
    parameters.SetAtGrow(1, 42);  // seed
    std::int32_t format = 0;
    // The return value is the number of values per event, here the 3 from parameter slot 0.
    ASSERT_EQ(e.DAqInitialize(&parameters, &format, 0), 3);
    EXPECT_EQ(format, -1);
    ASSERT_NE(e.DAqGetLastStartTime, nullptr);
    EXPECT_GT(*e.DAqGetLastStartTime(), 0);
    EXPECT_FALSE(e.DAqGetParameters(nullptr, &parameters, 0, 0));  // false: success online

    // Record: user header, then 50 events.
    CMemoryStream stream;
    std::vector<std::vector<double>> recorded;
    {
        // The archive lives in its own block and is flushed at the end, so that all bytes have
        // reached the stream before they are copied for the replay.
        CArchive ar(stream, CArchive::store);
        std::uint64_t headerSize = 0;
        ASSERT_TRUE(e.DAqLMFWriteUserHeader(&ar, &parameters, &headerSize));
        // The header is two 32-bit words, a 32-bit channel count and a 64-bit seed: 4 + 4 + 4 + 8
        // = 20 bytes.
        EXPECT_EQ(headerSize, 20u);
        CDoubleArray eventData(3);
        LMFPreEventData pre;
        for (int i = 0; i < 50; ++i) {
            // With an archive the call both produces the event and records it; the expected values
            // are kept aside for the replay.
            ASSERT_EQ(e.DAqOnlineReadEvent(&ar, &eventData, &parameters, &pre), 1);
            recorded.push_back({eventData[0], eventData[1], eventData[2]});
            EXPECT_EQ(pre.Word3, static_cast<std::uint64_t>(i + 1) * 1000);
        }
        e.DAqOnlineFinalize(&ar, &parameters);
        ar.Flush();
    }
    // Replay from the bytes.
    CMemoryStream replay(stream.Bytes());
    CArchive in(replay, CArchive::load);
    // This also moves the archive past the header; the event reads below continue from there.
    ASSERT_TRUE(e.DAqLMFReadUserHeader(&in, &parameters, 20));
    CDoubleArray eventData(3);
    LMFPreEventData pre;
    for (int i = 0; i < 50; ++i) {
        ASSERT_NE(e.DAqOfflineReadEvent(&in, &eventData, &parameters, &pre), 0) << i;
        EXPECT_EQ((std::vector<double>{eventData[0], eventData[1], eventData[2]}), recorded[i]);
        EXPECT_EQ(pre.Word3, static_cast<std::uint64_t>(i + 1) * 1000);
    }
    EXPECT_EQ(e.DAqOfflineReadEvent(&in, &eventData, &parameters, &pre), 0);  // end of the data

    // The same seed gives the same events online again.
    ASSERT_EQ(e.DAqInitialize(&parameters, &format, 0), 3);
    // Initialising again restarts the sequence. With a null archive the event is produced without
    // being recorded.
    ASSERT_EQ(e.DAqOnlineReadEvent(nullptr, &eventData, &parameters, &pre), 1);
    EXPECT_EQ((std::vector<double>{eventData[0], eventData[1], eventData[2]}), recorded[0]);
}

TEST_F(ShippedModulesTest, SimulatorRefusesAForeignOrShortUserHeader) {
    CModuleLoader loader(host);
    ASSERT_TRUE(loader.LoadDAqModule(host.programFolder + "DAq_Simulator" + BitnessSuffix()));
    const DAqEntryPoints& e = loader.Entries().DAq;
    CDoubleArray parameters;
    CMemoryStream stream;
    {
        CArchive ar(stream, CArchive::store);
        // Same 20-byte layout as the simulator's header with plausible later fields, so it is the
        // first word that marks it as foreign.
        ar << std::uint32_t{0x12345678} << std::uint32_t{1} << std::int32_t{2} << std::uint64_t{5};
        ar.Flush();
    }
    CMemoryStream foreign(stream.Bytes());
    CArchive in(foreign, CArchive::load);
    EXPECT_FALSE(e.DAqLMFReadUserHeader(&in, &parameters, 20));
    CMemoryStream empty;
    CArchive none(empty, CArchive::load);
    EXPECT_FALSE(e.DAqLMFReadUserHeader(&none, &parameters, 20));
    EXPECT_FALSE(e.DAqLMFReadUserHeader(&none, &parameters, 4));
    EXPECT_FALSE(e.DAqLMFReadUserHeader(nullptr, &parameters, 20));
    // A short event array takes only what fits; nothing is written past it.
    CDoubleArray small(1);
    LMFPreEventData pre;
    std::int32_t format = 0;
    parameters.SetAtGrow(0, 4);
    ASSERT_EQ(e.DAqInitialize(&parameters, &format, 0), 4);
    // The module makes four values per event but the array holds one. The read still succeeds, and
    // the array is not grown to fit.
    EXPECT_EQ(e.DAqOnlineReadEvent(nullptr, &small, &parameters, &pre), 1);
    EXPECT_EQ(small.GetSize(), 1);
}

// GETDAQPARAMETERS on a recording: the simulator reads its parameters back
// from the user header it wrote, so that a new document can replay the file;
// a header it did not write is an error and changes nothing.
TEST_F(ShippedModulesTest, SimulatorParametersComeBackFromItsUserHeader) {
    CModuleLoader loader(host);
    ASSERT_TRUE(loader.LoadDAqModule(host.programFolder + "DAq_Simulator" + BitnessSuffix()));
    const DAqEntryPoints& e = loader.Entries().DAq;
    CDoubleArray written;
    written.SetAtGrow(0, 5);
    written.SetAtGrow(1, 777);
    std::int32_t format = 0;
    ASSERT_EQ(e.DAqInitialize(&written, &format, 0), 5);
    CMemoryStream stream;
    {
        CArchive ar(stream, CArchive::store);
        std::uint64_t size = 0;
        ASSERT_TRUE(e.DAqLMFWriteUserHeader(&ar, &written, &size));
        ar.Flush();
    }
    // Another recording's settings in the module meanwhile.
    CDoubleArray other;
    other.SetAtGrow(0, 2);
    // The module now holds 2 channels, so the 5 and 777 expected below can come only from the
    // header bytes.
    ASSERT_EQ(e.DAqInitialize(&other, &format, 0), 2);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint64_t size;
        bool error;
    };
    std::vector<std::uint8_t> foreign = stream.Bytes();
    // Flipping the first byte spoils the leading marker and leaves every other field valid.
    foreign[0] ^= 0xFF;
    // The stated size counts apart from the bytes present: 24 is accepted although the stream
    // holds 20, while 8 is refused although all 20 are there.
    const Case cases[] = {
        {"its own header", stream.Bytes(), 20, false},
        {"a longer header of a later version", stream.Bytes(), 24, false},
        {"a foreign header", foreign, 20, true},
        {"a header too short", stream.Bytes(), 8, true},
        {"no bytes", {}, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDoubleArray parameters;  // a new document has none
        CMemoryStream bytes(c.bytes);
        CArchive in(bytes, CArchive::load);
        // This entry point returns true for an error, the reverse of the header calls.
        EXPECT_EQ(e.DAqGetParameters(&in, &parameters, 0, c.size), c.error);
        if (c.error) {
            EXPECT_EQ(parameters.GetSize(), 0);
        } else {
            ASSERT_EQ(parameters.GetSize(), 2);
            EXPECT_EQ(parameters.GetAt(0), 5);
            EXPECT_EQ(parameters.GetAt(1), 777);
        }
    }
}

TEST_F(ShippedModulesTest, StandardAnalysisKeepsTheRawValues) {
    CModuleLoader loader(host);
    ASSERT_TRUE(loader.LoadDAnModule(host.programFolder + "DAn_Standard" + BitnessSuffix()));
    const DAnEntryPoints& e = loader.Entries().DAn;
    CDoubleArray eventData(3), parameters, weigh;
    // A fraction and a negative number would reveal rounding or clamping. All three values are
    // exact in binary, so plain equality is enough.
    eventData[0] = 10;
    eventData[1] = 20.5;
    eventData[2] = -3;
    EXPECT_NE(e.AnalysisInitialize(&eventData, &parameters, &weigh), 0);
    LMFPreEventData pre;
    e.AnalysisProcessEvent(&eventData, &parameters, &weigh, &pre);
    EXPECT_EQ(eventData[0], 10);
    EXPECT_EQ(eventData[1], 20.5);
    EXPECT_EQ(eventData[2], -3);
    e.AnalysisFinalize(&eventData, &parameters, &weigh);
}

TEST_F(ShippedModulesTest, AnalysisAndSimulatorCarryTheirOwnSource) {
    CModuleLoader loader(host);
    ASSERT_TRUE(loader.LoadDAnModule(host.programFolder + "DAn_Standard" + BitnessSuffix()));
    ASSERT_TRUE(loader.LoadDAqModule(host.programFolder + "DAq_Simulator" + BitnessSuffix()));
    // The settings are bit masks; only the unavailable bit matters here, and the other bits may
    // have any value.
    EXPECT_EQ(loader.LMFIncludeDAnSource & SOURCE_SETTING_UNAVAILABLE, 0);
    EXPECT_EQ(loader.DocIncludeDAnSource & SOURCE_SETTING_UNAVAILABLE, 0);
    EXPECT_EQ(loader.LMFIncludeDAqSource & SOURCE_SETTING_UNAVAILABLE, 0);
    CSourceCodeInformation* info = loader.GetDAnSourceCodeInformation();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->GetCount(), 1);
    EXPECT_EQ(info->GetFileNameAt(0), "DAnStandard.cpp");
    // The text is fetched from the module file by resource id and type. Only one signature is
    // looked for, so the rest of the source can change freely.
    std::string text = info->GetSourceCode(loader.DAnModuleFile, info->GetIDAt(0), info->GetTypeAt(0));
    EXPECT_THAT(text, ::testing::HasSubstr("VARNEX_MODULE_EXPORT void AnalysisProcessEvent"));
}

// ---- Histext on a document ----

TEST(HistextModule, LooksUpAndFillsTheDocument) {
    ScriptedPrompter prompter;
    // The program folder is global state, which is why the test empties it again at its end.
    SetProgramFolder(VARNEX_BIN_DIR);
    CVarnexApp app;
    app.Install();
    {
        // The inner block destroys the frame, the view and the document, in that order, before the
        // application is uninstalled.
        CVarnexDoc doc;
        FakeVarnexView view(&doc);
        FakeMainFrame frame(&view);
        EXPECT_EQ(HistextDocument(), &doc);  // tInitialize ran in the constructor
        auto run = [&](const std::string& line) {
            view.interpreter->CommandLine = line;
            view.interpreter->TargetDocument = &doc;
            return view.interpreter->Execute();
        };
        // The coordinates get indexes 0, 1 and 2 in order of definition, with the name a at both 0
        // and 2.
        run("coordinate a");
        run("coordinate b");
        run("coordinate a");
        run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,a,,none,always,One");
        run("DEFINE2DIMENSIONALSPECTRUM 0,10,1,a,,0,10,1,b,,none,always,Two");
        ASSERT_EQ(doc.Spectra.size(), 2u);

        CHistextSpectrum histext;
        char a[] = "a", b[] = "b", none[] = "c", one[] = "One", two[] = "Two", missing[] = "one";
        EXPECT_EQ(histext.GetCoordinateIndexByName(a), 2);  // the newest of equal names
        EXPECT_EQ(histext.GetCoordinateIndexByName(b), 1);
        EXPECT_EQ(histext.GetCoordinateIndexByName(none), -1);
        EXPECT_EQ(histext.FindSpectrum(one), 0);
        EXPECT_EQ(histext.FindSpectrum(two), 1);
        EXPECT_EQ(histext.FindSpectrum(missing), -1);  // titles are case-sensitive

        // Three arguments fill a 1D spectrum (index, x, weight), four a 2D one (index, x, y,
        // weight). The two fills at 5.5 add up to 2.0 + 1.0 = 3.0.
        histext.AddValueAt(0, 5.5, 2.0);
        histext.AddValueAt(0, 5.5, 1.0);
        histext.AddValueAt(1, 3.5, 4.5, 0.5);
        // Fills of the wrong kind, negative or unknown indexes change nothing.
        histext.AddValueAt(1, 5.5, 7.0);
        // The weight 7.0 of the rejected fills appears in no accepted one, so a fill that slipped
        // through would show in the sums below.
        histext.AddValueAt(0, 3.5, 4.5, 7.0);
        histext.AddValueAt(-1, 5.5, 7.0);
        histext.AddValueAt(9, 5.5, 7.0);
        double value = 0;
        ASSERT_TRUE(doc.Spectra[0]->GetValue1D(5.5, value));
        EXPECT_EQ(value, 3.0);
        ASSERT_TRUE(doc.Spectra[1]->GetValue2D(3.5, 4.5, value));
        EXPECT_EQ(value, 0.5);
        // Summing every bin of the first spectrum also catches a stray fill that landed away from
        // 5.5.
        double total = 0;
        for (int i = 0; i < doc.Spectra[0]->Counts.GetSize(); ++i) total += doc.Spectra[0]->Counts[i];
        EXPECT_EQ(total, 3.0);
    }
    app.Uninstall();
    SetProgramFolder("");
}

}  // namespace
