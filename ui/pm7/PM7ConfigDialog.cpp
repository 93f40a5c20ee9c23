/*
 * Builds the setup form from the settings block and copies the controls back only after all of
 * them have passed. The constructor fills the number edits and the lists from tables of field
 * descriptions, so a control and its block member are paired by index. Typing in an edit runs
 * CheckEdits, and OnOK runs it once more before it writes the block and accepts. Until then the
 * block stays as it was, so Cancel has nothing to undo.
 */
#include "ui/pm7/PM7ConfigDialog.h"

#include "pm7/PM7SetupFields.h"
#include "platform/Prompt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The block is held by reference and must outlive the dialog; m_mode is a working copy that the
// mode buttons change.
CDPM7Config::CDPM7Config(CPM7SettingsBlock& block, QWidget* parent)
    : QDialog(parent), m_block(block), m_mode(block.PM7Mode) {
    setObjectName(QStringLiteral("CDPM7Config"));
    setWindowTitle(QStringLiteral("PM7 Setup"));
    auto* layout = new QGridLayout(this);

    auto* modeGroup = new QGroupBox(QStringLiteral("Histogram Mode"), this);
    auto* modeLayout = new QVBoxLayout(modeGroup);
    modeLayout->addWidget(new QLabel(QStringLiteral("Bits for x/y/z"), modeGroup));
    m_modes = new QButtonGroup(this);
    // The button's id is the mode value itself, so a click can store it without a lookup. When the
    // block holds a mode other than these four, no button is checked and m_mode keeps that value
    // until one is clicked.
    for (const auto& [text, id] : {std::pair{"11/11/0", PM7_MODE_11_11_0}, {"9/9/4", PM7_MODE_9_9_4},
                                   {"8/8/6", PM7_MODE_8_8_6}, {"7/7/8", PM7_MODE_7_7_8}}) {
        auto* radio = new QRadioButton(QString::fromUtf8(text), modeGroup);
        radio->setObjectName(QString::number(id));
        radio->setChecked(id == m_mode);
        m_modes->addButton(radio, id);
        modeLayout->addWidget(radio);
    }
    modeLayout->addStretch();
    connect(m_modes, &QButtonGroup::idClicked, this, [this](int id) { m_mode = static_cast<std::int16_t>(id); });
    layout->addWidget(modeGroup, 0, 0, 2, 1);

    // The edits, in the order of kPM7EditFields.
    for (std::size_t i = 0; i < kPM7EditFields.size(); ++i) {
        // The table fills the 11 places of m_edits by index, so both must keep the same length: a
        // longer table would write past the array, a shorter one would leave null pointers for
        // CheckEdits to use.
        const PM7EditField& field = kPM7EditFields[i];
        auto* edit = new QLineEdit(QString::number(block.*field.Member), this);
        edit->setObjectName(QString::number(field.Id));
        edit->setMaximumWidth(90);
        // textEdited fires for the user's changes only, not for setText. A keystroke in one edit
        // checks them all, so a bad value in another edit is reported too.
        connect(edit, &QLineEdit::textEdited, this, [this] { CheckEdits(true); });
        m_edits[i] = edit;
    }
    // Finds an edit by its id, so the groups below can place the edits in an order of their own.
    // An id that no edit carries gives the first edit.
    auto edit = [this](int id) {
        for (QLineEdit* e : m_edits)
            if (e->objectName() == QString::number(id)) return e;
        return m_edits.front();
    };

    auto* area = new QGroupBox(QStringLiteral("X, Y, Z Setup (Measurement Area)"), this);
    auto* areaLayout = new QGridLayout(area);
    int row = 0;
    for (const auto& [text, id] : {std::pair{"Offset for X", 1021}, {"Offset for Y", 1022}, {"Offset for Z", 1023}}) {
        areaLayout->addWidget(new QLabel(QString::fromUtf8(text), area), row, 0);
        areaLayout->addWidget(edit(id), row++, 1);
    }
    for (const auto& [text, from, to] : {std::tuple{"ZX-Range", 1017, 1018}, {"ZY-Range", 1019, 1020}}) {
        areaLayout->addWidget(new QLabel(QString::fromUtf8(text), area), row, 0);
        areaLayout->addWidget(edit(from), row, 1);
        areaLayout->addWidget(new QLabel(QStringLiteral("to"), area), row, 2);
        areaLayout->addWidget(edit(to), row++, 3);
    }
    layout->addWidget(area, 0, 1);

    auto* region = new QGroupBox(QStringLiteral("Select Readout Region (Channels)"), this);
    auto* regionLayout = new QGridLayout(region);
    row = 0;
    for (const auto& [text, from, to] : {std::tuple{"x from", 1026, 1027}, {"y from", 1028, 1029}}) {
        regionLayout->addWidget(new QLabel(QString::fromUtf8(text), region), row, 0);
        regionLayout->addWidget(edit(from), row, 1);
        regionLayout->addWidget(new QLabel(QStringLiteral("to"), region), row, 2);
        regionLayout->addWidget(edit(to), row++, 3);
    }
    layout->addWidget(region, 1, 1);

    // The lists: reduce X, Y, Z, Oszi, then the open time.
    const auto& lists = PM7ListFields();
    // The position counts here: places 0 to 3 go to the reduction group and place 4 to the
    // watchdog group below.
    for (std::size_t i = 0; i < lists.size(); ++i) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::number(lists[i].Id));
        for (const std::string& entry : lists[i].Entries) box->addItem(QString::fromStdString(entry));
        // An index outside the entries leaves the box with no selection, which reads back as -1
        // and is refused in OnOK.
        box->setCurrentIndex(block.*lists[i].Member);
        m_lists[i] = box;
    }
    auto* reduce = new QGroupBox(QStringLiteral("Reduce to Display Area"), this);
    auto* reduceLayout = new QGridLayout(reduce);
    reduceLayout->addWidget(new QLabel(QStringLiteral("Devide value to fit into output region by"), reduce), 0, 0, 1, 8);
    int column = 0;
    for (const auto& [text, index] : {std::pair{"X", 0}, {"Y", 1}, {"Z", 2}, {"Oszi", 3}}) {
        reduceLayout->addWidget(new QLabel(QString::fromUtf8(text), reduce), 1, column++);
        reduceLayout->addWidget(m_lists[static_cast<std::size_t>(index)], 1, column++);
    }
    layout->addWidget(reduce, 2, 0, 1, 2);

    auto* watchdog = new QGroupBox(QStringLiteral("Watchdog"), this);
    auto* watchdogLayout = new QHBoxLayout(watchdog);
    watchdogLayout->addWidget(new QLabel(QStringLiteral("Open Time of TDC in ns"), watchdog));
    watchdogLayout->addWidget(m_lists[4]);
    layout->addWidget(watchdog, 3, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDPM7Config::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, 4, 0, 1, 2);
}

// Stops at the first edit that fails, so one call shows at most one message. While typing, an
// empty text or a lone "-" is passed over; on OK the same text brings the integer message.
bool CDPM7Config::CheckEdits(bool whileTyping) {
    // An edit or an OK that arrives during the message counts as failed, which avoids a second
    // message on top of the first.
    if (m_reporting) return false;
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        const PM7EditField& field = kPM7EditFields[i];
        bool number = false;
        const qlonglong value = m_edits[i]->text().trimmed().toLongLong(&number);
        if (!number && whileTyping) continue;
        std::string message;
        if (!number)
            message = "Please enter an integer.";
        else if (value < field.Min || value > field.Max)
            message = PM7RangeMessage(field.Min, field.Max);
        if (message.empty()) continue;
        // The message box may deliver more edits while it shows.
        m_reporting = true;
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        m_reporting = false;
        m_edits[i]->setFocus();
        m_edits[i]->selectAll();
        return false;
    }
    return true;
}

// All tests come before the first write, so a refused value does not leave the block half updated.
void CDPM7Config::OnOK() {
    if (!CheckEdits(false)) return;
    // A list position from an edited configuration may name no entry.
    for (QComboBox* box : m_lists)
        if (box->currentIndex() < 0) {
            AfxMessageBox("Please choose a value from the list.", MB_OK | MB_ICONEXCLAMATION);
            box->setFocus();
            return;
        }
    m_block.PM7Mode = m_mode;
    for (std::size_t i = 0; i < m_edits.size(); ++i)
        m_block.*kPM7EditFields[i].Member = static_cast<std::int32_t>(m_edits[i]->text().trimmed().toLongLong());
    const auto& lists = PM7ListFields();
    for (std::size_t i = 0; i < lists.size(); ++i) m_block.*lists[i].Member = m_lists[i]->currentIndex();
    accept();
}

int CDPM7Config::DoModal() { return exec() == QDialog::Accepted ? PM7_DIALOG_OK : PM7_DIALOG_CANCEL; }
