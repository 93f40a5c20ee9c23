/*
 * Holds two independent slots, one for the clipboard and one for the delimiter dialog, each
 * falling back to an object in this process. The private clipboard keeps text and record as
 * optionals, of which at most one is set, and two helpers convert the delimiter for display and
 * back.
 */
#include "app/ports/ExchangeClipboard.h"

#include "app/ports/FileDialogs.h"
#include "app/ports/ServiceSlot.h"

namespace {

class CCancellingDelimiterDialog : public IDelimiterDialog {
public:
    int DoModal(std::string&, bool&) override { return DIALOG_CANCEL; }
};

CPrivateClipboard g_privateClipboard;
constinit ServiceSlot<IExchangeClipboard> g_clipboardSlot(g_privateClipboard);
CCancellingDelimiterDialog g_cancellingDialog;
constinit ServiceSlot<IDelimiterDialog> g_dialogSlot(g_cancellingDialog);

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // Resumes behind the inserted text, so a replacement that contains the searched text cannot
    // loop forever.
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

}  // namespace

ClipboardResult CPrivateClipboard::SetText(const std::string& text) {
    // Drops a stored record too, so that text and record never coexist.
    Clear();
    m_text = text;
    return ClipboardResult::Done;
}

ClipboardResult CPrivateClipboard::SetSpectrumRecord(const std::vector<std::uint8_t>& record) {
    Clear();
    m_record = record;
    return ClipboardResult::Done;
}

void CPrivateClipboard::Clear() {
    m_text.reset();
    m_record.reset();
}

IExchangeClipboard& GetExchangeClipboard() { return g_clipboardSlot.Get(); }
IExchangeClipboard* SetExchangeClipboard(IExchangeClipboard* clipboard) { return g_clipboardSlot.Set(clipboard); }
IDelimiterDialog& GetDelimiterDialog() { return g_dialogSlot.Get(); }
IDelimiterDialog* SetDelimiterDialog(IDelimiterDialog* dialog) { return g_dialogSlot.Set(dialog); }

std::string DelimiterToDialogText(const std::string& delimiter) {
    // An empty delimiter is shown as a tab, so converting it there and back yields a real tab, not
    // an empty string.
    return ReplaceAll(delimiter.empty() ? std::string("\t") : delimiter, "\t", "\\t");
}

std::string DelimiterFromDialogText(const std::string& text) { return ReplaceAll(text, "\\t", "\t"); }
