// The common form of the small command dialogs: labelled fields in rows, OK
// and Cancel. A field is bound to the caller's variable; it is put into its
// control when the dialog opens and written back only after every field has
// passed its check at OK, so Cancel leaves the caller's values untouched.
// A text that is no number, or a number out of its range, is refused with a
// message box and the dialog stays open on that control.
//
// A control's object name is its label with every character but letters and
// digits dropped, each word capitalised ("Channel from" gives "ChannelFrom",
// "x-Offset" gives "XOffset"); tests and the screenshots find controls so.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <limits>
#include <string>
#include <vector>

class QCheckBox;
class QDialogButtonBox;
class QFormLayout;
class QLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The object name of a control labelled label (see above).
QString ControlName(const QString& label);

class CFieldDialog : public QDialog {
    Q_OBJECT
public:
    CFieldDialog(const QString& className, const QString& caption, QWidget* parent);

    // Runs the dialog: IDOK (1) or IDCANCEL (2).
    int DoModal();

    // Bound fields. Integer fields take whole numbers in [min, max]; with
    // digitsOnly the edit accepts digits only, as typed; with leading the edit
    // stands beside that control (a radio button) in place of a label. Real fields take any
    // number the C locale reads, finite, within [min, max] when checked.
    QLineEdit* AddInteger(const QString& label, int& field, long long min = 0,
                          long long max = std::numeric_limits<int>::max(), bool digitsOnly = true,
                          QWidget* leading = nullptr);
    QLineEdit* AddReal(const QString& label, double& field, double min = -std::numeric_limits<double>::max(),
                       double max = std::numeric_limits<double>::max(), bool checkRange = true);
    QLineEdit* AddText(const QString& label, std::string& field);
    QCheckBox* AddCheck(const QString& label, bool& field);
    // Binds a control that the dialog placed itself.
    void BindReal(QLineEdit* edit, double& field, double min = -std::numeric_limits<double>::max(),
                  double max = std::numeric_limits<double>::max(), bool checkRange = true);
    void BindText(QLineEdit* edit, std::string& field);
    // A fixed line of text (a formula such as "S3 = S1 + S2").
    QLabel* AddLine(const QString& text);
    // Puts a control of the dialog's own into the next row.
    void AddRow(const QString& label, QWidget* control);
    void AddRow(QWidget* control);

    // The row label of a control added with a label (nullptr otherwise).
    QLabel* LabelOf(QWidget* control) const;
    QFormLayout* Form() const { return m_form; }
    // The dialog's column: the form, then the buttons; a dialog may put a
    // layout of its own before the buttons.
    void AddLayout(QLayout* layout);

protected:
    // When false, the fields are not put into the controls on opening (the
    // edits open empty).
    void SetExchangeOnOpen(bool exchange) { m_exchangeOnOpen = exchange; }
    // Called once before the dialog shows, after the fields are in the controls.
    virtual void OnInitDialog() {}
    // Called at OK before the fields are checked (a dialog may adjust its
    // controls) and after they are stored.
    virtual void BeforeCheck() {}
    virtual void AfterStore() {}
    // The fields are checked and stored; the dialog ends with OK.
    void accept() override;

private:
    struct Field {
        QWidget* control = nullptr;
        std::function<void()> load;
        // Empty when the control's text is acceptable, else the message.
        std::function<QString()> check;
        std::function<void()> store;
    };
    void AddField(const QString& label, QWidget* control, Field field, QWidget* leading = nullptr);

    QVBoxLayout* m_layout;
    QFormLayout* m_form;
    Field RealField(QLineEdit* edit, double& field, double min, double max, bool checkRange);
    Field TextField(QLineEdit* edit, std::string& field);

    QDialogButtonBox* m_buttons;
    std::vector<Field> m_fields;
    bool m_exchangeOnOpen = true;
};

// The refusal texts of number fields.
QString IntegerMessage(long long min, long long max);
QString RealMessage(double min, double max, bool checkRange);
