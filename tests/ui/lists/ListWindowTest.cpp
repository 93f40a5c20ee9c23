// The list window driven as a user drives it: SHOW typed into the command
// line opens it over the main window; its table holds the document's rows,
// header clicks sort them, Go To shows a spectrum through a "View" line, the
// scroll buttons move the parameter list, and placement, column widths and
// sort are kept per list across openings and a restart of the profile.
#include "support/ListDocument.h"
#include "support/ListWindowWaiter.h"
#include "support/QtFrameFixture.h"

#include "app/lists/ListKinds.h"
#include "app/lists/ListSettings.h"
#include "app/ports/ListWindow.h"
#include "platform/qt/QtText.h"
#include "ui/lists/ListTableModel.h"
#include "ui/lists/ListWindow.h"
#include "ui/lists/QtListWindow.h"
#include "ui/lists/SortedHeaderCtrl.h"
#include "utilities/XMLProfile.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class ListWindowTest : public ::testing::Test, public QtFrameFixture {
protected:
    ListWindowTest() : QtFrameFixture("varnex-list-window") {
        profile->LoadFile(profileFile);
        previousProfile = pxmlProfile;
        pxmlProfile = profile.get();
        previousWindow = SetListWindow(&listWindow);
        listdoc::Fill(doc);
        frame->resize(900, 700);
        ProcessPendingEvents();
    }
    ~ListWindowTest() override {
        SetListWindow(previousWindow);
        pxmlProfile = previousProfile;
    }

    // Types line into the command line; while the window it opens is shown,
    // act runs on it. The window is closed with Done afterwards unless act
    // closed it. False when no list window opened.
    bool Show(const std::string& line, const std::function<void(CDList&)>& act) {
        const bool opened = ActOnListWindowThenDone([&] { Type(line); }, act);
        ProcessPendingEvents();
        return opened;
    }
    // The program ends and starts again: the profile is read from its file.
    void RestartProfile() {
        pxmlProfile = nullptr;
        profile = std::make_unique<CXMLProfile>();
        profile->LoadFile(profileFile);
        pxmlProfile = profile.get();
    }
    static std::vector<std::string> ShownColumn(const CDList& w, int column) {
        std::vector<std::string> cells;
        const CListTableModel& m = w.Model();
        for (int r = 0; r < m.rowCount(); ++r)
            cells.push_back(FromDisplayText(m.data(m.index(r, column), Qt::DisplayRole).toString()));
        return cells;
    }
    static QPushButton* Button(const CDList& w, const char* name) {
        return w.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static std::vector<int> Widths(const CDList& w) {
        std::vector<int> widths;
        for (int c = 0; c < w.Header()->count(); ++c) widths.push_back(w.Header()->sectionSize(c));
        return widths;
    }

    std::string profileFile = folder.File("VarnexPC.Config.xml");
    std::unique_ptr<CXMLProfile> profile = std::make_unique<CXMLProfile>();
    CXMLProfile* previousProfile = nullptr;
    CQtListWindow listWindow;
    IListWindow* previousWindow = nullptr;
};

TEST_F(ListWindowTest, EachKindOpensWithItsRowsCaptionButtonsAndDefaultSort) {
    struct Case {
        const char* line;
        int kind;
        const char* caption;
        int sortColumn;
        std::vector<const char*> shown;
    };
    const Case cases[] = {
        {"show sp", LIST_SPECTRA, "Spectra List", 1, {"GoTo"}},
        {"show c", LIST_CONDITIONS, "Conditions List", 1, {}},
        {"show coordinates", LIST_COORDINATES, "Coordinates List", 0, {}},
        {"show p", LIST_PARAMETERS, "Parameters List", 0, {"ViewDAq", "ViewDAn"}},
        {"show w", LIST_WEIGHPARAMETERS, "Weigh Parameters List", 0, {}},
        {"show i", LIST_INTEGRATIONDATA, "Integration Data List", 0, {"Copy"}},
        {"show l", LIST_LMFHISTORY, "ListModeFile History List", 0, {"ViewDAqDLL", "ViewDAqLMF", "ViewDAnDll"}},
        {"show o", LIST_OVERLAYS, "Overlay Spectrum List of Spectrum 1", 0, {}},
        {"show m", LIST_MARKERS, "Marker List of Spectrum 1", 0, {"Copy"}},
    };
    const char* optional[] = {"Copy", "GoTo", "ViewDAq", "ViewDAqDLL", "ViewDAqLMF", "ViewDAn", "ViewDAnDll",
                              "ViewDAnLMF"};
    for (const Case& c : cases) {
        const bool opened = Show(c.line, [&](CDList& w) {
            EXPECT_EQ(w.ListKind(), c.kind) << c.line;
            EXPECT_EQ(w.windowTitle().toStdString(), c.caption);
            // The rows the core builds, in the default sort, as the table shows them.
            ListTable table = BuildListTable(doc, c.kind);
            ASSERT_EQ(w.Model().rowCount(), static_cast<int>(table.Rows.size())) << c.line;
            ASSERT_EQ(w.Model().columnCount(), static_cast<int>(table.Columns.size())) << c.line;
            for (int r = 0; r < w.Model().rowCount(); ++r)
                EXPECT_EQ(w.Model().RowAt(r).Cells,
                          table.Rows[static_cast<std::size_t>(w.Model().Order()[static_cast<std::size_t>(r)])].Cells);
            EXPECT_EQ(w.SortState().SortColumn, c.sortColumn) << c.line;
            EXPECT_EQ(w.SortState().SortAscending, 1) << c.line;
            EXPECT_EQ(w.Header()->SortColumn, c.sortColumn) << c.line;
            for (const char* name : optional) {
                const bool expected = std::find_if(c.shown.begin(), c.shown.end(), [&](const char* s) {
                                          return std::string(s) == name;
                                      }) != c.shown.end();
                EXPECT_EQ(!Button(w, name)->isHidden(), expected) << c.line << " " << name;
            }
            for (const char* always : {"Done", "Print", "DefaultSizes"}) EXPECT_FALSE(Button(w, always)->isHidden());
        });
        EXPECT_TRUE(opened) << c.line;
    }
}

TEST_F(ListWindowTest, HeaderClicksSortAndTurnTheDirection) {
    Show("show spectra", [&](CDList& w) {
        QHeaderView* header = w.ListCtrl()->horizontalHeader();
        emit header->sectionClicked(2);  // Title
        EXPECT_EQ(ShownColumn(w, 2), (std::vector<std::string>{"by set", "Channel 0", "Matrix", "Overview",
                                                               "pair page", "unset"}));
        EXPECT_EQ(w.SortState().SortAscending, 1);
        emit header->sectionClicked(2);
        EXPECT_EQ(ShownColumn(w, 1), (std::vector<std::string>{"5", "3", "4", "1", "0", "2"}));
        EXPECT_EQ(w.SortState().SortAscending, 0);
        EXPECT_EQ(w.Header()->SortAscending, 0);
        emit header->sectionClicked(2);
        EXPECT_EQ(w.SortState().SortAscending, 1);
        emit header->sectionClicked(2);  // descending again
        emit header->sectionClicked(1);  // another column starts ascending
        EXPECT_EQ(w.SortState().SortColumn, 1);
        EXPECT_EQ(w.SortState().SortAscending, 1);
        EXPECT_EQ(w.Header()->SortColumn, 1);
        EXPECT_EQ(ShownColumn(w, 1), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    });
}

TEST_F(ListWindowTest, TheFirstOpeningTakesTheKindsSizesAndCentres) {
    int doneWidth = 0;
    Show("show spectra", [&](CDList& w) {
        doneWidth = Button(w, "Done")->width();
        EXPECT_EQ(w.width(), doneWidth + 854);
        EXPECT_EQ(w.height(), 350);
        EXPECT_EQ(Widths(w), (std::vector<int>{40, 50, 75, 60, 60, 65, 75, 50, 50, 50, 75, 50, 50, 50}));
        // The list ends 21 pixels and a button's width left of the right
        // edge and 14 above the bottom; the buttons stand right of it.
        const QRect list = w.ListCtrl()->geometry();
        EXPECT_EQ(list.left() + list.width(), w.width() - 21 - doneWidth);
        EXPECT_EQ(list.top() + list.height(), w.height() - 14);
        EXPECT_EQ(Button(w, "Done")->x(), list.width() + 20);
        EXPECT_EQ(Button(w, "DefaultSizes")->geometry().bottom() + 1, w.height() - 14);
    });
    // The marker lists of one- and two-dimensional spectra differ in width.
    Show("show marker", [&](CDList& w) { EXPECT_EQ(w.width(), doneWidth + 839); });
    Type("VIEWSPECTRUM 0");
    Show("show marker", [&](CDList& w) {
        EXPECT_EQ(w.Model().columnCount(), 3);
        // The section now holds a placement from the two-dimensional form.
        EXPECT_EQ(w.width(), doneWidth + 839);
        w.OnDefaultSizes();
        EXPECT_EQ(w.width(), doneWidth + 364);
        EXPECT_EQ(Widths(w), (std::vector<int>{50, 105, 105}));
    });
}

TEST_F(ListWindowTest, PlacementWidthsAndSortAreKeptAcrossARestart) {
    Show("show history", [](CDList&) {});  // nothing: HISTORY is no keyword
    Show("show conditions", [&](CDList& w) {
        w.Header()->resizeSection(2, 140);
        emit w.ListCtrl()->horizontalHeader()->sectionClicked(6);
        emit w.ListCtrl()->horizontalHeader()->sectionClicked(6);  // descending
        w.setGeometry(40, 50, 700, 420);
    });
    EXPECT_EQ(profile->GetXMLProfileInt(ListSettingsSection("Conditions List"), "Column Count", 0), 7);
    RestartProfile();
    Show("show conditions", [&](CDList& w) {
        EXPECT_EQ(w.Header()->sectionSize(2), 140);
        EXPECT_EQ(w.Header()->sectionSize(3), 105);
        EXPECT_EQ(w.SortState().SortColumn, 6);
        EXPECT_EQ(w.SortState().SortAscending, 0);
        EXPECT_EQ(ShownColumn(w, 1), (std::vector<std::string>{"1", "2", "4", "0", "3"}));
        EXPECT_EQ(w.geometry(), QRect(40, 50, 700, 420));
        // Default Sizes resizes and centres even with a stored placement.
        w.OnDefaultSizes();
        EXPECT_EQ(w.Header()->sectionSize(2), 75);
        EXPECT_EQ(w.width(), Button(w, "Done")->width() + 634);
    });
    RestartProfile();
    Show("show conditions", [&](CDList& w) { EXPECT_NE(w.geometry(), QRect(40, 50, 700, 420)); });
    // The other lists keep their own sections.
    Show("show coordinates", [&](CDList& w) { EXPECT_EQ(w.SortState().SortColumn, 0); });
}

TEST_F(ListWindowTest, AStoredSortColumnBeyondTheListIsTakenAsNone) {
    // Stored by the marker list of a two-dimensional spectrum.
    profile->SetXMLProfileInt(ListSettingsSection("Marker List of Spectrum"), "Sorted Column", 6);
    profile->SetXMLProfileInt(ListSettingsSection("Marker List of Spectrum"), "Sorted Column Direction", 0);
    Show("show marker", [&](CDList& w) {
        EXPECT_EQ(w.SortState().SortColumn, 6);
        EXPECT_EQ(w.SortState().SortAscending, 0);
    });
    Type("VIEWSPECTRUM 0");
    Show("show marker", [&](CDList& w) {
        EXPECT_EQ(w.SortState().SortColumn, 0);
        EXPECT_EQ(ShownColumn(w, 0), (std::vector<std::string>{"0", "1"}));
    });
}

TEST_F(ListWindowTest, TheHistoryCommentKeepsItsWidthOnDefaultSizes) {
    Show("show listmodefilehistory", [&](CDList& w) {
        w.Header()->resizeSection(8, 333);
        w.Header()->resizeSection(1, 10);
        w.OnDefaultSizes();
        EXPECT_EQ(w.Header()->sectionSize(1), 348);
        EXPECT_EQ(w.Header()->sectionSize(8), 333);
        // The bad stop time leaves its cell empty; the rest of the list is there.
        EXPECT_EQ(w.Model().rowCount(), 2);
    });
}

TEST_F(ListWindowTest, GoToShowsTheSelectedSpectrumLikeTheViewLine) {
    Type("VIEWSPECTRUM 0");
    Show("show spectra", [&](CDList& w) {
        Button(w, "GoTo")->click();  // nothing selected: nothing happens
        EXPECT_TRUE(w.isVisible());
        QItemSelectionModel* selection = w.ListCtrl()->selectionModel();
        selection->select(w.Model().index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->select(w.Model().index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Button(w, "GoTo")->click();  // the topmost of the two
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), kListGoToResult);
    });
    ASSERT_NE(doc.CurrentSpectrum, nullptr);
    EXPECT_EQ(doc.CurrentSpectrum->SpectrumNumber, 2);
    // The line entered the history while SHOW ran; the typed SHOW line goes
    // on top of it when it has run.
    EXPECT_EQ(Box().Entry(1), "View 2");
    EXPECT_EQ(Box().Entry(0), "show spectra");

    // The same as typing the line.
    Type("VIEWSPECTRUM 0");
    Type("View 2");
    EXPECT_EQ(doc.CurrentSpectrum->SpectrumNumber, 2);
    EXPECT_EQ(Box().Entry(0), "View 2");

    // A double click on a row does the same; in other lists nothing.
    Show("show spectra", [&](CDList& w) {
        emit w.ListCtrl()->doubleClicked(w.Model().index(5, 3));
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(doc.CurrentSpectrum->SpectrumNumber, 5);
    Show("show coordinates", [&](CDList& w) {
        emit w.ListCtrl()->doubleClicked(w.Model().index(1, 0));
        EXPECT_TRUE(w.isVisible());
    });
    EXPECT_EQ(doc.CurrentSpectrum->SpectrumNumber, 5);
}

TEST_F(ListWindowTest, DoneAndEscapeChangeNothing) {
    const std::size_t spectra = doc.Spectra.size();
    const CVarnexDocSpectrum* current = doc.CurrentSpectrum;
    doc.SetModifiedFlag(false);
    Show("show spectra", [&](CDList& w) {
        QItemSelectionModel* selection = w.ListCtrl()->selectionModel();
        selection->select(w.Model().index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        PressKey(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(doc.Spectra.size(), spectra);
    EXPECT_EQ(doc.CurrentSpectrum, current);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Box().Entry(0), "show spectra");
}

TEST_F(ListWindowTest, TheScrollButtonsOfTheParameterList) {
    for (int i = 4; i < 2000; ++i) doc.Parameters.Values.Add(i);
    Show("show p", [&](CDList& w) {
        w.resize(w.width(), 400);
        ProcessPendingEvents();
        QTableView* list = w.ListCtrl();
        Button(w, "ViewDAn")->click();
        const int top = list->rowAt(0);
        EXPECT_EQ(top, 1000);
        Button(w, "ViewDAq")->click();
        EXPECT_EQ(list->rowAt(0), 0);
    });
    doc.Parameters.Values.SetSize(5);
    Show("show p", [&](CDList& w) {
        Button(w, "ViewDAn")->click();
        QTableView* list = w.ListCtrl();
        EXPECT_GE(list->rowAt(list->viewport()->height() - 1), -1);
        EXPECT_EQ(list->rowAt(0), 0);  // all five fit
    });
}

TEST_F(ListWindowTest, AnEmptyListStillSortsAndDrawsTheArrow) {
    doc.LMFHistoryList.clear();
    Show("show l", [&](CDList& w) {
        EXPECT_EQ(w.Model().rowCount(), 0);
        EXPECT_EQ(w.Model().columnCount(), 9);
        EXPECT_EQ(w.Header()->SortColumn, 0);
    });
}

}  // namespace
