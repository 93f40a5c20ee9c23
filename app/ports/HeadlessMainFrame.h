// The main window and the spectrum view of a program without a display: the
// view owns a real interpreter and runs every line on its document; the
// frame keeps the command history in memory. Nothing is painted. EXIT at the
// top level only records the request: without a window the program ends
// after its start-up command file anyway.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ports/UserInterface.h"
#include "engine/exchange/DelimitedText.h"

class CHeadlessCommandHistory : public ICommandHistory {
public:
    CHeadlessCommandHistory() { ResetToPlaceholder(); }
    void InsertAtTop(const std::string& line) override { m_lines.insert(m_lines.begin(), line); }
    void ResetToPlaceholder() override { m_lines.assign(1, kEmptyHistoryEntry); }
    int Count() const override { return static_cast<int>(m_lines.size()); }
    std::string Entry(int index) const override;
    void ReplaceAll(const std::vector<std::string>& lines) override { m_lines = lines; }
    // The history export file; without a name the file dialog asks (headless:
    // nobody answers, nothing is written).
    bool ExportHistory(const std::string& fileName) override;

private:
    std::vector<std::string> m_lines;
};

class CHeadlessVarnexView : public IVarnexView {
public:
    explicit CHeadlessVarnexView(CVarnexDoc* document);
    std::shared_ptr<CVarnexCommand> GetInterpreter() override { return m_interpreter; }
    CVarnexDoc* GetDocument() override { return m_document; }
    void FocusCommandInput() override {}
    void SetZoom(int) override {}
    void RefreshPage() override {}
    void UpdateView(int) override {}
    void DeleteFastBitmap() override {}
    // No printer without a display: the page goes into a PDF file of its own
    // (PrintFileNameFor) when a page printer is installed, else a message
    // and false. No pictures for the clipboard either: a message, and false.
    bool PrintDirect() override;
    bool CopyGraphic() override;
    bool CopyGraphicScreenColors() override { return CopyGraphic(); }
    void KillAutoUpdateTimer() override {}
    // Runs "Execute <path>" through the interpreter.
    bool ExecuteCommandFile(const std::string& path) override;
    // The exchange of spectra through the process's clipboard and data files,
    // with the delimiter settings of the profile.
    bool CopyAscii() override;
    bool CopyIntegrationData() override;
    bool ExportAscii(const std::string& fileName) override;
    bool ExportAsciiSpectrum(const std::string& spectrumNumber, const std::string& fileName) override;
    bool ImportAscii(const std::string& fileName, bool clear) override;
    bool PasteAscii(bool clear) override;
    bool PasteSpectrumBinary() override;
    bool CopySpectrumBinary() override;

private:
    DelimitedFormat m_format;
    CVarnexDoc* m_document;
    std::shared_ptr<CVarnexCommand> m_interpreter;
};

class CHeadlessMainFrame : public IMainFrame {
public:
    explicit CHeadlessMainFrame(IVarnexView* view) : m_view(view) {}
    IVarnexView* GetActiveView() override { return m_view; }
    ICommandHistory* GetCommandHistory() override { return &m_history; }
    bool ExecuteViewCommand(std::string line) override;
    void HideToolBars() override {}
    void HideCommandBar() override {}
    void ToggleRememberedToolBars() override {}
    void ToggleRememberedCommandBar() override {}
    void ShowWaitMenu() override {}
    void RestoreMainMenu() override {}
    void ShowHelpKeyword(const std::string&) override {}
    void CloseMainWindow() override { CloseRequested = true; }
    void SendFrameMessage(unsigned, long, long) override {}

    bool CloseRequested = false;

private:
    IVarnexView* m_view;
    CHeadlessCommandHistory m_history;
};
