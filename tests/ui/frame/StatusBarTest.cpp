// The status bar of the main window outside a run: its panes in their
// order with their tips, the multi-file counter that NEWACQUISITION and the
// series' messages fill, and the double click on the speed meter, which
// runs "show status" on the document without entering the history and
// does nothing while the view prints.
#include "support/QtFrameFixture.h"

#include "ui/frame/VarnexStatusBar.h"
#include "ui/view/VarnexView.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

class StatusBarTest : public ::testing::Test, public QtFrameFixture {
protected:
    StatusBarTest() : QtFrameFixture("varnex-status-bar-frame") {}
    CVarnexStatusBar& Bar() { return *frame->StatusBar(); }
    void DoubleClickSpeedMeter() {
        QWidget* pane = Bar().Pane(ID_PANE_SPD);
        const QPointF at(pane->width() / 2.0, pane->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonDblClick, at, pane->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(pane, &press);
    }
    static std::string Lower(std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    }
};

TEST_F(StatusBarTest, PanesInTheirOrderWithTheirTips) {
    const struct {
        int pane;
        const char* tip;
    } panes[] = {
        {ID_PANE_FILE_COUNTER, "Actual file number in Multi File DAn/DAq mode"},
        {ID_PANE_EST, "ESimatedTime remaining during DAn/DAq mode"},
        {ID_PANE_PROGRESS, "DAq/DAn Progress"},
        {ID_PANE_EVENTS, "Number of Events processed during DAn/DAq mode"},
        {ID_PANE_RATE, "Eventrate during DAn/DAq mode"},
        {ID_PANE_SPD, "DAq/DAn Speedometer"},
        {ID_PANE_STA, "DAn/DAq State"},
        {ID_PANE_CLOCK, "88:88:88"},
    };
    int left = -1;
    for (const auto& p : panes) {
        QWidget* pane = Bar().Pane(p.pane);
        ASSERT_NE(pane, nullptr) << p.pane;
        EXPECT_EQ(pane->toolTip().toStdString(), p.tip);
        EXPECT_EQ(pane->objectName(), QStringLiteral("Pane%1").arg(p.pane));
        if (!pane->isHidden()) {
            EXPECT_GT(pane->x(), left) << p.pane;
            left = pane->x();
        }
    }
    // The run panes start off; the clock shows the time.
    for (const int pane : {ID_PANE_FILE_COUNTER, ID_PANE_EST, ID_PANE_PROGRESS, ID_PANE_EVENTS, ID_PANE_RATE})
        EXPECT_TRUE(Bar().Pane(pane)->isHidden()) << pane;
    EXPECT_FALSE(Bar().PaneText(ID_PANE_CLOCK).isEmpty());
}

TEST_F(StatusBarTest, TheFileCounterShowsCurrentFirstAndLastFile) {
    frame->SetFileCounterRange(4, 9);
    frame->SendFrameMessage(WM_SHOW_FILE_COUNTER_PANE, 1, 0);
    frame->SendFrameMessage(WM_SET_FILE_COUNTER, 1, 5);
    Bar().OnTimer(ID_PANE_FILE_COUNTER);
    EXPECT_FALSE(Bar().Pane(ID_PANE_FILE_COUNTER)->isHidden());
    EXPECT_EQ(Bar().PaneText(ID_PANE_FILE_COUNTER).toStdString(), "5 [4 to 9]");
    frame->SendFrameMessage(WM_SHOW_FILE_COUNTER_PANE, 0, 0);
    Bar().OnTimer(ID_PANE_FILE_COUNTER);
    EXPECT_TRUE(Bar().Pane(ID_PANE_FILE_COUNTER)->isHidden());
    EXPECT_EQ(Bar().PaneText(ID_PANE_FILE_COUNTER).toStdString(), "");
}

TEST_F(StatusBarTest, ADoubleClickOnTheSpeedMeterRunsShowStatusOutsideTheHistory) {
    auto& view = dynamic_cast<CVarnexView&>(View());
    Type("coordinate x");
    const auto history = Box().Lines();
    Interpreter().CommandLine = "none";
    view.PrintingActive = 1;
    DoubleClickSpeedMeter();
    EXPECT_EQ(Interpreter().CommandLine, "none");  // nothing ran while printing
    view.PrintingActive = 0;
    DoubleClickSpeedMeter();
    EXPECT_EQ(Lower(Interpreter().CommandLine).rfind("show", 0), 0u) << Interpreter().CommandLine;
    EXPECT_EQ(Interpreter().TargetDocument, &doc);
    EXPECT_EQ(Box().Lines(), history);
}

}  // namespace
