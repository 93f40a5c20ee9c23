/*
 * Builds the one- and two-dimensional definition forms and hands their input back through a values
 * struct that the caller owns. Plain rows are tied to struct fields in the constructors by AddText
 * and AddCheck, while the axis texts go through CAxisTextDefault and are copied by hand in
 * AfterStore. OnInitDialog and AfterStore use pointers that the constructors set, so a new row
 * they need has to be created there. The struct is held by reference and must outlive the dialog.
 */
#include "ui/dialogs/definitions/SpectrumDefinitionDialogs.h"

#include "platform/qt/QtText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>

CAxisTextDefault::CAxisTextDefault(CFieldDialog& dialog, const QString& boxLabel, const QString& editName)
    : m_box(new QCheckBox(boxLabel, &dialog)), m_edit(new QLineEdit(&dialog)) {
    m_box->setObjectName(ControlName(boxLabel));
    m_edit->setObjectName(editName);
    auto* row = new QWidget(&dialog);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the widgets to the layout makes row their parent, so Qt deletes them with the row and
    // this class needs no destructor for its raw pointers.
    layout->addWidget(m_box);
    layout->addWidget(m_edit, 1);
    dialog.AddRow(row);
    // The edit is the context object and the lambda copies its pointer instead of capturing this,
    // so the connection does not depend on the lifetime of the CAxisTextDefault, which is
    // destroyed before the dialog's child widgets.
    QObject::connect(m_box, &QCheckBox::toggled, m_edit, [edit = m_edit](bool checked) { edit->setHidden(checked); });
}

void CAxisTextDefault::Open() {
    m_box->setChecked(true);
    // toggled fires only when the state changes. If the box is already checked, the line above
    // emits nothing, so the edit is hidden explicitly.
    m_edit->setHidden(true);
}

// Text typed before the box was checked again stays in the hidden edit but is not returned.
std::string CAxisTextDefault::Text() const { return IsDefault() ? std::string() : FromDisplayText(m_edit->text()); }
bool CAxisTextDefault::IsDefault() const { return m_box->isChecked(); }

CDDef1::CDDef1(Define1DDialogValues& values, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDDef1"), QStringLiteral("Define 1-dimensional Spectrum"), parent), m_values(values) {
    AddText(QStringLiteral("Channel from"), values.ChannelFrom);
    AddText(QStringLiteral("Channel to"), values.ChannelTo);
    AddText(QStringLiteral("Channel binsize"), values.ChannelBin);
    AddText(QStringLiteral("Coordinate (Set)"), values.Coordinate);
    m_weigh = AddText(QStringLiteral("Weigh Parameter (Set)"), values.Weigh);
    m_condition = AddText(QStringLiteral("Condition"), values.Condition);
    AddText(QStringLiteral("Title"), values.Title);
    AddCheck(QStringLiteral("Log Scale for x"), values.XLog);
    AddCheck(QStringLiteral("Log Scale for y"), values.YLog);
    m_x = std::make_unique<CAxisTextDefault>(*this, QStringLiteral("X Axsis Text default"), QStringLiteral("XAxisText"));
}

CDDef1::~CDDef1() = default;

void CDDef1::OnInitDialog() {
    m_x->Open();
    m_weigh->setText(QStringLiteral("NONE"));
    m_condition->setText(QStringLiteral("ALWAYS"));
}

void CDDef1::AfterStore() {
    // The flag is stored beside the text because an empty text alone is ambiguous: it results from
    // a checked box and also from a cleared box with nothing typed.
    m_values.XAxisTextDefault = m_x->IsDefault();
    m_values.XAxisText = m_x->Text();
}

CDDef2::CDDef2(Define2DDialogValues& values, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDDef2"), QStringLiteral("Define 2-dimensional Spectrum"), parent), m_values(values) {
    AddText(QStringLiteral("X Channel from"), values.XFrom);
    AddText(QStringLiteral("X Channel to"), values.XTo);
    AddText(QStringLiteral("X Channel binsize"), values.XBin);
    AddText(QStringLiteral("X Coordinate (Set)"), values.XCoordinate);
    AddText(QStringLiteral("Y Channel from"), values.YFrom);
    AddText(QStringLiteral("Y Channel to"), values.YTo);
    AddText(QStringLiteral("Y Channel binsize"), values.YBin);
    AddText(QStringLiteral("Y Coordinate (Set)"), values.YCoordinate);
    m_weigh = AddText(QStringLiteral("Weigh Parameter (Set)"), values.Weigh);
    m_condition = AddText(QStringLiteral("Condition"), values.Condition);
    AddText(QStringLiteral("Title"), values.Title);
    AddText(QStringLiteral("Display Mode"), values.DisplayMode);
    AddCheck(QStringLiteral("Log Scale for Z"), values.ZLog);
    m_x = std::make_unique<CAxisTextDefault>(*this, QStringLiteral("X Axsis Text default"), QStringLiteral("XAxisText"));
    m_y = std::make_unique<CAxisTextDefault>(*this, QStringLiteral("Y Axsis Text default"), QStringLiteral("YAxisText"));
}

CDDef2::~CDDef2() = default;

void CDDef2::OnInitDialog() {
    m_x->Open();
    m_y->Open();
    m_weigh->setText(QStringLiteral("NONE"));
    m_condition->setText(QStringLiteral("ALWAYS"));
}

void CDDef2::AfterStore() {
    m_values.XAxisTextDefault = m_x->IsDefault();
    m_values.XAxisText = m_x->Text();
    m_values.YAxisTextDefault = m_y->IsDefault();
    m_values.YAxisText = m_y->Text();
}
