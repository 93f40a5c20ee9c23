// A parser host for the tests: coordinates and spectra by name from maps,
// every fill and every command line recorded.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ParserHost.h"
#include "VarnexParser.h"
#include "platform/Prompt.h"
#include "utilities/DoubleArray.h"

struct RecordedFill {
    int spectrum;
    double x;
    double y;  // 0 for a one-dimensional fill
    double weight;
    int dimensions;
    bool operator==(const RecordedFill&) const = default;
};

class FakeParserHost : public CParserHost {
public:
    int GetCoordinateIndexByName(const std::string& name) override {
        auto it = coordinates.find(name);
        return it == coordinates.end() ? -1 : it->second;
    }
    int FindSpectrum(const std::string& title) override {
        auto it = spectra.find(title);
        return it == spectra.end() ? -1 : it->second;
    }
    void AddValueAt(int spectrum, double x, double weight) override {
        fills.push_back({spectrum, x, 0.0, weight, 1});
    }
    void AddValueAt(int spectrum, double x, double y, double weight) override {
        fills.push_back({spectrum, x, y, weight, 2});
    }
    void ExecuteCommand(const std::string& line) override {
        commands.push_back(line);
        if (onCommand) onCommand(line);
    }

    std::map<std::string, int> coordinates{{"x", 0}, {"y", 1}, {"time", 2}, {"z", 3}};
    std::map<std::string, int> spectra{{"energy", 7}};
    std::vector<RecordedFill> fills;
    std::vector<std::string> commands;
    std::function<void(const std::string&)> onCommand;
};

// A parser over ten parameters and four coordinates (x, y, time, z), its host
// and a prompter that records every message box.
struct ParserBench {
    ParserBench() : parameters(10), eventData(4) {
        auto owned = std::make_unique<FakeParserHost>();
        host = owned.get();
        parser = std::make_unique<CVarnexParser>(parameters, eventData, std::move(owned));
    }
    void Add(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) parser->add_command_as_string(line);
    }
    void Run(const std::vector<std::string>& lines) {
        Add(lines);
        parser->execute_all_commands();
    }
    double& P(int i) { return parameters[i]; }
    double& Coordinate(int i) { return eventData[i]; }

    ScriptedPrompter prompter;
    CDoubleArray parameters;
    CDoubleArray eventData;
    FakeParserHost* host = nullptr;
    std::unique_ptr<CVarnexParser> parser;
};
