// The Qt forms of the dialogs that command handlers open when a line lacks
// its parameters: the command dialogs (arithmetic, smoothing, copy, project,
// titles, values, grid, fit, the colour choices and the file types), the
// object dialogs (coordinate, condition, parameter, the replace question)
// and the spectrum definition dialogs (1D, 2D, multi view, experiment).
// Each dialog belongs to the window that is active when it opens. On Qt's
// offscreen platform nobody can answer a dialog: each then answers Cancel,
// as the headless stand-ins do, unless the ports are made to ask there too
// (a test that fills the dialogs itself).
#pragma once

#include "app/ports/CommandDialogs.h"
#include "app/ports/ObjectDialogs.h"
#include "app/ports/SpectrumDefinitionDialogs.h"

class QWidget;

// The window a dialog opened now belongs to.
QWidget* DialogOwner();

// True when a dialog can be answered: a widget application that is not on
// the offscreen platform, or asking there was asked for.
bool SomebodyToAsk(bool askOffscreen);

class CQtCommandDialogs : public ICommandDialogs {
public:
    explicit CQtCommandDialogs(bool askOffscreen = false) : m_askOffscreen(askOffscreen) {}
    int ConstantDialog(ArithmeticKind kind, ConstantDialogValues& values) override;
    int SpectrumArithmeticDialog(ArithmeticKind kind, SpectrumArithmeticValues& values) override;
    int NullSpectrumDialog(NullSpectrumValues& values) override;
    int ShiftSpectrumDialog(ShiftSpectrumValues& values) override;
    int FunctionQDialog(bool divide, FunctionQValues& values) override;
    int RotateSpectrumDialog(RotateSpectrumValues& values) override;
    int CopySpectrumDialog(CopySpectrumDialogValues& values) override;
    int ProjectDialog(ProjectDialogValues& values) override;
    int SpectrumTitleDialog(SpectrumTitleValues& values) override;
    int AxisTextDialog(AxisTextValues& values) override;
    int ValueDialog(ValueDialogValues& values) override;
    int GridDialog(GridDialogValues& values) override;
    int BinSmoothDialog(bool binomial, BinSmoothValues& values) override;
    int GaussSmoothDialog(GaussSmoothValues& values) override;
    int ContourSmoothDialog(ContourSmoothValues& values) override;
    int SubtractFitDialog(SpectrumRangeValues& values) override;
    int FitPolynomDialog(int& order) override;
    int SummDiffDialog(SummDiffValues& values) override;
    int ColorBarSizeDialog() override;
    int FileTypeRegisterDialog() override;
    int PreferedSaveFileTypeDialog() override;
    bool ChooseColour(COLORREF& colour) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

private:
    bool m_askOffscreen;
};

class CQtObjectDialogs : public IObjectDialogs {
public:
    explicit CQtObjectDialogs(bool askOffscreen = false) : m_askOffscreen(askOffscreen) {}
    bool DefineCoordinate(std::string& name, std::string& comment) override;
    bool DefineCondition(ConditionDialogInput& input) override;
    bool EditParameter(const std::string& caption, ParameterDialogInput& input) override;
    int AskReplaceSet(const std::string& kind, const std::string& name) override;

private:
    bool m_askOffscreen;
};

class CQtSpectrumDefinitionDialogs : public ISpectrumDefinitionDialogs {
public:
    explicit CQtSpectrumDefinitionDialogs(bool askOffscreen = false) : m_askOffscreen(askOffscreen) {}
    bool DefineSpectrum1D(Define1DDialogValues& values) override;
    bool DefineSpectrum2D(Define2DDialogValues& values) override;
    bool DefineMultiView(const std::vector<std::string>& spectrumTitles, MultiViewDialogValues& values) override;
    bool DefineExperiment(std::string& title, std::string& caption) override;

private:
    bool m_askOffscreen;
};

// The three together, for the program's list of services.
struct CQtDialogPorts {
    explicit CQtDialogPorts(bool askOffscreen = false)
        : commandDialogs(askOffscreen), objectDialogs(askOffscreen), spectrumDefinitionDialogs(askOffscreen) {}
    CQtCommandDialogs commandDialogs;
    CQtObjectDialogs objectDialogs;
    CQtSpectrumDefinitionDialogs spectrumDefinitionDialogs;
};
