// A document stand-in for the spectrum define routines: named coordinates,
// coordinate sets, conditions and weigh-parameter sets, a weigh-parameter
// count, the try state, and a record of command errors and locked changes.
#pragma once

#include "engine/spectra/SpectrumDefinition.h"

#include <string>
#include <vector>

class FakeSpectrumDefinitionHost : public SpectrumDefinitionHost {
public:
    std::vector<std::string> coordinates;
    std::vector<std::pair<std::string, int>> coordinateSets;  // name, member count
    std::vector<std::string> conditions;
    std::vector<std::pair<std::string, int>> weighSets;  // name, member count
    int weighParameterCount = 0;
    bool tryMode = false;
    int commandErrors = 0;
    int lockedChanges = 0;

    std::int32_t FindCoordinate(const std::string& name) override { return FindNewest(coordinates, name); }
    std::int32_t FindCoordinateSet(const std::string& name) override { return FindNewest(coordinateSets, name); }
    std::int32_t FindCondition(const std::string& name) override { return FindNewest(conditions, name); }
    std::int32_t FindWeighParameterSet(const std::string& name) override { return FindNewest(weighSets, name); }
    std::int32_t GetWeighParameterCount() override { return weighParameterCount; }
    std::int32_t GetCoordinateSetLength(std::int32_t index) override { return Length(coordinateSets, index); }
    std::int32_t GetWeighParameterSetLength(std::int32_t index) override { return Length(weighSets, index); }
    void SetCommandError() override { ++commandErrors; }
    bool IsTryMode() override { return tryMode; }
    void CommitLocked(const std::function<void()>& change) override {
        ++lockedChanges;
        change();
    }

private:
    static const std::string& NameOf(const std::string& s) { return s; }
    static const std::string& NameOf(const std::pair<std::string, int>& p) { return p.first; }
    // Newest first, as the document's lookups search.
    template <class List>
    static std::int32_t FindNewest(const List& list, const std::string& name) {
        for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
            if (NameOf(list[i]) == name) return i;
        return -1;
    }
    static std::int32_t Length(const std::vector<std::pair<std::string, int>>& sets, std::int32_t index) {
        if (index < 0 || index >= static_cast<int>(sets.size())) return -1;
        return sets[index].second;
    }
};
