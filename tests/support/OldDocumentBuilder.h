// The older big-endian document form (".dmp") written field by field, for
// the import's tests and the fuzz seeds: coordinates, conditions,
// parameters and spectra with their markers and counts.
#pragma once

#include "support/ByteBuilder.h"

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

// Turns plain structs that a test fills in into the bytes of one document. Build writes the
// header, coordinates, conditions, parameters and spectra in that fixed order through a single
// ByteBuilder, with a 16-bit count ahead of the coordinate, condition and spectrum lists. The
// fields are not checked against each other, so a test can also describe a document that
// contradicts itself.
struct OldCondition {
    std::string name;
    std::int16_t kind, a, b;
    std::int32_t hits;
};

struct OldMarker {
    int place;  // 0-24
    double x, y;
    std::int16_t flag = 1;
};

struct OldSpectrum {
    std::string title;
    std::int16_t type = 1;
    std::int16_t ranges[6] = {0, 0, 0, 0, 0, 0};
    std::int16_t nx = 0, ny = 0, xCoordinate = -1, yCoordinate = -1, condition = -1;
    bool useDoubles = false;
    double doubles[6] = {0, 0, 0, 0, 0, 0};
    std::vector<OldMarker> markers;
    std::vector<double> counts;
};

struct OldDocument {
    std::uint16_t versionWord = 560;
    std::vector<std::string> coordinates;
    std::vector<OldCondition> conditions;
    std::map<int, double> parameters;
    std::vector<OldSpectrum> spectra;

    std::vector<std::uint8_t> Build() const {
        ByteBuilder b(true);
        // The version word takes bytes 48 and 49; the 134 - 50 = 84 zeros after it bring this
        // block to 134 bytes.
        b.Zeros(48).U16(versionWord).Zeros(134 - 50);
        b.Zeros(1065).U32(0xDEADBEEF);
        b.U16(static_cast<std::uint16_t>(coordinates.size()));
        for (const auto& name : coordinates) b.Padded(name, 16);
        b.U16(static_cast<std::uint16_t>(conditions.size()));
        for (const auto& c : conditions) b.Padded(c.name, 16).I16(c.kind).I16(c.a).I16(c.b).I32(c.hits);
        // The table has 200 values whatever the map holds: a missing index is written as infinity,
        // and a key outside 0-199 is never looked up.
        for (int i = 0; i < 200; ++i) {
            const auto it = parameters.find(i);
            b.F64(it == parameters.end() ? std::numeric_limits<double>::infinity() : it->second);
        }
        b.Zeros(400);
        b.U16(static_cast<std::uint16_t>(spectra.size()));
        for (const auto& s : spectra) {
            b.Padded(s.title, 32).I16(s.type);
            for (std::int16_t r : s.ranges) b.I16(r);
            b.I16(s.nx).I16(s.ny).I16(s.xCoordinate).I16(s.yCoordinate).I16(s.condition).Zeros(2);
            b.I16(s.useDoubles ? 1 : 0);
            for (double d : s.doubles) b.F64(d);
            b.Zeros(32);
            double mx[25] = {}, my[25] = {};
            std::int16_t flags[25] = {};
            // Markers go into slots first because x, y and flag are stored as three separate
            // arrays of 25. Unused slots stay zero, and of two markers with the same place the
            // later wins.
            for (const auto& m : s.markers) {
                mx[m.place] = m.x;
                my[m.place] = m.y;
                flags[m.place] = m.flag;
            }
            for (double x : mx) b.F64(x);
            for (double y : my) b.F64(y);
            b.Zeros(400);
            for (std::int16_t f : flags) b.I16(f);
            // No length is written ahead of the counts, so a reader has only the earlier fields to
            // tell how many follow.
            for (double c : s.counts) b.F64(c);
        }
        return b.bytes;
    }
};

// Channel i holds i + 1, so nx = 4 gives 1, 2, 3, 4 and a shifted channel shows in its value.
inline OldSpectrum OneDimensional(const std::string& title, std::int16_t max, std::int16_t nx) {
    OldSpectrum s;
    s.title = title;
    s.ranges[1] = max;
    s.ranges[2] = 1;
    s.nx = nx;
    for (int i = 0; i < nx; ++i) s.counts.push_back(i + 1.0);
    return s;
}
