#include "app/ports/HeadlessMainFrame.h"

#include <fstream>

#include "app/interpreter/VarnexCommand.h"
#include "platform/Prompt.h"

std::string CHeadlessCommandHistory::Entry(int index) const {
    return index >= 0 && index < Count() ? m_lines[static_cast<std::size_t>(index)] : std::string();
}

bool CHeadlessCommandHistory::ExportHistory(const std::string& fileName) {
    // Nobody can be asked for a name.
    if (fileName.empty()) return false;
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    for (const std::string& line : m_lines) out << line << '\n';
    out.close();
    if (!out) {
        AfxMessageBox("The command history could not be written to\n" + fileName, MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

CHeadlessVarnexView::CHeadlessVarnexView(CVarnexDoc* document)
    : m_document(document), m_interpreter(CVarnexCommand::Create()) {}

bool CHeadlessVarnexView::ExecuteCommandFile(const std::string& path) {
    m_interpreter->CommandLine = "Execute " + path;
    return m_interpreter->RunCommand(m_document, true, true) != 0;
}

bool CHeadlessMainFrame::ExecuteViewCommand(std::string line) {
    if (!m_view) return false;
    const std::shared_ptr<CVarnexCommand> interpreter = m_view->GetInterpreter();
    if (!interpreter) return false;
    interpreter->CommandLine = line;
    return interpreter->RunCommand(m_view->GetDocument(), true, true) != 0;
}
