// Takes a picture of the decimal symbol and delimiter dialog for a person to
// look at: opened over the settings ";" plus a tab and the decimal comma.
// Run under Xvfb by take_screenshot.sh; the picture goes to the path given.
#include "ui/exchange/DelimiterDialog.h"

#include <QApplication>
#include <QPixmap>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s picture.png\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    CDDelimiter dialog;
    dialog.Delimiter = ";\t";
    dialog.DecimalDot = false;
    dialog.LoadFields();
    dialog.show();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(25);
    }
    return dialog.grab().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
