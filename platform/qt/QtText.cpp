/*
 * Converts between stored 8-bit text and QString. ToDisplayText decides once for the whole text: a
 * single malformed sequence makes it read every byte as Windows-1252. FromDisplayText writes UTF-8
 * whichever way the text was read.
 */
#include "platform/qt/QtText.h"

#include <QByteArray>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; five of those bytes
// have no character and stay as the control codes of Latin-1.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsValidUtf8(const std::string& bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        int follow = 0;
        char32_t value = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            follow = 1;
            value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            follow = 2;
            value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            follow = 3;
            value = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid: the two bytes E9 74 start a
        // three-byte form, and 0 + 2 >= 2 rejects them.
        if (i + static_cast<std::size_t>(follow) >= n) return false;
        for (int k = 1; k <= follow; ++k) {
            const auto f = static_cast<unsigned char>(bytes[i + k]);
            if ((f & 0xC0) != 0x80) return false;
            value = (value << 6) | (f & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point.
        static constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
        // The bytes C0 80 decode to 0, below the 0x80 a two-byte form must reach, so they are
        // rejected.
        if (value < kSmallest[follow] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(follow) + 1;
    }
    return true;
}

}  // namespace

QString ToDisplayText(const std::string& bytes) {
    if (IsValidUtf8(bytes)) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Byte 0x85 takes entry 5, 0x2026; bytes outside 0x80-0x9F are their own code point.
        text.append(c >= 0x80 && c < 0xA0 ? QChar(kWindows1252High[c - 0x80]) : QChar(c));
    }
    return text;
}

// A lone byte E9 shown as Windows-1252 comes back as C3 A9, so a round trip can change the bytes.
std::string FromDisplayText(const QString& text) { return text.toUtf8().toStdString(); }
