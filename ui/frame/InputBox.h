// The input box of the command bar: an editable drop-down box whose edit
// field takes the command line and whose list is the command history, newest
// line first. Enter hands the line to the active view as the command message;
// a line that ran successfully goes to the top of the list.
//
// The history lines are kept here as well as in the box's list, so that the
// core may read them from any thread (a run writes them into a list-mode file
// header); changes asked for on another thread reach the list on the
// user-interface thread.
#pragma once

#include "app/ports/UserInterface.h"

#include <QComboBox>

#include <mutex>
#include <string>
#include <vector>

class CArchive;
class QKeyEvent;

class CInputBox : public QComboBox, public ICommandHistory {
    Q_OBJECT
public:
    static constexpr int kDropDownHeight = 250;

    explicit CInputBox(QWidget* parent = nullptr);

    // ---- ICommandHistory -----------------------------------------------------
    void InsertAtTop(const std::string& line) override;
    void ResetToPlaceholder() override;
    int Count() const override;
    std::string Entry(int index) const override;
    void ReplaceAll(const std::vector<std::string>& lines) override;
    bool ExportHistory(const std::string& fileName) override;

    // The history lines, top first.
    std::vector<std::string> Lines() const;
    // The text of the edit field, as the command language's bytes.
    std::string EditText() const;
    void SetEditText(const std::string& text);

    // The Enter key: sends the line to the active view. True when the key was
    // consumed; false lets the box handle it as any other key (during a WAIT).
    bool PreTranslateMessage(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Changes the lines under the lock and brings the list up to date (at
    // once on the user-interface thread, else queued to it).
    template <class Change>
    void ChangeLines(Change change);
    void SyncList();
    void SyncLater();

    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    // False when the box's list must be rebuilt from m_lines; while true, the
    // list differs from m_lines only by m_pendingTop, newest last.
    bool m_listInSync = false;
    std::vector<std::string> m_pendingTop;
};

