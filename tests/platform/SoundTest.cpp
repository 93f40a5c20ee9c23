/*
 * Checks that sounds go to one process-wide sink and are dropped silently when there is none.
 * CRecordingSoundSink installs itself, keeps what it receives and restores its predecessor on
 * destruction, so sinks must nest.
 */
#include "platform/Sound.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

using ::testing::ElementsAre;

namespace {

TEST(Sound, SilentWithoutASink) {
    ASSERT_EQ(GetSoundSink(), nullptr);
    PlayApplicationSound("Command not Found");
    Beep(880, 150);
}

TEST(Sound, TheRecordingSinkKeepsEverySoundInOrder) {
    CRecordingSoundSink sink;
    EXPECT_EQ(GetSoundSink(), &sink);
    Beep(880, 150);
    Beep(660, 150);
    PlayApplicationSound("Command not Found");
    // A beep is written as its two arguments in call order, a named sound as its name.
    EXPECT_THAT(sink.Texts(), ElementsAre("beep:880:150", "beep:660:150", "sound:Command not Found"));
    ASSERT_EQ(sink.Count(), 3u);
    EXPECT_EQ(sink.Sounds()[0], (CRecordingSoundSink::Sound{CRecordingSoundSink::Sound::beep, "", 880, 150}));
    sink.Clear();
    EXPECT_EQ(sink.Count(), 0u);
}

TEST(Sound, SinksNestAndPutBackTheirPredecessor) {
    CRecordingSoundSink outer;
    {
        CRecordingSoundSink inner;
        Beep(1, 2);
        EXPECT_EQ(inner.Count(), 1u);
        EXPECT_EQ(outer.Count(), 0u);
    }
    EXPECT_EQ(GetSoundSink(), &outer);
    Beep(3, 4);
    // Beep(1, 2) is absent because the inner sink did not pass it on.
    EXPECT_THAT(outer.Texts(), ElementsAre("beep:3:4"));
}

TEST(Sound, SoundsFromWorkerThreadsAreRecorded) {
    CRecordingSoundSink sink;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] {
            for (int k = 0; k < 50; ++k) Beep(440, 1);
        });
    // The threads must end before counting: 4 times 50 beeps make 200.
    for (auto& t : threads) t.join();
    EXPECT_EQ(sink.Count(), 200u);
}

}  // namespace
