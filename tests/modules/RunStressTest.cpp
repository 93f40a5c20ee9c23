// While an online run fills, command lines define, redefine, clear and delete
// spectra and add coordinates, sets, conditions and parameters, and math
// programs run: nothing crashes or corrupts (this test also runs under the
// address and thread sanitizers), and the spectrum that none of them touches
// holds exactly one entry per event.
#include <gtest/gtest.h>

#include "support/RunFixture.h"

#include "TdcSimulation.h"

#include <string>

namespace {

TEST(RunStress, StructureChangesDuringARunLoseAndCorruptNothing) {
    RunFixture f;
    ASSERT_TRUE(f.modulesLoaded);
    f.Run("PARAMETER 0,3");
    f.Run("PARAMETER 1,11");
    f.Run("PARAMETER 20,0");
    f.Run("COORDINATE c0,c1,c2");
    f.Run("CONDITION c0,1000,3000,inner");
    // Spectrum 0 covers the whole range of the simulated values and is never
    // touched below: it receives every event once.
    f.Run("DEFINE1DIMENSIONALSPECTRUM 0,4095,1,c0,,none,always,Every");
    ASSERT_EQ(f.doc->Spectra.size(), 1u);

    f.Run("NEWACQUISITION HARDWARE");
    f.Run("STARTACQUISITION");
    ASSERT_EQ(f.Status(), LM_STATUS_RUNNING);

    for (int round = 0; round < 60; ++round) {
        const std::string n = std::to_string(round);
        f.Run("COORDINATE k" + n);
        f.Run("COORDINATESET set" + n + ",c1,none,k" + n + ",c2");
        f.Run("CONDITION c1,0," + std::to_string(100 * (round + 1)) + ",g" + n);
        f.Run("CONDITION g" + n + ",or,inner,h" + n);
        f.Run("PARAMETER " + std::to_string(5 + round % 7) + "," + n);
        f.Run("WEIGHPARAMETER " + std::to_string(round % 4) + ",1.5");
        f.Run("DEFINE1DIMENSIONALSPECTRUM 0,4095,8,c1,,none,g" + n + ",One" + n);
        f.Run("DEFINE1DIMENSIONALSPECTRUM 0,4095,4,set" + n + ",,none,h" + n + ",Set" + n);
        f.Run("DEFINE2DIMENSIONALSPECTRUM 0,4095,64,c0,,0,4095,64,set" + n + ",,none,always,Two" + n);
        // Redefinition under the same title, then a clear of it.
        f.Run("DEFINE1DIMENSIONALSPECTRUM 0,2047,2,c2,,none,inner,One" + n);
        f.Run("CLEARSPECTRUM " + std::to_string(f.doc->Spectra.size() - 1));
        f.Run("PARSEMATHCOMMAND p20=p20+1");
        f.Run("PARSEMATHCOMMAND execute");
        if (round % 3 == 2) {
            // Delete some of the newer spectra.
            while (f.doc->Spectra.size() > 4) f.doc->RemoveSpectrum(f.doc->Spectra.back().get());
        }
        // The user interface reads what the step writes meanwhile.
        EXPECT_TRUE(f.doc->IsModified());
        EXPECT_GE(f.doc->EventCounter.load(), 0);
        PumpMessages(false);
    }
    ASSERT_TRUE(RunFixture::WaitFor([&] { return f.doc->EventCounter.load() > 50000; }));
    f.Run("STOPACQUISITION");
    ASSERT_EQ(f.Status(), LM_STATUS_IDLE);

    EXPECT_EQ(f.Total(0), static_cast<double>(f.doc->SpectrumEventCount.load()));
    EXPECT_GT(f.doc->SpectrumEventCount.load(), 50000);
    for (const auto& t : f.prompter.Texts()) ADD_FAILURE() << t;
}

}  // namespace
