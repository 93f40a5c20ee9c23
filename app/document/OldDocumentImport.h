// The older big-endian document form (files "*.dmp"): a fixed header, the
// coordinate names, the conditions, 200 parameters and the spectra with
// their counts and markers, rebuilt through the program's own commands and
// define routines.
#pragma once

#include <string>

class CArchive;
class CVarnexDoc;

// The header word that marks the older form.
inline constexpr unsigned kOldDocumentVersionWord = 560;

// True when a file of this name is read as the older form: its extension is
// ".dmp" in any case (a ".dmp" elsewhere in the path does not count).
bool IsOldDocumentFileName(const std::string& path);

// Reads the older document from ar into doc (emptied by the caller). False
// only when the header's version word is not 560. Damaged contents (a record
// past the end, an index that names nothing, an unknown spectrum type) raise
// CArchiveException with a text that says what is wrong.
bool ImportOldDocument(CVarnexDoc* doc, CArchive& ar);
