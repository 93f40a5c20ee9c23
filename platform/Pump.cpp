/*
 * Keeps one pump hook for the whole process and wraps the thread waits and the monotonic clock.
 * The hook sits in a shared pointer guarded by g_hookMutex; RunPumpHook copies that pointer under
 * the lock and calls the hook after releasing it.
 */
#include "platform/Pump.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

std::mutex g_hookMutex;
std::shared_ptr<const std::function<void()>> g_hook;
// One flag per thread: a hook running on one thread does not stop another thread from running it.
thread_local bool t_inHook = false;

timespec MonotonicNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}

}  // namespace

std::function<void()> SetPumpHook(std::function<void()> hook) {
    auto next = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
    std::lock_guard lock(g_hookMutex);
    auto previous = std::exchange(g_hook, std::move(next));
    return previous ? *previous : std::function<void()>();
}

bool HasPumpHook() {
    std::lock_guard lock(g_hookMutex);
    return g_hook != nullptr;
}

void RunPumpHook() {
    if (t_inHook) return;
    std::shared_ptr<const std::function<void()>> hook;
    {
        // The lock covers only the copy. A hook that calls SetPumpHook would otherwise block on
        // this non-recursive mutex.
        std::lock_guard lock(g_hookMutex);
        hook = g_hook;
    }
    if (!hook) return;
    // The hook is held by the shared pointer, so replacing it from inside
    // itself is safe.
    t_inHook = true;
    try {
        (*hook)();
    } catch (...) {
        // Without this reset, one exception would keep this thread from ever running a hook again.
        t_inHook = false;
        throw;
    }
    t_inHook = false;
}

void Sleep(unsigned ms) {
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

DWORD GetTickCount() {
    const timespec ts = MonotonicNow();
    const std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    // Keeps the low 32 bits. Unsigned subtraction still gives short intervals across the wrap: 5 -
    // 4294967290 is 11.
    return static_cast<DWORD>(ms);
}

double MonotonicSeconds() {
    const timespec ts = MonotonicNow();
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
