// Printing without a display: there is no printer to choose and nobody to
// ask, so PRINT puts the page into a PDF file instead. The program installs
// a printer that can draw the page; without one the stand-in prints nothing.
// User-interface thread.
#pragma once

#include <string>

class CVarnexDoc;

class IPagePrinter {
public:
    virtual ~IPagePrinter() = default;
    // The document's page, as it would go onto paper, into the PDF file at
    // path; false (after its own message) when the file was not written.
    virtual bool PrintPageToPdf(CVarnexDoc& doc, const std::string& path);
    // False for the stand-in, which has nothing to draw with.
    virtual bool CanPrint() const { return false; }
};

// Never nullptr: the stand-in until a printer is installed.
IPagePrinter& GetPagePrinter();
// Installs a printer (nullptr: the stand-in); returns the previous one.
IPagePrinter* SetPagePrinter(IPagePrinter* printer);

// Where a print without a printer goes: "<document>.pdf" in the export
// folder ("Untitled.pdf" for a document without a file), numbered
// "<document>-2.pdf", "-3.pdf" ... so that no earlier print is overwritten.
std::string PrintFileNameFor(CVarnexDoc& doc);
