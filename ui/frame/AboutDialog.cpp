/*
 * Shows the program's title, beta text and the descriptions of the two loaded modules, with a
 * button beside each module to change it. The buttons send commands to the main frame and get no
 * answer back; instead a timer compares the application's module texts with those on display and
 * updates the labels that differ. The box can thus stay open across a module change.
 */
#include "ui/frame/AboutDialog.h"

#include "app/application/VarnexApp.h"
#include "platform/qt/QtText.h"
#include "ui/frame/FrameCommandIds.h"
#include "ui/frame/MainFrame.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {

// The id is stored twice, in the object name and as a property, so a label can be found by either.
QLabel* MakeItem(QWidget* parent, int id, const std::string& text) {
    auto* label = new QLabel(ToDisplayText(text), parent);
    label->setObjectName(QStringLiteral("item%1").arg(id));
    label->setProperty("controlId", id);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

}  // namespace

std::string CDAboutDlg::TitleLine(const std::string& revision, const std::string& version) {
    return "Varnex PC 2011 " + revision + " Version " + version;
}

CDAboutDlg::CDAboutDlg(std::string title, std::string beta, std::string daq, std::string dan, QWidget* parent)
    : QDialog(parent), m_daq(std::move(daq)), m_dan(std::move(dan)) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About VarnexPC 2011"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_title = MakeItem(this, 1111, title);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_beta = MakeItem(this, 1112, beta);
    // Uses the member because the parameter's text was moved into it by the initializer list; daq
    // itself no longer holds a dependable value.
    m_daqLabel = MakeItem(this, 1113, m_daq);
    m_daqLabel->setToolTip(QStringLiteral("DAq loaded"));
    m_danLabel = MakeItem(this, 1114, m_dan);
    grid->addWidget(m_title, 0, 0, 1, 2);
    grid->addWidget(m_beta, 1, 0, 1, 2);
    grid->addWidget(m_daqLabel, 2, 0);
    grid->addWidget(m_danLabel, 3, 0);
    // The buttons go through the frame's commands, as the menu items do.
    const auto changeButton = [this](int command) {
        auto* button = new QPushButton(QStringLiteral("Change Module"), this);
        button->setObjectName(QStringLiteral("change%1").arg(command));
        button->setAutoDefault(false);
        // The command is captured by value, since changeButton's parameter is gone by the time of
        // a click. Without a main frame the click does nothing.
        connect(button, &QPushButton::clicked, this, [command] {
            if (CMainFrame* frame = GetQtMainFrame()) frame->SendCommand(command);
        });
        return button;
    };
    grid->addWidget(changeButton(ID_LOAD_DAQ_DLL), 2, 1);
    grid->addWidget(changeButton(ID_LOAD_DAN_DLL), 3, 1);
    grid->setColumnStretch(0, 1);
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(420);
    // Started last, when both module labels exist; it fires about ten times a second.
    m_timer = startTimer(100);
}

QLabel* CDAboutDlg::Item(int id) const {
    switch (id) {
    case 1111: return m_title;
    case 1112: return m_beta;
    case 1113: return m_daqLabel;
    case 1114: return m_danLabel;
    default: return nullptr;
    }
}

void CDAboutDlg::RefreshModuleInformation() {
    const CVarnexApp& app = VarnexApp();
    // m_daq is the text now on display. Comparing first limits label updates to real changes,
    // although this runs on every tick.
    if (app.Modules.DAqInformation != m_daq) {
        m_daq = app.Modules.DAqInformation;
        m_daqLabel->setText(ToDisplayText(m_daq));
    }
    if (app.Modules.DAnInformation != m_dan) {
        m_dan = app.Modules.DAnInformation;
        m_danLabel->setText(ToDisplayText(m_dan));
    }
}

void CDAboutDlg::timerEvent(QTimerEvent* event) {
    // Timers other than the one started here belong to the base class and are passed on.
    if (event->timerId() != m_timer) {
        QDialog::timerEvent(event);
        return;
    }
    RefreshModuleInformation();
}

void ShowAboutBox(QWidget* parent) {
    const CVarnexApp& app = VarnexApp();
    CDAboutDlg box(CDAboutDlg::TitleLine(app.Revision, app.Version), app.BetaInformation, app.Modules.DAqInformation,
                   app.Modules.DAnInformation, parent);
    // The modal loop still delivers timer events, so the module lines stay current while this call
    // waits for the box to close.
    box.exec();
}
