// The nine kinds of the list window: their codes, the SHOW keywords that
// choose them, their captions and settings names, and what the window does
// differently for each (opening width, default sort column, extra buttons).
// The printout and the clipboard copy of the lists use the same codes.
#pragma once

#include <string>

enum : int {
    LIST_SPECTRA = 1,
    LIST_PARAMETERS = 2,
    LIST_CONDITIONS = 3,
    LIST_COORDINATES = 4,
    LIST_INTEGRATIONDATA = 5,
    LIST_OVERLAYS = 6,
    LIST_LMFHISTORY = 7,
    LIST_MARKERS = 8,
    LIST_WEIGHPARAMETERS = 9,
};

struct ListKindInfo {
    int Kind;
    const char* Keyword;   // SHOW's word
    const char* Caption;   // the window's caption; "%d" the current spectrum's number
    const char* ListName;  // names the settings section
    bool NeedsCurrentSpectrum;
    int DefaultSortColumn;
    // Added to the Done button's width: the window's width when it opens
    // without a stored placement, and the width Default Sizes gives it. The
    // marker list uses the second value of each pair for two-dimensional
    // spectra.
    int OpeningWidth;
    int OpeningWidth2D;
    int DefaultSizesWidth;
    int DefaultSizesWidth2D;
    bool ShowsCopy;
    bool ShowsGoTo;
    bool ShowsScrollButtons;   // View DAq (0), View DAn (1000)
    bool ShowsHistoryButtons;  // View DAq DLL, View DAq LMF, View DAn Dll
};

// The kinds in the order SHOW tries their keywords.
const ListKindInfo* ListKindsInShowOrder(int& count);
// The kind of a code; nullptr outside 1-9.
const ListKindInfo* FindListKind(int kind);
// The first kind, in SHOW's order, whose keyword begins with word (upper
// case); nullptr when none does (an empty word matches the first).
const ListKindInfo* FindListKindByPrefix(const std::string& word);

// The window's caption: the kind's caption with "%d" filled with number.
std::string ListCaption(const ListKindInfo& info, int spectrumNumber);
