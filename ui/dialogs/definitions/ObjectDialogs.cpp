/*
 * Builds three small dialogs over caller-supplied texts and values. The coordinate and parameter
 * forms bind their edits to the caller's variables through CFieldDialog, while the replace
 * question changes nothing itself and only answers IDOK or IDCANCEL. The parameter form also
 * rebuilds one of its rows to place step arrows beside the number.
 */
#include "ui/dialogs/definitions/ObjectDialogs.h"

#include "platform/Prompt.h"
#include "platform/qt/QtText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

CDCoordinate::CDCoordinate(std::string& name, std::string& comment, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDCoordinate"), QStringLiteral("Define Coordinate"), parent) {
    AddText(QStringLiteral("Name"), name);
    AddText(QStringLiteral("Comment"), comment);
    SetExchangeOnOpen(false);
}

// The kind goes into the object name, the title and the first label; a kind of "Window" gives the
// object name "CDWindowReplace".
CDSetReplace::CDSetReplace(const std::string& kind, const std::string& name, QWidget* parent) : QDialog(parent) {
    const QString kindText = ToDisplayText(kind);
    setObjectName(QStringLiteral("CD%1Replace").arg(kindText));
    setWindowTitle(QStringLiteral("Double definition of %1").arg(kindText));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(kindText, this));
    auto* nameLabel = new QLabel(ToDisplayText(name), this);
    nameLabel->setObjectName(QStringLiteral("Name"));
    QFont bold = nameLabel->font();
    bold.setBold(true);
    nameLabel->setFont(bold);
    layout->addWidget(nameLabel);
    layout->addWidget(new QLabel(QStringLiteral("already defined!"), this));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* replace = buttons->addButton(QStringLiteral("Replace"), QDialogButtonBox::AcceptRole);
    replace->setObjectName(QStringLiteral("Replace"));
    // Enter answers Replace; Escape rejects the dialog and so counts as Cancel.
    replace->setDefault(true);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int CDSetReplace::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// The number is first added as an ordinary row and then moved into a container with its arrows.
// The caption replaces the title given to the base class.
CDParameter::CDParameter(const std::string& caption, ParameterDialogInput& input, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDParameter"), QStringLiteral("Set Parameter"), parent) {
    m_number = AddInteger(QStringLiteral("Parameter"), input.Number, 0, kLargestNumber);
    // The spin control: two arrows beside the number that step it within
    // its range.
    int row = 0;
    QFormLayout::ItemRole role = QFormLayout::FieldRole;
    // The row must be read before the edit is removed, as the layout can't find it afterwards.
    Form()->getWidgetPosition(m_number, &row, &role);
    // Frees the cell without deleting the edit; setWidget below refuses a cell that is still
    // occupied.
    Form()->removeWidget(m_number);
    auto* field = new QWidget(this);
    auto* fieldLayout = new QHBoxLayout(field);
    fieldLayout->setContentsMargins(0, 0, 0, 0);
    fieldLayout->setSpacing(2);
    fieldLayout->addWidget(m_number, 1);
    auto* spin = new QWidget(field);
    spin->setObjectName(QStringLiteral("ParameterSpin"));
    auto* spinLayout = new QVBoxLayout(spin);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->setSpacing(0);
    for (const int delta : {1, -1}) {
        auto* arrow = new QToolButton(spin);
        arrow->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setObjectName(delta > 0 ? QStringLiteral("ParameterUp") : QStringLiteral("ParameterDown"));
        // Holding an arrow down repeats clicked, and so Step.
        arrow->setAutoRepeat(true);
        arrow->setFixedSize(18, 12);
        connect(arrow, &QToolButton::clicked, this, [this, delta] { Step(delta); });
        spinLayout->addWidget(arrow);
    }
    fieldLayout->addWidget(spin);
    Form()->setWidget(row, QFormLayout::FieldRole, field);
    m_value = AddReal(QStringLiteral("Value"), input.Value);
    m_comment = AddText(QStringLiteral("Comment"), input.Comment);
    setWindowTitle(ToDisplayText(caption));
}

// Overwrites only the value and the comment; the number is left as it stands.
void CDParameter::OnInitDialog() {
    m_value->setText(QStringLiteral("0.0"));
    m_comment->clear();
}

// Works on the text of the edit, so it steps whatever has been typed. Text that is no whole number
// counts as 0.
void CDParameter::Step(int delta) {
    bool ok = false;
    const long long now = m_number->text().trimmed().toLongLong(&ok);
    // The clamp comes after the step: empty text goes to 1 with Up and stays at 0 with Down, 32767
    // stays put with Up, and a typed 40000 drops to 32767 with either arrow.
    const long long next = std::clamp<long long>((ok ? now : 0) + delta, 0, kLargestNumber);
    m_number->setText(QString::number(next));
}
