// The definition host of the benchmarks' spectra: every name is coordinate 0
// and condition 0, no sets or weigh parameters, and nothing is reported.
#pragma once

#include "engine/spectra/SpectrumDefinition.h"

#include <cstdint>
#include <string>

class BenchSpectrumHost : public SpectrumDefinitionHost {
public:
    std::int32_t FindCoordinate(const std::string&) override { return 0; }
    std::int32_t FindCoordinateSet(const std::string&) override { return -1; }
    std::int32_t FindCondition(const std::string&) override { return 0; }
    std::int32_t FindWeighParameterSet(const std::string&) override { return -1; }
    std::int32_t GetWeighParameterCount() override { return 0; }
    std::int32_t GetCoordinateSetLength(std::int32_t) override { return -1; }
    std::int32_t GetWeighParameterSetLength(std::int32_t) override { return -1; }
    void SetCommandError() override {}
    bool IsTryMode() override { return true; }
};
