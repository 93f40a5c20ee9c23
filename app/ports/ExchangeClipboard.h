// The clipboard through which spectra leave and enter the program as text
// and as the private spectrum record, and the dialog that chooses the decimal
// symbol and delimiter of that text. The Qt program installs the system
// clipboard and the real dialog; without a user interface (and by default)
// the clipboard is one private to the process, so that a command file can
// copy and paste within one run, and the dialog is cancelled, leaving the
// settings as they were. User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The result of putting data on the clipboard.
enum class ClipboardResult {
    Done,
    NotOpened,  // the clipboard could not be opened: nothing is reported
    Refused,    // the clipboard did not take the data
};

class IExchangeClipboard {
public:
    virtual ~IExchangeClipboard() = default;
    // Replaces the clipboard's whole content by the text.
    virtual ClipboardResult SetText(const std::string& text) = 0;
    // The clipboard's text; nullopt when it offers none.
    virtual std::optional<std::string> GetText() = 0;
    // Replaces the clipboard's whole content by a spectrum record.
    virtual ClipboardResult SetSpectrumRecord(const std::vector<std::uint8_t>& record) = 0;
    // The spectrum record on the clipboard; nullopt when it offers none.
    virtual std::optional<std::vector<std::uint8_t>> GetSpectrumRecord() = 0;
    virtual bool HasText() = 0;
    virtual bool HasSpectrumRecord() = 0;
    // Text or a picture that this program put there.
    virtual bool HoldsOwnTextOrImage() = 0;
    virtual void Clear() = 0;
};

// The process's own clipboard (the headless stand-in, and a fixture for
// tests: two documents of one process exchange through it).
class CPrivateClipboard : public IExchangeClipboard {
public:
    ClipboardResult SetText(const std::string& text) override;
    std::optional<std::string> GetText() override { return m_text; }
    ClipboardResult SetSpectrumRecord(const std::vector<std::uint8_t>& record) override;
    std::optional<std::vector<std::uint8_t>> GetSpectrumRecord() override { return m_record; }
    bool HasText() override { return m_text.has_value(); }
    bool HasSpectrumRecord() override { return m_record.has_value(); }
    bool HoldsOwnTextOrImage() override { return m_text.has_value(); }
    void Clear() override;

private:
    std::optional<std::string> m_text;
    std::optional<std::vector<std::uint8_t>> m_record;
};

// The decimal symbol and delimiter dialog.
class IDelimiterDialog {
public:
    virtual ~IDelimiterDialog() = default;
    // Opens with delimiter (an empty one shows as a tab) and the decimal
    // symbol; DIALOG_OK with both written back, tabs as real tab characters,
    // DIALOG_CANCEL leaving both as they were.
    virtual int DoModal(std::string& delimiter, bool& decimalPoint) = 0;
};

// Never nullptr: the process's own clipboard.
IExchangeClipboard& GetExchangeClipboard();
// Installs a clipboard (nullptr: the process's own); returns the previous one.
IExchangeClipboard* SetExchangeClipboard(IExchangeClipboard* clipboard);

// Never nullptr: without a user interface the dialog is cancelled.
IDelimiterDialog& GetDelimiterDialog();
IDelimiterDialog* SetDelimiterDialog(IDelimiterDialog* dialog);

// The dialog's text forms of the delimiter: a tab is shown and typed as the
// two characters "\t".
std::string DelimiterToDialogText(const std::string& delimiter);
std::string DelimiterFromDialogText(const std::string& text);
