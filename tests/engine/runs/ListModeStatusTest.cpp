// The requests of the run commands on ListModeStatus: which states each one
// may replace, so that no request undoes another (a stop above all).
#include <gtest/gtest.h>

#include "engine/runs/ListModeStatus.h"

#include <thread>

namespace {

// One row of the table: the word begins at from, request is called on it once, and the word must
// then hold after. Equal from and after mean that the request has to leave that state alone.
struct RequestCase {
    const char* name;
    // A plain function pointer lets one loop run all four requests. The returned bool is not
    // checked here, only the word.
    bool (*request)(ListModeStatusWord&);
    std::int32_t from;
    std::int32_t after;
};

TEST(ListModeStatusRequests, EachRequestReplacesOnlyTheStatesItMay) {
    const RequestCase cases[] = {
        {"start from paused", RequestListModeStart, LM_STATUS_PAUSE, LM_STATUS_START},
        {"start while running", RequestListModeStart, LM_STATUS_RUNNING, LM_STATUS_START},
        {"start keeps a stop", RequestListModeStart, LM_STATUS_STOP, LM_STATUS_STOP},
        {"start keeps the closing word", RequestListModeStart, LM_STATUS_STOPPED, LM_STATUS_STOPPED},
        {"start keeps a rewind", RequestListModeStart, LM_STATUS_REWIND, LM_STATUS_REWIND},
        {"start without a run", RequestListModeStart, LM_STATUS_IDLE, LM_STATUS_IDLE},
        {"pause while running", RequestListModePause, LM_STATUS_RUNNING, LM_STATUS_PAUSE},
        {"pause without a run", RequestListModePause, LM_STATUS_IDLE, LM_STATUS_PAUSE},
        {"pause of a pending start", RequestListModePause, LM_STATUS_START, LM_STATUS_PAUSE},
        {"pause keeps a stop", RequestListModePause, LM_STATUS_STOP, LM_STATUS_STOP},
        {"pause keeps the closing word", RequestListModePause, LM_STATUS_STOPPED, LM_STATUS_STOPPED},
        {"pause keeps a rewind", RequestListModePause, LM_STATUS_REWIND, LM_STATUS_REWIND},
        {"stop while running", RequestListModeStop, LM_STATUS_RUNNING, LM_STATUS_STOP},
        {"stop while paused", RequestListModeStop, LM_STATUS_PAUSE, LM_STATUS_STOP},
        {"stop of a pending start", RequestListModeStop, LM_STATUS_START, LM_STATUS_STOP},
        {"stop of a pending rewind", RequestListModeStop, LM_STATUS_REWIND, LM_STATUS_STOP},
        {"stop keeps the closing word", RequestListModeStop, LM_STATUS_STOPPED, LM_STATUS_STOPPED},
        {"stop without a run", RequestListModeStop, LM_STATUS_IDLE, LM_STATUS_IDLE},
        {"rewind while paused", RequestListModeRewind, LM_STATUS_PAUSE, LM_STATUS_REWIND},
        {"rewind while running", RequestListModeRewind, LM_STATUS_RUNNING, LM_STATUS_REWIND},
        {"rewind keeps a stop", RequestListModeRewind, LM_STATUS_STOP, LM_STATUS_STOP},
        {"rewind of a pending start", RequestListModeRewind, LM_STATUS_START, LM_STATUS_START},
    };
    for (const RequestCase& c : cases) {
        // A new word for each row, so no row depends on what an earlier request left behind.
        ListModeStatusWord word{c.from};
        c.request(word);
        EXPECT_EQ(word.load(), c.after) << c.name;
    }
}

// Plays the interleaving out on one thread. AdvanceListModeStatus moves the word only while it
// still holds the expected state: after the stop it holds LM_STATUS_STOP, so the move from start
// to running returns false and changes nothing.
TEST(ListModeStatusRequests, TheStepsOwnMoveLeavesARequestThatCameInBetween) {
    ListModeStatusWord word{LM_STATUS_START};
    RequestListModeStop(word);  // while the step was starting the run
    EXPECT_FALSE(AdvanceListModeStatus(word, LM_STATUS_START, LM_STATUS_RUNNING));
    EXPECT_EQ(word.load(), LM_STATUS_STOP);
    // The closing move names the stop as its expected state, so this one succeeds.
    EXPECT_TRUE(AdvanceListModeStatus(word, LM_STATUS_STOP, LM_STATUS_STOPPED));
}

TEST(ListModeStatusRequests, AStopRacingWithTheRunsOwnMovesIsNeverLost) {
    // The step moves between running and paused as fast as it can; every
    // stop request must end with the word at the stop.
    for (int round = 0; round < 200; ++round) {
        ListModeStatusWord word{LM_STATUS_RUNNING};
        std::atomic<bool> stopSent{false};
        std::thread step([&] {
            // Ends only when the stop has been sent and the word holds it, so a lost stop would
            // show as a test that does not finish.
            while (!stopSent.load() || word.load() != LM_STATUS_STOP) {
                // The three calls cycle the word from running to paused to start and back to
                // running. Once the stop is in, none of them finds a state it may replace.
                AdvanceListModeStatus(word, LM_STATUS_RUNNING, LM_STATUS_PAUSE);
                RequestListModeStart(word);
                AdvanceListModeStatus(word, LM_STATUS_START, LM_STATUS_RUNNING);
                if (stopSent.load() && word.load() == LM_STATUS_STOP) break;
            }
        });
        // Can land on running, paused or start, depending on timing; a stop has to replace each of
        // them.
        RequestListModeStop(word);
        // Set after the request has returned, so a step that reads true knows the stop was already
        // made.
        stopSent = true;
        // The thread uses word and stopSent by reference, so it must end before they go out of
        // scope; destroying a thread that is still joinable would terminate the program.
        step.join();
        EXPECT_EQ(word.load(), LM_STATUS_STOP);
    }
}

}  // namespace
