// Spectrum record: the stored form (document files and the clipboard) and the
// in-memory copies.
//
// The record is versioned; every field added after the first versions is read
// only from records that carry it, so that a spectrum from an older file keeps
// the value a new spectrum has. Loading repairs what it can while the archive
// stays in step: channel counts that disagree with the binning, counts too few
// or too many for the channels, a value list whose block cannot be decoded
// (its values become 0.0). A record that no repair makes usable (limits that
// are not finite or out of order, a bin width that is not positive, an unknown
// type, channel counts no array can hold, a value list that leaves the archive
// out of step) is refused as a whole.
#include "engine/spectra/VarnexDocSpectrum.h"

#include "engine/records/ObjectRecordSupport.h"
#include "engine/spectra/SpectrumDefinition.h"
#include "engine/records/VarnexCursor.h"
#include "platform/Compat.h"
#include "utilities/ColorTable.h"

#include <algorithm>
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
    if (ar.IsStoring()) {
        // Saving only reads: it may run beside the list-mode step, which
        // reads the slack while it fills.
        ar.WriteObjectArray(Cursors);
    } else {
        SlackX = SpectrumSlack(XMin, XMax, XBin);
        SlackY = SpectrumSlack(YMin, YMax, YBin);
        auto cursors = ar.ReadObjectArray<CVarnexCursor>(VARNEX_RUNTIME_CLASS(CVarnexCursor));
        DeleteCursors();
        for (auto& c : cursors) Cursors.push_back(c.release());
        // A cursor written by a newer program has shown "This is a wrong
        // document version." and left the rest of its record unread: what
        // follows is out of step, so the spectrum stops here like a newer
        // record of its own. Cursor values that could not be decoded are
        // 0.0 and the record goes on.
        for (std::size_t i = 0; i < Cursors.size(); ++i) {
            if (!Cursors[i]->Values.LoadLeftArchiveInStep())
                RefuseRecord(*this, FormatString("the values of its cursor %d could not be read",
                                                 static_cast<int>(i) + 1));
            if (Cursors[i]->LoadError) {
                WrongVersion = 1;
                return;
            }
        }
    }
    // A value list that could not be read has shown its own message. When it
    // was written by a newer program, or its block is not in the file, the
    // bytes after it are out of step and the record is refused before
    // anything more is read; a block that was read but not decoded leaves
    // the values at 0.0 and the record goes on.
    if (ar.IsStoring() && StoreCountsFrom && StoreCountsBlock)
        StoreCountsFrom->StorePrepared(ar, *StoreCountsBlock);
    else if (ar.IsStoring() && StoreCountsFrom)
        StoreCountsFrom->Serialize(ar);
    else
        Counts.Serialize(ar);
    if (ar.IsLoading() && !Counts.LoadLeftArchiveInStep()) RefuseRecord(*this, "its counts could not be read");
    Fit.Serialize(ar);
    if (ar.IsLoading() && !Fit.LoadLeftArchiveInStep()) RefuseRecord(*this, "its fit values could not be read");
    Calibration.Serialize(ar);
    if (ar.IsLoading() && !Calibration.LoadLeftArchiveInStep())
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

// A stored channel count that no counts array could hold is refused before
// the repair touches it.
void CheckStoredChannels(const CVarnexDocSpectrum& s, const char* axis, std::int32_t channels) {
    if (channels < 0) RefuseRecord(s, FormatString("its %s channel count %d is negative", axis, channels));
    if (channels > kMaxSpectrumChannels)
        RefuseRecord(s, FormatString("its %d %s channels are more than a spectrum can hold", channels, axis));
}

// A channel count that still disagrees with the binning after the older
// programs' rule takes the binning's count: left as it is, the rule would add
// one more channel every time the document is opened.
void TakeBinningCount(const CVarnexDocSpectrum& s, const char* axis, std::int32_t& channels, double expected) {
    if (channels == expected) return;
    if (!(expected <= kMaxSpectrumChannels))
        RefuseRecord(s, FormatString("its binning gives %.0f %s channels, more than a spectrum can hold", expected,
                                     axis));
    channels = static_cast<std::int32_t>(expected);
}

}  // namespace

// Brings the channel counts in line with the binning: first by the rule that
// older programs' records need (they counted one channel less, so a count
// that disagrees goes up by one), then, for a count that still disagrees, by
// taking the binning's count. The counts are then made to fit the channels:
// a shorter list gets zeros at its end, a longer one is cut, a matrix is
// re-laid with every value at its (x, y) place.
void CVarnexDocSpectrum::RepairAndValidateLoaded() {
    // Each overlay has its colour: the painter reads both lists side by side,
    // so an overlay without a colour (or a colour without an overlay) is
    // dropped.
    const std::size_t overlays = std::min(OverlaySpectra.size(), OverlayColours.size());
    OverlaySpectra.resize(overlays);
    OverlayColours.resize(overlays);
    switch (Type) {
    case SPECTRUM_1D: {
        CheckAxis(*this, "x", XMin, XMax, XBin);
        CheckStoredChannels(*this, "x", ChannelsX);
        const double expected = ExpectedChannels(XMin, XMax, XBin, SlackX);
        if (ChannelsX != expected) ++ChannelsX;
        TakeBinningCount(*this, "x", ChannelsX, expected);
        Counts.ExpandTo(ChannelsX);
        break;
    }
    case SPECTRUM_2D: {
        CheckAxis(*this, "x", XMin, XMax, XBin);
        CheckAxis(*this, "y", YMin, YMax, YBin);
        CheckStoredChannels(*this, "x", ChannelsX);
        CheckStoredChannels(*this, "y", ChannelsY);
        // A matrix stored as a plain array keeps its values in their linear
        // places, in rows of the stored channels. It is laid out once the
        // channels are settled, straight into the matrix the spectrum keeps:
        // a stored count far beyond the binning must not cost a matrix of
        // its own.
        const bool plain = Counts.GetSizeY() == 0;
        const std::int32_t storedX = ChannelsX, storedY = ChannelsY;
        if (plain && static_cast<double>(ChannelsX) * ChannelsY > kMaxSpectrumChannels)
            RefuseRecord(*this, FormatString("its %d x %d channels are more than a spectrum can hold", ChannelsX,
                                             ChannelsY));
        const double expectedX = ExpectedChannels(XMin, XMax, XBin, SlackX);
        const double expectedY = ExpectedChannels(YMin, YMax, YBin, SlackY);
        if (ChannelsY != expectedY) {
            ++ChannelsX;
            ++ChannelsY;
        }
        TakeBinningCount(*this, "x", ChannelsX, expectedX);
        TakeBinningCount(*this, "y", ChannelsY, expectedY);
        if (static_cast<double>(ChannelsX) * ChannelsY > kMaxSpectrumChannels)
            RefuseRecord(*this, FormatString("its %d x %d channels are more than a spectrum can hold", ChannelsX,
                                             ChannelsY));
        if (plain)
            Counts.RelayPlainAsMatrix(storedX, storedY, ChannelsX, ChannelsY);
        else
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
    AssignSpectrumExceptCounts(t, s);
    t.Counts = s.Counts;
    return t;
}

void AssignSpectrumExceptCounts(CVarnexDocSpectrum& t, const CVarnexDocSpectrum& s) {
    if (&t == &s) return;
    AssignSpectrumDefinition(t, s);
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
}
