/*
 * Turns a bar-form filter text into pairs of name and patterns, and each pair into the one string
 * from which Qt's file dialog takes both the shown name and the patterns.
 */
#include "ui/files/FileDialogFilters.h"

#include "platform/qt/QtText.h"

#include <QRegularExpression>

namespace {

// The patterns of a pattern text as Qt compares them: blank-separated.
QStringList Patterns(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
}

}  // namespace

std::vector<FilterEntry> SplitFilterText(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        // The closing "||" yields only empty pieces, so "Text|*.txt||" gives the parts "Text" and
        // "*.txt".
        if (bar > start) parts.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    if (parts.size() % 2 != 0) parts.pop_back();
    std::vector<FilterEntry> entries;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) entries.emplace_back(parts[i], parts[i + 1]);
    return entries;
}

QString QtNameFilter(const FilterEntry& entry) {
    const QString name = ToDisplayText(entry.first).trimmed();
    const QStringList patterns = Patterns(ToDisplayText(entry.second));
    static const QRegularExpression trailing(QStringLiteral("\\(([^()]*)\\)$"));
    const QRegularExpressionMatch match = trailing.match(name);
    // Both sides are compared as lists, so differing separators don't matter: "Data (*.a *.b)"
    // with "*.a;*.b" stays as it is, while "Data" with "*.a;*.b" becomes "Data (*.a *.b)".
    if (match.hasMatch() && Patterns(match.captured(1)) == patterns) return name;
    return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QStringList QtNameFilters(const std::vector<FilterEntry>& entries) {
    QStringList filters;
    for (const FilterEntry& entry : entries) filters << QtNameFilter(entry);
    return filters;
}
