/*
 * Keeps a constant table with one row per list kind and finds rows in it by code or by keyword
 * prefix; a found row also supplies the caption. The rows stand in the order in which prefixes are
 * tried, so moving one can change which list a short word picks. Returned pointers lead into this
 * static table and must not be freed.
 */
#include "app/lists/ListKinds.h"

#include <iterator>

namespace {

// clang-format off
constexpr ListKindInfo kKinds[] = {
    {LIST_SPECTRA, "SPECTRA", "Spectra List", "Spectra List", false, 1, 854, 854, 854, 854, false, true, false, false},
    {LIST_CONDITIONS, "CONDITIONS", "Conditions List", "Conditions List", false, 1, 634, 634, 634, 634, false, false, false, false},
    {LIST_COORDINATES, "COORDINATES", "Coordinates List", "Coordinates List", false, 0, 354, 354, 354, 354, false, false, false, false},
    {LIST_PARAMETERS, "PARAMETERS", "Parameters List", "Parameters List", false, 0, 254, 254, 429, 429, false, false, true, false},
    {LIST_WEIGHPARAMETERS, "WEIGHPARAMETERS", "Weigh Parameters List", "Weigh Parameters List", false, 0, 254, 254, 429, 429, false, false, false, false},
    {LIST_INTEGRATIONDATA, "INTEGRATIONDATA", "Integration Data List", "Integration Data List", false, 0, 604, 604, 604, 604, true, false, false, false},
    {LIST_LMFHISTORY, "LISTMODEFILEHISTORY", "ListModeFile History List", "ListModeFile History List", false, 0, 654, 654, 654, 654, false, false, false, true},
    {LIST_OVERLAYS, "OVERLAY", "Overlay Spectrum List of Spectrum %d", "Overlay Spectrum List of Spectrum", true, 0, 404, 404, 404, 404, false, false, false, false},
    {LIST_MARKERS, "MARKER", "Marker List of Spectrum %d", "Marker List of Spectrum", true, 0, 359, 839, 364, 839, true, false, false, false},
};
// clang-format on

}  // namespace

const ListKindInfo* ListKindsInShowOrder(int& count) {
    count = static_cast<int>(std::size(kKinds));
    return kKinds;
}

// Searches by code because a row's position is not its code: LIST_PARAMETERS is 2 but sits in the
// fourth row.
const ListKindInfo* FindListKind(int kind) {
    for (const ListKindInfo& info : kKinds)
        if (info.Kind == kind) return &info;
    return nullptr;
}

// "CO" fits both CONDITIONS and COORDINATES and gives the earlier row, CONDITIONS; "COO" is needed
// to reach COORDINATES. A word longer than a keyword cannot match it.
const ListKindInfo* FindListKindByPrefix(const std::string& word) {
    for (const ListKindInfo& info : kKinds)
        if (std::string(info.Keyword).compare(0, word.size(), word) == 0) return &info;
    return nullptr;
}

// Captions without the placeholder ignore spectrumNumber. For the marker list, 3 gives "Marker
// List of Spectrum 3".
std::string ListCaption(const ListKindInfo& info, int spectrumNumber) {
    const std::string caption = info.Caption;
    const std::size_t at = caption.find("%d");
    if (at == std::string::npos) return caption;
    return caption.substr(0, at) + std::to_string(spectrumNumber) + caption.substr(at + 2);
}
