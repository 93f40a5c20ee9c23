// What the spectrum painters read of the document: the names of coordinates,
// coordinate sets and conditions, the distortion divisor and the spectra a
// page of pictures shows. The document implements it; tests use fakes.
#pragma once

#include <cstdint>
#include <string>

class CVarnexDocSpectrum;
class CVarnexDocCondition;

class PaintingHost {
public:
    virtual ~PaintingHost() = default;

    virtual std::int32_t GetDistortionDivisor() const = 0;
    // The object's name; false when the index names none.
    virtual bool GetCoordinateName(std::int32_t index, std::string& name) const = 0;
    virtual bool GetCoordinateSetName(std::int32_t index, std::string& name) const = 0;
    virtual bool GetConditionName(std::int32_t index, std::string& name) const = 0;
    // The document's conditions in list order (null for an empty slot).
    virtual std::int32_t GetConditionCount() const = 0;
    virtual const CVarnexDocCondition* GetCondition(std::int32_t index) const = 0;
    // The spectrum of a number (its index in the list), null when none.
    virtual CVarnexDocSpectrum* GetSpectrum(std::int32_t number) const = 0;
};
