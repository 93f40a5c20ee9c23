// The document as the spectrum painters see it.
#pragma once

#include "engine/painting/PaintingHost.h"

class CVarnexDoc;

// Adapts one document to the interface that the painting code asks, so that the painters need not
// know CVarnexDoc.
class DocumentPaintingHost : public PaintingHost {
public:
    explicit DocumentPaintingHost(CVarnexDoc& doc) : m_doc(doc) {}

    std::int32_t GetDistortionDivisor() const override;
    bool GetCoordinateName(std::int32_t index, std::string& name) const override;
    bool GetCoordinateSetName(std::int32_t index, std::string& name) const override;
    bool GetConditionName(std::int32_t index, std::string& name) const override;
    std::int32_t GetConditionCount() const override;
    const CVarnexDocCondition* GetCondition(std::int32_t index) const override;
    CVarnexDocSpectrum* GetSpectrum(std::int32_t number) const override;

private:
    // A reference, not ownership: the document must outlive this host.
    CVarnexDoc& m_doc;
};
