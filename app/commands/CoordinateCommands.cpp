// COORDINATE and COORDINATESET.
#include "app/interpreter/CommandHandlers.h"
#include "app/commands/IndexSetCommand.h"
#include "app/ports/ObjectDialogs.h"
#include "engine/records/ObjectMessages.h"
#include "app/document/VarnexDoc.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/records/VarnexDocCoordinateSet.h"
#include "platform/Prompt.h"

namespace {
// Appends one coordinate and its slot in the event data, under the lock: the
// acquisition thread fills the event data while a run goes on.
void AddCoordinate(CVarnexDoc& doc, const std::string& name, const std::string& comment) {
    auto guard = doc.Lock();
    CVarnexDocCoordinate* c = doc.CreateCoordinate();
    c->Index = static_cast<std::int32_t>(doc.Coordinates.size()) - 1;
    c->Name = name;
    c->Comment = comment;
    doc.GrowEventData(1);
}

}  // namespace

int HandleCoordinate(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    const int n = call.ParameterCount();
    if (n == 0) {
        std::string name, comment;
        if (GetObjectDialogs().DefineCoordinate(name, comment)) AddCoordinate(doc, name, comment);
        return CMDRESULT_DONE;
    }
    // A name that exists already is not refused: lookups find the newer one.
    for (int i = 1; i <= n; ++i) AddCoordinate(doc, call.Token(i), call.LineComment);
    return CMDRESULT_DONE;
}

int HandleCoordinateSet(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    const std::string& setName = call.Token(1);
    auto memberOf = [&](const std::string& token) -> std::optional<std::uint32_t> {
        const std::int32_t index = doc.FindCoordinate(token);
        if (index >= 0) return static_cast<std::uint32_t>(index);  // 0x7FFFFFFF ("NONE") included
        if (!call.IsTryMode()) AfxMessageBox(FillMessage(kMsgSetCoordinateNotFound, token, setName), MB_OK);
        return std::nullopt;
    };
    auto createSet = [&] {
        CVarnexDocCoordinateSet* set = doc.CreateCoordinateSet();
        set->Index = static_cast<std::int32_t>(doc.CoordinateSets.size()) - 1;
        return set;
    };
    return DefineIndexSet(call, doc.CoordinateSets, kCoordinateSetKind, memberOf, createSet);
}
