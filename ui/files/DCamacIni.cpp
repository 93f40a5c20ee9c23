/*
 * Shows a text in a read-only box inside a modal window. SetText only keeps the string; showEvent
 * converts it and fills the box, so the text has to be set before the window is shown. The box is
 * in no layout: the constructor places its corner, and resizeEvent fits its size to the window.
 */
#include "ui/files/DCamacIni.h"

#include "platform/qt/QtText.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

#include <algorithm>

CTextWindow::CTextWindow(const QString& caption, QWidget* parent) : QDialog(parent), m_edit(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("TextWindow"));
    setWindowTitle(caption);
    setSizeGripEnabled(true);
    m_edit->setObjectName(QStringLiteral("Text"));
    m_edit->setReadOnly(true);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->move(kMargin, kMargin);
    resize(480, 320);
}

void CTextWindow::DoModal() { exec(); }

void CTextWindow::showEvent(QShowEvent* event) {
    // The stored lines may end in CR LF; the box shows them as lines.
    QString text = ToDisplayText(m_text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_edit->setPlainText(text);
    QDialog::showEvent(event);
}

void CTextWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const QPoint corner = m_edit->pos();
    // At the starting size of 480 by 320 the box becomes 452 by 292, 14 being left free on each
    // side. The lower bound of 0 avoids a negative size in a window smaller than its margins.
    m_edit->resize(std::max(0, width() - kMargin - corner.x()), std::max(0, height() - kMargin - corner.y()));
}

void CTextWindow::keyPressEvent(QKeyEvent* event) {
    // Without buttons a dialog would take no Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    // Other keys keep their usual meaning in a dialog, so Escape still closes the window.
    QDialog::keyPressEvent(event);
}

CDCamacIni::CDCamacIni(QWidget* parent) : CTextWindow(QStringLiteral("Camac.CIF File"), parent) {
    // Replaces the name the base constructor has just set, so that this window can be found apart
    // from a plain text window.
    setObjectName(QStringLiteral("CamacIni"));
}

void ShowTextWindow(QWidget* parent, const QString& caption, const std::string& text) {
    CTextWindow window(caption, parent);
    window.SetText(text);
    // Blocks until the window is closed, so the local window lives as long as it is shown.
    window.DoModal();
}
