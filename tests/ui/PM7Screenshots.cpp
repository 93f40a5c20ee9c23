// Takes a picture of each PM7 dialog against the simulated module, for a
// person to look at: the information and setup dialogs as they open, the
// measurement dialog before the start, with the memory notice over it while
// the first bank initialises, and while the measurement runs. Run under Xvfb
// by take_screenshot.sh; the first picture is the file given, the others go
// beside it.
#include "pm7/PM7App.h"
#include "pm7/PM7Board.h"
#include "pm7/PM7Measurement.h"
#include "platform/Prompt.h"
#include "ui/pm7/PM7ConfigDialog.h"
#include "ui/pm7/PM7InfoDialog.h"
#include "ui/pm7/PM7MeasureDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <functional>

namespace {

QString g_folder;
int g_failures = 0;

void Save(QWidget& widget, const QString& name) {
    QApplication::processEvents();
    if (!widget.grab().save(g_folder + "/" + name + ".png", "PNG")) ++g_failures;
}

// Runs step on the modal dialog once it shows.
void WhenShown(std::function<void(QDialog&)> step) {
    QTimer::singleShot(300, qApp, [step] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ++g_failures;
            return;
        }
        step(*dialog);
    });
}

class CNoDocument : public IPM7Document {
public:
    int SpectrumCount() override { return 0; }
    bool IsRunActive() override { return false; }
    void DeleteAllSpectra() override {}
    void SetCommandError() override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s picture.png\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QFileInfo first(QString::fromLocal8Bit(argv[1]));
    g_folder = first.absolutePath();
    QDir().mkpath(g_folder);
    HeadlessPrompter prompter;
    Prompter* previous = SetPrompter(&prompter);
    ApplyPM7BoardSettings(CPM7BoardSettings{});  // the simulated module at 0x300

    CPM7SettingsBlock block;
    {
        CDPM7Info info(block);
        WhenShown([&](QDialog& d) {
            Save(d, first.completeBaseName());
            d.reject();
        });
        info.DoModal();
    }
    {
        CDPM7Config config(block);
        WhenShown([&](QDialog& d) {
            Save(d, "pm7-setup");
            d.reject();
        });
        config.DoModal();
    }
    {
        std::int64_t now = 100;
        PM7MeasureClock() = [&now] { return now; };
        bool noticeTaken = false;
        PM7NoticePause() = [&](int) {
            QApplication::processEvents();
            if (noticeTaken) return;
            noticeTaken = true;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == "CDPM7InitMemoryInfo" && widget->isVisible()) Save(*widget, "pm7-memory-notice");
            if (QScreen* screen = QGuiApplication::primaryScreen())
                if (!screen->grabWindow(0).save(g_folder + "/pm7-memory-notice-screen.png", "PNG")) ++g_failures;
        };
        CNoDocument document;
        CDPM7Measure measure(block, &document);
        WhenShown([&](QDialog& d) {
            auto& dialog = static_cast<CDPM7Measure&>(d);
            Save(d, "pm7-measure");
            if (auto* edit = d.findChild<QLineEdit*>("3009")) edit->setText("20");
            if (auto* edit = d.findChild<QLineEdit*>("3010")) edit->setText("120");
            if (auto* start = d.findChild<QAbstractButton*>("3013")) start->click();
            now += 14;
            dialog.OnTimer();
            Save(d, "pm7-measure-running");
            if (auto* stop = d.findChild<QAbstractButton*>("3013")) stop->click();
            d.reject();
        });
        measure.DoModal();
        if (!noticeTaken) ++g_failures;
    }
    SetPrompter(previous);
    return g_failures == 0 ? 0 : 1;
}
