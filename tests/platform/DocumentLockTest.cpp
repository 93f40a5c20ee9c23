// The document lock between a holder that takes it again straight after
// each batch (the list-mode step, through a yielding hold) and a thread that
// waits for it (the user interface painting the spectra).
#include <gtest/gtest.h>

#include "platform/Document.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

TEST(DocumentLockTest, AWaitingThreadTakesTheLockAfterTheBatchThatHoldsItNow) {
    CDocumentLock lock;
    std::atomic<bool> stop{false};
    std::atomic<bool> waiting{false};
    std::atomic<bool> acquired{false};
    std::atomic<int> batchesWhileWaiting{0};
    std::atomic<int> batches{0};
    std::thread step([&] {
        while (!stop.load()) {
            CDocumentLock::YieldingGuard hold(lock);
            if (waiting.load() && !acquired.load()) ++batchesWhileWaiting;
            ++batches;
            // A batch of work under the lock.
            const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
            while (std::chrono::steady_clock::now() < end) {
            }
        }
    });
    // Let the step run its batches back to back first.
    while (batches.load() < 20) std::this_thread::yield();
    for (int round = 0; round < 20; ++round) {
        batchesWhileWaiting = 0;
        acquired = false;
        waiting = true;
        {
            CDocumentLock::ReadingGuard reader(lock);
            acquired = true;
        }
        waiting = false;
        // The batch under way when the wait began, and at most the one that
        // had taken the lock just before the waiter was counted.
        EXPECT_LE(batchesWhileWaiting.load(), 2) << "round " << round;
        const int seen = batches.load();
        while (batches.load() < seen + 3) std::this_thread::yield();
    }
    stop = true;
    step.join();
}

TEST(DocumentLockTest, AReadingHoldCountsNoStructureChangeAndAPlainOneDoes) {
    CDocumentLock lock;
    const std::uint64_t start = lock.Generation();
    { CDocumentLock::ReadingGuard reader(lock); }
    { CDocumentLock::YieldingGuard step(lock); }
    EXPECT_EQ(lock.Generation(), start);
    { CDocumentLock::Guard command(lock); }
    EXPECT_EQ(lock.Generation(), start + 1);
    // Recursive: a reader inside a command's hold.
    {
        CDocumentLock::Guard command(lock);
        CDocumentLock::ReadingGuard reader(lock);
        EXPECT_TRUE(lock.HeldByCaller());
    }
    EXPECT_FALSE(lock.HeldByCaller());
}

// Every outermost hold that may write counts, whatever its kind, raises the
// hold count; the painter's own hold does not, and tells whether it is the
// outermost one; holds inside another count nothing more.
TEST(DocumentLockTest, EveryOutermostHoldButThePaintersRaisesTheHoldCount) {
    CDocumentLock lock;
    struct Case {
        const char* kind;
        void (*hold)(CDocumentLock&);
        std::uint64_t raises;
    };
    const Case cases[] = {
        {"plain", [](CDocumentLock& l) { CDocumentLock::Guard g(l); }, 1},
        {"reading", [](CDocumentLock& l) { CDocumentLock::ReadingGuard g(l); }, 1},
        {"yielding", [](CDocumentLock& l) { CDocumentLock::YieldingGuard g(l); }, 1},
        {"try_lock",
         [](CDocumentLock& l) {
             if (l.try_lock()) l.unlock();
         },
         1},
        {"structure change", [](CDocumentLock& l) { l.NoteStructureChange(); }, 1},
        {"given up for a blocking call and taken back",
         [](CDocumentLock& l) {
             CDocumentLock::YieldingGuard g(l);
             CDocumentLock::ReleaseForBlockingCall release;
         },
         2},
        {"nested in a plain hold",
         [](CDocumentLock& l) {
             CDocumentLock::Guard g(l);
             CDocumentLock::ReadingGuard inner(l);
             CDocumentLock::Guard again(l);
         },
         1},
        {"painting", [](CDocumentLock& l) { CDocumentLock::PaintingGuard g(l); }, 0},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = lock.Holds();
        c.hold(lock);
        EXPECT_EQ(lock.Holds(), before + c.raises) << c.kind;
    }
    {
        CDocumentLock::PaintingGuard painter(lock);
        EXPECT_TRUE(painter.Outermost());
        CDocumentLock::PaintingGuard inner(lock);
        EXPECT_FALSE(inner.Outermost());
    }
    {
        CDocumentLock::ReadingGuard reader(lock);
        CDocumentLock::PaintingGuard painter(lock);
        EXPECT_FALSE(painter.Outermost());
    }
    // Two locks never count alike.
    CDocumentLock other;
    EXPECT_NE(other.Holds(), lock.Holds());
}

TEST(DocumentLockTest, AWaitEndedByAThrowingWaitHookCountsNoWaiterAfterwards) {
    CDocumentLock lock;
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        CDocumentLock::Guard guard(lock);
        held = true;
        while (!release.load()) std::this_thread::yield();
    });
    while (!held.load()) std::this_thread::yield();
    const auto previous = CDocumentLock::SetWaitHook([] { throw std::runtime_error("hook failed"); });
    EXPECT_THROW(lock.lock(), std::runtime_error);
    CDocumentLock::SetWaitHook(previous);
    // A waiter left counted would make every batch of the list-mode step
    // hold back for a waiter that never comes.
    EXPECT_EQ(lock.WaiterCount(), 0);
    EXPECT_FALSE(lock.HeldByCaller());
    release = true;
    holder.join();
    { CDocumentLock::Guard guard(lock); }
}

}  // namespace
