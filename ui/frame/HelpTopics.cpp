/*
 * Turns a help keyword into the URL of a help page, searching the installed pages on disk at each
 * request. HelpCommandWord cuts the keyword down to its first word and lets the interpreter's
 * keyword table complete it. HelpUrl then looks for the page that carries this word's anchor and
 * falls back to the index page.
 */
#include "ui/frame/HelpTopics.h"

#include "app/interpreter/VarnexCommand.h"
#include "platform/Paths.h"
#include "platform/qt/QtText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cctype>

QString HelpFolder() { return ToDisplayText(ProgramFolder()) + QStringLiteral("help/"); }

std::string HelpCommandWord(const std::string& keyword) {
    std::string word;
    for (const char c : keyword) {
        // Blanks before the word are skipped and the first one after it ends it: " cond 5" is
        // looked up as "COND".
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (word.empty()) continue;
            break;
        }
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (word.empty()) return {};
    const int index = CVarnexCommand::FindKeyword(word);
    if (index < 0) return {};
    return CVarnexCommand::KeywordTable()[static_cast<std::size_t>(index)].Keyword;
}

QUrl HelpUrl(const std::string& keyword, const QString& folder) {
    const QString index = folder + QStringLiteral("index.html");
    if (!QFileInfo(index).isFile()) return {};
    // The word is one of the interpreter's own keywords (letters, digits,
    // '_'): nothing typed reaches the file name or the anchor.
    const std::string word = HelpCommandWord(keyword);
    if (!word.empty()) {
        // The closing quote belongs to the search text: a keyword that begins a longer one does
        // not match the longer one's anchor.
        const QByteArray anchor = QByteArrayLiteral("id=\"") + QByteArray::fromStdString(word) + '"';
        const QStringList pages = QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
        for (const QString& name : pages) {
            QFile page(folder + name);
            if (!page.open(QIODevice::ReadOnly) || !page.readAll().contains(anchor)) continue;
            QUrl url = QUrl::fromLocalFile(folder + name);
            url.setFragment(QString::fromStdString(word));
            return url;
        }
    }
    return QUrl::fromLocalFile(index);
}
