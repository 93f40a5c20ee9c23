// Stores one persistent object's own record into bytes and loads it back,
// for tests that pin a record's byte layout.
#pragma once

#include "platform/Archive.h"

#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> StoreRecord(CObject& obj) {
    CMemoryStream s;
    CArchive ar(s, CArchive::store);
    obj.Serialize(ar);
    return s.TakeBytes();
}

// Loads obj from bytes; returns how many bytes were left unread.
inline std::size_t LoadRecord(CObject& obj, std::vector<std::uint8_t> bytes) {
    CMemoryStream s(std::move(bytes));
    CArchive ar(s, CArchive::load);
    obj.Serialize(ar);
    return static_cast<std::size_t>(ar.BytesLeft());
}
