// A replaceable service: the installed implementation, or a fallback that is
// always there (the headless or cancelling stand-in), so callers never test
// for nullptr. Installing returns the previous implementation, so a fake can
// put it back when it goes away.
#pragma once

#include <atomic>

template <class T>
class ServiceSlot {
public:
    // constexpr: a slot at namespace scope is initialised before any code
    // runs, so a static initialiser elsewhere may already ask for it.
    constexpr explicit ServiceSlot(T& fallback) : m_fallback(fallback) {}
    T& Get() const {
        T* installed = m_installed.load();
        return installed ? *installed : m_fallback;
    }
    // nullptr goes back to the fallback.
    T* Set(T* service) { return m_installed.exchange(service); }

private:
    T& m_fallback;
    std::atomic<T*> m_installed{nullptr};
};
