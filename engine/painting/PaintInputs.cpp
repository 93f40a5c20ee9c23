/*
 * Appends field after field to one byte string that stands for what a picture was painted from.
 * The fields carry no names or separators, so two strings can be compared only because the order
 * of the calls is fixed and strings, arrays and lists are preceded by their sizes. AddSpectrum
 * covers one spectrum copy, AddSettings the values that belong to no copy.
 */
#include "engine/painting/PaintInputs.h"

#include "engine/painting/DataPlot.h"
#include "engine/painting/DataPlotHost.h"
#include "engine/painting/TitleBoxes.h"
#include "engine/records/VarnexCursor.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "utilities/ColorTable.h"
#include "utilities/DoubleArray.h"

void PaintInputs::Add(const std::string& text) {
    // Without the size, "ab" then "c" would give the same bytes as "a" then "bc".
    Add(text.size());
    m_bytes.append(text);
}

void PaintInputs::Add(const CDoubleArray& values) {
    Add(values.GetSize());
    // The shape counts too: 2 by 3 and 3 by 2 both hold six values, and their data alone could be
    // the same bytes.
    Add(values.GetSizeX());
    Add(values.GetSizeY());
    if (values.GetSize() > 0)
        m_bytes.append(reinterpret_cast<const char*>(values.GetData()),
                       static_cast<std::size_t>(values.GetSize()) * sizeof(double));
}

bool PaintInputs::AddSpectrum(const CVarnexDocSpectrum& s) {
    // Leaves before anything is appended, so a false return adds no bytes.
    if (s.PaintCountsStamp == 0) return false;
    Add(s.PaintCountsStamp);
    Add(s.Counts.GetSize());
    Add(s.Counts.GetSizeX());
    Add(s.Counts.GetSizeY());
    Add(s.WrongVersion);
    Add(s.Title);
    Add(s.Type);
    Add(s.ChannelsX);
    Add(s.ChannelsY);
    Add(s.CoordinateX);
    Add(s.CoordinateY);
    Add(s.CoordinateSetX);
    Add(s.CoordinateSetY);
    Add(s.ConditionIndex);
    Add(s.SpectrumNumber);
    for (const double v : {s.XMin, s.XMax, s.XBin, s.YMin, s.YMax, s.YBin}) Add(v);
    Add(s.WeighIndex);
    Add(s.WeighSetIndex);
    Add(s.XAxisText);
    Add(s.YAxisText);
    Add(s.CalibratedXAxisText);
    Add(s.CalibratedYAxisText);
    Add(s.CalibrationState);
    Add(s.Calibration);
    Add(s.Cursors.size());
    for (const CVarnexCursor* c : s.Cursors) {
        // An empty slot leaves its mark as well, so a null cursor in first place differs from one
        // in second place.
        Add(c != nullptr);
        if (!c) continue;
        Add(c->Number);
        Add(c->Kind);
        Add(c->Values);
    }
    Add(s.LineColour);
    Add(s.FitPresent);
    Add(s.LogFlags);
    Add(s.DisplayMode2D);
    Add(s.Fit);
    Add(s.IntegrationPresent);
    const SpectrumIntegrationBox& box = s.IntegrationBox;
    Add(box.BFlag);
    for (const double v : {box.XFrom, box.XTo, box.YFrom, box.YTo, box.Integral}) Add(v);
    Add(s.GridMode);
    Add(s.OverlaySpectra.size());
    for (const std::uint16_t v : s.OverlaySpectra) Add(v);
    Add(s.OverlayColours.size());
    for (const std::uint32_t v : s.OverlayColours) Add(v);
    Add(s.Pictures.size());
    for (const std::uint32_t v : s.Pictures) Add(v);
    Add(s.SuppressLabels);
    Add(s.ShowConditions);
    Add(s.SlackX);
    Add(s.SlackY);
    Add(s.RecordVersion);
    Add(s.ScalingEnabled);
    for (const SpectrumWindow& w : {s.DisplayWindow, s.ShownWindow})
        for (const double v : {w.XFrom, w.XTo, w.YFrom, w.YTo, w.ZFrom, w.ZTo}) Add(v);
    for (const double v : {s.XScale, s.YScale, s.ZScale}) Add(v);
    Add(s.XOffset);
    Add(s.YOffset);
    Add(s.TotalCounts);
    Add(s.CountsInDisplay);
    Add(s.ContourLevels);
    Add(s.ContourSmoothPasses);
    return true;
}

void PaintInputs::AddSettings() {
    // Both the screen and the print colour of every index go in, whichever device the picture is
    // for.
    for (int i = 0; i < COLOR_TABLE_SIZE; ++i) {
        Add(GetQelScreenColor(i));
        Add(GetQelPrintColor(i));
    }
    Add(GetDataPlotHost().GetColorBarColors());
    Add(GetMapCellFill());
    Add(TitleBoxDateText());
}
