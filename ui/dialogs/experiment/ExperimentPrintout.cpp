/*
 * Prints the experiment definition in two stages: LayOutExperimentPrintout turns the texts into
 * pages of positioned lines without touching a printer, and PrintExperiment draws those lines with
 * QPainter. Both count in the same units, so the resolution has to be fixed before the page height
 * is measured and passed to the layout.
 */
#include "ui/dialogs/experiment/ExperimentPrintout.h"

#include "platform/qt/QtDeviceContext.h"
#include "platform/qt/QtText.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace {

constexpr int kTabColumns = 8;

std::string ExpandTabs(const std::string& line) {
    std::string out;
    for (const char c : line) {
        if (c == '\t') {
            // Pads to the next multiple of eight, and by at least one space. After "ab" a tab adds
            // 6 spaces, after eight characters it adds 8. Columns are counted in bytes of the
            // string.
            out.append(static_cast<std::size_t>(kTabColumns - static_cast<int>(out.size()) % kTabColumns), ' ');
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::vector<PrintedPage> LayOutExperimentPrintout(const std::string& title, const std::string& caption,
                                                  int verticalResolution) {
    // The last y at which a caption line may stand. For a height of 3300 this is 3000, so a page
    // takes the lines at y = 600, 700 and so on to 3000, which makes 25.
    const int lower = verticalResolution - 300;
    std::vector<PrintedPage> pages(1);
    pages[0].push_back({true, 150, 300, "Experiment Definition"});
    pages[0].push_back({false, 150, 500, "Title:"});
    pages[0].push_back({false, 500, 500, title});
    pages[0].push_back({false, 150, 600, "Caption:"});
    int y = 600;
    std::string rest = caption;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string line = rest.substr(0, end);
        // The CR is dropped only as part of a CR-LF pair; one at the very end of the caption, with
        // no LF after it, stays in the text.
        if (!line.empty() && line.back() == '\r' && end != std::string::npos) line.pop_back();
        // A line end that closes the caption leaves rest empty and ends the loop, so it adds no
        // blank line. An empty line in the middle is kept and takes its own step of 100.
        rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
        pages.back().push_back({false, 500, y, ExpandTabs(line)});
        y += 100;
        if (y > lower) {
            pages.emplace_back();
            pages.back().push_back(
                {false, 150, 300, "Experiment Definition Page " + std::to_string(static_cast<int>(pages.size()))});
            y = 600;
        }
    }
    return pages;
}

bool PrintExperiment(QPrinter& printer, const std::string& title, const std::string& caption) {
    printer.setDocName(QStringLiteral("Experiment Information"));
    // 300 units per inch, as every printout of the program: the fonts and
    // line steps have the same size on every printer.
    printer.setResolution(300);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const int resolution = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    // Heights are cell heights, as the page painters give them.
    const QFont heading = CQtDeviceContext::MakeFont(CFont("Tahoma", 150, 0, FW_BOLD));
    const QFont body = CQtDeviceContext::MakeFont(CFont("Tahoma", 100, 0, FW_NORMAL));
    painter.setPen(QColor(0, 0, 255));
    const std::vector<PrintedPage> pages = LayOutExperimentPrintout(title, caption, resolution);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // begin() has already opened the first page, so a new one is requested only from the
        // second on.
        if (p > 0) printer.newPage();
        for (const PrintedLine& line : pages[p]) {
            painter.setFont(line.Heading ? heading : body);
            // The positions name the top of the text, as the layout counts them.
            painter.drawText(QPoint(line.X, line.Y + QFontMetrics(painter.font()).ascent()),
                             ToDisplayText(line.Text));
        }
    }
    return painter.end();
}
