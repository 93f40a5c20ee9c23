/*
 * Answers the painters' questions straight from the document's lists, keeping no copy, so each
 * answer shows the document as it is at the call. The lookups by index go through At, which turns
 * an index outside the list into null; the name queries report that as false and the object
 * queries pass the null on. The objects stay owned by the document.
 */
#include "app/document/DocumentPaintingHost.h"

#include "app/document/VarnexDoc.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/records/VarnexDocCoordinateSet.h"
#include "engine/spectra/VarnexDocSpectrum.h"

namespace {

// The element at index, or null for an index outside the list.
template <class T>
T* At(const std::vector<std::unique_ptr<T>>& list, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

}  // namespace

std::int32_t DocumentPaintingHost::GetDistortionDivisor() const { return m_doc.DistortionDivisor.load(); }

bool DocumentPaintingHost::GetCoordinateName(std::int32_t index, std::string& name) const {
    const auto* c = At(m_doc.Coordinates, index);
    if (!c) return false;
    // The name is copied to the caller's string, which stays untouched when the index is refused.
    name = c->Name;
    return true;
}

bool DocumentPaintingHost::GetCoordinateSetName(std::int32_t index, std::string& name) const {
    const auto* c = At(m_doc.CoordinateSets, index);
    if (!c) return false;
    name = c->Name;
    return true;
}

bool DocumentPaintingHost::GetConditionName(std::int32_t index, std::string& name) const {
    const auto* c = At(m_doc.Conditions, index);
    if (!c) return false;
    name = c->Name;
    return true;
}

std::int32_t DocumentPaintingHost::GetConditionCount() const {
    return static_cast<std::int32_t>(m_doc.Conditions.size());
}

const CVarnexDocCondition* DocumentPaintingHost::GetCondition(std::int32_t index) const {
    return At(m_doc.Conditions, index);
}

// The caller gets a spectrum it may change, although this method is const.
CVarnexDocSpectrum* DocumentPaintingHost::GetSpectrum(std::int32_t number) const { return At(m_doc.Spectra, number); }
