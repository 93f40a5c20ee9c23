// The classic list-mode file dialog: a Qt file dialog with the preview panel
// beside the file list (start and stop time, data format, coordinates,
// events, the writing program's version, header lengths, time stamps, DAq
// information and the comment lines). "Get LMF Information" previews the
// selected file again, "Get CAMAC.CIF" shows a CAMAC file's information text.
// Its preview reads the oldest list-mode headers too (ReadLMFClassicPreview).
#pragma once

#include "app/ports/FileDialogs.h"

#include <QFileDialog>

#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class CLMFileDialogXP : public QFileDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_COMMENT = 1157,
        IDC_GET_LMF_INFORMATION = 1160,
        IDC_START_TIME = 1161,
        IDC_STOP_TIME = 1162,
        IDC_DATA_FORMAT = 1163,
        IDC_COORDINATES = 1164,
        IDC_EVENTS = 1165,
        IDC_VERSION = 1166,
        IDC_TIME_STAMP = 1167,
        IDC_HEADER_LENGTH = 1168,
        IDC_USER_HEADER_LENGTH = 1169,
        IDC_STATED_USER_HEADER_LENGTH = 1170,
        IDC_DAQ_INFO = 1171,
        IDC_GET_CAMAC_CIF = 1172,
        IDC_VERSION_LABEL = 1241,
    };

    // options: OFN_FILEMUSTEXIST accepts existing files only.
    CLMFileDialogXP(const std::string& filter, const std::string& defaultExtension, unsigned options,
                    QWidget* parent = nullptr);

    void SetTitle(const std::string& title);
    void SetInitialFolder(const std::string& folder);

    // DIALOG_OK or DIALOG_CANCEL; PathName() holds the chosen path.
    int DoModal();
    const std::string& PathName() const { return m_pathName; }
    // The comment of the last preview; empty when it showed nothing.
    std::string GetComment() const { return m_comment; }

    void ClearPreview();
    // The preview of the file now selected.
    void OnFileNameChange();
    void OnGetLMFInformation() { OnFileNameChange(); }
    void OnGetCamacCif();

    QWidget* Control(int id) const;

private:
    void AddTemplate();
    void SetText(int id, const std::string& text);

    std::string m_comment;
    std::string m_cifText;
    std::string m_current;
    std::string m_pathName;
};
