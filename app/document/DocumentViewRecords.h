// The two records that a document file carries for the user interface: the
// view's page state (zoom choice and scroll positions, with the number of the
// current spectrum) and the command line's history. Both live in the core as
// plain models, so that every document file holds exactly one of each whether
// or not a window exists; a window mirrors them (the view writes its zoom and
// scroll changes into the document's CViewRecord, and the document copies the
// history from and to the command line's list around a store and a load).
#pragma once

#include "platform/Archive.h"

#include <cstdint>
#include <string>
#include <vector>

class ICommandHistory;

// The view's page state.
class CViewRecord {
public:
    static constexpr std::uint32_t kRecordVersion = 0x06000109;
    // Stored in place of a spectrum number when there is no current spectrum.
    static constexpr std::uint32_t kNoCurrentSpectrum = 0xEDCBA988;
    // The zoom choice after a new document: the whole page, isotropic.
    static constexpr std::uint32_t kWholePageZoom = 5;

    // Writes version, zoom choice, the two scroll positions and spectrum.
    void Store(CArchive& ar, std::uint32_t currentSpectrum);
    // Reads the record into this object; spectrum receives the stored
    // number. A newer version shows "This is a wrong document version.",
    // sets LoadError, reads nothing more and returns false (the fields keep
    // their values).
    bool Load(CArchive& ar, std::uint32_t& currentSpectrum);

    std::uint32_t ZoomChoice = kWholePageZoom;  // 0-6, as the view's zoom box
    std::int32_t ScrollX = 0;
    std::int32_t ScrollY = 0;
    BYTE LoadError = 0;
};

// The command history: the lines of the command line's list, top first.
class CCommandHistoryRecord {
public:
    static constexpr std::uint32_t kRecordVersion = 0x06000108;

    CCommandHistoryRecord();

    // Empties the list and puts the single placeholder entry into it.
    void Reset();
    // Writes version, line count and the lines, top first.
    void Store(CArchive& ar) const;
    // Empties the list and reads the record: every stored line except the
    // placeholder and lines whose lower-cased text begins with "nex" or "pre",
    // then the
    // placeholder when at most one line is left. A newer version shows
    // "This is a wrong document version.", sets LoadError, reads nothing more
    // and returns false (the list is then the bare placeholder).
    bool Load(CArchive& ar);

    // The list of the command line's box, and back.
    void CopyFrom(const ICommandHistory& history);
    void CopyTo(ICommandHistory& history) const;
    // After a store: a list of at most one line gets the placeholder after
    // it, as a load of the same record would give (a list that holds only
    // the placeholder keeps it once).
    void PadAfterStore(ICommandHistory& history) const;

    std::vector<std::string> Lines;
    BYTE LoadError = 0;
};
