// The new-style list-mode file dialog: a Qt file dialog that accepts names of
// files not written yet, with a block of read-only preview fields beside the
// file list. Whenever the selection changes the selected file's header is
// read (ReadLMFHeaderInfo) and the fields are filled, or emptied when it has
// no readable header. "Show LMF Comment" and "Show CAMAC CIF" show the
// file's comment and CAMAC information text; "Update LMF Information", beside
// the dialog's own buttons, reads the selected file again.
//
// The start folder is made into a shell item by the Itemgate library, loaded
// from the program folder for that moment only. When Itemgate cannot be
// loaded the failure is reported and the dialog opens in the folder it
// chooses itself.
#pragma once

#include "engine/listmode/LMFHeaderInfo.h"
#include "platform/DynamicLibrary.h"
#include "platform/ShellItem.h"

#include <QFileDialog>

#include <string>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;

class CLMFileDialogVista : public QFileDialog {
    Q_OBJECT
public:
    // Custom control identifiers: a group holds text id + 1.
    enum : int {
        IDC_START_TIME_GROUP = 1000,
        IDC_START_TIME = 1001,
        IDC_STOP_TIME = 1003,
        IDC_DATA_FORMAT = 1005,
        IDC_COORDINATES = 1007,
        IDC_EVENTS = 1009,
        IDC_HEADER_SIZE = 1011,
        IDC_USER_HEADER_SIZE = 1013,
        IDC_USER_HEADER_LENGTH = 1015,
        IDC_DAQ_INFO = 1017,
        IDC_VERSION = 1019,
        IDC_TIME_STAMP = 1021,
        IDC_ADDITIONAL_GROUP = 1022,
        IDC_SHOW_COMMENT = 1023,
        IDC_UPDATE = 1024,
        IDC_SHOW_CIF = 1025,
    };

    explicit CLMFileDialogVista(QWidget* ownerWindow = nullptr);
    ~CLMFileDialogVista() override;

    void SetTitle(const std::string& title) { m_title = title; }
    void SetStartFolder(const std::string& folder) { m_startFolder = folder; }
    void SetFilters(std::vector<std::pair<std::string, std::string>> filters) { m_filters = std::move(filters); }

    // 1 OK (PathName() holds the chosen path), 2 Cancel (an empty path).
    int Show();
    const std::string& PathName() const { return m_pathName; }

    bool BindItemgate();
    bool UnbindItemgate();

    // The preview of path (empty: none): filled from a readable header,
    // emptied otherwise.
    void UpdatePreview(const std::string& path);
    void FillPreviewControls(const LMFHeaderInfo& info);
    void ClearPreviewControls();

    // The path of the selected file, "" when none is selected.
    std::string GetSelectedPath() const;

    QLabel* Text(int id) const;
    QPushButton* Button(int id) const;

private:
    void AddCustomControls();
    void SetStartFolderItem();
    void OnButtonClicked(int id);

    std::string m_pathName;
    int m_result = 2;
    std::string m_startFolder;
    std::string m_title;
    std::vector<std::pair<std::string, std::string>> m_filters;
    HMODULE m_itemgate = nullptr;
    HRESULT (*m_createItem)(const wchar_t*, IBindCtx*, REFIID, void**) = nullptr;
    bool m_controlsAdded = false;
};
