/*
 * Answers the program's requests for input with Qt dialogs. Nearly every request goes through the
 * same gate, SomebodyToAsk, before a widget is built; when it says no, the caller gets the same
 * answer as after Cancel, except for AskReplaceSet, which falls back to its base class. Run does
 * this for dialogs whose result is just OK or not, and the methods that need another result or no
 * dialog class repeat the gate themselves. DialogOwner picks the window each dialog is placed
 * over.
 */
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
#include "ui/dialogs/PreferedSaveFileTypeDialog.h"
#include "ui/dialogs/filetypes/FileTypeRegisterDialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QThread>

namespace {

// DIALOG_OK after OK, DIALOG_CANCEL otherwise (and when nobody can answer).
template <class Dialog, class... Arguments>
int Run(bool askOffscreen, Arguments&&... arguments) {
    // This test must come first, because a widget may only be built with a QApplication and on its
    // thread. The arguments are forwarded as given, so a values structure reaches the dialog by
    // reference, and the owner is added as the last constructor argument.
    if (!SomebodyToAsk(askOffscreen)) return DIALOG_CANCEL;
    Dialog dialog(std::forward<Arguments>(arguments)..., DialogOwner());
    return dialog.DoModal() == IDOK ? DIALOG_OK : DIALOG_CANCEL;
}

// The instance is tested first, since without an application there is no thread to compare with.
bool OnGuiThread() { return QCoreApplication::instance() && QThread::currentThread() == qApp->thread(); }

}  // namespace

// The cast fails both without an application and with one that has no widgets. On the offscreen
// platform the answer is yes only when askOffscreen is set; on other platforms the flag has no
// effect.
bool SomebodyToAsk(bool askOffscreen) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !OnGuiThread()) return false;
    return askOffscreen || QGuiApplication::platformName() != QLatin1String("offscreen");
}

// An open modal dialog comes first, so that a question asked from inside it appears over it and
// not behind it. The result is null when the program has no active window, and the dialog then has
// no parent.
QWidget* DialogOwner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

int CQtCommandDialogs::ConstantDialog(ArithmeticKind kind, ConstantDialogValues& values) {
    return Run<CDConstant>(m_askOffscreen, kind, values);
}
int CQtCommandDialogs::SpectrumArithmeticDialog(ArithmeticKind kind, SpectrumArithmeticValues& values) {
    return Run<CDSpectrumArithmetic>(m_askOffscreen, kind, values);
}
int CQtCommandDialogs::NullSpectrumDialog(NullSpectrumValues& values) { return Run<CDNullSpectrum>(m_askOffscreen, values); }
int CQtCommandDialogs::ShiftSpectrumDialog(ShiftSpectrumValues& values) { return Run<CDShiftSpectrum>(m_askOffscreen, values); }
// The flag goes ahead of the values because Run passes arguments on in the order of the dialog's
// constructor.
int CQtCommandDialogs::FunctionQDialog(bool divide, FunctionQValues& values) {
    return Run<CDFunctionQ>(m_askOffscreen, divide, values);
}
int CQtCommandDialogs::RotateSpectrumDialog(RotateSpectrumValues& values) { return Run<CDRotateSpectrum>(m_askOffscreen, values); }
int CQtCommandDialogs::CopySpectrumDialog(CopySpectrumDialogValues& values) { return Run<CDCopySpectrum>(m_askOffscreen, values); }
int CQtCommandDialogs::ProjectDialog(ProjectDialogValues& values) {
    ProjectDialogValues edited = values;  // the dialog sets the remembered choice on construction
    const int result = Run<CDProject>(m_askOffscreen, edited);
    // The copy is taken over only on OK, so a cancelled dialog or an unanswered question leaves
    // the caller's values as they were.
    if (result == DIALOG_OK) values = edited;
    return result;
}
int CQtCommandDialogs::SpectrumTitleDialog(SpectrumTitleValues& values) { return Run<CDSpectrumTitle>(m_askOffscreen, values); }
int CQtCommandDialogs::AxisTextDialog(AxisTextValues& values) { return Run<CDAxisText>(m_askOffscreen, values); }
int CQtCommandDialogs::ValueDialog(ValueDialogValues& values) { return Run<CDValue>(m_askOffscreen, values); }
int CQtCommandDialogs::GridDialog(GridDialogValues& values) { return Run<CDGrid>(m_askOffscreen, values); }
int CQtCommandDialogs::BinSmoothDialog(bool binomial, BinSmoothValues& values) {
    return Run<CDBinSmooth>(m_askOffscreen, binomial, values);
}
int CQtCommandDialogs::GaussSmoothDialog(GaussSmoothValues& values) { return Run<CDGaussSmooth>(m_askOffscreen, values); }
int CQtCommandDialogs::ContourSmoothDialog(ContourSmoothValues& values) { return Run<CDContourSmooth>(m_askOffscreen, values); }
int CQtCommandDialogs::SubtractFitDialog(SpectrumRangeValues& values) { return Run<CDSubFit>(m_askOffscreen, values); }
int CQtCommandDialogs::FitPolynomDialog(int& order) { return Run<CDFitPolynom>(m_askOffscreen, order); }
int CQtCommandDialogs::SummDiffDialog(SummDiffValues& values) { return Run<CDSummDiffSpectrum>(m_askOffscreen, values); }

int CQtCommandDialogs::ColorBarSizeDialog() {
    // The painter may ask from a thread that owns no window: no question there.
    if (!SomebodyToAsk(m_askOffscreen)) return DIALOG_CANCEL;
    CDColorBarSize dialog(DialogOwner());
    return dialog.DoModal() == IDOK ? DIALOG_OK : DIALOG_CANCEL;
}

// Does not use Run, which would turn every result but IDOK into a cancel: here any result other
// than IDCANCEL is the answer and goes back to the caller unchanged.
int CQtCommandDialogs::PreferedSaveFileTypeDialog() {
    if (!SomebodyToAsk(m_askOffscreen)) return DIALOG_CANCEL;
    CDPreferedSaveFileType dialog(DialogOwner());
    const int result = dialog.DoModal();
    return result == IDCANCEL ? DIALOG_CANCEL : result;
}

// The dialog is started by a function instead of a class with DoModal, so the gate and the mapping
// of the result are written out here.
int CQtCommandDialogs::FileTypeRegisterDialog() {
    if (!SomebodyToAsk(m_askOffscreen)) return DIALOG_CANCEL;
    return RunFileTypeRegisterDialog(DialogOwner()) == IDOK ? DIALOG_OK : DIALOG_CANCEL;
}

// The picker is not reached when nobody can answer; the result is then false and the colour stays
// as it was.
bool CQtCommandDialogs::ChooseColour(COLORREF& colour) {
    return SomebodyToAsk(m_askOffscreen) && PickColour(colour, DialogOwner());
}

// Qt keeps override cursors on a stack, so nested calls each need their own EndWaitCursor before
// the normal cursor returns. Calls from other threads do nothing.
void CQtCommandDialogs::BeginWaitCursor() {
    if (OnGuiThread()) QApplication::setOverrideCursor(Qt::WaitCursor);
}
void CQtCommandDialogs::EndWaitCursor() {
    // With an empty stack there is no override cursor, so an EndWaitCursor too many has no effect.
    if (OnGuiThread() && QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// This and the other yes or no requests return true for OK alone, so the caller cannot tell a
// cancelled dialog from one that could not be shown.
bool CQtObjectDialogs::DefineCoordinate(std::string& name, std::string& comment) {
    return Run<CDCoordinate>(m_askOffscreen, name, comment) == DIALOG_OK;
}
bool CQtObjectDialogs::DefineCondition(ConditionDialogInput& input) { return Run<CDCondition>(m_askOffscreen, input) == DIALOG_OK; }
bool CQtObjectDialogs::EditParameter(const std::string& caption, ParameterDialogInput& input) {
    return Run<CDParameter>(m_askOffscreen, caption, input) == DIALOG_OK;
}
int CQtObjectDialogs::AskReplaceSet(const std::string& kind, const std::string& name) {
    // Nobody to ask: the message-box layer's question, which headless takes its default.
    if (!SomebodyToAsk(m_askOffscreen)) return IObjectDialogs::AskReplaceSet(kind, name);
    // The dialog's own result is returned without mapping, since the question has more to tell
    // than OK or cancel.
    CDSetReplace dialog(kind, name, DialogOwner());
    return dialog.DoModal();
}

bool CQtSpectrumDefinitionDialogs::DefineSpectrum1D(Define1DDialogValues& values) {
    return Run<CDDef1>(m_askOffscreen, values) == DIALOG_OK;
}
bool CQtSpectrumDefinitionDialogs::DefineSpectrum2D(Define2DDialogValues& values) {
    return Run<CDDef2>(m_askOffscreen, values) == DIALOG_OK;
}
// The titles are handed over as constant input; only values can bring something back to the
// caller.
bool CQtSpectrumDefinitionDialogs::DefineMultiView(const std::vector<std::string>& spectrumTitles,
                                                   MultiViewDialogValues& values) {
    return Run<CDDefMultiSpectrum>(m_askOffscreen, spectrumTitles, values) == DIALOG_OK;
}
bool CQtSpectrumDefinitionDialogs::DefineExperiment(std::string& title, std::string& caption) {
    return Run<CDExperiment>(m_askOffscreen, title, caption) == DIALOG_OK;
}
