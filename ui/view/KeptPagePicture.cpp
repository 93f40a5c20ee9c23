/*
 * Compares a byte record of what the picture depends on with the one kept from the last paint, and
 * either skips the paint or repeats it. Draw collects the record before and after painting and
 * keeps it only when both agree, together with the bitmap's key and the page state the paint left.
 */
#include "ui/view/KeptPagePicture.h"

#include "app/document/PageSnapshot.h"
#include "engine/painting/PaintInputs.h"
#include "platform/qt/QtDeviceContext.h"
#include "ui/view/PagePainting.h"

namespace {

void AddPage(PaintInputs& inputs, const CPageState& page, const QImage& bitmap) {
    inputs.Add(page.ScreenMode);
    inputs.Add(page.ZoomPercent);
    inputs.Add(page.MapMode);
    for (const CRect& r : {page.PageRect, page.ClientRect}) {
        inputs.Add(r.left);
        inputs.Add(r.top);
        inputs.Add(r.right);
        inputs.Add(r.bottom);
    }
    inputs.Add(page.Workspace);
    inputs.Add(bitmap.width());
    inputs.Add(bitmap.height());
    inputs.Add(bitmap.format());
    inputs.Add(bitmap.devicePixelRatio());
    inputs.Add(bitmap.dotsPerMeterX());
    inputs.Add(bitmap.dotsPerMeterY());
}

// All inputs but the bitmap's contents; false when they can match nothing.
bool AddInputs(PaintInputs& inputs, const CPageState& page, const QImage& bitmap, const CPageSnapshot& snapshot) {
    AddPage(inputs, page, bitmap);
    inputs.AddSettings();
    return snapshot.AddPaintInputs(inputs);
}

}  // namespace

bool CKeptPagePicture::Draw(CPageState& page, QImage& bitmap, CVarnexDoc& doc) {
    const CPageState pageBefore = page;
    const CPageSnapshot snapshot(doc);
    PaintInputs before;
    const bool comparable = AddInputs(before, pageBefore, bitmap, snapshot);
    if (comparable && !m_inputs.empty() && !bitmap.isNull() && bitmap.cacheKey() == m_bitmap &&
        before.Bytes() == m_inputs) {
        page = m_pageAfter;
        ++m_reuses;
        return false;
    }
    // Dropped before painting, so that the early returns below leave nothing kept for a bitmap
    // that has changed.
    Forget();
    {
        CQtImageDC dc(bitmap);
        PaintPageSnapshot(page, dc, snapshot);
    }
    const bool written = snapshot.WriteBack(doc);
    if (!comparable || !written || bitmap.isNull()) return true;
    PaintInputs after;
    // pageBefore is used again because the paint may alter page, which would make the records
    // differ.
    if (!AddInputs(after, pageBefore, bitmap, snapshot) || after.Bytes() != before.Bytes()) return true;
    m_inputs = before.Bytes();
    // The key is read after the paint, since drawing into a QImage changes it.
    m_bitmap = bitmap.cacheKey();
    m_pageAfter = page;
    return true;
}

void CKeptPagePicture::Forget() {
    m_inputs.clear();
    m_bitmap = 0;
}
