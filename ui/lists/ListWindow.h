// The list window: one of the document's lists (spectra, parameters,
// conditions, coordinates, integration results, overlays, list-mode file
// history, markers, weigh parameters) in a table that the user sorts by a
// click on a column header. Modal; it reads the document once while it
// opens. Its placement, column widths and sort are kept per list kind.
//
// Object names (for tests): "ListCtrl" (the table), "HeaderCtrl", and the
// buttons "Done", "Print", "Copy", "GoTo", "ViewDAq" (View DAq (0)),
// "ViewDAqDLL", "ViewDAqLMF", "ViewDAn" (View DAn (1000)), "ViewDAnDll",
// "ViewDAnLMF", "DefaultSizes"; Print's dialog is "ListPrintDialog".
#pragma once

#include "app/lists/ListSorting.h"
#include "utilities/WindowPlacement.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class CVarnexDoc;
class CListTableModel;
class CSortedHeaderCtrl;
class QPrinter;
class QPushButton;
class QTableView;
struct ListKindInfo;

// The result of the modal loop when Go To closed the window.
inline constexpr int kListGoToResult = 1114;
// The name of the print job of a list.
inline constexpr const char* kListPrintJobName = "Liste Box";
// Shown when the printer cannot be opened or the print job fails.
inline constexpr const char* kListPrintFailedMessage =
    "The list could not be printed:\nthe printer or the print job failed.";

class CDList : public QDialog, public CPlacedWindow {
    Q_OBJECT
public:
    CDList(CVarnexDoc& document, int kind, const std::string& windowTitle, const std::string& listName,
           QWidget* parent = nullptr);
    ~CDList() override;

    // Runs the window modally; its settings are written when it closes.
    int DoModal();

    // The handlers of the buttons and the header.
    void SortByColumn(int column);
    void OnDefaultSizes();
    void OnViewDAq();
    void OnViewDAn();
    void OnGoTo();
    void OnListDoubleClick(const QModelIndex& index);
    // Print: the print dialog, then the whole list of the window's kind,
    // read from the document in its own order, on the chosen printer.
    void OnPrintList();
    // Prints the list's pages on printer; false (after the message) when
    // the printer or the job failed.
    bool PrintListPages(QPrinter& printer);
    // Copy: the marker or integration list as text on the clipboard.
    void CopyListToClipboard();
    // The printer that Print offers in its dialog (kept while the window is
    // open, so that a second print starts from the first one's choice).
    QPrinter& ListPrinter();

    QTableView* ListCtrl() const { return m_list; }
    CSortedHeaderCtrl* Header() const { return m_header; }
    const CListTableModel& Model() const { return *m_model; }
    const ListSortState& SortState() const { return m_sort; }
    int ListKind() const { return m_kind; }

    // CPlacedWindow
    WINDOWPLACEMENT GetWindowPlacement() const override;
    void ShowRestored() override;

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* AddButton(const char* objectName, const char* text, int x, int y, int width, int height);
    void MakeColumns();
    void LayoutControls(int width, int height);
    void CenterOverOwner();
    void WriteSettings();
    int DefaultSizesWidth() const;
    int OpeningWidth() const;

    CVarnexDoc& m_document;
    int m_kind;
    std::string m_listName;
    const ListKindInfo* m_info;
    bool m_twoDimensional = false;
    QTableView* m_list = nullptr;
    CSortedHeaderCtrl* m_header = nullptr;
    CListTableModel* m_model = nullptr;
    QPushButton* m_done = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_goTo = nullptr;
    QPushButton* m_viewDAq = nullptr;
    QPushButton* m_viewDAqDll = nullptr;
    QPushButton* m_viewDAqLmf = nullptr;
    QPushButton* m_viewDAn = nullptr;
    QPushButton* m_viewDAnDll = nullptr;
    QPushButton* m_viewDAnLmf = nullptr;
    QPushButton* m_defaultSizes = nullptr;
    std::vector<int> m_columnWidths;  // as stored when the window opened
    WINDOWPLACEMENT m_storedPlacement;
    ListSortState m_sort;
    bool m_settingsWritten = false;
    std::unique_ptr<QPrinter> m_printer;
};
