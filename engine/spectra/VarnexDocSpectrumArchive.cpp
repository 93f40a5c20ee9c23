// Spectrum record: the stored form (document files and the clipboard) and the
// in-memory copies.
//
// The record is versioned; every field added after the first versions is read
// only from records that carry it, so that a spectrum from an older file keeps
// the value a new spectrum has. A record that this program cannot use (limits
// that are not finite, a bin width that is not positive, counts that do not
// match the channel counts) is refused as a whole: it would otherwise be filled
// and painted past the end of its counts.
#include "engine/spectra/VarnexDocSpectrum.h"

#include "engine/records/ObjectRecordSupport.h"
#include "engine/records/VarnexCursor.h"
#include "platform/Compat.h"
#include "utilities/ColorTable.h"

#include <cmath>
#include <limits>

COLORREF DefaultSpectrumLineColour() { return GetQelScreenColor(SPECTRUMLINE); }

// ---------------------------------------------------------------------------
// Storing

void CVarnexDocSpectrum::Serialize(CArchive& ar) {
    WrongVersion = 0;
    if (ar.IsStoring())
        StoreRecord(ar);
    else
        LoadRecord(ar);
}

void CVarnexDocSpectrum::StoreRecord(CArchive& ar) {
    RecordVersion = SPECTRUM_VERSION_CURRENT;
    ar << RecordVersion;
    ar << Title;
    ar << Type << ChannelsX << ChannelsY << CoordinateX << CoordinateY << ConditionIndex << SpectrumNumber;
    ar << XMin << XMax << XBin << YMin << YMax << YBin;
    ar << CalibrationState;
    ar << CalibratedXAxisText << CalibratedYAxisText;
    ar << static_cast<std::uint32_t>(LogFlags);
    ar << DisplayMode2D << ContourLevels << ContourSmoothPasses << ScalingEnabled;
    for (const SpectrumWindow* w : {&DisplayWindow, &ShownWindow})
        ar << w->XFrom << w->XTo << w->YFrom << w->YTo << w->ZFrom << w->ZTo;
    ar << XScale << YScale << ZScale;
    ar << XOffset << YOffset;
    ar << TotalCounts << CountsInDisplay;
    ar << static_cast<std::uint32_t>(LineColour);
    ar << FitPresent;
    ar << IntegrationPresent;
    ar << IntegrationBox.BFlag;
    ar << IntegrationBox.XFrom << IntegrationBox.XTo << IntegrationBox.YFrom << IntegrationBox.YTo
       << IntegrationBox.Integral;
    ar << GridMode << ShowConditions;
    ar << XAxisText << YAxisText;
    ar << WeighIndex << CoordinateSetX << CoordinateSetY << WeighSetIndex;
    SerializeTail(ar);
}

// ---------------------------------------------------------------------------
// Loading

void CVarnexDocSpectrum::LoadRecord(CArchive& ar) {
    ar >> RecordVersion;
    const std::uint32_t v = RecordVersion;
    if (v > SPECTRUM_VERSION_CURRENT) {
        // Nothing more of the record is read: its layout is unknown.
        ReportWrongDocumentVersion();
        WrongVersion = 1;
        return;
    }
    ar >> Title;
    ar >> Type >> ChannelsX >> ChannelsY >> CoordinateX >> CoordinateY >> ConditionIndex >> SpectrumNumber;
    ar >> XMin >> XMax >> XBin >> YMin >> YMax >> YBin;
    ar >> CalibrationState;
    ar >> CalibratedXAxisText >> CalibratedYAxisText;
    std::uint32_t logFlags = 0;
    ar >> logFlags;
    LogFlags = static_cast<std::int32_t>(logFlags);
    ar >> DisplayMode2D >> ContourLevels >> ContourSmoothPasses >> ScalingEnabled;
    for (SpectrumWindow* w : {&DisplayWindow, &ShownWindow})
        ar >> w->XFrom >> w->XTo >> w->YFrom >> w->YTo >> w->ZFrom >> w->ZTo;
    ar >> XScale >> YScale >> ZScale;
    ar >> XOffset >> YOffset;
    ar >> TotalCounts >> CountsInDisplay;
    std::uint32_t storedColour = 0;
    ar >> storedColour;
    // The line colour is never taken from a file.
    LineColour = DefaultSpectrumLineColour();
    ar >> FitPresent;
    if (v > SPECTRUM_VERSION_040001) {
        ar >> IntegrationPresent;
        if (v > SPECTRUM_VERSION_6000108)
            ar >> IntegrationBox.BFlag;
        else
            IntegrationBox.BFlag = 1;
        ar >> IntegrationBox.XFrom >> IntegrationBox.XTo >> IntegrationBox.YFrom >> IntegrationBox.YTo >>
            IntegrationBox.Integral;
        if (v > SPECTRUM_VERSION_040002) ar >> GridMode;
        if (v > SPECTRUM_VERSION_040003) ar >> ShowConditions;
    }
    if (v >= SPECTRUM_VERSION_040005) {
        ar >> XAxisText >> YAxisText;
    } else {
        XAxisText.clear();
        YAxisText.clear();
    }
    if (v > SPECTRUM_VERSION_6000109)
        ar >> WeighIndex;
    else
        WeighIndex = -1;
    if (v >= SPECTRUM_VERSION_CURRENT) {
        ar >> CoordinateSetX >> CoordinateSetY >> WeighSetIndex;
    } else {
        CoordinateSetX = CoordinateSetY = WeighSetIndex = -1;
    }
    SerializeTail(ar);
}

// ---------------------------------------------------------------------------
// The part written and read the same way after both

namespace {

[[noreturn]] void RefuseRecord(const CVarnexDocSpectrum& s, const std::string& reason) {
    throw CArchiveException(CArchiveException::generic,
                            FormatString("Spectrum #%d \"%s\" cannot be read: %s.", s.SpectrumNumber,
                                         s.Title.c_str(), reason.c_str()));
}

template <class T>
void WriteList(CArchive& ar, const std::vector<T>& list) {
    ar.WriteCount(list.size());
    for (T value : list) ar << value;
}

template <class T>
std::vector<T> ReadList(CArchive& ar) {
    const std::uint64_t n = ar.ReadCount();
    ar.EnsureAvailable(n, sizeof(T));
    std::vector<T> list(static_cast<std::size_t>(n));
    for (T& value : list) ar >> value;
    return list;
}

}  // namespace

void CVarnexDocSpectrum::SerializeTail(CArchive& ar) {
    SlackX = SpectrumSlack(XMin, XMax, XBin);
    SlackY = SpectrumSlack(YMin, YMax, YBin);

    if (ar.IsStoring()) {
        ar.WriteObjectArray(Cursors);
    } else {
        auto cursors = ar.ReadObjectArray<CVarnexCursor>(VARNEX_RUNTIME_CLASS(CVarnexCursor));
        DeleteCursors();
        for (auto& c : cursors) Cursors.push_back(c.release());
        // A cursor written by a newer program has shown "This is a wrong
        // document version." and left the rest of its record unread: what
        // follows is out of step, so the spectrum stops here like a newer
        // record of its own.
        for (std::size_t i = 0; i < Cursors.size(); ++i) {
            if (Cursors[i]->Values.HasError())
                RefuseRecord(*this, FormatString("the values of its cursor %d could not be read",
                                                 static_cast<int>(i) + 1));
            if (Cursors[i]->LoadError) {
                WrongVersion = 1;
                return;
            }
        }
    }
    // A value list that could not be read has shown its own message; when it
    // was written by a newer program the bytes after it are out of step, so
    // the record is refused before anything more is read.
    if (ar.IsStoring() && StoreCountsFrom)
        StoreCountsFrom->Serialize(ar);
    else
        Counts.Serialize(ar);
    if (ar.IsLoading() && Counts.HasError()) RefuseRecord(*this, "its counts could not be read");
    Fit.Serialize(ar);
    if (ar.IsLoading() && Fit.HasError()) RefuseRecord(*this, "its fit values could not be read");
    Calibration.Serialize(ar);
    if (ar.IsLoading() && Calibration.HasError())
        RefuseRecord(*this, "its calibration values could not be read");
    if (RecordVersion > SPECTRUM_VERSION_040003) {
        if (ar.IsStoring()) {
            WriteList(ar, OverlaySpectra);
            WriteList(ar, OverlayColours);
        } else {
            OverlaySpectra = ReadList<std::uint16_t>(ar);
            OverlayColours = ReadList<std::uint32_t>(ar);
        }
    }
    if (RecordVersion > SPECTRUM_VERSION_6000110) {
        if (ar.IsStoring())
            WriteList(ar, Pictures);
        else
            Pictures = ReadList<std::uint32_t>(ar);
    }
    if (ar.IsLoading()) RepairAndValidateLoaded();
}

namespace {

// The binning of one axis must be usable: finite limits in order and a
// positive bin width.
void CheckAxis(const CVarnexDocSpectrum& s, const char* axis, double min, double max, double bin) {
    if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(bin))
        RefuseRecord(s, FormatString("the %s limits are not finite numbers", axis));
    if (!(bin > 0.0)) RefuseRecord(s, FormatString("the %s bin width is not greater than 0", axis));
    if (min > max) RefuseRecord(s, FormatString("the %s minimum is greater than the maximum", axis));
}

double ExpectedChannels(double min, double max, double bin, double slack) {
    return SpectrumChannelCount(min, max, bin, slack);
}

}  // namespace

// Brings the channel counts of an older record in line with the binning rule
// (older programs counted one channel less) and refuses a record that cannot
// be made consistent.
void CVarnexDocSpectrum::RepairAndValidateLoaded() {
    // Each overlay has its colour: the painter reads both lists side by side.
    if (OverlaySpectra.size() != OverlayColours.size())
        RefuseRecord(*this, FormatString("it lists %d overlays with %d colours", static_cast<int>(OverlaySpectra.size()),
                                         static_cast<int>(OverlayColours.size())));
    switch (Type) {
    case SPECTRUM_1D: {
        CheckAxis(*this, "x", XMin, XMax, XBin);
        if (ChannelsX < 1 || Counts.GetSize() != ChannelsX)
            RefuseRecord(*this, FormatString("it holds %d counts for %d channels", Counts.GetSize(), ChannelsX));
        const double expected = ExpectedChannels(XMin, XMax, XBin, SlackX);
        if (ChannelsX != expected) ++ChannelsX;
        if (ChannelsX != expected)
            RefuseRecord(*this, FormatString("its %d channels do not fit its binning", ChannelsX));
        Counts.ExpandTo(ChannelsX);
        break;
    }
    case SPECTRUM_2D: {
        CheckAxis(*this, "x", XMin, XMax, XBin);
        CheckAxis(*this, "y", YMin, YMax, YBin);
        const std::int64_t cells = static_cast<std::int64_t>(ChannelsX) * ChannelsY;
        if (ChannelsX < 1 || ChannelsY < 1 || Counts.GetSize() != cells)
            RefuseRecord(*this, FormatString("it holds %d counts for %d x %d channels", Counts.GetSize(),
                                             ChannelsX, ChannelsY));
        // A matrix stored as a plain array keeps its values in their linear
        // places; re-laying it as nx x ny first keeps them at their (x, y).
        if (Counts.GetSizeX() != ChannelsX || Counts.GetSizeY() != ChannelsY)
            Counts.SetMatixSize(ChannelsX, ChannelsY, -1);
        const double expectedX = ExpectedChannels(XMin, XMax, XBin, SlackX);
        const double expectedY = ExpectedChannels(YMin, YMax, YBin, SlackY);
        if (ChannelsY != expectedY) {
            ++ChannelsX;
            ++ChannelsY;
        }
        if (ChannelsX != expectedX || ChannelsY != expectedY)
            RefuseRecord(*this, FormatString("its %d x %d channels do not fit its binning", ChannelsX, ChannelsY));
        Counts.ExpandTo(ChannelsX, ChannelsY);
        break;
    }
    case SPECTRUM_MULTIVIEW:
        break;
    default:
        RefuseRecord(*this, FormatString("its type %d is unknown", Type));
    }
}

// ---------------------------------------------------------------------------
// Copies

void AssignSpectrumDefinition(CVarnexDocSpectrum& t, const CVarnexDocSpectrum& s) {
    if (&t == &s) return;
    t.RecordVersion = s.RecordVersion;
    t.Title = s.Title;
    t.Type = s.Type;
    t.ChannelsX = s.ChannelsX;
    t.ChannelsY = s.ChannelsY;
    t.CoordinateX = s.CoordinateX;
    t.CoordinateY = s.CoordinateY;
    t.CoordinateSetX = s.CoordinateSetX;
    t.CoordinateSetY = s.CoordinateSetY;
    t.ConditionIndex = s.ConditionIndex;
    t.SpectrumNumber = s.SpectrumNumber;
    t.CalibrationState = s.CalibrationState;
    t.CalibratedXAxisText = s.CalibratedXAxisText;
    t.CalibratedYAxisText = s.CalibratedYAxisText;
    t.XMin = s.XMin;
    t.XMax = s.XMax;
    t.XBin = s.XBin;
    t.YMin = s.YMin;
    t.YMax = s.YMax;
    t.YBin = s.YBin;
    t.LogFlags = s.LogFlags;
    t.DisplayMode2D = s.DisplayMode2D;
    t.ContourLevels = s.ContourLevels;
    t.ContourSmoothPasses = s.ContourSmoothPasses;
    t.ScalingEnabled = s.ScalingEnabled;
    t.DisplayWindow = s.DisplayWindow;
    t.ShownWindow = s.ShownWindow;
    t.XScale = s.XScale;
    t.YScale = s.YScale;
    t.ZScale = s.ZScale;
    t.XOffset = s.XOffset;
    t.YOffset = s.YOffset;
    t.TotalCounts = s.TotalCounts;
    t.CountsInDisplay = s.CountsInDisplay;
    t.LineColour = s.LineColour;
    t.FitPresent = s.FitPresent;
    t.SlackX = s.SlackX;
    t.SlackY = s.SlackY;
    t.IntegrationBox = s.IntegrationBox;
    t.IntegrationPresent = s.IntegrationPresent;
    t.GridMode = s.GridMode;
    t.ShowConditions = s.ShowConditions;
    t.XAxisText = s.XAxisText;
    t.YAxisText = s.YAxisText;
    t.WeighIndex = s.WeighIndex;
    t.WeighSetIndex = s.WeighSetIndex;
}

CVarnexDocSpectrum& AssignSpectrum(CVarnexDocSpectrum& t, const CVarnexDocSpectrum& s) {
    if (&t == &s) return t;
    AssignSpectrumDefinition(t, s);
    t.Counts = s.Counts;
    t.Calibration = s.Calibration;
    t.Fit = s.Fit;
    for (std::size_t i = 0; i < s.Cursors.size(); ++i) {
        const CVarnexCursor* source = s.Cursors[i];
        auto* copy = new CVarnexCursor;
        copy->Number = source->Number;
        copy->Kind = source->Kind;
        copy->Values = source->Values;
        if (i < t.Cursors.size()) {
            delete t.Cursors[i];
            t.Cursors[i] = copy;
        } else {
            t.Cursors.push_back(copy);
        }
    }
    return t;
}
