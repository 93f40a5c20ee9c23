// The header printed along the right edge of the sheet after the page: three
// narrow columns that read downwards, over the height of the printed page:
// the title (bold), the DAq and DAn modules' information strings, and the
// comment of the newest list-mode history record.
#pragma once

#include "platform/DeviceContext.h"

#include <string>

class CVarnexDoc;

struct PageHeaderTexts {
    std::string Title;        // the experiment title, else the document's title
    std::string DAqInformation;
    std::string DAnInformation;
    std::string LastComment;  // empty without a list-mode history
};

// The texts for doc (the history read under the document lock).
PageHeaderTexts CollectPageHeaderTexts(CVarnexDoc& doc);

// Draws the header on a printer context that carries the printer's page
// mapping (300 units per inch); its origins are reset to the printable
// area's corner, the scale kept. The previous font is selected again.
void PaintPageHeader(CDeviceContext& dc, const PageHeaderTexts& texts);
