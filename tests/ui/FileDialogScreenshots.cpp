// Takes pictures of the list-mode file dialogs for a person to look at: the
// new-style dialog with the preview of a selected 16-bit file, the classic
// dialog with the preview of a CAMAC file, and the CAMAC information window
// over it. Run under Xvfb by take_screenshot.sh; the first picture goes to
// the path given, the others beside it (-classic.png, -camac.png).
#include "support/LMFPreviewFixtures.h"
#include "support/QtFileDialogDriver.h"

#include "engine/listmode/VarnexListMode.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "ui/files/DCamacIni.h"
#include "ui/files/FileDialogFilters.h"
#include "ui/files/LMFileDialogVista.h"
#include "ui/files/LMFileDialogXP.h"

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <cstdio>

namespace {

// Three list-mode files are written into a temporary folder, and two dialogs are opened over it in
// turn, each driven by a callback armed beforehand. The callback selects a file, takes the picture
// and rejects the dialog, so that the call that opened it returns. The CAMAC window opens over the
// classic dialog, so its callback is armed inside the other one. Grab keeps events running for 500
// ms before it renders, which gives a preview time to fill; a failed selection or save makes the
// exit code 1.
bool Grab(QWidget& window, const QString& picture) {
    QDeadlineTimer settle(500);
    while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return window.grab().save(picture, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s picture.png\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    HeadlessPrompter quiet;
    SetPrompter(&quiet);
    ::setenv("TZ", "UTC", 1);
    SetProgramFolder(VARNEX_BIN_DIR);
    LMFTempFolder files;
    LMFPreviewFile f;
    f.header.dataFormat = 2;
    f.header.valuesPerEvent = 10;
    f.header.eventCount = 1000000;
    f.header.startTime = kFixtureStart;
    f.header.stopTime = kFixtureStop;
    f.header.version = "10.1.1203.2";
    f.header.comment = "demonstration run, simulated TDC";
    // The user header has to be assigned before the fields below are reached through it.
    f.user = LMFFixtureUserHeader{};
    f.user->timeStampInfo = 1;
    const std::string run = WritePreviewFile(files, "demo-run.lmf", f);
    // f is used again: demo-run.lmf is already written, so the CAMAC fields appear only in the two
    // files that follow.
    f.user->daqId = DAQ_ID_CAMAC;
    f.user->daqInfo = "CAMAC crate controller";
    f.user->cif = "; CAMAC information file\r\nCrate 1\r\nN(3)  TDC 2228A  A(0..7)\r\nN(5)  ADC 2249W  A(0..11)\r\n";
    const std::string camac = WritePreviewFile(files, "camac-run.lmf", f);
    // The path is dropped because no callback selects this file; it is just one more entry in the
    // folder.
    WritePreviewFile(files, "calibration.lmf", f);

    const QString picture = QString::fromLocal8Bit(argv[1]);
    QString classic = picture, camacPicture = picture;
    // shot.png gives shot-classic.png and shot-camac.png. The argument has to contain .png, or all
    // three names would be the same and each picture would replace the one before.
    classic.replace(QStringLiteral(".png"), QStringLiteral("-classic.png"));
    camacPicture.replace(QStringLiteral(".png"), QStringLiteral("-camac.png"));
    int result = 0;

    CLMFileDialogVista vista;
    vista.SetTitle(kLMFSelectTitle);
    vista.SetStartFolder(files.Folder());
    vista.SetFilters(SplitFilterText(kLMFFilter));
    vista.resize(1150, 640);
    WhenModal<CLMFileDialogVista>([&](CLMFileDialogVista& d) {
        // A failed selection skips the picture, but the reject below runs either way, so the
        // dialog cannot stay open.
        if (!SelectInDialog(d, QString::fromStdString(run)) || !Grab(d, picture)) result = 1;
        d.reject();
    });
    vista.Show();

    CLMFileDialogXP xp(kLMFFilter, "lmf", OFN_FILEMUSTEXIST);
    xp.SetTitle(kLMFSelectTitle);
    xp.SetInitialFolder(files.Folder());
    xp.resize(1150, 520);
    WhenModal<CLMFileDialogXP>([&](CLMFileDialogXP& d) {
        if (!SelectInDialog(d, QString::fromStdString(camac)) || !Grab(d, classic)) result = 1;
        // Armed before the click further down, because that click opens the window this callback
        // waits for.
        WhenModal<CDCamacIni>([&](CDCamacIni& w) {
            w.move(d.x() + 200, d.y() + 120);
            if (!Grab(w, camacPicture)) result = 1;
            w.accept();
        });
        if (auto* button = qobject_cast<QPushButton*>(d.Control(CLMFileDialogXP::IDC_GET_CAMAC_CIF))) button->click();
        d.reject();
    });
    xp.DoModal();
    // Withdraws the pointer to quiet, a local that ends with main.
    SetPrompter(nullptr);
    if (result == 0)
        std::printf("file dialog pictures: %s, %s, %s\n", qPrintable(picture), qPrintable(classic),
                    qPrintable(camacPicture));
    return result;
}
