// What painting one page needs, copied from the document under a short
// reading hold of its lock: the page's spectrum (a picture or a page of
// pictures), the pictures it shows and the spectra overlaid on them, with
// their counts, binning and display fields, and the names and conditions the
// painters read. The painters then run on the copies with the lock free, so
// a run goes on filling the spectra while the page is drawn, however slow
// the device (window, bitmap, printer page, clipboard picture).
//
// A copy of counts that cannot have changed since the last snapshot on
// this thread (no hold of the document lock other than the painter's own
// began in between: Holds) takes that snapshot's copy over instead of
// copying them again, with its counts stamp, so that painting finds what it
// worked out from those counts kept (PaintMemo).
//
// Painting computes display fields (automatic axes, the shown window, the
// scales, the sums in the title box) that the rest of the program reads
// from the document's spectra; WriteBack hands them over afterwards, again
// under a short hold, unless the document's arrays changed meanwhile.
#pragma once

#include "engine/painting/PaintingHost.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CVarnexDoc;
class PaintInputs;

class CPageSnapshot final : public PaintingHost {
public:
    // The document's current spectrum and what it shows.
    explicit CPageSnapshot(CVarnexDoc& doc);
    ~CPageSnapshot() override;
    CPageSnapshot(const CPageSnapshot&) = delete;
    CPageSnapshot& operator=(const CPageSnapshot&) = delete;

    // The copy of the page's spectrum; null when the document shows none.
    CVarnexDocSpectrum* Page() const { return m_page; }
    // How many spectra were copied (the page, its pictures, their overlays).
    std::size_t SpectrumCount() const { return m_spectra.size(); }

    // ---- PaintingHost, answered from the copies ----
    std::int32_t GetDistortionDivisor() const override { return m_distortionDivisor; }
    bool GetCoordinateName(std::int32_t index, std::string& name) const override;
    bool GetCoordinateSetName(std::int32_t index, std::string& name) const override;
    bool GetConditionName(std::int32_t index, std::string& name) const override;
    std::int32_t GetConditionCount() const override { return static_cast<std::int32_t>(m_conditions.size()); }
    const CVarnexDocCondition* GetCondition(std::int32_t index) const override;
    CVarnexDocSpectrum* GetSpectrum(std::int32_t number) const override;

    // The display fields the painters computed on the copies go back to the
    // document's spectra. False (nothing written) when the document's arrays
    // changed since the copy: the change brings a paint of its own.
    bool WriteBack(CVarnexDoc& doc) const;

    // Everything the painters read of this snapshot, display fields as they
    // are now (a paint computes some of them); false when a copy's counts
    // carry no stamp, so that nothing can match.
    bool AddPaintInputs(PaintInputs& inputs) const;

private:
    struct Copied {
        const CVarnexDocSpectrum* original = nullptr;
        std::unique_ptr<CVarnexDocSpectrum> copy;
        const double* values = nullptr;  // the original's counts at the copy
        int size = 0;
    };
    void CopySpectrum(CVarnexDoc& doc, std::int32_t number);
    Copied CopyForPainting(const CVarnexDocSpectrum& s) const;

    std::map<std::int32_t, Copied> m_spectra;
    CVarnexDocSpectrum* m_page = nullptr;
    Copied m_unlisted;  // a current spectrum outside the list
    std::vector<std::optional<std::string>> m_coordinateNames;
    std::vector<std::optional<std::string>> m_coordinateSetNames;
    std::vector<std::unique_ptr<CVarnexDocCondition>> m_conditions;
    std::int32_t m_distortionDivisor = 0;
    std::uint64_t m_generation = 0;
    const void* m_lock = nullptr;
    std::uint64_t m_holds = 0;
    bool m_keep = false;  // copied under an outermost hold: the counts may be handed on
};
