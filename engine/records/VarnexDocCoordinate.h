// A coordinate: a named per-event quantity. Slot i of the event-data array
// holds the value of coordinate i for the current event.
#pragma once

#include "platform/Archive.h"

#include <cstdint>
#include <string>

// Index that stands for "no coordinate" (the name "NONE") and, for
// conditions, "no condition" (the name "ALWAYS").
inline constexpr std::int32_t kNoObjectIndex = 0x7FFFFFFF;
// What a lookup by name returns when nothing matches.
inline constexpr std::int32_t kObjectNotFound = -1;

class CVarnexDocCoordinate : public CObject {
    VARNEX_DECLARE_SERIAL(CVarnexDocCoordinate)
public:
    static constexpr std::uint32_t kRecordVersion = 0x09109041;

    void Serialize(CArchive& ar) override;

    BYTE LoadError = 0;          // the last load met a newer record version
    std::string Name;            // as typed, case kept
    std::string Comment;
    std::int32_t Index = 0;      // position in the document's coordinates at creation
    std::uint32_t Version = kRecordVersion;
};
