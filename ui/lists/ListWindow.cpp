/*
 * Shows one list of the document in a table, with a row of buttons beside it. The constructor
 * reads the list once into the model, and sorting then rearranges only the model's order of
 * positions, not the rows. Sort state, header arrow and model order change together: whoever
 * changes the order also sets the arrow and tells the model. Closing runs through done, which
 * stores placement, column widths and sort before the window goes. Go To also closes the window
 * first and then has the view's interpreter run a View command.
 */
#include "ui/lists/ListWindow.h"

#include "app/document/VarnexDoc.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/lists/ListKinds.h"
#include "app/lists/ListSettings.h"
#include "app/ports/UserInterface.h"
#include "platform/Prompt.h"
#include "platform/qt/QtText.h"
#include "ui/lists/ListTableModel.h"
#include "ui/lists/SortedHeaderCtrl.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTableView>

#include <algorithm>
#include <cstdlib>

namespace {

// The window's controls in dialog units (the font's average character width
// is 4 units across, its height 8 units down).
constexpr int kTemplateWidth = 304, kTemplateHeight = 151;
// Pixels, unlike the template size above: resize takes this height without scaling it by the font.
constexpr int kOpeningHeight = 350;
// Also pixels. They are both the window's minimum size and the lower bound for a stored rectangle.
constexpr int kMinClientWidth = 210, kMinClientHeight = 215;
// A column with no stored width and none before it.
constexpr int kFirstColumnWidth = 100;

}  // namespace

// The steps depend on each other: the font comes before anything measured with it, the model
// before the column widths, and the size before centring and layout. m_info is null for a kind
// that FindListKind does not know, and each later use allows for that.
CDList::CDList(CVarnexDoc& document, int kind, const std::string& windowTitle, const std::string& listName,
               QWidget* parent)
    : QDialog(parent), m_document(document), m_kind(kind), m_listName(listName), m_info(FindListKind(kind)) {
    setObjectName(QStringLiteral("ListWindow"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    setWindowTitle(ToDisplayText(windowTitle));
    setMinimumSize(kMinClientWidth, kMinClientHeight);

    const QFontMetrics metrics(font);
    const int baseX = std::max(1, metrics.averageCharWidth()), baseY = std::max(1, metrics.height());
    // Multiplies before dividing, so that little is lost to rounding. With an average character
    // width of 5, 304 units give 304 * 5 / 4 = 380 pixels.
    auto px = [&](int dlu) { return dlu * baseX / 4; };
    auto py = [&](int dlu) { return dlu * baseY / 8; };
    resize(px(kTemplateWidth), py(kTemplateHeight));

    // The placement is read when the window is made; four zero coordinates
    // of the normal rectangle mean that none is stored.
    ReadListPlacement(m_listName, m_storedPlacement);

    // The list reads the document once: it shows this state until it closes.
    ListTable table = BuildListTable(m_document, kind);
    // Taken here, with the column count, because the table is moved into the model just below.
    m_twoDimensional = table.TwoDimensional;
    const int columnCount = static_cast<int>(table.Columns.size());
    m_model = new CListTableModel(std::move(table), this);

    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("ListCtrl"));
    m_header = new CSortedHeaderCtrl(m_list);
    m_list->setHorizontalHeader(m_header);
    // The header is already in place, so the view hands it this model too; its painting reads the
    // labels and alignments from there.
    m_list->setModel(m_model);
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    m_list->setIconSize(QSize(16, 16));
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // At least 18 pixels, so that the 16-pixel icons fit. The rows have this one fixed height, and
    // OnViewDAn relies on it to work out how many fit.
    m_list->verticalHeader()->setDefaultSectionSize(std::max(18, metrics.height() + 4));
    m_header->setStretchLastSection(false);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    // Lets a column be narrowed down to nothing, and lets such a width be restored.
    m_header->setMinimumSectionSize(0);
    m_list->setGeometry(px(7), py(7), px(223), py(137));

    // Of these positions LayoutControls replaces every x, and the y of Go To, View DAq (0), View
    // DAn (1000) and Default Sizes. The tops of Done and Print stay and set the spacing of the
    // grid.
    m_done = AddButton("Done", "&Done", 237, 7, 60, 14);
    m_print = AddButton("Print", "&Print", 237, 24, 60, 14);
    m_copy = AddButton("Copy", "&Copy", 237, 41, 60, 14);
    m_goTo = AddButton("GoTo", "&Go To", 237, 58, 60, 14);
    m_viewDAq = AddButton("ViewDAq", "View DAq (0)", 232, 84, 60, 14);
    m_viewDAqDll = AddButton("ViewDAqDLL", "View DAq DLL", 231, 75, 60, 14);
    m_viewDAqLmf = AddButton("ViewDAqLMF", "View DAq LMF", 233, 114, 60, 14);
    m_viewDAn = AddButton("ViewDAn", "View DAn (1000)", 233, 105, 60, 14);
    m_viewDAnDll = AddButton("ViewDAnDll", "View DAn Dll", 233, 100, 60, 14);
    m_viewDAnLmf = AddButton("ViewDAnLMF", "View DAn LMF", 232, 92, 60, 14);
    m_defaultSizes = AddButton("DefaultSizes", "Default Sizes", 237, 130, 60, 14);
    for (QPushButton* b : {m_done, m_print, m_copy, m_goTo, m_viewDAq, m_viewDAqDll, m_viewDAqLmf, m_viewDAn,
                           m_viewDAnDll, m_viewDAnLmf, m_defaultSizes})
        b->setAutoDefault(false);

    // reject ends in done, so this button also stores the settings.
    connect(m_done, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_print, &QPushButton::clicked, this, &CDList::OnPrintList);
    connect(m_copy, &QPushButton::clicked, this, &CDList::CopyListToClipboard);
    connect(m_goTo, &QPushButton::clicked, this, &CDList::OnGoTo);
    connect(m_viewDAq, &QPushButton::clicked, this, &CDList::OnViewDAq);
    connect(m_viewDAn, &QPushButton::clicked, this, &CDList::OnViewDAn);
    connect(m_defaultSizes, &QPushButton::clicked, this, &CDList::OnDefaultSizes);
    connect(m_header, &QHeaderView::sectionClicked, this, &CDList::SortByColumn);
    connect(m_list, &QTableView::doubleClicked, this, &CDList::OnListDoubleClick);

    // The opening sequence: sort settings, columns, size, buttons, sort.
    const StoredListSort stored = ReadListSortSettings(m_listName, columnCount);
    m_sort.SortColumn = stored.SortColumn;
    m_sort.SortAscending = stored.SortAscending;
    MakeColumns();

    const CRect& normal = m_storedPlacement.rcNormalPosition;
    const bool placed = normal.left != 0 || normal.top != 0 || normal.right != 0 || normal.bottom != 0;
    if (placed) {
        // A stored width or height below the minimum is raised: left 100 and right 200 would give
        // 100, so the window opens 210 wide.
        setGeometry(normal.left, normal.top, std::max(kMinClientWidth, normal.right - normal.left),
                    std::max(kMinClientHeight, normal.bottom - normal.top));
        // Follows setGeometry, so that the maximised window has the stored rectangle to return to.
        if (m_storedPlacement.showCmd == SW_SHOWMAXIMIZED) setWindowState(Qt::WindowMaximized);
    } else {
        // For an unknown kind OpeningWidth is 0, and the minimum size then decides the width.
        resize(m_done->width() + OpeningWidth(), kOpeningHeight);
    }

    if (m_info) {
        m_copy->setVisible(m_info->ShowsCopy);
        m_goTo->setVisible(m_info->ShowsGoTo);
        m_viewDAq->setVisible(m_info->ShowsScrollButtons);
        m_viewDAn->setVisible(m_info->ShowsScrollButtons);
        m_viewDAqDll->setVisible(m_info->ShowsHistoryButtons);
        m_viewDAqLmf->setVisible(m_info->ShowsHistoryButtons);
        m_viewDAnDll->setVisible(m_info->ShowsHistoryButtons);
        m_viewDAnLmf->setVisible(false);
    }
    (m_info && m_info->ShowsGoTo ? m_goTo : m_done)->setDefault(true);

    if (m_info) {
        // Restoring goes through its own call and not through SortByColumn, which would count as a
        // click and could turn the direction round. Without m_info the rows keep their order and
        // only the arrow is set.
        m_sort.RestoreStoredSort(m_info->DefaultSortColumn, m_model->Table().Rows, m_model->Order());
        m_header->SetSortImage(m_sort.SortColumn, m_sort.SortAscending != 0);
        m_model->OrderChanged();
    } else if (m_sort.SortColumn >= 0) {
        m_header->SetSortImage(m_sort.SortColumn, m_sort.SortAscending != 0);
    }

    // Needs the final size, as it centres the frame. A stored position is left alone.
    if (!placed) CenterOverOwner();
    // Called directly because Qt holds back the resize event of a window that is not yet visible.
    LayoutControls(width(), height());
    // No cell carries the focus frame until the user picks a row.
    m_list->setCurrentIndex(QModelIndex());
}

// Defined here, where QPrinter is a complete type: the header only declares it, and the unique_ptr
// must be able to delete it.
CDList::~CDList() = default;

// Returns kListGoToResult after Go To and QDialog::Rejected after Done.
int CDList::DoModal() { return exec(); }

// Takes dialog units and scales them as the constructor does, by the window's font, which must be
// set before. The button is a child of the window and is deleted with it.
QPushButton* CDList::AddButton(const char* objectName, const char* text, int x, int y, int w, int h) {
    const QFontMetrics metrics(font());
    const int baseX = std::max(1, metrics.averageCharWidth()), baseY = std::max(1, metrics.height());
    auto* button = new QPushButton(QString::fromLatin1(text), this);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setGeometry(x * baseX / 4, y * baseY / 8, w * baseX / 4, h * baseY / 8);
    return button;
}

// Depends on m_twoDimensional, so the table must have been built before the call.
int CDList::OpeningWidth() const {
    if (!m_info) return 0;
    return m_twoDimensional ? m_info->OpeningWidth2D : m_info->OpeningWidth;
}

int CDList::DefaultSizesWidth() const {
    if (!m_info) return 0;
    return m_twoDimensional ? m_info->DefaultSizesWidth2D : m_info->DefaultSizesWidth;
}

void CDList::MakeColumns() {
    m_columnWidths = ReadListColumnWidths(m_listName);
    const int count = m_model->columnCount();
    int given = kFirstColumnWidth;
    for (int c = 0; c < count; ++c) {
        // A column beyond the stored widths repeats the last one: stored 80 and 50 give four
        // columns the widths 80, 50, 50 and 50. With nothing stored each starts at
        // kFirstColumnWidth.
        if (static_cast<std::size_t>(c) < m_columnWidths.size()) given = m_columnWidths[static_cast<std::size_t>(c)];
        m_header->resizeSection(c, given);
    }
    // Comes after the loop, so that the default widths replace the provisional ones.
    if (m_columnWidths.empty()) OnDefaultSizes();
}

void CDList::OnDefaultSizes() {
    if (!m_info) return;
    // Leaves the maximised state first, so that the new size applies to the normal window.
    showNormal();
    resize(m_done->width() + DefaultSizesWidth(), kOpeningHeight);
    CenterOverOwner();
    const std::vector<ListColumn>& columns = m_model->Table().Columns;
    // A negative DefaultWidth means that the column has none and keeps its present width.
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].DefaultWidth >= 0) m_header->resizeSection(static_cast<int>(c), columns[c].DefaultWidth);
}

// Centres on the owner's top-level window, or on the primary screen if there is no owner. With
// neither the window stays where it is. Frame rectangles are used throughout because move places
// the frame, not the client area.
void CDList::CenterOverOwner() {
    QRect area;
    if (QWidget* owner = parentWidget())
        area = owner->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty()) return;
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

// Fits the table and buttons to a client size. At 400 by 350 with Done 75 wide and the table's
// left edge at 8, the table ends at 304 and 336, and the buttons stand from 316 to 391. Since it
// reads the controls' present rectangles, it may only move what a later call does not measure
// from: the table's top left corner and the tops of Done and Print stay fixed.
void CDList::LayoutControls(int width, int height) {
    if (!m_list) return;
    // Rectangles as the controls stand, right and bottom edges exclusive.
    const QRect list = m_list->geometry();
    const QRect done = m_done->geometry();
    const QRect print = m_print->geometry();
    const int listRight = width - 21 - done.width();
    const int listBottom = height - 14;
    m_list->setGeometry(list.left(), list.top(), std::max(0, listRight - list.left()),
                        std::max(0, listBottom - list.top()));
    const int x = m_list->width() + 20;
    for (QPushButton* b : {m_done, m_print, m_copy, m_viewDAqDll, m_viewDAqLmf, m_viewDAnDll, m_viewDAnLmf})
        b->move(x, b->y());
    // Go To, View DAq (0) and View DAn (1000) on the third, fifth and sixth
    // place of the grid that Done and Print begin.
    const int step = print.top() - done.top();
    // With Done at 11 and Print at 39 the step is 28, which puts these three at 67, 123 and 151.
    m_goTo->move(x, done.top() + 2 * step);
    m_viewDAq->move(x, done.top() + 4 * step);
    m_viewDAn->move(x, done.top() + 5 * step);
    // Its bottom edge is level with the table's, 14 pixels above the window's.
    m_defaultSizes->setGeometry(x, height - 14 - done.height(), m_defaultSizes->width(), done.height());
}

void CDList::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayoutControls(event->size().width(), event->size().height());
}

void CDList::SortByColumn(int column) {
    const bool sortable = m_info != nullptr;
    if (sortable) {
        m_sort.SortByColumn(column, m_model->Table().Rows, m_model->Order());
    } else {
        // Without m_info only the arrow changes: a new column starts ascending, and a further
        // click on it turns the direction round.
        m_sort.SortAscending = column == m_sort.SortColumn ? (m_sort.SortAscending == 0 ? 1 : 0) : 1;
        m_sort.SortColumn = column;
    }
    m_header->SetSortImage(column, m_sort.SortAscending != 0);
    if (sortable) m_model->OrderChanged();
}

void CDList::OnViewDAq() {
    // An empty list has no index (0, 0) to scroll to.
    if (m_model->rowCount() > 0) m_list->scrollTo(m_model->index(0, 0), QAbstractItemView::EnsureVisible);
}

void CDList::OnViewDAn() {
    const int rows = m_model->rowCount();
    if (rows == 0) return;
    const int rowHeight = std::max(1, m_list->verticalHeader()->defaultSectionSize());
    const int fitting = m_list->viewport()->height() / rowHeight;
    // Aims at the last row of the wanted page, since EnsureVisible scrolls no further than it
    // must. If 20 rows fit, r is 1019, and coming from above the view then shows positions 1000 to
    // 1019. A shorter list goes to its last row.
    int r = fitting + 999;
    if (r >= rows) r = rows - 1;
    m_list->scrollTo(m_model->index(r, 0), QAbstractItemView::EnsureVisible);
}

void CDList::OnGoTo() {
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    // The selection comes in no promised order, so the topmost row is searched for.
    int top = selected.front().row();
    for (const QModelIndex& index : selected) top = std::min(top, index.row());
    const ListRow& row = m_model->RowAt(top);
    // The number stands in the second cell. A row without one, or a text that does not start with
    // a number, gives 0.
    const int number = row.Cells.size() > 1 ? std::atoi(row.Cells[1].c_str()) : 0;
    // Stores the settings and ends the modal loop, but DoModal returns only after this handler
    // has, so the members can still be used below.
    done(kListGoToResult);
    // Through the view's interpreter, so that the choice enters the history.
    IVarnexView* view = m_document.GetDocActiveView();
    if (!view) return;
    std::shared_ptr<CVarnexCommand> interpreter = view->GetInterpreter();
    if (!interpreter) return;
    interpreter->CommandLine = "View " + std::to_string(number);
    interpreter->RunCommand(&m_document, false, true);
    interpreter->Execute();
}

void CDList::OnListDoubleClick(const QModelIndex& index) {
    if (m_kind != LIST_SPECTRA || !index.isValid()) return;
    // OnGoTo takes the topmost selected row, so the selection is first reduced to the row that was
    // clicked.
    m_list->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    OnGoTo();
}

WINDOWPLACEMENT CDList::GetWindowPlacement() const {
    WINDOWPLACEMENT p;
    // Minimised is asked first, as a window can carry both states at once.
    p.showCmd = isMinimized() ? SW_SHOWMINIMIZED : (isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    const QRect r = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    // Right and bottom are exclusive, one more than Qt's own right() and bottom(). Left 100 and
    // width 400 give right 500, from which the constructor gets 400 back.
    p.rcNormalPosition = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    return p;
}

void CDList::ShowRestored() {
    // The normal rectangle is kept by the window while it is maximised; the
    // window is not shown anew while it closes.
}

void CDList::WriteSettings() {
    // A second call to done must not write again.
    if (m_settingsWritten) return;
    m_settingsWritten = true;
    WriteListPlacement(m_listName, *this);
    std::vector<int> widths;
    // Widths go by logical column, the same numbering in which MakeColumns reads them.
    for (int c = 0; c < m_header->count(); ++c) widths.push_back(m_header->sectionSize(c));
    WriteListColumnWidths(m_listName, widths);
    WriteListSortSettings(m_listName, m_sort.SortColumn, m_sort.SortAscending);
}

// Escape, the close box and Done arrive here through reject, Go To directly. The settings are
// written first, while the window still stands as the user left it.
void CDList::done(int result) {
    WriteSettings();
    QDialog::done(result);
}
