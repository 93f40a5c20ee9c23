// A spectrum view without a window: it owns a real interpreter and counts
// what the core asks of it.
#pragma once

#include "UserInterface.h"
#include "VarnexCommand.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class FakeVarnexView : public IVarnexView {
public:
    explicit FakeVarnexView(CVarnexDoc* doc = nullptr)
        : document(doc), interpreter(CVarnexCommand::Create()) {}

    CVarnexDoc* document;
    std::shared_ptr<CVarnexCommand> interpreter;
    int focusCount = 0;
    int refreshCount = 0;
    int fastBitmapDeletes = 0;
    int printCount = 0;
    int timerKills = 0;
    std::vector<int> zoomChoices;
    std::vector<std::pair<std::int32_t, std::int32_t>> scrollPositions;
    std::vector<int> updateHints;
    std::vector<std::string> commandFiles;
    bool commandFileResult = true;

    std::shared_ptr<CVarnexCommand> GetInterpreter() override { return interpreter; }
    CVarnexDoc* GetDocument() override { return document; }
    void FocusCommandInput() override { ++focusCount; }
    void SetZoom(int choice) override { zoomChoices.push_back(choice); }
    void SetScrollPosition(std::int32_t x, std::int32_t y) override { scrollPositions.push_back({x, y}); }
    void RefreshPage() override { ++refreshCount; }
    void UpdateView(int hint) override { updateHints.push_back(hint); }
    void DeleteFastBitmap() override { ++fastBitmapDeletes; }
    void PrintDirect() override { ++printCount; }
    void KillAutoUpdateTimer() override { ++timerKills; }
    bool ExecuteCommandFile(const std::string& path) override {
        commandFiles.push_back(path);
        return commandFileResult;
    }
};
