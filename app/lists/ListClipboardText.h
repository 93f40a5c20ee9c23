// The text that the list window's Copy puts on the clipboard: the whole list
// in the document's order, one line per item, each ended by CR-LF. The
// integration results as tab-separated fields, the markers of the current
// spectrum with the view's delimiter; with the decimal comma every point of a
// line (one inside the delimiter too) becomes a comma.
#pragma once

#include <optional>
#include <string>

class CVarnexDoc;

// The text of kind, read under the document lock; nullopt for a kind other
// than LIST_MARKERS and LIST_INTEGRATIONDATA (nothing is copied then).
std::optional<std::string> BuildListClipboardText(CVarnexDoc& doc, int kind, const std::string& delimiter,
                                                  bool decimalComma);
