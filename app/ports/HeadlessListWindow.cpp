#include "app/ports/HeadlessListWindow.h"

#include "app/lists/ListRows.h"

#include <iostream>

namespace {

void WriteLine(std::ostream& out, const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out << '\t';
        out << cells[i];
    }
    out << '\n';
}

}  // namespace

CHeadlessListWindow::CHeadlessListWindow() : m_out(std::cout) {}

void CHeadlessListWindow::ShowList(CVarnexDoc& doc, int kind, const std::string& caption, const std::string&) {
    const ListTable table = BuildListTable(doc, kind);
    m_out << caption << '\n';
    std::vector<std::string> headers;
    for (const ListColumn& column : table.Columns) headers.push_back(column.Header);
    WriteLine(m_out, headers);
    for (const ListRow& row : table.Rows) WriteLine(m_out, row.Cells);
    m_out << '\n';
    m_out.flush();
}
