/*
 * Lets the user assign spectra to the four quarters of a page and hands back list positions, not
 * names. OnInitDialog fills the four lists from the caller's names, and AfterStore copies the
 * positions out; only the title goes through a bound field. Names and values are held by reference
 * and must outlive the dialog.
 */
#include "ui/dialogs/definitions/MultiViewDialog.h"

#include "platform/qt/QtText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

CDDefMultiSpectrum::CDDefMultiSpectrum(const std::vector<std::string>& names, MultiViewDialogValues& values,
                                       QWidget* parent)
    : CFieldDialog(QStringLiteral("CDDefMultiSpectrum"), QStringLiteral("Define multi view Spectrum"), parent),
      m_names(names),
      m_values(values) {
    AddText(QStringLiteral("multi Spectrum Title"), values.Title);
    SetExchangeOnOpen(false);
    auto* grid = new QGridLayout;
    // A list takes two grid columns, label then box: column 1 gives grid columns 2 and 3.
    auto list = [this, grid](const QString& label, int row, int column) {
        auto* box = new QComboBox(this);
        box->setObjectName(ControlName(label));
        box->setMinimumContentsLength(16);
        grid->addWidget(new QLabel(label, this), row, column * 2);
        grid->addWidget(box, row, column * 2 + 1);
        return box;
    };
    // The upper quarters in the left column, the lower ones in the right.
    m_upperLeft = list(QStringLiteral("upper left Spectrum"), 0, 0);
    m_upperRight = list(QStringLiteral("upper right Spectrum"), 1, 0);
    m_lowerLeft = list(QStringLiteral("lower left Spectrum"), 0, 1);
    m_lowerRight = list(QStringLiteral("lower right Spectrum"), 1, 1);
    AddLayout(grid);
}

// Clears before filling, so a repeated call adds no duplicates. All four lists start at "n/a",
// whatever the values held.
void CDDefMultiSpectrum::OnInitDialog() {
    for (QComboBox* box : {m_upperLeft, m_upperRight, m_lowerLeft, m_lowerRight}) {
        box->clear();
        box->addItem(QStringLiteral("n/a"));
        for (const std::string& name : m_names) box->addItem(ToDisplayText(name));
        box->setCurrentIndex(0);
    }
}

// With two names, choosing the second stores 2, so a reader must subtract 1 after ruling out 0.
void CDDefMultiSpectrum::AfterStore() {
    m_values.UpperLeft = m_upperLeft->currentIndex();
    m_values.LowerLeft = m_lowerLeft->currentIndex();
    m_values.UpperRight = m_upperRight->currentIndex();
    m_values.LowerRight = m_lowerRight->currentIndex();
}
