// Pieces shared by the document's small records (coordinates, sets,
// conditions, parameter tables, cursors, list-mode history): the message a
// record shows when it meets a version it does not know, and the array forms
// these records write (32-bit word arrays and string arrays).
#pragma once

#include "platform/Archive.h"

#include <cstdint>
#include <string>
#include <vector>

// String 5010, shown when a record was written by a newer program.
inline constexpr const char* kWrongDocumentVersionText = "This is a wrong document version.";

// Shows string 5010 in a plain message box.
void ReportWrongDocumentVersion();

// Word array: a count, then that many u32 values.
void WriteWordArray(CArchive& ar, const std::vector<std::uint32_t>& words);
std::vector<std::uint32_t> ReadWordArray(CArchive& ar);

// String array: a count, then that many strings.
void WriteStringArray(CArchive& ar, const std::vector<std::string>& texts);
std::vector<std::string> ReadStringArray(CArchive& ar);
