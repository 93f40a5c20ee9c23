/*
 * Edits a delimiter and a decimal symbol that the dialog holds as public members, and offers this
 * to the core through a port. The port's DoModal copies the caller's values in, runs exec, which
 * loads the controls first, and copies the values back only after OK. The two members follow the
 * controls at different times: the decimal flag changes at each click, the delimiter only in
 * accept.
 */
#include "ui/exchange/DelimiterDialog.h"

#include "app/ports/FileDialogs.h"
#include "platform/qt/QtText.h"
#include "ui/ports/QtDialogPorts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CDDelimiter::CDDelimiter(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CDDelimiter"));
    setWindowTitle(QStringLiteral("Select Decimal Symbol and Delimiter"));

    auto* decimal = new QGroupBox(QStringLiteral("Decimal Symbol"), this);
    decimal->setObjectName(QStringLiteral("DecimalSymbol"));
    // Both radio buttons have the group box as parent; Qt makes such siblings exclusive, so
    // checking one clears the other.
    m_dot = new QRadioButton(QStringLiteral(". (dot)"), decimal);
    m_dot->setObjectName(QStringLiteral("DecimalDot"));
    m_comma = new QRadioButton(QStringLiteral(", (comma)"), decimal);
    m_comma->setObjectName(QStringLiteral("DecimalComma"));
    auto* decimalLayout = new QVBoxLayout(decimal);
    decimalLayout->addWidget(m_dot);
    decimalLayout->addWidget(m_comma);

    auto* delimiter = new QGroupBox(QStringLiteral("Delimiter"), this);
    delimiter->setObjectName(QStringLiteral("DelimiterGroup"));
    m_delimiter = new QLineEdit(delimiter);
    m_delimiter->setObjectName(QStringLiteral("Delimiter"));
    auto* delimiterLayout = new QGridLayout(delimiter);
    delimiterLayout->addWidget(new QLabel(QStringLiteral("Set delimiter for file"), delimiter), 0, 0, 1, 2);
    delimiterLayout->addWidget(new QLabel(QStringLiteral("imports or exports to"), delimiter), 1, 0, 1, 2);
    delimiterLayout->addWidget(m_delimiter, 2, 0);
    delimiterLayout->addWidget(new QLabel(QStringLiteral("\\t = TAB"), delimiter), 2, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDDelimiter::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDDelimiter::reject);
    // The clicked signal comes from a user's click and not from setChecked, so LoadFields does not
    // trigger these. The flag may already be changed when the user cancels, which is why it counts
    // only after OK.
    connect(m_dot, &QRadioButton::clicked, this, [this] { DecimalDot = true; });
    connect(m_comma, &QRadioButton::clicked, this, [this] { DecimalDot = false; });

    auto* groups = new QHBoxLayout;
    groups->addWidget(decimal);
    groups->addWidget(delimiter);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(buttons);
}

void CDDelimiter::LoadFields() {
    // Each run starts from the members again, so text left in the edit by a cancelled run is
    // replaced.
    m_delimiter->setText(ToDisplayText(DelimiterToDialogText(Delimiter)));
    (DecimalDot ? m_dot : m_comma)->setChecked(true);
}

int CDDelimiter::exec() {
    // Opening the dialog by another way than exec skips this step, and LoadFields must then be
    // called first.
    LoadFields();
    return QDialog::exec();
}

void CDDelimiter::accept() {
    // The member is set before the base class ends the loop, so it is ready when exec returns. The
    // text is not trimmed, so a blank typed as delimiter reaches the conversion.
    Delimiter = DelimiterFromDialogText(FromDisplayText(m_delimiter->text()));
    QDialog::accept();
}

int CQtDelimiterDialog::DoModal(std::string& delimiter, bool& decimalPoint) {
    // A modal loop that nobody answers would not return. Leaving here keeps both of the caller's
    // values as they were.
    if (!SomebodyToAsk(m_askOffscreen)) return DIALOG_CANCEL;
    // The active window may be null, and the dialog then opens without a parent.
    CDDelimiter dialog(QApplication::activeWindow());
    dialog.Delimiter = delimiter;
    dialog.DecimalDot = decimalPoint;
    if (dialog.exec() != QDialog::Accepted) return DIALOG_CANCEL;
    delimiter = dialog.Delimiter;
    decimalPoint = dialog.DecimalDot;
    return DIALOG_OK;
}
