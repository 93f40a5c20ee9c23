// Drives the file dialogs from a test: an action runs on the next modal
// window of a type as soon as it is shown (the test's own call that opens it
// is still waiting in the dialog's loop), and helpers wait for what a file
// dialog does in the background (it lists its folder on a thread).
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

// Runs action once on the first modal window of type T (polling every 10 ms).
template <class T>
void WhenModal(std::function<void(T&)> action) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(*window);
        }
    });
    timer->start();
}

// Processes events until done() holds or 10 seconds have passed (a wait for
// background work, never a measurement); returns done().
inline bool WaitUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// Types name into a file dialog's name box and presses its accept button, as
// a user finishes a file dialog.
inline void TypeAndAccept(QFileDialog& dialog, const QString& name) {
    if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(name);
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* accept = box ? box->button(dialog.acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                           : QDialogButtonBox::Open)
                              : nullptr;
    if (accept) accept->click();
    else QMetaObject::invokeMethod(&dialog, "accept");
}

// Makes a file the current one in the dialog's list, as a click on it does
// (once the dialog has listed it), and waits until the dialog has taken it.
inline bool SelectInDialog(QFileDialog& dialog, const QString& path) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!model || !view) return false;
    const QModelIndex index = model->index(path);
    if (!WaitUntil([&] { return index.isValid() && model->rowCount(index.parent()) > 0; })) return false;
    view->setCurrentIndex(index);
    return WaitUntil([&] { return dialog.selectedFiles().value(0) == path; });
}
