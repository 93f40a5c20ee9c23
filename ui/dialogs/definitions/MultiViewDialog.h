// "Define multi view Spectrum": the page's title and, for each quarter, a
// list of "n/a" followed by the titles of the document's spectra in index
// order. A choice is the list position (0 "n/a", k the spectrum at k - 1).
#pragma once

#include "app/ports/SpectrumDefinitionDialogs.h"
#include "ui/dialogs/forms/FieldDialog.h"

#include <string>
#include <vector>

class QComboBox;

class CDDefMultiSpectrum : public CFieldDialog {
    Q_OBJECT
public:
    CDDefMultiSpectrum(const std::vector<std::string>& names, MultiViewDialogValues& values, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void AfterStore() override;

private:
    const std::vector<std::string>& m_names;
    MultiViewDialogValues& m_values;
    QComboBox* m_upperLeft;
    QComboBox* m_upperRight;
    QComboBox* m_lowerLeft;
    QComboBox* m_lowerRight;
};
