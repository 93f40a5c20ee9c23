/*
 * Serves the exchange port from Qt's application-wide clipboard, which is looked up anew in each
 * call. Without a clipboard the setters answer NotOpened, the getters nothing and the tests false.
 * Text passes through the display text conversion, while the spectrum record travels as unchanged
 * bytes under its own MIME type. Each setter replaces the whole content, so a text and a record
 * set here do not stay side by side.
 */
#include "ui/exchange/QtExchangeClipboard.h"

#include "engine/exchange/SpectrumClipboardRecord.h"
#include "platform/qt/QtText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace {

QClipboard* Clipboard() { return QGuiApplication::clipboard(); }

QString RecordType() { return QString::fromLatin1(kSpectrumClipboardMimeType); }

}  // namespace

ClipboardResult CQtExchangeClipboard::SetText(const std::string& text) {
    QClipboard* clipboard = Clipboard();
    if (!clipboard) return ClipboardResult::NotOpened;
    clipboard->setText(ToDisplayText(text));
    return ClipboardResult::Done;
}

std::optional<std::string> CQtExchangeClipboard::GetText() {
    QClipboard* clipboard = Clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    // Asking hasText first keeps two cases apart: no text gives nullopt, while a text of length
    // zero gives an empty string.
    if (!data || !data->hasText()) return std::nullopt;
    return FromDisplayText(data->text());
}

ClipboardResult CQtExchangeClipboard::SetSpectrumRecord(const std::vector<std::uint8_t>& record) {
    QClipboard* clipboard = Clipboard();
    if (!clipboard) return ClipboardResult::NotOpened;
    auto* data = new QMimeData;
    // QByteArray copies the bytes, so the caller's vector may go away while the clipboard still
    // offers the record.
    data->setData(RecordType(), QByteArray(reinterpret_cast<const char*>(record.data()),
                                           static_cast<qsizetype>(record.size())));
    clipboard->setMimeData(data);  // the clipboard owns it
    return ClipboardResult::Done;
}

std::optional<std::vector<std::uint8_t>> CQtExchangeClipboard::GetSpectrumRecord() {
    QClipboard* clipboard = Clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    // For a missing format data() would return an empty array, which could not be told from an
    // empty record.
    if (!data || !data->hasFormat(RecordType())) return std::nullopt;
    const QByteArray bytes = data->data(RecordType());
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool CQtExchangeClipboard::HasText() {
    const QMimeData* data = Clipboard() ? Clipboard()->mimeData() : nullptr;
    return data && data->hasText();
}

bool CQtExchangeClipboard::HasSpectrumRecord() {
    const QMimeData* data = Clipboard() ? Clipboard()->mimeData() : nullptr;
    return data && data->hasFormat(RecordType());
}

bool CQtExchangeClipboard::HoldsOwnTextOrImage() {
    QClipboard* clipboard = Clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    // Data is non-null only when the clipboard is, so testing it first also guards the call to
    // ownsClipboard. Content set by another program does not count, nor does a spectrum record
    // alone.
    return data && clipboard->ownsClipboard() && (data->hasText() || data->hasImage());
}

void CQtExchangeClipboard::Clear() {
    if (QClipboard* clipboard = Clipboard()) clipboard->clear();
}

ClipboardResult CQtExchangeClipboard::SetImage(const QImage& image) {
    QClipboard* clipboard = Clipboard();
    if (!clipboard) return ClipboardResult::NotOpened;
    // A null image is refused before the clipboard is touched, so the earlier content stays.
    if (image.isNull()) return ClipboardResult::Refused;
    clipboard->setImage(image);
    return ClipboardResult::Done;
}
