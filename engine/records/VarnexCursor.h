// A marker placed in a spectrum: a marker line, a point, a box or an R/Phi
// region. Owned by the spectrum's cursor list and stored with the spectrum.
#pragma once

#include "platform/Archive.h"
#include "utilities/DoubleArray.h"

#include <cstdint>

// Kind codes. Painting, the marker list and REMOVE CALIBRATION read them as
// bit flags: any bit of kCursorBoxBits means a box (values x1, y1, x2, y2,
// all four positions), else any bit of kCursorRPhiBits an R/Phi marker
// (centre x, centre y, radius, angle: only the centre is a position), else a
// bit of kCursorOrthogonalBits an orthogonal marker. The codes are chosen so
// that these tests hold: 99 = 0x63 carries 0x60, 27 = 0x1B carries 0x18.
inline constexpr std::int32_t kCursorKindOrthogonal1D = 1;   // x
inline constexpr std::int32_t kCursorKindOrthogonal2D = 3;   // x, y
inline constexpr std::int32_t kCursorKindRPhi = 27;          // centre x, centre y, radius, angle (degrees)
inline constexpr std::int32_t kCursorKindBox = 99;           // x1, y1, x2, y2
inline constexpr std::int32_t kCursorBoxBits = 0x60;
inline constexpr std::int32_t kCursorRPhiBits = 0x18;
inline constexpr std::int32_t kCursorOrthogonalBits = 0x03;
inline constexpr std::int32_t kCursorBoxPaintMask = 0x63;  // (kind & 0x63) == 0x63: painted as a box

inline constexpr bool IsBoxCursorKind(std::int32_t kind) { return (kind & kCursorBoxBits) != 0; }
inline constexpr bool IsRPhiCursorKind(std::int32_t kind) {
    return !IsBoxCursorKind(kind) && (kind & kCursorRPhiBits) != 0;
}
inline constexpr bool IsOrthogonalCursorKind(std::int32_t kind) {
    return !IsBoxCursorKind(kind) && !IsRPhiCursorKind(kind) && (kind & kCursorOrthogonalBits) != 0;
}
// True when values 2 and 3 are positions on the axes (a box's second
// corner), so that calibrating or uncalibrating maps them with the axes.
inline constexpr bool CursorHasSecondCorner(std::int32_t kind) { return IsBoxCursorKind(kind); }

static_assert(IsBoxCursorKind(kCursorKindBox) && !IsRPhiCursorKind(kCursorKindBox));
static_assert(IsRPhiCursorKind(kCursorKindRPhi) && !IsBoxCursorKind(kCursorKindRPhi));
static_assert(IsOrthogonalCursorKind(kCursorKindOrthogonal1D) && IsOrthogonalCursorKind(kCursorKindOrthogonal2D));
static_assert((kCursorKindBox & kCursorBoxPaintMask) == kCursorBoxPaintMask);

class CVarnexCursor : public CObject {
    VARNEX_DECLARE_SERIAL(CVarnexCursor)
public:
    static constexpr std::uint32_t kRecordVersion = 0x06000108;

    void Serialize(CArchive& ar) override;

    BYTE LoadError = 0;  // the last load met a newer version or a bad value record
    std::uint32_t Version = kRecordVersion;
    std::int32_t Number = -1;  // 1-based place in the spectrum's cursor list; -1 until placed
    std::int32_t Kind = 0;
    CDoubleArray Values;       // world coordinates, in the order the maker appends them
};
