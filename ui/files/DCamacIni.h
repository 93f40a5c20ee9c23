// "Camac.CIF File": the CAMAC information text that a CAMAC acquisition
// stored in a list-mode file, in a resizable window with one read-only text
// box. The window has no buttons; its close box, Escape and Enter end it.
// CTextWindow is the same window under any caption (the list-mode dialog's
// comment and CAMAC texts).
#pragma once

#include <QDialog>

#include <string>

class QPlainTextEdit;

class CTextWindow : public QDialog {
    Q_OBJECT
public:
    CTextWindow(const QString& caption, QWidget* parent = nullptr);

    void SetText(const std::string& text) { m_text = text; }
    const std::string& Text() const { return m_text; }
    // Shows the window modally; nothing is returned.
    void DoModal();

    QPlainTextEdit* Edit() const { return m_edit; }

    // The box keeps its top-left corner and ends this far inside the window.
    static constexpr int kMargin = 14;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string m_text;
    QPlainTextEdit* m_edit;
};

class CDCamacIni : public CTextWindow {
    Q_OBJECT
public:
    explicit CDCamacIni(QWidget* parent = nullptr);
};

// Shows text under caption in a text window, modally.
void ShowTextWindow(QWidget* parent, const QString& caption, const std::string& text);
