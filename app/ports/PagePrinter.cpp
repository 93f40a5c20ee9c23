#include "app/ports/PagePrinter.h"

#include "app/application/ApplicationServices.h"
#include "app/document/VarnexDoc.h"
#include "app/ports/ServiceSlot.h"
#include "platform/Paths.h"

#include <filesystem>

namespace {
IPagePrinter g_none;
ServiceSlot<IPagePrinter> g_slot(g_none);
}  // namespace

bool IPagePrinter::PrintPageToPdf(CVarnexDoc&, const std::string&) { return false; }

IPagePrinter& GetPagePrinter() { return g_slot.Get(); }

IPagePrinter* SetPagePrinter(IPagePrinter* printer) { return g_slot.Set(printer); }

std::string PrintFileNameFor(CVarnexDoc& doc) {
    std::string base = GetFileNamePart(RemoveFileExtension(doc.GetPathName()));
    if (base.empty()) base = "Untitled";
    const std::string folder = GetApplicationServices().ChangeToDefaultPath(DEFAULT_PATH_EXPORT);
    for (int n = 1;; ++n) {
        const std::string name = n == 1 ? base + ".pdf" : base + "-" + std::to_string(n) + ".pdf";
        const std::string path = InDefaultFolder(folder, name);
        std::error_code ec;
        // A folder that cannot be looked into fails when the file is written.
        if (!std::filesystem::exists(path, ec) || ec) return path;
    }
}
