// "Define Experiment": the document's experiment title and caption, edited
// and printed. Print prints what the edits show at that moment, confirmed
// or not; OK hands the texts back, Cancel leaves the caller's as they were.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPlainTextEdit;
class QPrinter;

class CDExperiment : public QDialog {
    Q_OBJECT
public:
    CDExperiment(std::string& title, std::string& caption, QWidget* parent = nullptr);
    int DoModal();  // IDOK or IDCANCEL

    // The texts the edits show now (the caption with CR-LF line ends).
    std::string ShownTitle() const;
    std::string ShownCaption() const;

    // Prints the shown texts after the print dialog; the dialog stays open.
    void Print();

protected:
    // The print dialog; false on Cancel. Tests choose a PDF file instead.
    virtual bool ChoosePrinter(QPrinter& printer);
    // Prints the texts on the chosen printer.
    virtual void PrintTexts(QPrinter& printer, const std::string& title, const std::string& caption);

private:
    std::string& m_title;
    std::string& m_caption;
    QLineEdit* m_titleEdit;
    QPlainTextEdit* m_captionEdit;
};
