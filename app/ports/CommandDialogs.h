// The modal dialogs that command handlers open when their parameters do not
// fit: spectrum arithmetic, copy, shift, rotate, project, titles and axis
// texts, values, the grid choice, smoothing and fit ranges and a few
// settings dialogs. The caller fills the values before the dialog
// opens and reads them after OK. The Qt program installs the real dialogs;
// without them (and by default) every dialog answers Cancel. User-interface
// thread only.
//
// The definition dialogs of coordinates, conditions, parameters and spectra
// live with their commands (ObjectDialogs.h, SpectrumDefinitionDialogs.h);
// the file dialog in FileDialogs.h, the list window in ListWindow.h.
#pragma once

#include "app/ports/FileDialogs.h"  // DIALOG_OK, DIALOG_CANCEL
#include "platform/DeviceContext.h"   // COLORREF

#include <string>

class CVarnexDoc;

// The four arithmetic operations of the constant and spectrum dialogs, which
// choose the caption ("Add Constant", "Subtract Spectrum", ...).
enum class ArithmeticKind { Add, Subtract, Multiply, Divide };

// "Add/Subtract/Multiply/Divide Constant".
struct ConstantDialogValues {
    int FromSpectrum = 0;
    int ToSpectrum = 0;
    double Constant = 0.0;
};

// "Add/Subtract/Multiply/Divide Spectrum": S3 = S1 op S2.
struct SpectrumArithmeticValues {
    int S1 = 0;
    int S2 = 0;
    int S3 = 0;
};

// "Null": a window of a spectrum to zero.
struct NullSpectrumValues {
    int Spectrum = 0;
    double XFrom = 0.0, XTo = 0.0, YFrom = 0.0, YTo = 0.0;
};

// "Shift Spectrum".
struct ShiftSpectrumValues {
    int Spectrum = 0;
    double XOffset = 0.0, YOffset = 0.0;
};

// "Multiply Funktion Q" (y = y * x ^ Q) and "Divide Function Q"
// (y = y * x ^ (1/Q)).
struct FunctionQValues {
    int Spectrum = 0;
    double Q = 0.0;
};

// "Rotate Spectrum".
struct RotateSpectrumValues {
    int FromSpectrum = 0;
    int ToSpectrum = 0;
    double Angle = 0.0;
    double XOrigin = 0.0;
    double YOrigin = 0.0;
};

// "Copy Spectrum".
struct CopySpectrumDialogValues {
    int Source = 0;
    int Target = 0;
};

// "Project Spectrum": Axis is 1116 (onto x) or 1117 (onto y).
inline constexpr int kProjectOntoX = 1116;
inline constexpr int kProjectOntoY = 1117;
struct ProjectDialogValues {
    int FromSpectrum = 0;
    int ToSpectrum = 0;
    bool AutoDefine = false;
    int Axis = kProjectOntoX;
};

// "Set Spectrum Title".
struct SpectrumTitleValues {
    int Spectrum = 0;
    std::string Title;
};

// "Enter new text for axis": the y text only in two-dimensional use.
struct AxisTextValues {
    int Spectrum = 0;
    bool TwoDimensional = false;
    std::string XText;
    std::string YText;
};

// "Enter Values": a prompt and the old values in, the new values out.
struct ValueDialogValues {
    std::string Prompt;
    double OldX = 0.0;
    bool TwoDimensional = false;
    double OldY = 0.0;
    double X = 0.0;
    double Y = 0.0;
};

// "Grid Option": the checked button's id, 1131 (off) or 1132 (on), in and out.
struct GridDialogValues {
    int Choice = 1131;
};

// "Mean Smooth" and "Binomial Smooth".
struct BinSmoothValues {
    int FromSpectrum = 0;
    int Bins = 0;
    int ToSpectrum = 0;
};

// "Gauss Smooth".
struct GaussSmoothValues {
    int FromSpectrum = 0;
    int ToSpectrum = 0;
    double Sigma = 0.0;
};

// "Contour Smooth".
struct ContourSmoothValues {
    int FromSpectrum = 0;
    int ToSpectrum = 0;
    int Iterations = 0;
};

// "Subtract Fit".
struct SpectrumRangeValues {
    int FromSpectrum = 0;
    int ToSpectrum = 0;
};

// "Summ/Diff Spectrum".
struct SummDiffValues {
    std::string Title;
    int FromSpectrum = 0;
    int ToSpectrum = 0;
    bool AutoDefine = false;
};

class ICommandDialogs {
public:
    virtual ~ICommandDialogs() = default;
    // Each returns DIALOG_OK or DIALOG_CANCEL unless said otherwise.
    virtual int ConstantDialog(ArithmeticKind kind, ConstantDialogValues& values) { return DIALOG_CANCEL; }
    virtual int SpectrumArithmeticDialog(ArithmeticKind kind, SpectrumArithmeticValues& values) {
        return DIALOG_CANCEL;
    }
    virtual int NullSpectrumDialog(NullSpectrumValues& values) { return DIALOG_CANCEL; }
    virtual int ShiftSpectrumDialog(ShiftSpectrumValues& values) { return DIALOG_CANCEL; }
    // divide: "Divide Function Q", else "Multiply Funktion Q".
    virtual int FunctionQDialog(bool divide, FunctionQValues& values) { return DIALOG_CANCEL; }
    virtual int RotateSpectrumDialog(RotateSpectrumValues& values) { return DIALOG_CANCEL; }
    virtual int CopySpectrumDialog(CopySpectrumDialogValues& values) { return DIALOG_CANCEL; }
    virtual int ProjectDialog(ProjectDialogValues& values) { return DIALOG_CANCEL; }
    virtual int SpectrumTitleDialog(SpectrumTitleValues& values) { return DIALOG_CANCEL; }
    virtual int AxisTextDialog(AxisTextValues& values) { return DIALOG_CANCEL; }
    virtual int ValueDialog(ValueDialogValues& values) { return DIALOG_CANCEL; }
    virtual int GridDialog(GridDialogValues& values) { return DIALOG_CANCEL; }
    // binomial: "Binomial Smooth", else "Mean Smooth".
    virtual int BinSmoothDialog(bool binomial, BinSmoothValues& values) { return DIALOG_CANCEL; }
    virtual int GaussSmoothDialog(GaussSmoothValues& values) { return DIALOG_CANCEL; }
    virtual int ContourSmoothDialog(ContourSmoothValues& values) { return DIALOG_CANCEL; }
    virtual int SubtractFitDialog(SpectrumRangeValues& values) { return DIALOG_CANCEL; }
    // "Polynom Fit": the order, 2 to 9.
    virtual int FitPolynomDialog(int& order) { return DIALOG_CANCEL; }
    virtual int SummDiffDialog(SummDiffValues& values) { return DIALOG_CANCEL; }
    // "Prefered Save File Type": DIALOG_CANCEL, else the chosen id (1246-1248).
    virtual int PreferedSaveFileTypeDialog() { return DIALOG_CANCEL; }
    // "Color-Bar": may change the colour-bar colours of the settings.
    virtual int ColorBarSizeDialog() { return DIALOG_CANCEL; }
    // "Reroute File Types".
    virtual int FileTypeRegisterDialog() { return DIALOG_CANCEL; }
    // The colour dialog, opened with colour: true with the chosen one in
    // colour, false on Cancel.
    virtual bool ChooseColour(COLORREF& colour) { return false; }
    // The wait cursor while a handler works; calls nest.
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
};

// Shows the wait cursor for its lifetime.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// The installed dialogs (never nullptr: the cancelling defaults).
ICommandDialogs& GetCommandDialogs();
// Installs dialogs (nullptr: the defaults); returns the previous ones.
ICommandDialogs* SetCommandDialogs(ICommandDialogs* dialogs);
