// Texts of the system are 8-bit bytes. On screen they are shown as UTF-8
// where the bytes are valid UTF-8, else as Windows-1252; what a person types
// comes back as UTF-8. The stored bytes are never changed by showing them.
#pragma once

#include <QString>

#include <string>

QString ToDisplayText(const std::string& bytes);
std::string FromDisplayText(const QString& text);
