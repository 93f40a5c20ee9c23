// "Prefered Save File Type": the storage format that saving a document
// chooses by default ("QDF (Normal)", "QDFZ (Zipped)", "QDFD (Deflated)").
#pragma once

#include <QDialog>

class QButtonGroup;

class CDPreferedSaveFileType : public QDialog {
    Q_OBJECT
public:
    // current: the radio identifier checked when the dialog opens.
    explicit CDPreferedSaveFileType(int current, QWidget* parent = nullptr);
    // IDCANCEL (2) for Cancel, else the chosen radio identifier (1246, 1247
    // or 1248).
    int DoModal();

private:
    QButtonGroup* m_group;
};
