// The exchange of the current spectrum and the integration rows with the
// clipboard and with data files: what the view's Copy, Paste, Export and
// Import commands and the command words do, without a window. The clipboard
// and the file dialogs are the installed ones (app/ports); the delimiter and
// decimal symbol are the caller's settings.
//
// Every operation checks its input whole before it changes a spectrum: a
// text or file that is refused leaves every spectrum as it was. A failure
// sets CommandError and gives false after its message; an operation that has
// nothing to do (no current spectrum, a dialog cancelled) gives true.
// User-interface thread; counts are read and changed under the document lock.
#pragma once

#include "engine/exchange/DelimitedText.h"

#include <string>

class CVarnexDoc;

// The settings as the view keeps them (DecimalPoint not 0: the point).
DelimitedFormat MakeDelimitedFormat(const std::string& delimiter, int decimalPoint);

// ---- clipboard text ---------------------------------------------------------
bool CopyAsciiToClipboard(CVarnexDoc& doc, const DelimitedFormat& format);
// Nothing unless the document holds more than one integration row.
bool CopyIntegrationDataToClipboard(CVarnexDoc& doc, const DelimitedFormat& format);
// The clipboard's text added to the current spectrum, which is cleared first
// when clear is set.
bool PasteAsciiFromClipboard(CVarnexDoc& doc, const DelimitedFormat& format, bool clear);

// ---- data files -------------------------------------------------------------
// A name whose last component has no '.' gets ".dat"; a relative name is
// meant in the export (import) folder unless it begins with "./" or "../".
std::string DataFileName(const std::string& name, const std::string& folder);
// The current spectrum to a data file; "" asks in the save dialog. The file is
// replaced only when it was written whole.
bool ExportAsciiFile(CVarnexDoc& doc, const DelimitedFormat& format, const std::string& path);
// The same for the spectrum whose number the text gives; nothing when it
// names no spectrum.
bool ExportAsciiSpectrumFile(CVarnexDoc& doc, const DelimitedFormat& format, const std::string& number,
                             const std::string& path);
// A data file into the current spectrum; "" asks in the open dialog. In the
// spectrum-number form the lines fill the two-dimensional spectra they name
// (clear clears every spectrum first); a line naming a spectrum of another
// kind refuses the file.
bool ImportAsciiFile(CVarnexDoc& doc, const DelimitedFormat& format, const std::string& path, bool clear);

// ---- the spectrum record ------------------------------------------------------
bool CopySpectrumBinaryToClipboard(CVarnexDoc& doc);
// Appends the clipboard's spectrum record as a new spectrum (not made
// current); nothing when the clipboard holds none.
bool PasteSpectrumBinaryFromClipboard(CVarnexDoc& doc);
void ClearExchangeClipboard();

// ---- which commands are enabled ---------------------------------------------------
bool CanCopySpectrum(CVarnexDoc& doc, bool fastDrawing);
bool CanCopyIntegrationData(CVarnexDoc& doc);
bool CanPasteAscii(CVarnexDoc& doc, bool fastDrawing);
bool CanPasteSpectrumBinary(CVarnexDoc& doc, bool fastDrawing);
bool CanExportImport(CVarnexDoc& doc);
bool CanClearClipboard();
