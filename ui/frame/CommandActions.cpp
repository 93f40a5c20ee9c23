/*
 * Keeps one action and at most one handler per command identifier, in two separate maps, so either
 * may exist first. A triggered action goes to Send, which refreshes its state, runs the handler
 * and then refreshes every action. The actions are children of the owner widget, which deletes
 * them.
 */
#include "ui/frame/CommandActions.h"

#include "ui/frame/FrameResources.h"

#include <QAction>
#include <QWidget>

CCommandActions::CCommandActions(QWidget* owner) : QObject(owner), m_owner(owner) {}

QAction* CCommandActions::Action(int command) {
    const auto found = m_actions.find(command);
    if (found != m_actions.end()) return found->second;
    auto* action = new QAction(CommandIcon(command), CommandText(command), m_owner);
    action->setData(command);
    action->setObjectName(QStringLiteral("Command%1").arg(command));
    const QString tip = CommandTip(command);
    // A tip may have two parts: the one before the line break goes to the status bar, the one
    // after it to the tooltip. Without a break both get the whole text.
    action->setToolTip(tip.section(QLatin1Char('\n'), -1));
    action->setStatusTip(tip.section(QLatin1Char('\n'), 0, 0));
    // A command may have several rows in the table, as ID_EDIT_COPY does, so the keys are
    // collected.
    for (const Accelerator& accelerator : MainAccelerators()) {
        if (accelerator.Command != command) continue;
        QList<QKeySequence> keys = action->shortcuts();
        keys.append(accelerator.Keys);
        action->setShortcuts(keys);
    }
    // The full key list is kept as a property before the shortcuts may be cleared, so that
    // SetAcceleratorsEnabled can also give it back to an action made while accelerators were off.
    action->setProperty("accelerators", QVariant::fromValue(action->shortcuts()));
    if (!m_acceleratorsEnabled) action->setShortcuts({});
    action->setShortcutContext(Qt::WindowShortcut);
    // Accelerators without a menu item or button still need the action in
    // the window.
    m_owner->addAction(action);
    connect(action, &QAction::triggered, this, [this, command] { Send(command); });
    m_actions[command] = action;
    Update(command, *action);
    return action;
}

void CCommandActions::SetHandler(int command, Handler run, UpdateHandler update) {
    m_handlers[command] = Handlers{std::move(run), std::move(update)};
    Update(command, *Action(command));
}

bool CCommandActions::Send(int command) {
    const auto found = m_handlers.find(command);
    if (found == m_handlers.end() || !found->second.run) return false;
    QAction* action = Action(command);
    // A shortcut can fire long after the last update, so the enabled state is worked out afresh
    // before it is trusted.
    Update(command, *action);
    if (!action->isEnabled()) return false;
    // The handler may change the handler table: run a copy.
    const Handler run = found->second.run;
    run();
    // Running one command may change the state of others.
    UpdateAll();
    return true;
}

void CCommandActions::Update(int command, QAction& action) {
    const auto found = m_handlers.find(command);
    if (found == m_handlers.end()) {
        action.setEnabled(false);
        return;
    }
    action.setEnabled(found->second.update ? found->second.update(action) : true);
}

void CCommandActions::UpdateAll() {
    for (const auto& [command, action] : m_actions) Update(command, *action);
}

void CCommandActions::SetAcceleratorsEnabled(bool enabled) {
    m_acceleratorsEnabled = enabled;
    for (const auto& [command, action] : m_actions)
        action->setShortcuts(enabled ? action->property("accelerators").value<QList<QKeySequence>>()
                                     : QList<QKeySequence>{});
}
