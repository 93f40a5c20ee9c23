// A spectrum view without a window: it owns a real interpreter and counts
// what the core asks of it.
#pragma once

#include "app/ports/UserInterface.h"
#include "app/interpreter/VarnexCommand.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Each call does one of three things: it raises a counter, appends its arguments to a list, or
// returns a field the test has set. A test sets the answer fields first, runs the code and then
// reads the records. Nothing here resets a record, so counts add up over the life of the object.
// There is no locking, so calls and reads belong on one thread.
class FakeVarnexView : public IVarnexView {
public:
    // Each view gets an interpreter of its own. The document may stay null when a test needs none.
    explicit FakeVarnexView(CVarnexDoc* doc = nullptr)
        : document(doc), interpreter(CVarnexCommand::Create()) {}

    // Held as a plain pointer and not deleted here, so the document must stay alive as long as the
    // view is asked for it.
    CVarnexDoc* document;
    // GetInterpreter returns a shared pointer, so a caller that keeps it can use the interpreter
    // after the view is gone.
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
    // Returned for every path; the file itself is not opened, only its name is recorded.
    bool commandFileResult = true;

    std::shared_ptr<CVarnexCommand> GetInterpreter() override { return interpreter; }
    CVarnexDoc* GetDocument() override { return document; }
    void FocusCommandInput() override { ++focusCount; }
    void SetZoom(int choice) override { zoomChoices.push_back(choice); }
    void SetScrollPosition(std::int32_t x, std::int32_t y) override { scrollPositions.push_back({x, y}); }
    void RefreshPage() override { ++refreshCount; }
    void UpdateView(int hint) override { updateHints.push_back(hint); }
    void DeleteFastBitmap() override { ++fastBitmapDeletes; }
    bool PrintDirect() override {
        ++printCount;
        return printResult;
    }
    bool printResult = true;
    void KillAutoUpdateTimer() override { ++timerKills; }
    std::vector<int> timerStarts;  // intervals in ms
    void StartAutoUpdateTimer(int intervalMs) override { timerStarts.push_back(intervalMs); }
    bool ExecuteCommandFile(const std::string& path) override {
        commandFiles.push_back(path);
        return commandFileResult;
    }

    // Clipboard and file exchange: each call recorded ("CopyAscii",
    // "ImportAscii data.dat clear", ...), answered with exchangeResult.
    std::vector<std::string> exchanges;
    // One answer for all exchange calls; set it to false to let each of them fail.
    bool exchangeResult = true;
    bool CopyAscii() override { return Exchange("CopyAscii"); }
    bool CopyIntegrationData() override { return Exchange("CopyIntegrationData"); }
    bool CopyGraphic() override { return Exchange("CopyGraphic"); }
    bool CopyGraphicScreenColors() override { return Exchange("CopyGraphicScreenColors"); }
    bool ExportAscii(const std::string& fileName) override { return Exchange("ExportAscii " + fileName); }
    // Number "3" and file "out.dat" are recorded as "ExportAsciiSpectrum 3 out.dat".
    bool ExportAsciiSpectrum(const std::string& spectrumNumber, const std::string& fileName) override {
        return Exchange("ExportAsciiSpectrum " + spectrumNumber + " " + fileName);
    }
    bool ImportAscii(const std::string& fileName, bool clear) override {
        return Exchange("ImportAscii " + fileName + (clear ? " clear" : " noclear"));
    }
    bool PasteAscii(bool clear) override { return Exchange(clear ? "PasteAscii clear" : "PasteAscii noclear"); }
    bool PasteSpectrumBinary() override { return Exchange("PasteSpectrumBinary"); }
    bool CopySpectrumBinary() override { return Exchange("CopySpectrumBinary"); }

private:
    // Records before answering, so a call that is told to fail still shows up in the list.
    bool Exchange(const std::string& what) {
        exchanges.push_back(what);
        return exchangeResult;
    }
};
