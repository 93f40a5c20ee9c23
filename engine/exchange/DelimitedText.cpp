/*
 * Writes numbers in exponent notation and reads lines of them back with a small scanner of its
 * own. ReadDelimitedFields walks a line with one position, which MatchDelimiter, ReadReal and
 * ReadInteger move only when they succeed. ReadReal rebuilds the number with '.' as its decimal
 * symbol and converts that copy in a fixed C locale, whatever locale the process has set.
 * SplitTextLines returns views into the caller's text, which must outlive them.
 */
#include "engine/exchange/DelimitedText.h"

#include "platform/Compat.h"

#include <cctype>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

// The cast is needed because isspace is undefined for negative values, which a plain char above
// 127 may have.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The word must be given in lower case, as only the text is folded. pos must not exceed
// text.size(), or the unsigned subtraction wraps and the length check passes wrongly.
bool MatchNoCase(std::string_view text, std::size_t pos, std::string_view word) {
    if (text.size() - pos < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[pos + i])) != word[i]) return false;
    return true;
}

// Created once, at the first call, and kept for the life of the process; the initialisation of a
// local static is thread-safe.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// A real number at pos (white space already skipped) with decimal symbol
// point; pos moves past it. False when no number starts there.
bool ReadReal(std::string_view text, std::size_t& pos, char point, double& value) {
    std::size_t i = pos;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    if (MatchNoCase(text, i, "infinity") || MatchNoCase(text, i, "inf") || MatchNoCase(text, i, "nan")) {
        // The long word is tried first: taking only "inf" from "infinity" would leave "inity" in
        // front of the delimiter.
        const std::size_t n = MatchNoCase(text, i, "infinity") ? 8 : 3;
        number.append(text.substr(i, n));
        i += n;
    } else {
        std::size_t digits = 0;
        while (i < text.size() && IsDigit(text[i])) number += text[i++], ++digits;
        if (i < text.size() && text[i] == point) {
            number += '.';
            ++i;
            while (i < text.size() && IsDigit(text[i])) number += text[i++], ++digits;
        }
        // Digits on either side of the symbol are enough, so "5." and ".5" are numbers, while "-"
        // and "." are not.
        if (digits == 0) return false;
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            std::size_t j = i + 1;
            std::string exponent = "e";
            if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
            // The exponent counts only if it has a digit. For "2e+x" the value is 2 and pos stays
            // at the 'e'.
            if (j < text.size() && IsDigit(text[j])) {
                while (j < text.size() && IsDigit(text[j])) exponent += text[j++];
                number += exponent;
                i = j;
            }
        }
    }
    value = strtod_l(number.c_str(), nullptr, CLocale());
    pos = i;
    return true;
}

bool ReadInteger(std::string_view text, std::size_t& pos, double& value) {
    std::size_t i = pos;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || !IsDigit(text[i])) return false;
    long long magnitude = 0;
    while (i < text.size() && IsDigit(text[i])) {
        // Digits stop being added once the magnitude passes 2147483648, so it never exceeds
        // 21474836489 and cannot overflow. The remaining digits are still consumed, so that pos
        // ends behind the whole number: "99999999999" stops growing at 9999999999 and is clamped
        // to 2147483647.
        if (magnitude <= static_cast<long long>(INT_MAX) + 1) magnitude = magnitude * 10 + (text[i] - '0');
        ++i;
    }
    long long v = negative ? -magnitude : magnitude;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    value = static_cast<double>(v);
    pos = i;
    return true;
}

// The delimiter as scanf matches a literal stretch of its format.
bool MatchDelimiter(std::string_view text, std::size_t& pos, std::string_view delimiter) {
    std::size_t i = pos;
    for (char d : delimiter) {
        if (IsSpace(d)) {
            while (i < text.size() && IsSpace(text[i])) ++i;
        } else {
            if (i >= text.size() || text[i] != d) return false;
            ++i;
        }
    }
    pos = i;
    return true;
}

}  // namespace

std::string FormatExchangeNumber(double value, bool decimalPoint) {
    std::string text = FormatString("%e", value);
    // Whatever radix character the C library used, the format's own.
    for (char& c : text)
        if (c == '.' || c == ',') c = decimalPoint ? '.' : ',';
    return text;
}

std::size_t CountDelimiters(std::string_view text, std::string_view delimiter) {
    if (delimiter.empty()) return 0;
    std::size_t count = 0;
    // The search resumes behind each match, so ";;;" holds the delimiter ";;" once.
    for (std::size_t pos = text.find(delimiter); pos != std::string_view::npos;
         pos = text.find(delimiter, pos + delimiter.size()))
        ++count;
    return count;
}

std::vector<std::string_view> SplitTextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        // Blank lines between others are kept as empty views: "a\n\nb" gives "a", "" and "b".
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

bool ReadDelimitedFields(std::string_view line, const DelimitedFormat& format,
                         std::span<const DelimitedField> fields, std::span<double> values) {
    const char point = format.DecimalPoint ? '.' : ',';
    std::size_t pos = 0;
    for (std::size_t f = 0; f < fields.size() && f < values.size(); ++f) {
        // The delimiter is matched before the white space is skipped, so one that begins with a
        // tab or a blank can match an empty run.
        if (f > 0 && !MatchDelimiter(line, pos, format.Delimiter)) return false;
        while (pos < line.size() && IsSpace(line[pos])) ++pos;
        const bool read = fields[f] == DelimitedField::Real ? ReadReal(line, pos, point, values[f])
                                                            : ReadInteger(line, pos, values[f]);
        if (!read) return false;
    }
    // With too few places in values, those that exist are filled and the result is still false.
    return fields.size() <= values.size();
}
