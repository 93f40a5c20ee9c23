#include "app/ports/HeadlessMainFrame.h"

#include "platform/Prompt.h"

#include <cstdio>

#include "app/exchange/SpectrumExchange.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/ports/CommandHistoryExport.h"
#include "app/ports/PagePrinter.h"
#include "utilities/DelimiterSettings.h"

std::string CHeadlessCommandHistory::Entry(int index) const {
    return index >= 0 && index < Count() ? m_lines[static_cast<std::size_t>(index)] : std::string();
}

bool CHeadlessCommandHistory::ExportHistory(const std::string& fileName) {
    return ExportHistoryLines(m_lines, fileName);
}

CHeadlessVarnexView::CHeadlessVarnexView(CVarnexDoc* document)
    : m_document(document), m_interpreter(CVarnexCommand::Create()) {
    DelimiterSettings settings;
    ReadDelimiterDefinitions(settings);
    m_format = MakeDelimitedFormat(settings.Delimiter, settings.Decimal);
}

bool CHeadlessVarnexView::PrintDirect() {
    IPagePrinter& printer = GetPagePrinter();
    if (!m_document || !printer.CanPrint()) {
        AfxMessageBox(kNoPrinterMessage, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const std::string path = PrintFileNameFor(*m_document);
    if (!printer.PrintPageToPdf(*m_document, path)) return false;
    // Where the window would print, a script is told where the page went.
    std::fprintf(stderr, "[PRINT] the page was printed into %s\n", path.c_str());
    return true;
}
bool CHeadlessVarnexView::CopyGraphic() {
    AfxMessageBox(kGraphicBitmapMessage, MB_OK);
    return false;
}
bool CHeadlessVarnexView::CopyAscii() { return m_document && CopyAsciiToClipboard(*m_document, m_format); }
bool CHeadlessVarnexView::CopyIntegrationData() {
    return m_document && CopyIntegrationDataToClipboard(*m_document, m_format);
}
bool CHeadlessVarnexView::ExportAscii(const std::string& fileName) {
    return m_document && ExportAsciiFile(*m_document, m_format, fileName);
}
bool CHeadlessVarnexView::ExportAsciiSpectrum(const std::string& spectrumNumber, const std::string& fileName) {
    return m_document && ExportAsciiSpectrumFile(*m_document, m_format, spectrumNumber, fileName);
}
bool CHeadlessVarnexView::ImportAscii(const std::string& fileName, bool clear) {
    return m_document && ImportAsciiFile(*m_document, m_format, fileName, clear);
}
bool CHeadlessVarnexView::PasteAscii(bool clear) {
    return m_document && PasteAsciiFromClipboard(*m_document, m_format, clear);
}
bool CHeadlessVarnexView::PasteSpectrumBinary() { return m_document && PasteSpectrumBinaryFromClipboard(*m_document); }
bool CHeadlessVarnexView::CopySpectrumBinary() { return m_document && CopySpectrumBinaryToClipboard(*m_document); }

bool CHeadlessVarnexView::ExecuteCommandFile(const std::string& path) {
    m_interpreter->CommandLine = "Execute " + path;
    m_interpreter->RunCommand(m_document, false, true);
    return m_interpreter->ExecuteFile(path) != 0;
}

bool CHeadlessMainFrame::ExecuteViewCommand(std::string line) {
    if (!m_view) return false;
    const std::shared_ptr<CVarnexCommand> interpreter = m_view->GetInterpreter();
    if (!interpreter) return false;
    interpreter->CommandLine = line;
    return interpreter->RunCommand(m_view->GetDocument(), true, true) != 0;
}
