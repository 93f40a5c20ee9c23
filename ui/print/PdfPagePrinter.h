// The page printer of the program without a display: the page drawn as the
// window prints it (print colours, 300 page units per inch on a landscape
// sheet, the header when it is set) into a PDF file. Qt draws fonts only
// inside a GUI application, so the first print makes one on the "offscreen"
// platform when the program has none; it needs no display.
#pragma once

#include "app/ports/PagePrinter.h"

#include <memory>

class QGuiApplication;

class CPdfPagePrinter : public IPagePrinter {
public:
    CPdfPagePrinter();
    ~CPdfPagePrinter() override;
    CPdfPagePrinter(const CPdfPagePrinter&) = delete;
    CPdfPagePrinter& operator=(const CPdfPagePrinter&) = delete;

    bool PrintPageToPdf(CVarnexDoc& doc, const std::string& path) override;
    bool CanPrint() const override { return true; }

private:
    void EnsureApplication();

    int m_argc = 3;
    char* m_argv[4];
    std::unique_ptr<QGuiApplication> m_application;
};
