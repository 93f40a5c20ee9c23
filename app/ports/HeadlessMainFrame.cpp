#include "app/ports/HeadlessMainFrame.h"

#include "app/interpreter/VarnexCommand.h"
#include "app/ports/CommandHistoryExport.h"

std::string CHeadlessCommandHistory::Entry(int index) const {
    return index >= 0 && index < Count() ? m_lines[static_cast<std::size_t>(index)] : std::string();
}

bool CHeadlessCommandHistory::ExportHistory(const std::string& fileName) {
    return ExportHistoryLines(m_lines, fileName);
}

CHeadlessVarnexView::CHeadlessVarnexView(CVarnexDoc* document)
    : m_document(document), m_interpreter(CVarnexCommand::Create()) {}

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
