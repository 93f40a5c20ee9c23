/*
 * Turns a spectrum into bytes through its own Serialize, and bytes back into a spectrum. Storing
 * works on a copy, which gets its axis texts, is detached and then serialised. Loading accepts the
 * result only after the read, the version and the type have passed, and detaches it again, so
 * references still present in a record do not reach the caller.
 */
#include "engine/exchange/SpectrumClipboardRecord.h"

#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Archive.h"

#include <exception>

void DetachSpectrumFromDocument(CVarnexDocSpectrum& spectrum) {
    spectrum.CoordinateX = SPECTRUM_NO_INDEX;
    spectrum.CoordinateY = SPECTRUM_NO_INDEX;
    spectrum.ConditionIndex = SPECTRUM_NO_INDEX;
    spectrum.CoordinateSetX = -1;
    spectrum.CoordinateSetY = -1;
    spectrum.WeighIndex = -1;
    spectrum.WeighSetIndex = -1;
    spectrum.SpectrumNumber = 0;
    // Overlays and the places of a page name spectra of the other document.
    spectrum.OverlaySpectra.clear();
    spectrum.OverlayColours.clear();
    // The places are overwritten, not removed, so Pictures keeps its size.
    for (std::uint32_t& picture : spectrum.Pictures) picture = 0xFFFFFFFFu;
}

std::vector<std::uint8_t> StoreSpectrumClipboardRecord(const CVarnexDocSpectrum& spectrum,
                                                       const std::string& xCoordinateName,
                                                       const std::string& yCoordinateName) {
    CVarnexDocSpectrum copy;
    AssignSpectrum(copy, spectrum);
    copy.OverlaySpectra = spectrum.OverlaySpectra;
    copy.OverlayColours = spectrum.OverlayColours;
    copy.Pictures = spectrum.Pictures;
    if (copy.XAxisText.empty()) copy.XAxisText = xCoordinateName + " [Channel]";
    if (copy.YAxisText.empty())
        copy.YAxisText = copy.Type == SPECTRUM_2D ? yCoordinateName + " [Channel]" : std::string("Counts");
    DetachSpectrumFromDocument(copy);
    CMemoryStream stream;
    {
        // The archive is flushed and destroyed before the bytes are taken, so nothing it buffers
        // can be missing from the record.
        CArchive ar(stream, CArchive::store);
        copy.Serialize(ar);
        ar.Flush();
    }
    return stream.TakeBytes();
}

std::unique_ptr<CVarnexDocSpectrum> LoadSpectrumClipboardRecord(std::span<const std::uint8_t> record,
                                                                std::string& error) {
    error.clear();
    if (record.empty()) {
        error = "the clipboard holds no spectrum record";
        return nullptr;
    }
    CMemoryStream stream(std::vector<std::uint8_t>(record.begin(), record.end()));
    auto spectrum = std::make_unique<CVarnexDocSpectrum>();
    // An exception from the archive or Serialize becomes the error text, and the partly filled
    // spectrum is freed with its unique_ptr. Nothing checks that the stream is used up, which is
    // what lets trailing zero bytes pass.
    try {
        CArchive ar(stream, CArchive::load);
        spectrum->Serialize(ar);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    // Tested before the type, so that a newer record is reported as such and not as one of unknown
    // kind.
    if (spectrum->WrongVersion) {
        error = "the spectrum record was written by a newer program";
        return nullptr;
    }
    if (spectrum->Type != SPECTRUM_1D && spectrum->Type != SPECTRUM_2D && spectrum->Type != SPECTRUM_MULTIVIEW) {
        error = "the spectrum record is of no known kind";
        return nullptr;
    }
    DetachSpectrumFromDocument(*spectrum);
    return spectrum;
}
