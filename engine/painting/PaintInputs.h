// The inputs of a painted picture written out as bytes, so that a kept
// picture can be shown again only when everything it was painted from is the
// same: the spectrum copies it shows (every field a painter may read, the
// counts by their painting stamp), and the program-wide settings painters
// read besides (the colour table, the colour-bar colours, how map cells are
// filled, the clock shown in the title box).
//
// Values are compared by their bytes: equal bytes are equal inputs; equal
// values with other bytes (0 and -0) only keep a picture from being reused.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

class CDoubleArray;
class CVarnexDocSpectrum;

class PaintInputs {
public:
    template <class T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        m_bytes.append(bytes, sizeof(T));
    }
    void Add(const std::string& text);
    void Add(const CDoubleArray& values);

    // False when the copy's counts have no painting stamp: nothing then
    // names them, and the inputs can match nothing.
    bool AddSpectrum(const CVarnexDocSpectrum& copy);
    void AddSettings();

    const std::string& Bytes() const { return m_bytes; }
    void Clear() { m_bytes.clear(); }

private:
    std::string m_bytes;
};
