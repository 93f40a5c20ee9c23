// "Define Color-Bar Colors": the seven base colours of the two-dimensional
// colour bar as swatches (colour 6 at the top), with a preview of the ramp
// that the spectrum painter builds from them. And "Color-Bar", the question
// the painter asks when the bar colours give no usable ramp.
#pragma once

#include "engine/painting/DataPlotHost.h"  // ColorBarColors

#include <QDialog>
#include <QWidget>

#include <array>
#include <vector>

class CUDButton;

// One band of the preview: rows [Top, Bottom) in Colour.
struct ColorBarBand {
    COLORREF Colour = 0;
    int Top = 0;
    int Bottom = 0;
};
// The preview bands of the ramp through colors over the rows top to bottom,
// band 0 at the bottom; the last two ramp entries are not shown. Empty when
// the ramp has three entries or fewer (too few colours to show).
std::vector<ColorBarBand> ColorBarPreviewBands(const ColorBarColors& colors, int top, int bottom);

class CColorBarPreview : public QWidget {
    Q_OBJECT
public:
    explicit CColorBarPreview(QWidget* parent = nullptr);
    void SetColors(const ColorBarColors& colors);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorBarColors m_colors{};
};

class CDColorBar : public QDialog {
    Q_OBJECT
public:
    explicit CDColorBar(QWidget* parent = nullptr);
    int DoModal();  // IDOK or IDCANCEL

    ColorBarColors Colors() const;
    // True when the swatches give too few ramp entries for a bar.
    bool TooFewColors() const;

protected:
    void accept() override;

private:
    void SetColors(const ColorBarColors& colors);
    void Pick(int k);

    std::array<CUDButton*, 7> m_swatches{};
    CColorBarPreview* m_preview;
};

// "Color-Bar": "Reset to Default" stores the default bar colours and answers
// IDOK; "Cancel Operation" answers IDCANCEL.
class CDColorBarSize : public QDialog {
    Q_OBJECT
public:
    explicit CDColorBarSize(QWidget* parent = nullptr);
    int DoModal();
};

// The main window's Color Bar command: true after OK (the caller repaints).
bool RunColorBarCommand(QWidget* owner);
