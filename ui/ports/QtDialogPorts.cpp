#include "ui/ports/QtDialogPorts.h"

#include "platform/Prompt.h"
#include "ui/dialogs/arithmetic/ArithmeticDialogs.h"
#include "ui/dialogs/colours/ColorBarDialogs.h"
#include "ui/dialogs/colours/ColourButton.h"
#include "ui/dialogs/definitions/ConditionDialog.h"
#include "ui/dialogs/definitions/MultiViewDialog.h"
#include "ui/dialogs/definitions/ObjectDialogs.h"
#include "ui/dialogs/definitions/SpectrumChoiceDialogs.h"
#include "ui/dialogs/definitions/SpectrumDefinitionDialogs.h"
#include "ui/dialogs/definitions/SpectrumTextDialogs.h"
#include "ui/dialogs/experiment/ExperimentDialog.h"
#include "ui/dialogs/filetypes/FileTypeRegisterDialog.h"

#include <QApplication>
#include <QThread>

namespace {

// DIALOG_OK after OK, DIALOG_CANCEL otherwise.
template <class Dialog, class... Arguments>
int Run(Arguments&&... arguments) {
    Dialog dialog(std::forward<Arguments>(arguments)..., DialogOwner());
    return dialog.DoModal() == IDOK ? DIALOG_OK : DIALOG_CANCEL;
}

bool OnGuiThread() { return QCoreApplication::instance() && QThread::currentThread() == qApp->thread(); }

}  // namespace

QWidget* DialogOwner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

int CQtCommandDialogs::ConstantDialog(ArithmeticKind kind, ConstantDialogValues& values) {
    return Run<CDConstant>(kind, values);
}
int CQtCommandDialogs::SpectrumArithmeticDialog(ArithmeticKind kind, SpectrumArithmeticValues& values) {
    return Run<CDSpectrumArithmetic>(kind, values);
}
int CQtCommandDialogs::NullSpectrumDialog(NullSpectrumValues& values) { return Run<CDNullSpectrum>(values); }
int CQtCommandDialogs::ShiftSpectrumDialog(ShiftSpectrumValues& values) { return Run<CDShiftSpectrum>(values); }
int CQtCommandDialogs::FunctionQDialog(bool divide, FunctionQValues& values) {
    return Run<CDFunctionQ>(divide, values);
}
int CQtCommandDialogs::RotateSpectrumDialog(RotateSpectrumValues& values) { return Run<CDRotateSpectrum>(values); }
int CQtCommandDialogs::CopySpectrumDialog(CopySpectrumDialogValues& values) { return Run<CDCopySpectrum>(values); }
int CQtCommandDialogs::ProjectDialog(ProjectDialogValues& values) {
    ProjectDialogValues edited = values;  // the dialog sets the remembered choice on construction
    const int result = Run<CDProject>(edited);
    if (result == DIALOG_OK) values = edited;
    return result;
}
int CQtCommandDialogs::SpectrumTitleDialog(SpectrumTitleValues& values) { return Run<CDSpectrumTitle>(values); }
int CQtCommandDialogs::AxisTextDialog(AxisTextValues& values) { return Run<CDAxisText>(values); }
int CQtCommandDialogs::ValueDialog(ValueDialogValues& values) { return Run<CDValue>(values); }
int CQtCommandDialogs::GridDialog(GridDialogValues& values) { return Run<CDGrid>(values); }
int CQtCommandDialogs::BinSmoothDialog(bool binomial, BinSmoothValues& values) {
    return Run<CDBinSmooth>(binomial, values);
}
int CQtCommandDialogs::GaussSmoothDialog(GaussSmoothValues& values) { return Run<CDGaussSmooth>(values); }
int CQtCommandDialogs::ContourSmoothDialog(ContourSmoothValues& values) { return Run<CDContourSmooth>(values); }
int CQtCommandDialogs::SubtractFitDialog(SpectrumRangeValues& values) { return Run<CDSubFit>(values); }
int CQtCommandDialogs::FitPolynomDialog(int& order) { return Run<CDFitPolynom>(order); }
int CQtCommandDialogs::SummDiffDialog(SummDiffValues& values) { return Run<CDSummDiffSpectrum>(values); }

int CQtCommandDialogs::ColorBarSizeDialog() {
    // The painter may ask from a thread that owns no window: no question there.
    if (!OnGuiThread()) return DIALOG_CANCEL;
    CDColorBarSize dialog(DialogOwner());
    return dialog.DoModal() == IDOK ? DIALOG_OK : DIALOG_CANCEL;
}

int CQtCommandDialogs::FileTypeRegisterDialog() {
    return RunFileTypeRegisterDialog(DialogOwner()) == IDOK ? DIALOG_OK : DIALOG_CANCEL;
}

bool CQtCommandDialogs::ChooseColour(COLORREF& colour) { return PickColour(colour, DialogOwner()); }

void CQtCommandDialogs::BeginWaitCursor() {
    if (OnGuiThread()) QApplication::setOverrideCursor(Qt::WaitCursor);
}
void CQtCommandDialogs::EndWaitCursor() {
    if (OnGuiThread() && QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

bool CQtObjectDialogs::DefineCoordinate(std::string& name, std::string& comment) {
    return Run<CDCoordinate>(name, comment) == DIALOG_OK;
}
bool CQtObjectDialogs::DefineCondition(ConditionDialogInput& input) { return Run<CDCondition>(input) == DIALOG_OK; }
bool CQtObjectDialogs::EditParameter(const std::string& caption, ParameterDialogInput& input) {
    return Run<CDParameter>(caption, input) == DIALOG_OK;
}
int CQtObjectDialogs::AskReplaceSet(const std::string& kind, const std::string& name) {
    CDSetReplace dialog(kind, name, DialogOwner());
    return dialog.DoModal();
}

bool CQtSpectrumDefinitionDialogs::DefineSpectrum1D(Define1DDialogValues& values) {
    return Run<CDDef1>(values) == DIALOG_OK;
}
bool CQtSpectrumDefinitionDialogs::DefineSpectrum2D(Define2DDialogValues& values) {
    return Run<CDDef2>(values) == DIALOG_OK;
}
bool CQtSpectrumDefinitionDialogs::DefineMultiView(const std::vector<std::string>& spectrumTitles,
                                                   MultiViewDialogValues& values) {
    return Run<CDDefMultiSpectrum>(spectrumTitles, values) == DIALOG_OK;
}
bool CQtSpectrumDefinitionDialogs::DefineExperiment(std::string& title, std::string& caption) {
    return Run<CDExperiment>(title, caption) == DIALOG_OK;
}
