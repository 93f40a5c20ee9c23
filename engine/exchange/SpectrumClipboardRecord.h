// A whole spectrum as the clipboard carries it between documents and between
// running programs: exactly one spectrum record as the document file stores
// it, from the first byte, with nothing before it; zero bytes may follow.
// The record is detached from the document it came from: it names no
// coordinate, coordinate set, condition, weighting or other spectrum.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CVarnexDocSpectrum;

// The clipboard format's registered name, and its MIME type here.
inline constexpr const char* kSpectrumClipboardFormatName = "Varnex Spectrum Format";
inline constexpr const char* kSpectrumClipboardMimeType = "application/x-varnex-spectrum";

// The record of a full copy of spectrum. Empty axis texts of the copy are
// filled in so that another document can label the axes without the
// coordinates: x "<x coordinate> [Channel]", y "Counts" (two-dimensional:
// "<y coordinate> [Channel]"). The spectrum itself is not changed.
std::vector<std::uint8_t> StoreSpectrumClipboardRecord(const CVarnexDocSpectrum& spectrum,
                                                       const std::string& xCoordinateName,
                                                       const std::string& yCoordinateName);

// Reads a record into a new spectrum, detached as above (its number 0). A
// record that cannot be read whole, or that a newer program wrote, gives
// nullptr with the reason in error; nothing half-read is handed back.
std::unique_ptr<CVarnexDocSpectrum> LoadSpectrumClipboardRecord(std::span<const std::uint8_t> record,
                                                                std::string& error);

// Removes every reference of a spectrum into the document it was made in.
void DetachSpectrumFromDocument(CVarnexDocSpectrum& spectrum);
