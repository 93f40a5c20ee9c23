// The spectrum view's exchange of spectra with the clipboard and data files:
// the view's delimiter settings handed to the core's operations, under the
// wait cursor.
#include "ui/view/VarnexView.h"

#include "app/exchange/SpectrumExchange.h"
#include "app/ports/ExchangeClipboard.h"
#include "app/ports/FileDialogs.h"

#include <QGuiApplication>

namespace {

// Ties the wait cursor to a scope: the destructor restores the old cursor on every way out, an
// early return or an exception included.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack. A copy would restore twice for one set and could take
    // off a cursor that belongs to someone else.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

bool CVarnexView::CopyAscii() {
    if (!GetDocument()) return false;
    WaitCursor wait;
    // The format is built from the view's settings at each call, so a choice made in
    // OnSelectDelimiter applies from the next operation on.
    return CopyAsciiToClipboard(*GetDocument(), MakeDelimitedFormat(Delimiter, DecimalPoint));
}

bool CVarnexView::CopyIntegrationData() {
    if (!GetDocument()) return false;
    WaitCursor wait;
    return CopyIntegrationDataToClipboard(*GetDocument(), MakeDelimitedFormat(Delimiter, DecimalPoint));
}

bool CVarnexView::ExportAscii(const std::string& fileName) {
    if (!GetDocument()) return false;
    // No wait cursor is set here, unlike in CopyAscii; an override cursor would also cover any
    // dialog opened during the call.
    return ExportAsciiFile(*GetDocument(), MakeDelimitedFormat(Delimiter, DecimalPoint), fileName);
}

bool CVarnexView::ExportAsciiSpectrum(const std::string& spectrumNumber, const std::string& fileName) {
    if (!GetDocument()) return false;
    // The spectrum number is handed on as text; nothing here parses or checks it.
    return ExportAsciiSpectrumFile(*GetDocument(), MakeDelimitedFormat(Delimiter, DecimalPoint), spectrumNumber,
                                   fileName);
}

bool CVarnexView::ImportAscii(const std::string& fileName, bool clear) {
    if (!GetDocument()) return false;
    // The result of the core's import is returned as it is, so false may mean either no document
    // or an import that reported failure.
    return ImportAsciiFile(*GetDocument(), MakeDelimitedFormat(Delimiter, DecimalPoint), fileName, clear);
}

bool CVarnexView::PasteAscii(bool clear) {
    if (!GetDocument()) return false;
    WaitCursor wait;
    return PasteAsciiFromClipboard(*GetDocument(), MakeDelimitedFormat(Delimiter, DecimalPoint), clear);
}

bool CVarnexView::PasteSpectrumBinary() {
    if (!GetDocument()) return false;
    return PasteSpectrumBinaryFromClipboard(*GetDocument());
}

bool CVarnexView::CopySpectrumBinary() {
    if (!GetDocument()) return false;
    WaitCursor wait;
    // The binary record takes no delimited format, so the delimiter settings have no effect on it.
    return CopySpectrumBinaryToClipboard(*GetDocument());
}

void CVarnexView::OnSelectDelimiter() {
    // The dialog works on copies, so any answer but OK leaves both settings alone. The view's
    // decimal flag is a number: any nonzero value is shown as the dot and comes back as 1.
    std::string delimiter = Delimiter;
    bool decimalPoint = DecimalPoint != 0;
    if (GetDelimiterDialog().DoModal(delimiter, decimalPoint) != DIALOG_OK) return;
    Delimiter = delimiter;
    DecimalPoint = decimalPoint ? 1 : 0;
}
