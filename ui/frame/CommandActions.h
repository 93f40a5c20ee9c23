// The commands of the main window: one action per command identifier, shared
// by the menus, the toolbars and the accelerators. A command runs its
// handler; a command that nobody handles is greyed, and an update handler
// may set its enabled and checked state before it is shown, as the frame's
// update handlers do.
#pragma once

#include <QObject>

#include <functional>
#include <map>

class QAction;
class QWidget;

class CCommandActions : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;
    // Returns whether the command is enabled; may set the check mark.
    using UpdateHandler = std::function<bool(QAction& action)>;

    // The actions' shortcuts work anywhere in owner's window.
    explicit CCommandActions(QWidget* owner);

    // The command's action, made on first use with its text, tip and image.
    QAction* Action(int command);
    bool Has(int command) const { return m_actions.count(command) != 0; }

    void SetHandler(int command, Handler run, UpdateHandler update = {});
    bool HasHandler(int command) const { return m_handlers.count(command) != 0; }

    // Sends the command as its menu item would: runs the handler when the
    // command is handled and enabled. False when nothing ran.
    bool Send(int command);
    // Brings the enabled and checked states up to date (before a menu shows,
    // and now and then for the toolbar buttons).
    void UpdateAll();
    // Switches every accelerator off (the waiting look) and back on.
    void SetAcceleratorsEnabled(bool enabled);

private:
    struct Handlers {
        Handler run;
        UpdateHandler update;
    };
    void Update(int command, QAction& action);

    QWidget* m_owner;
    std::map<int, QAction*> m_actions;
    std::map<int, Handlers> m_handlers;
    bool m_acceleratorsEnabled = true;
};
