// Where a help keyword leads: the page of the command reference (installed
// in the help/ folder beside the program) and the anchor of the command word
// it names. Pages group the commands by family and carry an anchor per word,
// so the page is found by looking for the word's anchor.
#pragma once

#include <QString>
#include <QUrl>

#include <string>

// The help folder beside the program, with a trailing '/'.
QString HelpFolder();

// The command word a keyword stands for, as the interpreter would run it
// (its start is enough: "cond" gives "CONDITION"); "" when it names none.
std::string HelpCommandWord(const std::string& keyword);

// The page (and anchor) for keyword in folder: the family page holding the
// word's anchor, else the index; an empty URL when the folder holds no index.
QUrl HelpUrl(const std::string& keyword, const QString& folder);
