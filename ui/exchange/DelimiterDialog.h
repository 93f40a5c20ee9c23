// "Select Decimal Symbol and Delimiter": the decimal symbol (dot or comma)
// and the delimiter of the text in which spectra are copied, pasted,
// exported and imported. A tab is shown and typed as the two characters \t;
// the caller hands in and gets back real tab characters.
#pragma once

#include "app/ports/ExchangeClipboard.h"

#include <QDialog>

#include <string>

class QLineEdit;
class QRadioButton;

class CDDelimiter : public QDialog {
    Q_OBJECT
public:
    explicit CDDelimiter(QWidget* parent = nullptr);

    // Set before the dialog runs; read after OK.
    std::string Delimiter;
    bool DecimalDot = true;

    // The fields into the controls (exec does it before the dialog shows).
    void LoadFields();
    int exec() override;
    void accept() override;

private:
    QLineEdit* m_delimiter;
    QRadioButton* m_dot;
    QRadioButton* m_comma;
};

// The dialog as the core asks for it. On the offscreen platform nobody can
// answer it: it answers Cancel, as without a window, unless askOffscreen (the
// tests answer it themselves).
class CQtDelimiterDialog : public IDelimiterDialog {
public:
    explicit CQtDelimiterDialog(bool askOffscreen = false) : m_askOffscreen(askOffscreen) {}
    int DoModal(std::string& delimiter, bool& decimalPoint) override;

private:
    bool m_askOffscreen;
};
