// The common course of COORDINATESET and WEIGHPARAMETERSET: a set name and
// its members; a set of that name asks whether to replace its members; each
// member is checked (and an unknown one reported) by the caller's rule; the
// new member list goes in under the document lock.
#pragma once

#include "app/ports/ObjectDialogs.h"
#include "engine/records/ObjectMessages.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/document/VarnexDoc.h"
#include "platform/Prompt.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// MemberOf(token) -> std::optional<std::uint32_t> (reports an unknown one);
// CreateSet() -> TSet* appended with its Index set.
template <class TSet, class MemberOf, class CreateSet>
int DefineIndexSet(CommandCall& call, std::vector<std::unique_ptr<TSet>>& sets, const char* kind,
                   MemberOf memberOf, CreateSet createSet) {
    CVarnexDoc& doc = *call.Document;
    const int n = call.ParameterCount();
    if (n < 2) {
        AfxMessageBox(kMsgNotImplemented, MB_ICONEXCLAMATION);
        return CMDRESULT_DONE;
    }
    const std::string name = call.Token(1);
    auto findFirst = [&]() -> TSet* {
        for (auto& s : sets)
            if (s && s->Name == name) return s.get();
        return nullptr;
    };
    if (findFirst() && GetObjectDialogs().AskReplaceSet(kind, name) != IDOK) return CMDRESULT_DONE;

    std::vector<std::uint32_t> members;
    for (int i = 2; i <= n; ++i) {
        if (const std::optional<std::uint32_t> m = memberOf(call.Token(i)))
            members.push_back(*m);
        else
            call.Fail();
    }

    // Looked up again: the question above pumps messages.
    auto guard = doc.Lock();
    TSet* set = findFirst();
    if (!set) {
        set = createSet();
        set->Name = name;
    } else {
        doc.SetModifiedFlag(true);
    }
    set->Members = std::move(members);
    return CMDRESULT_DONE;
}
