// A document that holds every kind of object the list window shows, with the
// cases its lists must get right: a calibrated spectrum, spectra over
// coordinate sets and weigh-parameter sets, pages of pictures, every kind of
// condition, a hit counter above 2^31, parameters with fewer comments than
// values, one- and two-dimensional integration rows, overlays, the three
// kinds of marker and history records with long counts, two-line comments and
// a time that has no local form.
#pragma once

#include "app/document/VarnexDoc.h"
#include "engine/records/LMFHistory.h"
#include "engine/records/VarnexCursor.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/records/VarnexDocCoordinateSet.h"
#include "engine/records/WeighParameterSet.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <string>

namespace listdoc {

// Local noon of a day, so that the date text does not depend on the zone.
inline std::int64_t LocalTime(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
}

// A time far beyond any calendar year: localtime cannot convert it.
inline constexpr std::int64_t kBadTime = std::numeric_limits<std::int64_t>::max();

inline CVarnexDocSpectrum& AddSpectrum(CVarnexDoc& doc, const std::string& title, std::int32_t type) {
    CVarnexDocSpectrum& s = *doc.CreateSpectrum();
    s.Title = title;
    s.Type = type;
    s.SpectrumNumber = static_cast<std::int32_t>(doc.Spectra.size() - 1);
    return s;
}

inline void AddCursor(CVarnexDocSpectrum& s, std::int32_t kind, std::initializer_list<double> values) {
    auto* cursor = new CVarnexCursor;
    cursor->Kind = kind;
    for (double v : values) cursor->Values.Add(v);
    cursor->Number = static_cast<std::int32_t>(s.Cursors.size() + 1);
    s.Cursors.push_back(cursor);
}

inline void AddHistory(CVarnexDoc& doc, const std::string& name, std::int64_t date, std::int64_t first,
                       std::int64_t read, std::int64_t events, std::int64_t start, std::int64_t stop,
                       const std::string& comment) {
    auto h = std::make_unique<CLMFHistory>();
    h->FileName = name;
    h->OpenTime = date;
    h->StartEvent = first;
    h->Events = read;
    h->FileEventCount = events;
    h->StartTime = start;
    h->StopTime = stop;
    h->Comment = comment;
    doc.LMFHistoryList.push_back(std::move(h));
}

// Fills doc (a new document) with the objects described above. The current
// spectrum is the two-dimensional spectrum 1, "Matrix".
inline void Fill(CVarnexDoc& doc) {
    const double inf = std::numeric_limits<double>::infinity();
    const char* coordinates[][2] = {{"t0", "first channel"}, {"T1", "Banana"}, {"alpha", "apple"}};
    for (auto& c : coordinates) {
        CVarnexDocCoordinate& coordinate = *doc.CreateCoordinate();
        coordinate.Name = c[0];
        coordinate.Comment = c[1];
    }
    doc.CreateCoordinateSet()->Name = "pair";
    doc.CreateWeighParameterSet()->Name = "wset";

    auto window = [&](const char* name, double low, double high, int coordinate, std::uint32_t hits) {
        CVarnexDocCondition& c = *doc.CreateCondition();
        c.Name = name;
        c.Type = CVarnexDocCondition::kWindow;
        c.Low = low;
        c.High = high;
        c.Coordinate = coordinate;
        c.Hits = hits;
    };
    auto logical = [&](const char* name, int a, int op, int b, std::uint32_t hits) {
        CVarnexDocCondition& c = *doc.CreateCondition();
        c.Name = name;
        c.Type = CVarnexDocCondition::kLogical;
        c.OperandA = a;
        c.Operator = op;
        c.OperandB = b;
        c.Hits = hits;
    };
    window("early0", 700, 1400, 0, 5);                                // 0
    logical("Both", 0, CVarnexDocCondition::kAnd, 0, 3000000000u);    // 1
    logical("notearly", 1, CVarnexDocCondition::kNot, 0, 7);          // 2
    doc.CreateCondition()->Name = "blank";                            // 3: neither kind
    window("late", 2000.5, 3000, 1, 5);                               // 4

    CVarnexDocSpectrum& s0 = AddSpectrum(doc, "Channel 0", SPECTRUM_1D);
    s0.CoordinateX = 0;
    s0.XMin = 0;
    s0.XMax = 4095;
    s0.XBin = 4;
    s0.CalibrationState = 2;
    s0.Counts.SetSize(1024);

    CVarnexDocSpectrum& s1 = AddSpectrum(doc, "Matrix", SPECTRUM_2D);
    s1.CoordinateX = 0;
    s1.CoordinateY = 1;
    s1.ConditionIndex = 0;
    s1.WeighIndex = 3;
    s1.XMin = 500;
    s1.XMax = 3000;
    s1.XBin = 10;
    s1.YMin = 1000;
    s1.YMax = 3000;
    s1.YBin = 10;
    s1.Counts.SetSize(251 * 201);

    CVarnexDocSpectrum& s2 = AddSpectrum(doc, "by set", SPECTRUM_2D);
    s2.CoordinateX = -1;
    s2.CoordinateSetX = 0;
    s2.CoordinateY = -1;
    s2.CoordinateSetY = 0;
    s2.WeighIndex = -2;
    s2.WeighSetIndex = 0;
    s2.XMin = -5;
    s2.XMax = 5;
    s2.XBin = 0.5;
    s2.YMin = -10;
    s2.YMax = 10;
    s2.YBin = 1;
    s2.Counts.SetSize(21 * 21);

    CVarnexDocSpectrum& s3 = AddSpectrum(doc, "pair page", SPECTRUM_MULTIVIEW);
    s3.Pictures = {0, 0xFFFFFFFFu};
    CVarnexDocSpectrum& s4 = AddSpectrum(doc, "Overview", SPECTRUM_MULTIVIEW);
    s4.Pictures = {0, 1, 2, 0xFFFFFFFFu};

    CVarnexDocSpectrum& s5 = AddSpectrum(doc, "unset", SPECTRUM_1D);  // no coordinate
    s5.XMin = 0;
    s5.XMax = 9;
    s5.XBin = 1;
    s5.Counts.SetSize(10);

    for (double v : {4.0, 2.9999999995, -1.0, 5.0}) doc.Parameters.Values.Add(v);
    doc.Parameters.Texts = {"channels"};
    for (double v : {0.5, 1e6}) doc.WeighParameters.Values.Add(v);
    doc.WeighParameters.Texts = {"half", "million"};

    doc.IntegrationSpectrum = {0, 1, 2};
    doc.IntegrationBFlag = {1, 0, 0};
    for (double v : {123.5, 7.0, 50.0}) doc.IntegrationValue.Add(v);
    for (double v : {0.0, 600.0, -2.0}) doc.IntegrationXFrom.Add(v);
    for (double v : {100.0, 900.0, 2.0}) doc.IntegrationXTo.Add(v);
    for (double v : {inf, 1500.0, -1.0}) doc.IntegrationYFrom.Add(v);
    for (double v : {inf, 2500.0, 1.0}) doc.IntegrationYTo.Add(v);

    s1.OverlaySpectra = {0, 5};
    s1.OverlayColours = {255, 0x123456};
    AddCursor(s1, kCursorKindBox, {600, 1200, 700, 1300});
    AddCursor(s1, kCursorKindRPhi, {800, 1500, 650, 45});
    AddCursor(s1, kCursorKindOrthogonal2D, {900, 1600});
    AddCursor(s0, kCursorKindOrthogonal1D, {100});
    AddCursor(s0, kCursorKindBox, {10, 0, 20, 0});

    AddHistory(doc, "/data/run1.lmf", LocalTime(2026, 3, 4), 0, 1000000, 5000000000LL, LocalTime(2026, 3, 4, 10),
               LocalTime(2026, 3, 4, 11), "line one\r\nline two");
    AddHistory(doc, "/data/Run2.lmf", LocalTime(2026, 5, 6), 100, 200, 300, LocalTime(2026, 5, 6, 9),
               kBadTime, "second");
    doc.CurrentSpectrum = &s1;
}

}  // namespace listdoc
