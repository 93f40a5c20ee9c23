// A numbered table of floating-point values with a comment per number: the
// document's parameters and its weigh parameters. The value array is handed
// to the modules and the parser, which read and write it in place.
#pragma once

#include "platform/Archive.h"
#include "utilities/DoubleArray.h"

#include <cstdint>
#include <string>
#include <vector>

// Parameter numbers run from 0 to this.
inline constexpr int kMaxParameterNumber = 32767;

class CParameter : public CObject {
    VARNEX_DECLARE_SERIAL(CParameter)
public:
    // Tables before this version began at number 1.
    static constexpr std::uint32_t kRecordVersion = 0x10011031;

    void Serialize(CArchive& ar) override;

    // Empties values and texts.
    void ResetParameters();
    // Value and text of parameter number; both arrays grow to number + 1 when
    // shorter (new values 0.0, new texts ""). number must not be negative.
    void SetParameter(int number, double value, const std::string& text);

    BYTE LoadError = 0;   // the last load met a newer version or a bad value record
    CDoubleArray Values;  // value of parameter i at index i
    std::vector<std::string> Texts;  // comment of parameter i; may be shorter than Values
    std::uint32_t Version = kRecordVersion;
};
