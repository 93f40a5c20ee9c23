// The program's colour table: fifteen named colours, each with one value for
// the screen and one for printing. Painting code asks for a colour by index
// and device context, so that the same painter gives screen colours in the
// view and print colours on paper; the colour dialog edits the table and the
// main frame stores it in the XML profile when it closes.
//
// One process-wide table. It is written on the user-interface thread and read
// by painting; each entry is a word of its own, so a reader never sees half
// of a colour.
#pragma once

#include "platform/DeviceContext.h"
#include "utilities/Bridge.h"  // VARNEX_UTILITIES_API

#include <array>
#include <cstdint>

// Index of a colour-table entry; the names are the profile's entry names.
enum ColorIndex : int {
    ACTIVEMARKER = 0,
    AXISFRAME = 1,
    AXISTEXT = 2,
    BACKGROUND = 3,
    BARS = 4,
    CONDITION = 5,
    FITMARKER = 6,
    FITMARKER2 = 7,
    GRIDCOLOR = 8,
    HEADER = 9,
    INTMARKER = 10,
    MARKER = 11,
    SPECTRUMLINE = 12,
    SPECTRUMTITLE = 13,
    TEXTINBARS = 14,
};
constexpr int COLOR_TABLE_SIZE = 15;

// Layout version of the stored table ("Settings"/"ColorVersion").
constexpr std::int32_t COLOR_TABLE_VERSION = 0x06000108;

// The profile entry name of an index ("" outside the table).
VARNEX_UTILITIES_API const char* GetColorName(int index);

// The print colour when the device context prints, else the screen colour.
// An index outside the table gives black.
VARNEX_UTILITIES_API COLORREF GetQelColor(const CDeviceContext& dc, int index);
VARNEX_UTILITIES_API COLORREF GetQelScreenColor(int index);
VARNEX_UTILITIES_API COLORREF GetQelPrintColor(int index);
// Indices outside the table change nothing.
VARNEX_UTILITIES_API void SetQelScreenColor(int index, COLORREF color);
VARNEX_UTILITIES_API void SetQelPrintColor(int index, COLORREF color);

// Resets the whole table to the built-in colours.
VARNEX_UTILITIES_API void GetQelDefaultColors();
// Swaps the screen and the print colour of every entry (used to copy a
// picture in the other set of colours).
VARNEX_UTILITIES_API void TogglePrintScreenColors();

// Reads the table from the XML profile (pxmlProfile) when it holds a table
// of this layout version, else loads the built-in colours. Without a profile
// the built-in colours are loaded.
VARNEX_UTILITIES_API void ReadColorDefinitions();
// Writes the version and every entry, screen and print colour; nothing
// without a profile.
VARNEX_UTILITIES_API void WriteColorDefinitions();
// Reads every entry; a missing entry takes its stored-table default, which
// differs from the built-in colour for a few entries (see the .cpp).
VARNEX_UTILITIES_API void ReadColorEntries();

// The built-in colours of one entry: {screen, print}.
struct ColorPair {
    COLORREF Screen = 0;
    COLORREF Print = 0;
};
VARNEX_UTILITIES_API ColorPair GetBuiltInColor(int index);
