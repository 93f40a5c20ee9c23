// Takes a picture of each page of the new-acquisition wizard for a person to
// look at: the type page, the file-reading and the hardware page, each also
// in multi-file mode, with typical values. Run under Xvfb by
// take_wizard_screenshots.sh; the pictures go to the folder given.
#include "ui/runs/NewSheet.h"
#include "utilities/XMLProfile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

namespace {

QString g_folder;
int g_failures = 0;

void Grab(QWidget& sheet, const char* file) {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    if (!sheet.grab().save(g_folder + "/" + QString::fromLatin1(file) + ".png", "PNG")) ++g_failures;
}

void Click(QWidget& w, const char* name) {
    if (auto* b = w.findChild<QAbstractButton*>(QString::fromLatin1(name)))
        b->click();
    else
        ++g_failures;
}

void Type(QWidget& w, const char* name, const char* text) {
    if (auto* e = w.findChild<QLineEdit*>(QString::fromLatin1(name)))
        e->setText(QString::fromLatin1(text));
    else
        ++g_failures;
}

// One acquisition page, single and then in multi-file mode.
void ShootPage(CDNewSheet& sheet, QTabWidget& tabs, const char* name, bool hardware) {
    tabs.setCurrentIndex(1);
    QWidget& page = *tabs.widget(1);
    Type(page, "FileName", hardware ? "/data/runs/beam7.lmf" : "/data/runs/calibration.lmf");
    Type(page, "EventCount", hardware ? "1000000" : "9223372036854775807");
    if (auto* comment = page.findChild<QPlainTextEdit*>(QStringLiteral("Comment")))
        comment->setPlainText(QStringLiteral("Beam on target B\nTDC gain 2"));
    Grab(sheet, name);
    Click(page, "MultiFile");
    Type(page, "FileName", "/data/runs/beam");
    Type(page, "StartNumber", "1");
    Type(page, "EndNumber", "12");
    Type(page, "CommandFileBase", "/data/qcm/between");
    Click(page, "AutoSave");
    Grab(sheet, (std::string(name) + "-multi-file").c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    g_folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_folder);
    auto profile = std::make_unique<CXMLProfile>();
    pxmlProfile = profile.get();

    CDNewSheet sheet;
    sheet.TypePage.OnInitPage();
    sheet.show();
    auto* tabs = sheet.findChild<QTabWidget*>(QStringLiteral("Pages"));
    if (!tabs) return 1;
    tabs->setCurrentIndex(0);
    Grab(sheet, "wizard-type");
    ShootPage(sheet, *tabs, "wizard-fileread", false);
    tabs->setCurrentIndex(0);
    Click(sheet, "Control1064");
    ShootPage(sheet, *tabs, "wizard-hardware", true);
    sheet.hide();
    pxmlProfile = nullptr;
    return g_failures == 0 ? 0 : 1;
}
