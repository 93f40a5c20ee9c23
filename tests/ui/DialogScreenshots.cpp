// Takes a picture of each dialog of ui/dialogs for a person to look at: every
// dialog opened as its command opens it, with typical values, grabbed once it
// shows and then cancelled; and the experiment printout as a PDF file. Run under Xvfb by take_dialog_screenshots.sh; the
// pictures go to the folder given (one PNG per dialog, named after it).
#include "app/application/VarnexApp.h"
#include "platform/Prompt.h"
#include "ui/dialogs/PreferedSaveFileTypeDialog.h"
#include "ui/dialogs/SoundErrorSetupDialog.h"
#include "ui/dialogs/ZoomDialog.h"
#include "ui/dialogs/arithmetic/ArithmeticDialogs.h"
#include "ui/dialogs/colours/ColorBarDialogs.h"
#include "ui/dialogs/colours/ColorsDialog.h"
#include "ui/dialogs/definitions/ConditionDialog.h"
#include "ui/dialogs/definitions/MultiViewDialog.h"
#include "ui/dialogs/definitions/ObjectDialogs.h"
#include "ui/dialogs/definitions/SpectrumChoiceDialogs.h"
#include "ui/dialogs/definitions/SpectrumDefinitionDialogs.h"
#include "ui/dialogs/definitions/SpectrumTextDialogs.h"
#include "ui/dialogs/experiment/ExperimentDialog.h"
#include "ui/dialogs/experiment/ExperimentPrintout.h"
#include "ui/dialogs/filetypes/FileTypeRegisterDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPrinter>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Each dialog is built over sample values and passed to Shoot, which arms a timer and then opens
// the dialog modally. The timer's callback runs inside the dialog's event loop and does the work:
// an optional click, the picture, and the cancel that lets main go on to the next dialog. The
// callbacks share the target folder, which must be set before the first Shoot, and a count of
// failures that decides the exit code. The printout needs no dialog and is written straight to a
// printer object.
QString g_folder;
// Failures are counted and do not stop the run, so one missing picture does not cost the others.
int g_failures = 0;

// Grabs the modal dialog once it shows, after step (a click) if given.
void GrabWhenShown(const QString& file, std::function<void(QDialog&)> step = {}) {
    // Has to be armed before the dialog opens, since the caller is then held until the dialog
    // closes. file and step are captured by value because this function has long returned when the
    // callback runs.
    QTimer::singleShot(300, qApp, [file, step] {
        // The dialog is found as whatever is modal at that moment, not through a pointer from
        // Shoot. A message box is a QDialog too, so one lying on top would be pictured instead.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            std::fprintf(stderr, "no dialog for %s\n", qPrintable(file));
            ++g_failures;
            return;
        }
        if (step) step(*dialog);
        // Handles the repaints and layout changes that the click queued, so that the picture shows
        // its result.
        QApplication::processEvents();
        const QString path = g_folder + "/" + file + ".png";
        // grab renders the widget itself and not the screen, so the window manager's frame is not
        // in the picture.
        if (!dialog->grab().save(path, "PNG")) ++g_failures;
        // Ends the modal loop, also after a failed save; without it Shoot would not return.
        dialog->reject();
    });
}

template <class Dialog>
void Shoot(const QString& file, Dialog& dialog, std::function<void(QDialog&)> step = {}) {
    // The order is fixed: DoModal holds this function until the callback has rejected the dialog,
    // so a timer set afterwards would come too late.
    GrabWhenShown(file, step);
    dialog.DoModal();
}

// Searches all descendants by object name. An unknown name does nothing and counts no failure; the
// picture then simply shows the dialog without the click.
void Click(QDialog& dialog, const char* name) {
    if (auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(name))) button->click();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        // Exit code 2 means that no folder was given, 1 that a picture or the printout failed.
        return 2;
    }
    QApplication application(argc, argv);
    // Must follow the QApplication, which on Unix takes the locale from the environment. Under a
    // decimal comma, the C functions would write 1.5 as 1,5.
    std::setlocale(LC_NUMERIC, "C");
    g_folder = QString::fromLocal8Bit(argv[1]);
    // Makes missing parent folders as well and accepts a folder that exists. The result is not
    // looked at; a folder that cannot be made shows up as failed saves.
    QDir().mkpath(g_folder);
    HeadlessPrompter prompter;  // a refusal would go to standard error
    Prompter* previous = SetPrompter(&prompter);

    // Here and below the values are named locals and not temporaries, so they outlive the dialog
    // built over them even if it keeps a reference.
    Define1DDialogValues d1;
    d1.ChannelFrom = "0", d1.ChannelTo = "1024", d1.ChannelBin = "1", d1.Coordinate = "TDC1", d1.Title = "Time spectrum";
    CDDef1 def1(d1);
    // The name must match the button's object name letter for letter, odd spelling included, or
    // Click finds nothing.
    Shoot("define-1d", def1, [](QDialog& d) { Click(d, "XAxsisTextDefault"); });
    Define2DDialogValues d2;
    d2.XFrom = "0", d2.XTo = "512", d2.XBin = "2", d2.XCoordinate = "X";
    d2.YFrom = "0", d2.YTo = "512", d2.YBin = "2", d2.YCoordinate = "Y", d2.Title = "Detector image";
    d2.DisplayMode = "COLOR";
    CDDef2 def2(d2);
    Shoot("define-2d", def2);
    std::string name, comment;
    CDCoordinate coordinate(name, comment);
    Shoot("coordinate", coordinate);
    CDSetReplace replace("CoordinateSet", "positions");
    Shoot("coordinate-set-replace", replace);
    ParameterDialogInput parameter{12, 0, ""};
    CDParameter parameterDialog("Set Parameter", parameter);
    Shoot("parameter", parameterDialog);
    AxisTextValues axis{1, false, "ns", ""};
    CDAxisText axisDialog(axis);
    Shoot("axis-text", axisDialog);
    SpectrumTitleValues title{2, "Sum of detectors"};
    CDSpectrumTitle titleDialog(title);
    Shoot("spectrum-title", titleDialog);
    ValueDialogValues value{"Enter value for 1st point", 211.5, true, 40.0, 211.5, 40.0};
    CDValue valueDialog(value);
    Shoot("value", valueDialog);
    CopySpectrumDialogValues copy{0, 3};
    CDCopySpectrum copyDialog(copy);
    Shoot("copy-spectrum", copyDialog);
    ProjectDialogValues project{4, 5, false, kProjectOntoX};
    CDProject projectDialog(project);
    Shoot("project", projectDialog);
    SummDiffValues summ{"Summate Spectrum", 1, 1, false};
    CDSummDiffSpectrum summDialog(summ);
    Shoot("summ-diff", summDialog);
    GridDialogValues grid{1132};
    CDGrid gridDialog(grid);
    Shoot("grid", gridDialog);
    int order = 3;
    CDFitPolynom fit(order);
    Shoot("fit-polynom", fit);

    BinSmoothValues bins{0, 5, 1};
    CDBinSmooth mean(false, bins);
    Shoot("mean-smooth", mean);
    GaussSmoothValues gauss{3, 4, 1.5};
    CDGaussSmooth gaussDialog(gauss);
    Shoot("gauss-smooth", gaussDialog);
    ContourSmoothValues contour{3, 4, 2};
    CDContourSmooth contourDialog(contour);
    Shoot("contour-smooth", contourDialog);
    ConstantDialogValues constant{0, 0, 2.5};
    CDConstant addConstant(ArithmeticKind::Add, constant);
    Shoot("add-constant", addConstant);
    SpectrumArithmeticValues arithmetic{0, 1, 2};
    CDSpectrumArithmetic divide(ArithmeticKind::Divide, arithmetic);
    Shoot("divide-spectrum", divide);
    NullSpectrumValues null{0, 10, 20, 0, 0};
    CDNullSpectrum nullDialog(null);
    Shoot("null", nullDialog);
    ShiftSpectrumValues shift{0, 1.5, 0};
    CDShiftSpectrum shiftDialog(shift);
    Shoot("shift", shiftDialog);
    FunctionQValues q{0, 2};
    CDFunctionQ divideQ(true, q);
    Shoot("divide-function-q", divideQ);
    SpectrumRangeValues range{0, 1};
    CDSubFit subFit(range);
    Shoot("subtract-fit", subFit);
    RotateSpectrumValues rotate{3, 4, 90, 256, 256};
    CDRotateSpectrum rotateDialog(rotate);
    Shoot("rotate", rotateDialog);

    ConditionDialogInput condition;
    CDCondition byChannel(condition);
    Shoot("condition-by-channel", byChannel);
    CDCondition byLogic(condition);
    // The same dialog a second time, now pictured after a click on ByLogic. Both share one input,
    // and the first was cancelled before this one was built.
    Shoot("condition-by-logic", byLogic, [](QDialog& d) { Click(d, "ByLogic"); });

    const std::vector<std::string> names = {"Time spectrum", "Detector image", "Sum of detectors"};
    MultiViewDialogValues multi;
    CDDefMultiSpectrum multiDialog(names, multi);
    Shoot("multi-view", multiDialog);

    CDColors colours;
    Shoot("colors", colours);
    CDColorBar bar;
    Shoot("color-bar", bar);
    CDColorBarSize barSize;
    Shoot("color-bar-question", barSize);

    CFileTypeRegistration registration(QDir::tempPath().toStdString() + "/varnex-screenshot-types",
                                       "/usr/bin/VarnexPC");
    CDFileTypeRegister types(registration);
    Shoot("file-types", types);

    std::string experimentTitle = "Beam time 2026";
    std::string caption = "Target: carbon foil\r\nDetectors: two delay-line anodes\r\nTrigger: MCP";
    CDExperiment experiment(experimentTitle, caption);
    // Taken while the caption still has its three lines, before the loop below lengthens it.
    Shoot("experiment", experiment);
    // The printout of the same definition, as a PDF file (30 caption lines
    // more, so that it runs onto a second page).
    for (int i = 1; i <= 30; ++i) caption += "\r\nrun " + std::to_string(i) + "\tgood";
    // The caption now has 3 + 30 = 33 lines. With the PDF format and a file name set, no real
    // printer is needed.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(g_folder + "/experiment-printout.pdf");
    if (!PrintExperiment(printer, experimentTitle, caption)) ++g_failures;

    // The save-format, sound and zoom dialogs (without a profile the save
    // format opens on its default, "QDFZ (Zipped)").
    CDPreferedSaveFileType saveType;
    Shoot("prefered-save-file-type", saveType);
    CDSoundErrorSetup sound;
    // The sound and zoom dialogs take their values through public fields, which are therefore set
    // between construction and Shoot.
    sound.SoundDevice = 1224;
    Shoot("sound-error-setup", sound);
    CDZoom zoom;
    zoom.Zoom = 5;
    Shoot("zoom", zoom);
    // prompter is a local that ends with main, so the pointer to it is withdrawn first.
    SetPrompter(previous);
    // Folded to 0 or 1 because an exit status keeps only eight bits: a count of 256 would read as
    // success.
    return g_failures == 0 ? 0 : 1;
}
