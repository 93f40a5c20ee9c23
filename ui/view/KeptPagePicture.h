// The page's picture in the view's bitmap, kept from one paint to the next.
// A paint the document asks for (a run's update, a command) finds the
// bitmap already showing the picture when every input of that picture is
// what it was: the snapshot of the document (each field of the copies the
// page shows, their counts by painting stamp, the names and conditions),
// the program's painting settings and the clock of the title box, the page
// state, and the bitmap itself, untouched since it was painted (its
// QImage::cacheKey). The picture is kept only when the paint left those
// inputs as it found them: display fields the paint worked out afresh, a
// clock that turned a minute or a colour dialog shown from the paint make
// the next paint paint again. Reusing too rarely costs a paint; a kept
// picture is never shown for other inputs.
#pragma once

#include "ui/view/PageMapping.h"

#include <QImage>

#include <cstdint>
#include <string>

class CVarnexDoc;

class CKeptPagePicture {
public:
    // Paints the current page of doc into bitmap (the page at the state's
    // zoom), unless the bitmap holds the picture of the same inputs; then
    // the page state is left as that paint left it. True when it painted.
    bool Draw(CPageState& page, QImage& bitmap, CVarnexDoc& doc);
    // Nothing kept any more.
    void Forget();
    std::uint64_t Reuses() const { return m_reuses; }

private:
    std::string m_inputs;  // empty: nothing kept
    qint64 m_bitmap = 0;
    CPageState m_pageAfter;
    std::uint64_t m_reuses = 0;
};
