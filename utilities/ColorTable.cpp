/*
 * Holds fifteen colours in two parallel arrays of atomics, one for the screen and one for print,
 * which a function-local static fills from a constant table of built-in pairs. Painting reads one
 * value by index, chosen by the device context, while the setters, the reset and the swap
 * overwrite values in place. Loading checks a stored version first and then takes each entry from
 * the profile by name; saving walks the same list of indices.
 */
#include "utilities/ColorTable.h"

#include "utilities/XMLProfile.h"

#include <atomic>

namespace {

struct Entry {
    const char* name;
    ColorPair builtIn;
};

// The row position is the colour index, so the rows must stay in the order of ColorIndex. A new
// colour needs a row here, a larger COLOR_TABLE_SIZE and a place in kStoredOrder; a row left out
// would leave a null name at the end of the table.
constexpr Entry kEntries[COLOR_TABLE_SIZE] = {
    {"ACTIVEMARKER", {0x60C0FF, 0x099CFF}},
    {"AXISFRAME", {0x60C0FF, 0x099CFF}},
    {"AXISTEXT", {0x60C0FF, 0x099CFF}},
    {"BACKGROUND", {0x000000, 0xFFFFFF}},
    {"BARS", {0xC0C0C0, 0xC0C0C0}},
    {"CONDITION", {0x5423C0, 0x5423C0}},
    {"FITMARKER", {0x0000FF, 0x0000FF}},
    {"FITMARKER2", {0x8080FF, 0x8080FF}},
    {"GRIDCOLOR", {0x404040, 0xC0C0C0}},
    {"HEADER", {0xFF0000, 0xFF0000}},
    {"INTMARKER", {0xFF60E0, 0xFF60E0}},
    {"MARKER", {0xFFBF5F, 0xFFBF5F}},
    {"SPECTRUMLINE", {0xFFFFFF, 0x000000}},
    {"SPECTRUMTITLE", {0x60C0FF, 0x099CFF}},
    {"TEXTINBARS", {0x800000, 0x800000}},
};

struct Table {
    std::array<std::atomic<COLORREF>, COLOR_TABLE_SIZE> screen;
    std::array<std::atomic<COLORREF>, COLOR_TABLE_SIZE> print;
    Table() {
        for (int i = 0; i < COLOR_TABLE_SIZE; ++i) {
            screen[i].store(kEntries[i].builtIn.Screen, std::memory_order_relaxed);
            print[i].store(kEntries[i].builtIn.Print, std::memory_order_relaxed);
        }
    }
};

// Built on first use, so painters running from static initialisers elsewhere
// still find the defaults.
Table& TheTable() {
    static Table table;
    return table;
}

bool InTable(int index) { return index >= 0 && index < COLOR_TABLE_SIZE; }

}  // namespace

const char* GetColorName(int index) { return InTable(index) ? kEntries[index].name : ""; }

ColorPair GetBuiltInColor(int index) { return InTable(index) ? kEntries[index].builtIn : ColorPair{}; }

COLORREF GetQelScreenColor(int index) {
    // Relaxed order is enough because a colour stands alone: no other data is published through
    // it.
    return InTable(index) ? TheTable().screen[index].load(std::memory_order_relaxed) : 0;
}

COLORREF GetQelPrintColor(int index) {
    return InTable(index) ? TheTable().print[index].load(std::memory_order_relaxed) : 0;
}

COLORREF GetQelColor(const CDeviceContext& dc, int index) {
    return dc.IsPrinting() ? GetQelPrintColor(index) : GetQelScreenColor(index);
}

void SetQelScreenColor(int index, COLORREF color) {
    if (InTable(index)) TheTable().screen[index].store(color, std::memory_order_relaxed);
}

void SetQelPrintColor(int index, COLORREF color) {
    if (InTable(index)) TheTable().print[index].store(color, std::memory_order_relaxed);
}

void GetQelDefaultColors() {
    for (int i = 0; i < COLOR_TABLE_SIZE; ++i) {
        SetQelScreenColor(i, kEntries[i].builtIn.Screen);
        SetQelPrintColor(i, kEntries[i].builtIn.Print);
    }
}

void TogglePrintScreenColors() {
    Table& t = TheTable();
    for (int i = 0; i < COLOR_TABLE_SIZE; ++i) {
        // The screen value is held in a local because the next store overwrites it. A second call
        // restores the table, as long as nothing set a colour in between.
        const COLORREF screen = t.screen[i].load(std::memory_order_relaxed);
        t.screen[i].store(t.print[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
        t.print[i].store(screen, std::memory_order_relaxed);
    }
}

// ---------------------------------------------------------------------------
// The table in the XML profile

namespace {

// The order in which the entries are written and read.
constexpr ColorIndex kStoredOrder[COLOR_TABLE_SIZE] = {
    BARS,      SPECTRUMTITLE, AXISTEXT,   AXISFRAME,    MARKER,    ACTIVEMARKER, INTMARKER, GRIDCOLOR,
    TEXTINBARS, BACKGROUND,   SPECTRUMLINE, FITMARKER, CONDITION, HEADER,       FITMARKER2,
};

// An entry has the same name in both sections; only the section tells its screen value from its
// print value.
constexpr const char* kScreenSection = "Settings\\Colors\\Screen";
constexpr const char* kPrintSection = "Settings\\Colors\\Print";

// The default of a missing entry of a stored table: the built-in colour,
// except where tables of this version were first written with other values.
ColorPair StoredTableDefault(int index) {
    ColorPair c = GetBuiltInColor(index);
    // A stored table without CONDITION yields 0x0000FF for both colours, whereas
    // GetQelDefaultColors gives 0x5423C0. GRIDCOLOR keeps its screen default and takes the same
    // 0x404040 for print instead of 0xC0C0C0.
    switch (index) {
    case ACTIVEMARKER:
    case AXISFRAME:
    case AXISTEXT:
    case SPECTRUMTITLE: c.Print = 0x60C0FF; break;
    case CONDITION: c = {0x0000FF, 0x0000FF}; break;
    case GRIDCOLOR: c.Print = 0x404040; break;
    default: break;
    }
    return c;
}

}  // namespace

// Each entry is looked up by name, so a missing one does not shift the others. Without a profile
// the table keeps what it held, unlike ReadColorDefinitions, which then loads the built-in
// colours.
void ReadColorEntries() {
    CXMLProfile* profile = pxmlProfile;
    if (!profile) return;
    for (ColorIndex i : kStoredOrder) {
        const ColorPair d = StoredTableDefault(i);
        SetQelScreenColor(i, static_cast<COLORREF>(
                                 profile->GetXMLProfileInt(kScreenSection, GetColorName(i), static_cast<std::int32_t>(d.Screen))));
        SetQelPrintColor(i, static_cast<COLORREF>(
                                profile->GetXMLProfileInt(kPrintSection, GetColorName(i), static_cast<std::int32_t>(d.Print))));
    }
}

void ReadColorDefinitions() {
    CXMLProfile* profile = pxmlProfile;
    // The version must match exactly; a missing one reads as 0 and, like an older or newer one,
    // leads to the built-in colours.
    if (profile && profile->GetXMLProfileInt("Settings", "ColorVersion", 0) == COLOR_TABLE_VERSION)
        ReadColorEntries();
    else
        GetQelDefaultColors();
}

void WriteColorDefinitions() {
    CXMLProfile* profile = pxmlProfile;
    if (!profile) return;
    profile->SetXMLProfileInt("Settings", "ColorVersion", COLOR_TABLE_VERSION);
    for (ColorIndex i : kStoredOrder) {
        profile->SetXMLProfileInt(kScreenSection, GetColorName(i), static_cast<std::int32_t>(GetQelScreenColor(i)));
        profile->SetXMLProfileInt(kPrintSection, GetColorName(i), static_cast<std::int32_t>(GetQelPrintColor(i)));
    }
}
