/*
 * Fills one form with two alternative sets of fields that lie on the same grid rows, and shows one
 * set at a time. Clicks on the kind and operator radios only change visibility; the chosen codes
 * stay in the two button groups until AfterStore copies them to the caller's input. The text and
 * number fields are bound to that input in the constructor, whichever set is visible.
 */
#include "ui/dialogs/definitions/ConditionDialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// Rows 1 to 3 are used twice: from, to and coordinate for a window; first operand, operators and
// second operand for logic. The name in row 4 belongs to both kinds and is in neither array, so it
// is never hidden. The input is held by reference and must outlive the dialog.
CDCondition::CDCondition(ConditionDialogInput& input, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDCondition"), QStringLiteral("Define Condition"), parent),
      m_input(input),
      m_kind(new QButtonGroup(this)),
      m_operator(new QButtonGroup(this)) {
    auto* grid = new QGridLayout;
    auto* byChannel = new QRadioButton(QStringLiteral("by Channel"), this);
    byChannel->setObjectName(QStringLiteral("ByChannel"));
    auto* byLogic = new QRadioButton(QStringLiteral("by Logic"), this);
    byLogic->setObjectName(QStringLiteral("ByLogic"));
    m_kind->addButton(byChannel, ConditionDialogInput::kByChannel);
    m_kind->addButton(byLogic, ConditionDialogInput::kByLogic);
    grid->addWidget(byChannel, 0, 0);
    grid->addWidget(byLogic, 0, 1);

    auto edit = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    // The window rows.
    QLineEdit* from = edit(QStringLiteral("FromChannel"));
    QLineEdit* to = edit(QStringLiteral("ToChannel"));
    QLineEdit* coordinate = edit(QStringLiteral("OnCoordinate"));
    QLabel* fromLabel = label(QStringLiteral("from Channel"));
    QLabel* toLabel = label(QStringLiteral("to Channel"));
    QLabel* coordinateLabel = label(QStringLiteral("on Coordinate"));
    grid->addWidget(fromLabel, 1, 0);
    grid->addWidget(from, 1, 1);
    grid->addWidget(toLabel, 2, 0);
    grid->addWidget(to, 2, 1);
    grid->addWidget(coordinateLabel, 3, 0);
    grid->addWidget(coordinate, 3, 1);
    // Labels are listed with their edits so that a single loop shows or hides whole rows.
    m_window[0] = from, m_window[1] = fromLabel, m_window[2] = to, m_window[3] = toLabel, m_window[4] = coordinate,
    m_window[5] = coordinateLabel;
    // The logic rows, on the same places.
    QLineEdit* first = edit(QStringLiteral("FirstCondition"));
    QLineEdit* second = edit(QStringLiteral("SecondCondition"));
    QLabel* firstLabel = label(QStringLiteral("Condition"));
    QLabel* secondLabel = label(QStringLiteral("Condition"));
    grid->addWidget(firstLabel, 1, 0);
    grid->addWidget(first, 1, 1);
    grid->addWidget(secondLabel, 3, 0);
    grid->addWidget(second, 3, 1);
    m_logic[0] = first, m_logic[1] = firstLabel, m_logic[2] = second, m_logic[3] = secondLabel;
    // The operators get a widget of their own, so that one show or hide call covers the row.
    m_operators = new QWidget(this);
    m_operators->setObjectName(QStringLiteral("Operators"));
    auto* operators = new QHBoxLayout(m_operators);
    operators->setContentsMargins(0, 0, 0, 0);
    // The group ids are the operator codes themselves, so checkedId() can be stored without a
    // translation. The order here is only the order on the form: NAnd stands second but has code
    // 5.
    for (const auto& [text, code] : {std::pair{"And", kAnd}, std::pair{"NAnd", kNAnd}, std::pair{"Or", kOr},
                                     std::pair{"XOr", kXOr}, std::pair{"Not", kNot}}) {
        auto* button = new QRadioButton(QString::fromLatin1(text), m_operators);
        button->setObjectName(QString::fromLatin1(text));
        m_operator->addButton(button, code);
        operators->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this, c = code] { ChooseOperator(c); });
    }
    grid->addWidget(m_operators, 2, 0, 1, 2);

    QLineEdit* name = edit(QStringLiteral("ConditionName"));
    grid->addWidget(label(QStringLiteral("Condition Name")), 4, 0);
    grid->addWidget(name, 4, 1);
    AddLayout(grid);

    BindText(first, input.ConditionA);
    BindText(second, input.ConditionB);
    BindReal(from, input.FromChannel);
    BindText(coordinate, input.OnCoordinate);
    BindReal(to, input.ToChannel);
    BindText(name, input.Name);
    // clicked comes from the user alone; setChecked in OnInitDialog doesn't emit it, so the layout
    // has to be set there by a direct call.
    connect(byChannel, &QRadioButton::clicked, this, [this] { ShowWindowFields(); });
    connect(byLogic, &QRadioButton::clicked, this, [this] { ShowLogicFields(); });
}

// Checks one button in both groups. A kind other than kByLogic counts as by Channel.
void CDCondition::OnInitDialog() {
    m_kind->button(m_input.Kind == ConditionDialogInput::kByLogic ? ConditionDialogInput::kByLogic
                                                                  : ConditionDialogInput::kByChannel)
        ->setChecked(true);
    // button() gives null for a code that has no button, for example 0; And is then checked
    // instead.
    QAbstractButton* op = m_operator->button(m_input.Operator);
    (op ? op : m_operator->button(kAnd))->setChecked(true);
    // The form opens in the window layout whatever the kind.
    ShowWindowFields();
    m_notSelected = false;
}

void CDCondition::ShowWindowFields() {
    for (QWidget* w : m_window) w->show();
    for (QWidget* w : m_logic) w->hide();
    m_operators->hide();
}

// Shows all the logic widgets first and then hides the first operand again if Not was chosen.
// After Not, by Channel, by Logic, the loop brings back all four widgets and the last line takes
// away m_logic[0] and m_logic[1].
void CDCondition::ShowLogicFields() {
    for (QWidget* w : m_window) w->hide();
    for (QWidget* w : m_logic) w->show();
    m_operators->show();
    if (m_notSelected) ChooseOperator(kNot);
}

// Remembers whether Not is in force, because ShowLogicFields needs it after a change of kind.
// Hiding leaves the text of the first operand in its edit, so it reappears when another operator
// is chosen.
void CDCondition::ChooseOperator(int code) {
    m_notSelected = code == kNot;
    m_logic[0]->setHidden(m_notSelected);
    m_logic[1]->setHidden(m_notSelected);
}

// Copies the two choices that have no bound field. OnInitDialog has checked a button in both
// groups, and a click can't empty an exclusive group, so the ids are real codes rather than -1.
void CDCondition::AfterStore() {
    m_input.Kind = m_kind->checkedId();
    m_input.Operator = m_operator->checkedId();
}
