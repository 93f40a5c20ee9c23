// The document as the spectrum define routines see it: its name lookups,
// set lengths, weigh-parameter count, command-error flag and lock, with the
// try state of the line being run.
#pragma once

#include "engine/spectra/SpectrumDefinition.h"

class CVarnexDoc;

class DocumentSpectrumHost : public SpectrumDefinitionHost {
public:
    DocumentSpectrumHost(CVarnexDoc& doc, bool tryMode) : m_doc(doc), m_tryMode(tryMode) {}

    std::int32_t FindCoordinate(const std::string& name) override;
    std::int32_t FindCoordinateSet(const std::string& name) override;
    std::int32_t FindCondition(const std::string& name) override;
    std::int32_t FindWeighParameterSet(const std::string& name) override;
    std::int32_t GetWeighParameterCount() override;
    std::int32_t GetCoordinateSetLength(std::int32_t index) override;
    std::int32_t GetWeighParameterSetLength(std::int32_t index) override;
    void SetCommandError() override;
    bool IsTryMode() override { return m_tryMode; }
    // The change runs under the document lock, so the acquisition thread
    // never fills a spectrum whose binning and counts are being replaced.
    void CommitLocked(const std::function<void()>& change) override;

private:
    CVarnexDoc& m_doc;
    bool m_tryMode;
};

// Try mode of the active view's interpreter (false without a view).
bool IsActiveViewInTryMode(CVarnexDoc& doc);

// The define routines on the document, for callers outside a command line
// (kernels that make spectra, the importer of older documents); the try state
// is that of the active view's interpreter.
bool DefineSpectrum1D(CVarnexDoc& doc, CVarnexDocSpectrum* spectrum, std::int32_t number, double xMin, double xMax,
                      double xBin, const std::string& coordinate, const std::string& condition,
                      const std::string& title, bool xLog, bool yLog, const std::string& xAxisText,
                      const std::string& weigh);
bool DefineSpectrum2D(CVarnexDoc& doc, CVarnexDocSpectrum* spectrum, std::int32_t number, double xMin, double xMax,
                      double xBin, double yMin, double yMax, double yBin, const std::string& xCoordinate,
                      const std::string& yCoordinate, const std::string& condition, const std::string& title,
                      const std::string& modeKeyword, bool zLog, const std::string& xAxisText,
                      const std::string& yAxisText, const std::string& weigh);
bool CheckSetLengths(CVarnexDoc& doc, const CVarnexDocSpectrum& spectrum, std::int32_t coordinateSet,
                     std::int32_t weighSet);
void ReportSetLengthMismatch(CVarnexDoc& doc, std::int32_t number, const std::string& title);
