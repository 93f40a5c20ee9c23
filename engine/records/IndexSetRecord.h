// The record shared by coordinate sets and weigh parameter sets: a name, the
// set's index and a list of member numbers (coordinate indices or
// weigh-parameter numbers).
#pragma once

#include "platform/Archive.h"

#include <cstdint>
#include <string>
#include <vector>

class CIndexSetRecord : public CObject {
public:
    static constexpr std::uint32_t kRecordVersion = 0x90108111;

    void Serialize(CArchive& ar) override;

    BYTE LoadError = 0;
    std::string Name;
    std::int32_t Index = 0;
    std::vector<std::uint32_t> Members;
    std::uint32_t Version = kRecordVersion;
};
