/*
 * Edits the application's colour bar. The dialog copies the application's colours into its
 * swatches, which hold the working state; each change there is passed on to the preview, and OK
 * writes the swatches back. ColorBarPreviewBands serves both the painting and the test whether the
 * colours suffice, so what can be drawn and what can be accepted agree. A second, smaller dialog
 * offers to replace unusable colours with the defaults.
 */
#include "ui/dialogs/colours/ColorBarDialogs.h"

#include "app/application/VarnexApp.h"
#include "engine/painting/DataPlot.h"
#include "platform/Prompt.h"
#include "ui/dialogs/colours/ColourButton.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kNotEnoughColors =
    "Not enough color information!\nTry again or press Cancel-Button\nin Color-Bar definition box.";

// Returns a copy, so edits stay away from the application until StoreApplicationBarColors is
// called.
ColorBarColors ApplicationBarColors() {
    ColorBarColors colors{};
    const CVarnexApp& app = VarnexApp();
    for (int k = 0; k < kBarColorCount; ++k) colors[static_cast<std::size_t>(k)] = app.BarColors[k];
    return colors;
}

void StoreApplicationBarColors(const ColorBarColors& colors) {
    CVarnexApp& app = VarnexApp();
    for (int k = 0; k < kBarColorCount; ++k) app.BarColors[k] = colors[static_cast<std::size_t>(k)];
}

ColorBarColors DefaultBarColors() {
    ColorBarColors colors{};
    for (int k = 0; k < kBarColorCount; ++k) colors[static_cast<std::size_t>(k)] = kDefaultBarColors[k];
    return colors;
}

}  // namespace

std::vector<ColorBarBand> ColorBarPreviewBands(const ColorBarColors& colors, int top, int bottom) {
    const std::vector<COLORREF> ramp = BuildColorRamp(colors);
    // The last two ramp entries get no band. The cast comes before the subtraction, so an empty
    // ramp gives -2 and not a huge unsigned number.
    const int m = static_cast<int>(ramp.size()) - 2;
    std::vector<ColorBarBand> bands;
    // An empty result means too few colours: a ramp needs at least four entries, which make two
    // bands.
    if (m <= 1) return bands;
    const int span = bottom - top;
    // One more than the rounded-down share, so that neighbours overlap rather than leave gaps. For
    // a span of 1000 and 3 bands the height is 334, and the bands from 0 are 666 to 1000, 333 to
    // 667 and 0 to 334.
    const int h = span / m + 1;
    for (int i = 0; i < m; ++i) {
        // Works upwards from the bottom with the first ramp entry lowest. Multiplying before
        // dividing keeps rounding errors from adding up: with span 200 and 60 bands, the last
        // offset is 196, where 59 steps of 3 would reach only 177.
        const int lower = bottom - (span * i) / m;
        bands.push_back({ramp[static_cast<std::size_t>(i)], lower - h, lower});
    }
    return bands;
}

CColorBarPreview::CColorBarPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Preview"));
    setMinimumSize(40, 200);
}

void CColorBarPreview::SetColors(const ColorBarColors& colors) {
    m_colors = colors;
    update();
}

void CColorBarPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Uses the present height, so the bands are divided anew after a resize.
    for (const ColorBarBand& band : ColorBarPreviewBands(m_colors, 0, height()))
        painter.fillRect(QRect(0, band.Top, width(), band.Bottom - band.Top), ToQColor(band.Colour));
}

CDColorBar::CDColorBar(QWidget* parent) : QDialog(parent), m_preview(new CColorBarPreview(this)) {
    setObjectName(QStringLiteral("CDColorBar"));
    setWindowTitle(QStringLiteral("Define Color-Bar Colors"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(m_preview, 1);
    auto* column = new QVBoxLayout;
    // Added from 6 down to 0, which puts swatch 0 lowest, at the end where the preview draws the
    // first ramp entry.
    for (int k = 6; k >= 0; --k) {
        auto* swatch = new CUDButton(this);
        swatch->setObjectName(QStringLiteral("BarColor%1").arg(k));
        connect(swatch, &QPushButton::clicked, this, [this, k] { Pick(k); });
        m_swatches[static_cast<std::size_t>(k)] = swatch;
        column->addWidget(swatch);
    }
    row->addLayout(column);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    QPushButton* reset = buttons->addButton(QStringLiteral("Default"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("Default"));
    // Otherwise Enter would press Default while it has the focus, as Qt makes a dialog's push
    // buttons auto-default.
    reset->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDColorBar::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Changes the swatches and the preview only; Cancel still drops the defaults.
    connect(reset, &QPushButton::clicked, this, [this] { SetColors(DefaultBarColors()); });
    // Must follow the loop above, because SetColors writes to every swatch.
    SetColors(ApplicationBarColors());
}

int CDColorBar::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

ColorBarColors CDColorBar::Colors() const {
    ColorBarColors colors{};
    for (std::size_t k = 0; k < colors.size(); ++k) colors[k] = m_swatches[k]->GetColor();
    return colors;
}

// The height of 1000 is arbitrary: whether there are bands depends on the ramp's length alone.
bool CDColorBar::TooFewColors() const { return ColorBarPreviewBands(Colors(), 0, 1000).empty(); }

void CDColorBar::SetColors(const ColorBarColors& colors) {
    for (std::size_t k = 0; k < colors.size(); ++k) m_swatches[k]->SetColor(colors[k]);
    m_preview->SetColors(colors);
}

void CDColorBar::Pick(int k) {
    COLORREF colour = m_swatches[static_cast<std::size_t>(k)]->GetColor();
    // A cancelled pick leaves swatch and preview as they were.
    if (!PickColour(colour, this)) return;
    m_swatches[static_cast<std::size_t>(k)]->SetColor(colour);
    m_preview->SetColors(Colors());
}

void CDColorBar::accept() {
    // The preview's own test, not its last paint, decides: a dialog that was
    // never painted (or painted before the last pick) still judges rightly.
    if (TooFewColors()) {
        AfxMessageBox(kNotEnoughColors, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Stored before the dialog ends, so the application has the new colours by the time DoModal
    // returns IDOK.
    StoreApplicationBarColors(Colors());
    QDialog::accept();
}

CDColorBarSize::CDColorBarSize(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CDColorBarSize"));
    setWindowTitle(QStringLiteral("Color-Bar"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The information of the\ncolorbar is wrong!"), this));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* reset = buttons->addButton(QStringLiteral("Reset to Default"), QDialogButtonBox::AcceptRole);
    reset->setObjectName(QStringLiteral("ResetToDefault"));
    reset->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel Operation"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelOperation"));
    layout->addWidget(buttons);
    connect(reset, &QPushButton::clicked, this, [this] {
        // Takes effect at once, without a preview; Cancel Operation leaves the application's
        // colours alone.
        StoreApplicationBarColors(DefaultBarColors());
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CDColorBarSize::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// True means that the application's colours have been written, even if they equal the old ones;
// false means they are unchanged.
bool RunColorBarCommand(QWidget* owner) {
    CDColorBar dialog(owner);
    return dialog.DoModal() == IDOK;
}
