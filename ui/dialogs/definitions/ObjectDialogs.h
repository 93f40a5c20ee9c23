// The object dialogs: "Define Coordinate", the question about a set defined
// twice, and "Set Parameter" / "Set Weigh Parameter".
#pragma once

#include "app/ports/ObjectDialogs.h"
#include "ui/dialogs/forms/FieldDialog.h"

class QLineEdit;

// "Define Coordinate": both edits open empty whatever the caller holds.
class CDCoordinate : public CFieldDialog {
    Q_OBJECT
public:
    CDCoordinate(std::string& name, std::string& comment, QWidget* parent = nullptr);
};

// "Double definition of <kind>": the set's name between "<kind>" and
// "already defined!"; "Replace" is OK, "Cancel" keeps the set.
class CDSetReplace : public QDialog {
    Q_OBJECT
public:
    CDSetReplace(const std::string& kind, const std::string& name, QWidget* parent = nullptr);
    int DoModal();  // IDOK (Replace) or IDCANCEL
};

// "Set Parameter": the number with a spin control (0 to 32767), the value and
// the comment. The value opens as "0.0" and the comment empty.
class CDParameter : public CFieldDialog {
    Q_OBJECT
public:
    CDParameter(const std::string& caption, ParameterDialogInput& input, QWidget* parent = nullptr);

    static constexpr int kLargestNumber = 32767;

protected:
    void OnInitDialog() override;

private:
    void Step(int delta);

    QLineEdit* m_number;
    QLineEdit* m_value;
    QLineEdit* m_comment;
};
