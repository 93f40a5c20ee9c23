// The header of the list window's table draws the arrow in the sorted column
// only, pointing up for ascending and down for descending order; moving the
// arrow leaves the column sorted before without one.
#include "support/QtTestApplication.h"

#include "ui/lists/SortedHeaderCtrl.h"

#include <QImage>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

class SortedHeader : public ::testing::Test {
protected:
    SortedHeader() {
        model.setColumnCount(3);
        view.setHorizontalHeader(header);
        view.setModel(&model);
        for (int c = 0; c < 3; ++c) header->resizeSection(c, 120);
        view.resize(400, 200);
        view.show();
        ProcessPendingEvents();
    }
    QImage Picture() { return header->grab().toImage(); }
    // The arrow's box of section c: right of the text, between the rows the
    // arrow's two ends lie on.
    QImage ArrowBox(const QImage& picture, int c) {
        const int u = 2 * header->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        const int right = header->sectionViewportPosition(c) + header->sectionSize(c);
        const int h = header->height(), v = h / 5;
        return picture.copy(QRect(QPoint(right - 5 * u / 2 - 2, (h - v) / 2 - 1), QPoint(right - 3 * u / 2, (h + v) / 2)));
    }
    QApplication& qt = TestApplication();
    QStandardItemModel model;
    QTableView view;
    CSortedHeaderCtrl* header = new CSortedHeaderCtrl(&view);
};

TEST_F(SortedHeader, OnlyTheSortedColumnCarriesTheArrow) {
    EXPECT_EQ(header->SetSortImage(2, true), -1);
    EXPECT_EQ(header->SetSortImage(0, true), 2);
    const QImage picture = Picture();
    EXPECT_NE(ArrowBox(picture, 0), ArrowBox(picture, 1));
    EXPECT_EQ(ArrowBox(picture, 1), ArrowBox(picture, 2));
}

TEST_F(SortedHeader, TheArrowPointsUpAscendingAndDownDescending) {
    header->SetSortImage(1, true);
    const QImage upPicture = Picture();
    const QImage up = ArrowBox(upPicture, 1), plain = ArrowBox(upPicture, 2);
    header->SetSortImage(1, false);
    const QImage down = ArrowBox(Picture(), 1);
    EXPECT_NE(up, down);
    // Against the same box of a column without the arrow: ascending the
    // arrow's base runs along the box's bottom row, descending its top row.
    auto drawnAcross = [&](const QImage& box, int y) {
        int drawn = 0;
        for (int x = 0; x < box.width(); ++x) drawn += box.pixel(x, y) != plain.pixel(x, y);
        return drawn;
    };
    EXPECT_GT(drawnAcross(up, up.height() - 1), drawnAcross(up, 0));
    EXPECT_GT(drawnAcross(down, 0), drawnAcross(down, down.height() - 1));
}

}  // namespace
