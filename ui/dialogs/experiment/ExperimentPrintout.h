// The printed experiment definition: a heading page with the title and the
// caption line by line, continued on numbered pages when the caption does
// not fit. Laid out in device units of the printer (from the page's top
// left), so the layout is tested without a printer.
#pragma once

#include <string>
#include <vector>

class QPrinter;

struct PrintedLine {
    bool Heading = false;  // the heading font, else the body font
    int X = 0;
    int Y = 0;
    std::string Text;
};
using PrintedPage = std::vector<PrintedLine>;

// The caption is cut at each line end (CR-LF, or LF alone); a tab moves the
// text on to the next column of eight characters. A page ends when y passes
// the vertical resolution less 300.
std::vector<PrintedPage> LayOutExperimentPrintout(const std::string& title, const std::string& caption,
                                                  int verticalResolution);

// Prints the pages on printer (at 300 units per inch) as the document
// "Experiment Information":
// "Tahoma" 150 units bold for the heading, 100 units normal for the body,
// in blue. False when the printer could not be opened (nothing printed).
bool PrintExperiment(QPrinter& printer, const std::string& title, const std::string& caption);
