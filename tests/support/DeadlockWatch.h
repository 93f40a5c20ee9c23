// A deadlock detector for tests of calls that must return: when the scope is
// not left in time, the watcher names the case on standard error and ends
// the test program with a failure instead of letting it hang. The limit is
// generous (the tests run under the sanitizers too); it is no timing
// assertion, only the line between slow and never.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class DeadlockWatch {
public:
    explicit DeadlockWatch(std::string what, std::chrono::seconds limit = std::chrono::seconds(120))
        : m_what(std::move(what)), m_thread([this, limit] { Watch(limit); }) {}
    ~DeadlockWatch() {
        {
            std::lock_guard guard(m_mutex);
            m_left = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    DeadlockWatch(const DeadlockWatch&) = delete;
    DeadlockWatch& operator=(const DeadlockWatch&) = delete;

private:
    void Watch(std::chrono::seconds limit) {
        std::unique_lock lock(m_mutex);
        if (m_changed.wait_for(lock, limit, [this] { return m_left; })) return;
        std::fprintf(stderr, "DEADLOCK: %s did not return within %lld s\n", m_what.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(1);
    }

    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_left = false;
    std::thread m_thread;
};
