// One spectrum of the document: a one-dimensional histogram over one
// coordinate, a two-dimensional histogram over two coordinates, or a page of
// pictures that shows other spectra side by side.
//
// The record keeps the definition (binning, the coordinates or coordinate sets
// that fill it, the gating condition, the weighting), the counts and all that
// is drawn with it. Values are binned by world value: channel k of an axis is
// centred on min + k * bin, and a value belongs to the nearest centre.
#pragma once

#include "platform/Archive.h"
#include "utilities/DoubleArray.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CVarnexCursor;

using COLORREF = std::uint32_t;

// Spectrum kinds (Type).
enum : std::int32_t {
    SPECTRUM_1D = 1,
    SPECTRUM_2D = 2,
    SPECTRUM_MULTIVIEW = 4,
};

// How a two-dimensional spectrum is drawn (DisplayMode2D).
enum : std::int32_t {
    DISPLAY2D_DENSITY = 1,
    DISPLAY2D_GRAY = 2,
    DISPLAY2D_COLOR = 3,
    DISPLAY2D_SCATTER = 4,
    DISPLAY2D_CONTOURCOLOR = 5,
    DISPLAY2D_CONTOURGRAY = 6,
};

// Bits of LogFlags.
enum : std::int32_t {
    LOGFLAG_X = 1,
    LOGFLAG_Y = 2,
    LOGFLAG_Z = 4,
};

// Index that stands for "no coordinate" and for "always" (no gate).
constexpr std::int32_t SPECTRUM_NO_INDEX = 0x7FFFFFFF;

// Grid mode words (the ids of the grid dialog's buttons).
constexpr std::int32_t SPECTRUM_GRID_ON = 1132;
constexpr std::int32_t SPECTRUM_GRID_OFF = 1131;

// Record versions named by the stored form.
constexpr std::uint32_t SPECTRUM_VERSION_040001 = 0x00040001;
constexpr std::uint32_t SPECTRUM_VERSION_040002 = 0x00040002;
constexpr std::uint32_t SPECTRUM_VERSION_040003 = 0x00040003;
constexpr std::uint32_t SPECTRUM_VERSION_040005 = 0x00040005;
constexpr std::uint32_t SPECTRUM_VERSION_6000108 = 0x06000108;
constexpr std::uint32_t SPECTRUM_VERSION_6000109 = 0x06000109;
constexpr std::uint32_t SPECTRUM_VERSION_6000110 = 0x06000110;
constexpr std::uint32_t SPECTRUM_VERSION_CURRENT = 0x09108111;

// The result of the last INTEGRATESPECTRUM on this spectrum.
struct SpectrumIntegrationBox {
    std::int32_t BFlag = 0;
    double XFrom = 0.0;
    double XTo = 0.0;
    double YFrom = 0.0;
    double YTo = 0.0;
    double Integral = 0.0;
};

// x-from, x-to, y-from, y-to, z-from, z-to. An axis whose to <= from is
// scaled automatically at the next paint.
struct SpectrumWindow {
    double XFrom = 0.0;
    double XTo = 0.0;
    double YFrom = 0.0;
    double YTo = 0.0;
    double ZFrom = 0.0;
    double ZTo = 0.0;
};

class CVarnexDocSpectrum : public CObject {
    VARNEX_DECLARE_SERIAL(CVarnexDocSpectrum)

public:
    CVarnexDocSpectrum();
    ~CVarnexDocSpectrum() override;
    CVarnexDocSpectrum(const CVarnexDocSpectrum&) = delete;
    CVarnexDocSpectrum& operator=(const CVarnexDocSpectrum&) = delete;

    // Stores or loads the versioned record. Loading a record newer than this
    // program (or one holding a newer cursor record) shows "This is a wrong
    // document version." and sets WrongVersion; a record whose binning and
    // counts do not agree, or whose value lists cannot be read, raises
    // CArchiveException.
    void Serialize(CArchive& ar) override;

    // Binning. Axis 1 is x, any other axis y.
    virtual double ChannelToValue(std::int32_t channel, std::int32_t axis) const;
    virtual std::int32_t ValueToChannel(double value, std::int32_t axis) const;
    virtual void ResetDisplayWindow(bool x, bool y, bool z);
    virtual void ClearCounts();
    virtual void Fill2D(double x, double y);
    virtual void Fill1D(double x);
    virtual void AddToBin2D(double x, double y, double value);
    virtual void AddToBin1D(double x, double value);
    virtual void SetBin2D(double x, double y, double value);
    virtual void SetBin1D(double x, double value);
    virtual bool GetValue2D(double x, double y, double& value) const;
    virtual bool GetValue1D(double x, double& value) const;
    virtual bool GetChannelValue1D(std::int32_t channel, double& value) const;
    virtual bool GetChannelValue2D(std::int32_t ix, std::int32_t iy, double& value) const;

    // Removes and deletes every cursor.
    void DeleteCursors();

    // While set, storing writes these counts in place of Counts: a copy taken
    // under the document lock, so that the record can be compressed and
    // written outside it while a run goes on filling Counts.
    CDoubleArray* StoreCountsFrom = nullptr;
    // With StoreCountsFrom: its value block compressed beforehand (on
    // another thread) for the archive being written, or nullptr.
    const CDoubleArray::PreparedBlock* StoreCountsBlock = nullptr;
    // On a painting copy: names its counts. Two copies with one stamp hold
    // the same counts, so what was worked out from the counts of one holds
    // for the other. 0 (every spectrum of a document): no such promise.
    std::uint64_t PaintCountsStamp = 0;

    // The record's fields.
    BYTE WrongVersion = 0;
    std::string Title;
    std::int32_t Type = 0;
    std::int32_t ChannelsX = 0;
    std::int32_t ChannelsY = 0;
    std::int32_t CoordinateX = SPECTRUM_NO_INDEX;
    std::int32_t CoordinateY = SPECTRUM_NO_INDEX;
    std::int32_t CoordinateSetX = -1;
    std::int32_t CoordinateSetY = -1;
    std::int32_t ConditionIndex = SPECTRUM_NO_INDEX;
    std::int32_t SpectrumNumber = 0;
    double XMin = 0.0, XMax = 0.0, XBin = 0.0;
    double YMin = 0.0, YMax = 0.0, YBin = 0.0;
    std::int32_t WeighIndex = -1;  // -1 unweighted, -2 weigh-parameter set, else weigh parameter
    std::int32_t WeighSetIndex = -1;
    std::string XAxisText, YAxisText;
    std::string CalibratedXAxisText, CalibratedYAxisText;
    std::int32_t CalibrationState = 1;  // 1 not calibrated, 2 calibrated
    CDoubleArray Calibration;
    CDoubleArray Counts;  // nx values, or nx x ny with x fastest
    std::vector<CVarnexCursor*> Cursors;  // owned
    COLORREF LineColour = 0;
    std::int32_t FitPresent = 0;
    std::int32_t LogFlags = 0;
    std::int32_t DisplayMode2D = DISPLAY2D_COLOR;
    CDoubleArray Fit;
    std::int32_t IntegrationPresent = 0;
    SpectrumIntegrationBox IntegrationBox;
    std::int32_t GridMode = SPECTRUM_GRID_ON;
    std::vector<std::uint16_t> OverlaySpectra;
    std::vector<std::uint32_t> OverlayColours;
    std::vector<std::uint32_t> Pictures;  // spectrum numbers of a page; 0xFFFFFFFF (-1) an empty place
    std::int32_t SuppressLabels = 0;
    std::int32_t ShowConditions = 0;
    double SlackX = 0.0, SlackY = 0.0;
    std::uint32_t RecordVersion = SPECTRUM_VERSION_CURRENT;
    std::int32_t ScalingEnabled = 1;
    SpectrumWindow DisplayWindow{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    SpectrumWindow ShownWindow;
    double XScale = 0.0, YScale = 0.0, ZScale = 0.0;
    std::int32_t XOffset = 0, YOffset = 0;
    double TotalCounts = 0.0, CountsInDisplay = 0.0;
    std::int32_t ContourLevels = 1;
    std::int32_t ContourSmoothPasses = 1;

private:
    void StoreRecord(CArchive& ar);
    void LoadRecord(CArchive& ar);
    void SerializeTail(CArchive& ar);
    void RepairAndValidateLoaded();
    // Index into Counts of a world value pair, or -1.
    std::int64_t BinIndex1D(double x) const;
    std::int64_t BinIndex2D(double x, double y) const;
};

// The channel rule of one axis of a spectrum, taken once, for loops that
// place many values (ValueToChannel places each value by it). Side grows
// with the value, so the values of a rising walk that fall in a channel are
// one run of it.
struct SpectrumAxisPlace {
    SpectrumAxisPlace(const CVarnexDocSpectrum& s, std::int32_t axis)
        : min(axis == 1 ? s.XMin : s.YMin), bin(axis == 1 ? s.XBin : s.YBin),
          slack(axis == 1 ? s.SlackX : s.SlackY),
          channels(static_cast<double>(axis == 1 ? s.ChannelsX : s.ChannelsY)) {
        const double max = axis == 1 ? s.XMax : s.YMax;
        // A value a billionth of the limit beyond it still belongs to the
        // edge channel, so that limits computed by addition are not lost to
        // rounding.
        low = min - std::fabs(min / 1e9);
        high = max + std::fabs(max / 1e9);
    }
    // -1 before the first channel, 0 in channel t (truncated), 1 past the
    // last or NaN.
    std::int32_t Side(double value, double& t) const {
        if (std::isnan(value)) return 1;
        if (value < low) return -1;
        if (value > high) return 1;
        t = (value - min) / bin + 0.5 + slack;
        // Tested as a double before the conversion: NaN (a zero bin width)
        // and values past the last channel never reach the integer
        // conversion.
        if (!(t >= 0.0)) return -1;
        if (!(t < channels)) return 1;
        return 0;
    }
    std::int32_t Side(double value) const {
        double t = 0.0;
        return Side(value, t);
    }

    double min, bin, slack, channels, low = 0.0, high = 0.0;
};

// The colour a new or loaded spectrum's data line gets: the screen colour of
// the spectrum line in the colour table as it is now.
COLORREF DefaultSpectrumLineColour();

// Binning helpers shared by the define routines and the loader.
// slack = bin / ((max - min) * 1e6); 1e-10 when max equals min.
double SpectrumSlack(double min, double max, double bin);
// n = trunc((max - min + slack) / bin) + 1, as a double so that callers can
// refuse counts that do not fit the record.
double SpectrumChannelCount(double min, double max, double bin, double slack);

// The six values of DisplayWindow.
SpectrumWindow GetDisplayWindow(const CVarnexDocSpectrum& spectrum);

// Multiply the bin of x (of x, y) by factor; nothing outside.
void MultiplyBin1D(CVarnexDocSpectrum& spectrum, double x, double factor);
void MultiplyBin2D(CVarnexDocSpectrum& spectrum, double x, double y, double factor);

// Bytes taken by the counts (8 per element), as shown in spectrum lists.
std::int32_t GetCountsMemorySize(const CVarnexDocSpectrum& spectrum);

// The count range inside the display window, written into the y pair (1D) or
// the z pair (2D) of DisplayWindow.
void FindDisplayExtremes(CVarnexDocSpectrum& spectrum);
inline void RefreshDisplayExtremes(CVarnexDocSpectrum& spectrum) { FindDisplayExtremes(spectrum); }

// The display window from a VIEWSPECTRUM line: tokens[1] the spectrum,
// tokens[2..7] x-from, x-to, y-from, y-to, z-from, z-to; n the number of
// parameters. Missing tokens count as empty.
void SetDisplayWindowFromText(CVarnexDocSpectrum& spectrum, int n, std::span<const std::string> tokens);

// Copies the definition and display state (not the counts, calibration, fit,
// cursors, overlays or pictures).
void AssignSpectrumDefinition(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& source);
// Deep copy of the definition, counts, calibration, fit and cursors.
CVarnexDocSpectrum& AssignSpectrum(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& source);
// AssignSpectrum but for the counts, which stay as they were.
void AssignSpectrumExceptCounts(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& source);

// True when the text equals the "%d" form of its own integer value.
bool IsPlainInteger(const std::string& text);

// The 2D display mode of a keyword (COLOR, GRAY, SCATTER, DENSITY,
// CONTOURCOLOR, CONTOURGRAY, their spellings and beginnings); 3 otherwise.
std::int32_t DisplayModeFromKeyword(const std::string& keyword);
// The same keyword test, 0 when the keyword names no mode (MODE2D then keeps
// the spectrum's mode).
std::int32_t MatchDisplayModeKeyword(const std::string& keyword);
