// Coordinates, sets, conditions, parameters and list-mode history of the
// document (objects area): creation, lookups by name and the evaluation pass.
#include "app/document/VarnexDoc.h"

#include "engine/records/LMFHistory.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/records/VarnexDocCoordinateSet.h"
#include "engine/records/WeighParameterSet.h"
#include "platform/Paths.h"
#include "utilities/SourceCodeInformation.h"  // CInvalidArgException

namespace {
// Empties an owning array and deletes its objects from the front: each
// object has left the array before it is deleted. The array is emptied at
// once (erasing the first element again and again costs the square of the
// count, which a document of many objects feels on every open).
template <class T>
void DeleteFrontFirst(std::vector<std::unique_ptr<T>>& objects) {
    std::vector<std::unique_ptr<T>> leaving;
    leaving.swap(objects);
    for (std::unique_ptr<T>& object : leaving) object.reset();
}

template <class T>
T* AppendNew(CVarnexDoc& doc, std::vector<std::unique_ptr<T>>& objects) {
    auto object = std::make_unique<T>();
    T* raw = object.get();
    {
        auto guard = doc.Lock();  // the acquisition thread walks these arrays
        objects.push_back(std::move(object));
    }
    doc.SetModifiedFlag(true);
    return raw;
}

// Newest first, so that the most recent of equal names wins.
template <class T>
std::int32_t FindNewestByName(const std::vector<std::unique_ptr<T>>& objects, const std::string& name) {
    for (std::size_t i = objects.size(); i-- > 0;)
        if (objects[i] && objects[i]->Name == name) return static_cast<std::int32_t>(i);
    return kObjectNotFound;
}

template <class T>
std::string NameAt(const std::vector<std::unique_ptr<T>>& objects, std::int32_t index, const char* what) {
    if (index == kNoObjectIndex) return {};
    if (index < 0 || static_cast<std::size_t>(index) >= objects.size() || !objects[static_cast<std::size_t>(index)])
        throw CInvalidArgException(std::string("no ") + what + " with index " + std::to_string(index));
    return objects[static_cast<std::size_t>(index)]->Name;
}
}  // namespace

void CVarnexDoc::DeleteObjectContents() {
    auto guard = Lock();
    DeleteFrontFirst(CoordinateSets);
    DeleteFrontFirst(WeighParameterSets);
    DeleteFrontFirst(Coordinates);
    DeleteFrontFirst(Conditions);
}

void CVarnexDoc::ResetParameterContents() {
    auto guard = Lock();
    Parameters.ResetParameters();
    WeighParameters.ResetParameters();
}

void CVarnexDoc::DeleteListModeHistory() {
    auto guard = Lock();
    DeleteFrontFirst(LMFHistoryList);
}

CVarnexDocCoordinate* CVarnexDoc::CreateCoordinate() { return AppendNew(*this, Coordinates); }
CVarnexDocCoordinateSet* CVarnexDoc::CreateCoordinateSet() { return AppendNew(*this, CoordinateSets); }
CWeighParameterSet* CVarnexDoc::CreateWeighParameterSet() { return AppendNew(*this, WeighParameterSets); }
CVarnexDocCondition* CVarnexDoc::CreateCondition() { return AppendNew(*this, Conditions); }

std::string CVarnexDoc::GetCoordinateName(std::int32_t index) const {
    return NameAt(Coordinates, index, "coordinate");
}

std::string CVarnexDoc::GetCoordinateSetName(std::int32_t index) const {
    return NameAt(CoordinateSets, index, "coordinate set");
}

std::int32_t CVarnexDoc::FindCoordinate(const std::string& name) const {
    if (ToUpperAscii(name) == "NONE") return kNoObjectIndex;
    return FindNewestByName(Coordinates, name);
}

std::int32_t CVarnexDoc::FindCoordinateSet(const std::string& name) const {
    return FindNewestByName(CoordinateSets, name);
}

std::int32_t CVarnexDoc::FindWeighParameterSet(const std::string& name) const {
    return FindNewestByName(WeighParameterSets, name);
}

std::int32_t CVarnexDoc::FindCondition(const std::string& name) const {
    if (ToUpperAscii(name) == "ALWAYS") return kNoObjectIndex;
    return FindNewestByName(Conditions, name);
}

void CVarnexDoc::EvaluateConditions() {
    const CDoubleArray& data = ListMode.EventData;
    ::EvaluateConditions(Conditions, data.GetData(), static_cast<std::size_t>(data.GetSize()));
}

void CVarnexDoc::GrowEventData(int count) {
    if (count <= 0) return;
    auto guard = Lock();  // modules and the event processing hold its address
    ListMode.EventData.SetSize(ListMode.EventData.GetSize() + count);
}
