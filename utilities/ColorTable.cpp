#include "utilities/ColorTable.h"

#include <atomic>

namespace {

struct Entry {
    const char* name;
    ColorPair builtIn;
};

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
        const COLORREF screen = t.screen[i].load(std::memory_order_relaxed);
        t.screen[i].store(t.print[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
        t.print[i].store(screen, std::memory_order_relaxed);
    }
}
