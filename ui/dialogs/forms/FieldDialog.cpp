/*
 * Builds a modal form whose rows are bound by reference to variables of the caller. A bound field
 * is a record of closures: load fills the control, check returns a refusal text or an empty
 * string, and store writes the variable. DoModal runs the loads, then OnInitDialog, then the event
 * loop; OK leads to accept, which runs the checks before the stores. The closures keep references
 * and raw control pointers, so the bound variables must outlive the dialog's run, and a field
 * added after DoModal has started is not loaded.
 */
#include "ui/dialogs/forms/FieldDialog.h"

#include "platform/Prompt.h"
#include "platform/qt/QtText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>

namespace {

QString Trimmed(const QLineEdit* edit) { return edit->text().trimmed(); }

// A whole number in the C locale, the full text used.
bool ParseInteger(const QString& text, long long& value) {
    const std::string bytes = text.toStdString();
    if (bytes.empty()) return false;
    // strtoll reports overflow only through errno and does not reset it on success, so an old
    // error would refuse a good number. With it cleared, "99999999999999999999" sets ERANGE and is
    // refused.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(bytes.c_str(), &end, 10);
    // The parse must stop at the terminator: "12a" stops at the a, and a lone "-" stops where it
    // began, so both are refused.
    return errno == 0 && end && *end == '\0';
}

bool ParseReal(const QString& text, double& value) {
    const std::string bytes = text.toStdString();
    if (bytes.empty()) return false;
    char* end = nullptr;
    value = std::strtod(bytes.c_str(), &end);
    // strtod turns "1e999" into infinity and reads "inf" and "nan" as numbers, so the finite test
    // is what refuses them.
    return end && *end == '\0' && std::isfinite(value);
}

QString RealText(double value) {
    char buffer[64];
    // Fifteen significant digits show 0.1 as "0.1", without the binary tail that seventeen would
    // bring out.
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return QString::fromLatin1(buffer);
}

}  // namespace

QString ControlName(const QString& label) {
    QString name;
    bool wordStart = true;
    for (const QChar c : label) {
        // Letters outside ASCII separate words just as blanks do. A digit is unchanged by toUpper
        // but still ends the word start, so "2nd peak" gives "2ndPeak".
        if (c.isLetterOrNumber() && c.unicode() < 128) {
            name += wordStart ? c.toUpper() : c;
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return name;
}

QString IntegerMessage(long long min, long long max) {
    // Limits that span the whole int range say nothing useful to the user, so they are left out.
    // The check in AddInteger passes exactly these limits for unreadable text: in a field for 1 to
    // 8, "abc" gets this short message and 9 gets the one with the range.
    if (min <= std::numeric_limits<int>::min() && max >= std::numeric_limits<int>::max())
        return QStringLiteral("Please enter an integer.");
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(min).arg(max);
}

QString RealMessage(double min, double max, bool checkRange) {
    if (!checkRange) return QStringLiteral("Please enter a number.");
    return QStringLiteral("Please enter a number between %1 and %2.").arg(RealText(min), RealText(max));
}

CFieldDialog::CFieldDialog(const QString& className, const QString& caption, QWidget* parent)
    : QDialog(parent), m_layout(new QVBoxLayout(this)), m_form(new QFormLayout) {
    setObjectName(className);
    setWindowTitle(caption);
    setModal(true);
    m_layout->addLayout(m_form);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OK"));
    m_buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    // OK goes to the overridden accept, so the checks run before the dialog can close; Cancel goes
    // straight to reject and runs neither check nor store.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CFieldDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The buttons must stay the last item of the column, because AddLayout finds its place by
    // counting back from them.
    m_layout->addWidget(m_buttons);
}

int CFieldDialog::DoModal() {
    // Loading here and not when a row is added picks up the values the variables have at opening,
    // and lets OnInitDialog adjust controls that are already filled.
    if (m_exchangeOnOpen)
        for (const Field& f : m_fields)
            if (f.load) f.load();
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CFieldDialog::AddField(const QString& label, QWidget* control, Field field, QWidget* leading) {
    control->setObjectName(ControlName(label));
    field.control = control;
    // With a leading control the pair shares one widget that spans the row. The label then serves
    // only for the object name, and LabelOf finds no label for the control.
    if (leading) {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(leading);
        layout->addWidget(control, 1);
        m_form->addRow(row);
    } else {
        m_form->addRow(label, control);
    }
    // The order of this list is the order of loading, checking and storing, so it also decides
    // which of several bad fields is reported first.
    m_fields.push_back(std::move(field));
}

void CFieldDialog::AddRow(const QString& label, QWidget* control) { m_form->addRow(label, control); }
void CFieldDialog::AddRow(QWidget* control) { m_form->addRow(control); }

QLabel* CFieldDialog::LabelOf(QWidget* control) const { return qobject_cast<QLabel*>(m_form->labelForField(control)); }

QLineEdit* CFieldDialog::AddInteger(const QString& label, int& field, long long min, long long max, bool digitsOnly,
                                    QWidget* leading) {
    auto* edit = new QLineEdit(this);
    // The validator keeps a minus sign from being typed but lets the edit be emptied; the empty
    // text is refused later by the check.
    if (digitsOnly)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    Field f;
    f.load = [edit, &field] { edit->setText(QString::number(field)); };
    f.check = [edit, min, max] {
        long long value = 0;
        // The number is compared as long long before it is narrowed: 3000000000 is seen as too
        // large here, whereas a cast first would change it.
        if (!ParseInteger(Trimmed(edit), value) || value < std::numeric_limits<int>::min() ||
            value > std::numeric_limits<int>::max())
            return IntegerMessage(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        if (value < min || value > max) return IntegerMessage(min, max);
        return QString();
    };
    f.store = [edit, &field] {
        long long value = 0;
        // The parse result can be ignored because accept stores only after the check has passed,
        // which also guarantees that the cast to int fits.
        ParseInteger(Trimmed(edit), value);
        field = static_cast<int>(value);
    };
    AddField(label, edit, std::move(f), leading);
    return edit;
}

CFieldDialog::Field CFieldDialog::RealField(QLineEdit* edit, double& field, double min, double max, bool checkRange) {
    Field f;
    f.control = edit;
    f.load = [edit, &field] { edit->setText(RealText(field)); };
    f.check = [edit, min, max, checkRange] {
        double value = 0;
        // Unreadable text gets the message without limits even in a range-checked field. With the
        // default limits the range test lets every finite number through.
        if (!ParseReal(Trimmed(edit), value)) return RealMessage(min, max, false);
        if (checkRange && (value < min || value > max)) return RealMessage(min, max, true);
        return QString();
    };
    f.store = [edit, &field] {
        double value = 0;
        ParseReal(Trimmed(edit), value);
        field = value;
    };
    return f;
}

CFieldDialog::Field CFieldDialog::TextField(QLineEdit* edit, std::string& field) {
    Field f;
    f.control = edit;
    f.load = [edit, &field] { edit->setText(ToDisplayText(field)); };
    // There is no check, so an empty text is accepted, and the text is stored untrimmed, with its
    // outer blanks.
    f.store = [edit, &field] { field = FromDisplayText(edit->text()); };
    return f;
}

QLineEdit* CFieldDialog::AddReal(const QString& label, double& field, double min, double max, bool checkRange) {
    auto* edit = new QLineEdit(this);
    AddField(label, edit, RealField(edit, field, min, max, checkRange));
    return edit;
}

QLineEdit* CFieldDialog::AddText(const QString& label, std::string& field) {
    auto* edit = new QLineEdit(this);
    AddField(label, edit, TextField(edit, field));
    return edit;
}

void CFieldDialog::BindReal(QLineEdit* edit, double& field, double min, double max, bool checkRange) {
    // Only the record is added: the control gets no row and no object name here, so the dialog
    // that placed it sees to both.
    m_fields.push_back(RealField(edit, field, min, max, checkRange));
}

void CFieldDialog::BindText(QLineEdit* edit, std::string& field) { m_fields.push_back(TextField(edit, field)); }

// The last index belongs to the buttons. With form and buttons the count is 2, so the layout goes
// in at 1; a later one lands below it, still above the buttons.
void CFieldDialog::AddLayout(QLayout* layout) { m_layout->insertLayout(m_layout->count() - 1, layout); }

QCheckBox* CFieldDialog::AddCheck(const QString& label, bool& field) {
    auto* box = new QCheckBox(label, this);
    box->setObjectName(ControlName(label));
    Field f;
    f.control = box;
    f.load = [box, &field] { box->setChecked(field); };
    f.store = [box, &field] { field = box->isChecked(); };
    // The box carries its own text, so it takes the row without a label and does not pass through
    // AddField.
    m_form->addRow(box);
    m_fields.push_back(std::move(f));
    return box;
}

QLabel* CFieldDialog::AddLine(const QString& text) {
    auto* line = new QLabel(text, this);
    line->setObjectName(QStringLiteral("Formula"));
    m_form->addRow(line);
    return line;
}

void CFieldDialog::accept() {
    BeforeCheck();
    // Nothing is stored in this pass. The first refusal returns with all variables unchanged, and
    // the selected text can be typed over at once.
    for (const Field& f : m_fields) {
        if (!f.check) continue;
        const QString message = f.check();
        if (message.isEmpty()) continue;
        AfxMessageBox(message.toStdString(), MB_OK | MB_ICONEXCLAMATION);
        f.control->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(f.control)) edit->selectAll();
        return;
    }
    for (const Field& f : m_fields)
        if (f.store) f.store();
    // The caller's variables already hold the new values here, while the dialog has not yet ended
    // with its result.
    AfterStore();
    QDialog::accept();
}
