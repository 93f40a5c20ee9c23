/*
 * Gathers the texts of the page header and draws them as three columns that run down the right
 * edge of the sheet. The texts are plain copies taken first, so the painting touches neither the
 * document nor its lock. The painter leaves the origins at zero and the clipping removed.
 */
#include "ui/print/PageHeader.h"

#include "app/application/VarnexApp.h"
#include "app/document/VarnexDoc.h"
#include "engine/records/LMFHistory.h"
#include "utilities/ColorTable.h"

PageHeaderTexts CollectPageHeaderTexts(CVarnexDoc& doc) {
    PageHeaderTexts texts;
    texts.Title = doc.ExperimentTitle.empty() ? doc.GetTitle() : doc.ExperimentTitle;
    CVarnexApp& app = VarnexApp();
    texts.DAqInformation = app.Modules.DAqInformation;
    texts.DAnInformation = app.Modules.DAnInformation;
    // Only the history list is read under the lock; the title and module texts are copied before
    // it.
    auto guard = doc.Lock();
    if (!doc.LMFHistoryList.empty() && doc.LMFHistoryList.back()) texts.LastComment = doc.LMFHistoryList.back()->Comment;
    return texts;
}

void PaintPageHeader(CDeviceContext& dc, const PageHeaderTexts& texts) {
    const CFont previous = dc.GetCurrentFont();
    dc.SetBkColor(GetQelColor(dc, BACKGROUND));
    dc.SetTextColor(GetQelColor(dc, HEADER));
    // Both fonts run downwards, the tops of the letters to the right.
    const CFont bold("Tahoma", 50, 0, FW_BOLD, 2700);
    const CFont normal("Tahoma", 50, 0, FW_NORMAL, 2700);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    const CSize area = dc.DPtoLP(CSize(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)));
    const int w = area.cx;

    dc.SelectObject(bold);
    dc.SelectClipRgn(nullptr);
    dc.IntersectClipRect(CRect(w - 50, 150, w, 2250));
    dc.TextOut(w, 150, texts.Title);

    dc.SelectObject(normal);
    // Clip rectangles can only shrink by intersection, so each column first drops the previous
    // one.
    dc.SelectClipRgn(nullptr);
    dc.IntersectClipRect(CRect(w - 100, 150, w - 50, 1150));
    dc.TextOut(w - 53, 150, texts.DAqInformation);
    dc.SelectClipRgn(nullptr);
    dc.IntersectClipRect(CRect(w - 100, 1250, w - 50, 2250));
    // The DAn column ends at the foot of the page.
    const int length = dc.GetTextExtent(texts.DAnInformation).cx;
    // A text 600 units long starts at 1650 and ends at 2250. One longer than 1000 starts above the
    // clip's top at 1250 and loses its beginning.
    dc.TextOut(w - 53, 2250 - length, texts.DAnInformation);

    dc.SelectClipRgn(nullptr);
    dc.IntersectClipRect(CRect(w - 150, 150, w - 100, 2250));
    if (!texts.LastComment.empty()) dc.TextOut(w - 100, 150, texts.LastComment);
    dc.SelectClipRgn(nullptr);
    dc.SelectObject(previous);
}
