// The new-acquisition wizard: the property sheet "New" that NEWACQUISITION
// without parameters runs. Its first page chooses between reading a list-mode
// file and reading from the hardware; its second page is the chosen kind's
// settings page, swapped when the choice changes. The wizard starts nothing:
// after OK the caller reads the type page's choice and the fields of that
// page (CDNewSheet::FillRequest). The page choice is kept in the profile.
//
// The Browse buttons choose their files through the program's file dialogs
// (the list-mode file dialog for a file to read, the save dialog for a file
// to record), bring the names into the form a numbered series expects
// (NewSheetNames.h) and check them with CNumberedFileCheck.
#pragma once

#include "engine/listmode/NewRunRequest.h"

#include <QDialog>
#include <QWidget>

#include <cstdint>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class CDNewSheet;

// The identifiers of the type page's radio buttons, also the stored choice.
enum : int { IDC_NEW_READ_LMF = 1063, IDC_NEW_READ_HARDWARE = 1064 };

inline constexpr std::uint64_t kNewSheetMaxEvents = 9223372036854775807ull;

// The fields that an acquisition page exchanges with its controls.
struct NewSheetFields {
    std::int32_t UseAnalysis = 1;
    std::string Comment;
    std::string FileName;
    std::string CommandFileBase;
    std::uint64_t EventCount = kNewSheetMaxEvents;
    std::uint64_t FirstEvent = 0;  // file-reading page only
    std::int32_t EndNumber = 0;
    std::int32_t StartNumber = 0;
    std::int32_t MultiFile = 0;
    std::int32_t AutoClear = 0;
    std::int32_t AutoSave = 0;
};

// What the two acquisition pages share: their controls, the data exchange
// with its range checks and the multi-file switch.
class CDNewSheetAcquisitionPage : public QWidget {
    Q_OBJECT
public:
    NewSheetFields Fields;

    // Puts the fields into the controls, then checks "Using the Analysis"
    // and switches multi-file off (as each time the page's window is made).
    void OnInitPage();
    // save: controls into fields, stopping at the first value that is out of
    // range or no number (its message shown, false returned); else fields
    // into controls.
    bool UpdateData(bool save);
    bool IsHardware() const { return m_hardware; }

protected:
    CDNewSheetAcquisitionPage(bool hardware, const QString& caption, QWidget* parent);
    void ShowMultiFileControls(bool shown);
    void SetFileName(const std::string& name);
    void SetCommandFileBase(const std::string& name);
    virtual void OnBrowseFile() = 0;
    virtual void OnBrowseCommandFile() = 0;

    QPlainTextEdit* m_comment = nullptr;

private:
    void OnMultiFile();

    bool m_hardware;
    QRadioButton* m_analysis = nullptr;
    QRadioButton* m_noAnalysis = nullptr;
    QCheckBox* m_multiFile = nullptr;
    QLineEdit* m_eventCount = nullptr;
    QLineEdit* m_firstEvent = nullptr;  // file-reading page only
    QLineEdit* m_startNumber = nullptr;
    QLineEdit* m_endNumber = nullptr;
    QLabel* m_startLabel = nullptr;
    QLabel* m_endLabel = nullptr;
    QCheckBox* m_autoClear = nullptr;
    QCheckBox* m_autoSave = nullptr;
    QLineEdit* m_fileName = nullptr;
    QLabel* m_fileLabel = nullptr;
    QLabel* m_baseLabel = nullptr;
    QLineEdit* m_commandFile = nullptr;
    QLabel* m_commandFileLabel = nullptr;
    QPushButton* m_commandFileBrowse = nullptr;
};

class CDNewSheetFileread : public CDNewSheetAcquisitionPage {
    Q_OBJECT
public:
    explicit CDNewSheetFileread(QWidget* parent = nullptr);

protected:
    void OnBrowseFile() override;
    void OnBrowseCommandFile() override;
};

class CDNewSheetHardware : public CDNewSheetAcquisitionPage {
    Q_OBJECT
public:
    explicit CDNewSheetHardware(QWidget* parent = nullptr);
    // True when the user agreed, through Browse, to overwrite the files of
    // the page's present name and number range.
    bool OverwriteConfirmed() const;

protected:
    void OnBrowseFile() override;
    void OnBrowseCommandFile() override;

private:
    struct Confirmed {
        std::string Name;
        std::int32_t MultiFile = -1, StartNumber = 0, EndNumber = 0;
    } m_confirmed;
};

class CDNewSheetType : public QWidget {
    Q_OBJECT
public:
    explicit CDNewSheetType(QWidget* parent = nullptr);
    std::int32_t HardwareSelected = 0;
    CDNewSheet* Sheet = nullptr;

    // Reads the stored choice, checks its radio button and adds its page.
    void OnInitPage();
    // Stores the choice (on OK of the sheet).
    void OnWizardOK();

private:
    void OnReadFile();
    void OnReadHardware();

    QRadioButton* m_file = nullptr;
    QRadioButton* m_hardwareButton = nullptr;
};

class CDNewSheet : public QDialog {
    Q_OBJECT
public:
    explicit CDNewSheet(QWidget* parent = nullptr);

    CDNewSheetType TypePage;
    CDNewSheetFileread FilereadPage;
    CDNewSheetHardware HardwarePage;

    // IDOK or IDCANCEL.
    int DoModal();
    // After OK: the request from the chosen page, as NEWACQUISITION reads it.
    void FillRequest(NewRunRequest& request) const;

    // The second page: the type page's choice.
    void SetAcquisitionPage(CDNewSheetAcquisitionPage* page);
    CDNewSheetAcquisitionPage* AcquisitionPage() const { return m_acquisition; }

    void accept() override;

private:
    QTabWidget* m_tabs = nullptr;
    CDNewSheetAcquisitionPage* m_acquisition = nullptr;
};
