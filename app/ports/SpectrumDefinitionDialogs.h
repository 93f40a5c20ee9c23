// The dialogs of the spectrum definition commands, as the core sees them:
// "Define 1-dimensional Spectrum", "Define 2-dimensional Spectrum", "Define
// multi view Spectrum" and "Define Experiment". The Qt program installs the
// real dialogs; without them every dialog answers Cancel. Called on the
// user-interface thread only.
#pragma once

#include <string>
#include <vector>

// Fields of "Define 1-dimensional Spectrum". The caller fills them before
// the dialog opens and reads them after OK.
struct Define1DDialogValues {
    std::string ChannelFrom;   // "Channel from"
    std::string ChannelTo;     // "Channel to"
    std::string ChannelBin;    // "Channel binsize"
    std::string Coordinate;    // "Coordinate (Set)"
    std::string Condition = "ALWAYS";
    std::string Title;
    std::string Weigh = "NONE";  // "Weigh Parameter (Set)"
    std::string XAxisText;       // used only while XAxisTextDefault is off
    bool XAxisTextDefault = true;  // "X Axsis Text default"
    bool XLog = false;
    bool YLog = false;
};

// Fields of "Define 2-dimensional Spectrum".
struct Define2DDialogValues {
    std::string XFrom, XTo, XBin, XCoordinate;
    std::string YFrom, YTo, YBin, YCoordinate;
    std::string Condition = "ALWAYS";
    std::string Title;
    std::string DisplayMode;     // "Display Mode": the mode keyword
    std::string Weigh = "NONE";
    std::string XAxisText, YAxisText;
    bool XAxisTextDefault = true;
    bool YAxisTextDefault = true;
    bool ZLog = false;
};

// "Define multi view Spectrum": four lists holding "n/a" followed by the
// titles of all spectra. A selection is the list position: 0 "n/a", k the
// title at place k - 1.
struct MultiViewDialogValues {
    std::string Title;  // "multi Spectrum Title"
    int UpperLeft = 0;
    int UpperRight = 0;
    int LowerLeft = 0;
    int LowerRight = 0;
};

class ISpectrumDefinitionDialogs {
public:
    virtual ~ISpectrumDefinitionDialogs() = default;
    // Each returns true for OK and false for Cancel.
    virtual bool DefineSpectrum1D(Define1DDialogValues& values) { return false; }
    virtual bool DefineSpectrum2D(Define2DDialogValues& values) { return false; }
    virtual bool DefineMultiView(const std::vector<std::string>& spectrumTitles, MultiViewDialogValues& values) {
        return false;
    }
    // "Define Experiment": title and caption, edited in place.
    virtual bool DefineExperiment(std::string& title, std::string& caption) { return false; }
};

// The installed dialogs (never nullptr).
ISpectrumDefinitionDialogs& GetSpectrumDefinitionDialogs();
// Installs dialogs (nullptr: the defaults); returns the ones installed
// before (nullptr when the defaults were in place).
ISpectrumDefinitionDialogs* SetSpectrumDefinitionDialogs(ISpectrumDefinitionDialogs* dialogs);
