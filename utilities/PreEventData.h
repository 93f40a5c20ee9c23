// Three 64-bit words that travel with every event of a list-mode run
// between the list-mode reader, the DAq module and the DAn module. The
// reader puts the event's time stamp into Word3; the rest is agreed between
// the reader and the modules.
#pragma once

#include <cstdint>

class LMFPreEventData {
public:
    LMFPreEventData() = default;
    LMFPreEventData(const LMFPreEventData& other) = default;
    LMFPreEventData& operator=(const LMFPreEventData& other) = default;
    virtual ~LMFPreEventData();

    std::uint64_t Word1 = 0;
    std::uint64_t Word2 = 0;
    std::uint64_t Word3 = 0;
};
