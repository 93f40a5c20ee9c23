/*
 * Edits the screen and print colours of the colour table through one list and two swatches. The
 * table itself is the working state: the dialog holds no colours of its own beyond what the
 * swatches show, and a pick goes straight into the table. Undoing therefore lies outside the
 * dialog, in RunColorsCommand, which copies the table before the dialog is built and writes the
 * copy back unless the answer is IDOK. The list position doubles as the table index, so the names
 * must stay in table order.
 */
#include "ui/dialogs/colours/ColorsDialog.h"

#include "platform/Prompt.h"
#include "ui/dialogs/colours/ColourButton.h"
#include "utilities/ColorTable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace {

// In the table's order, which is also the sorted order of the names.
const char* const kObjectNames[COLOR_TABLE_SIZE] = {
    "Active Marker", "Axis Frame",     "Axis Text", "Background",    "Bars",           "Conditions",
    "Fit Marker",    "Fit Marker2",    "Grid",      "Header",        "Integer Marker", "Marker",
    "Spectrum Line", "Spectrum Title", "Text in Bars"};

}  // namespace

// Builds the form, then connects the signals, then loads the first object. The Default button has
// the reset role, which triggers neither accepted nor rejected, so it needs its own connection and
// leaves the dialog open.
CDColors::CDColors(QWidget* parent)
    : QDialog(parent), m_objects(new QComboBox(this)), m_screen(new CUDButton(this)), m_print(new CUDButton(this)) {
    setObjectName(QStringLiteral("CDColors"));
    setWindowTitle(QStringLiteral("Define Colors"));
    m_objects->setObjectName(QStringLiteral("ColorObject"));
    for (const char* name : kObjectNames) m_objects->addItem(QString::fromLatin1(name));
    m_screen->setObjectName(QStringLiteral("Screen"));
    m_print->setObjectName(QStringLiteral("Print"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Color Object"), this), 0, 0);
    grid->addWidget(m_objects, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Screen"), this), 1, 1, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("Print"), this), 1, 2, Qt::AlignHCenter);
    grid->addWidget(m_screen, 2, 1);
    grid->addWidget(m_print, 2, 2);
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    QPushButton* reset = buttons->addButton(QStringLiteral("Default"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("Default"));
    // Without this, Enter would press Default whenever that button had the focus.
    reset->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(reset, &QPushButton::clicked, this, [this] { ResetToDefault(); });
    connect(m_screen, &QPushButton::clicked, this, [this] { PickScreen(); });
    connect(m_print, &QPushButton::clicked, this, [this] { PickPrint(); });
    connect(m_objects, &QComboBox::currentIndexChanged, this, [this](int index) { SelectObject(index); });
    m_objects->setCurrentIndex(0);
    // The list already stands at 0 once its first item is added, so setCurrentIndex(0) emits no
    // change and the swatches must be loaded by this direct call.
    SelectObject(0);
}

int CDColors::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CDColors::SelectObject(int index) {
    m_screen->SetColor(GetQelScreenColor(index));
    m_print->SetColor(GetQelPrintColor(index));
    // Set on every selection, so that the swatch comes back when the user moves on from HEADER.
    m_screen->setHidden(index == HEADER);
}

void CDColors::PickScreen() {
    const int index = m_objects->currentIndex();
    COLORREF colour = GetQelScreenColor(index);
    // A cancelled picker returns here, before the table or the swatch is touched.
    if (!PickColour(colour, this)) return;
    SetQelScreenColor(index, colour);
    m_screen->SetColor(colour);
}

void CDColors::PickPrint() {
    const int index = m_objects->currentIndex();
    COLORREF colour = GetQelPrintColor(index);
    if (!PickColour(colour, this)) return;
    SetQelPrintColor(index, colour);
    m_print->SetColor(colour);
}

// Reloads both swatches after the reset, because they keep their own copy of the colour and don't
// follow the table.
void CDColors::ResetToDefault() {
    GetQelDefaultColors();
    SelectObject(m_objects->currentIndex());
}

// The snapshot has to be taken before the dialog runs, since picks change the table at once.
// Escape and closing the window also end as IDCANCEL and so restore it.
bool RunColorsCommand(QWidget* owner) {
    std::array<ColorPair, COLOR_TABLE_SIZE> before;
    for (int i = 0; i < COLOR_TABLE_SIZE; ++i) before[static_cast<std::size_t>(i)] = {GetQelScreenColor(i), GetQelPrintColor(i)};
    CDColors dialog(owner);
    if (dialog.DoModal() == IDOK) return true;
    for (int i = 0; i < COLOR_TABLE_SIZE; ++i) {
        SetQelScreenColor(i, before[static_cast<std::size_t>(i)].Screen);
        SetQelPrintColor(i, before[static_cast<std::size_t>(i)].Print);
    }
    return false;
}
