// What painting worked out from a copy's counts (the automatic z window,
// sums, extremes, a map's pixels), kept for the next paint of copies with
// the same counts stamp (CVarnexDocSpectrum::PaintCountsStamp): a repaint
// of counts that have not changed does not read them all again.
//
// A key holds the stamp and everything else the result depends on; a
// stamp of 0 promises nothing, and nothing is kept for it. Painting runs on
// one thread at a time per memo (each memo is the calling thread's own).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

template <class Key, class Value, std::size_t N>
class PaintMemo {
public:
    // The value kept for key, or nullptr.
    Value* Find(const Key& key) {
        for (Entry& e : m_entries)
            if (e.used && e.key == key) {
                e.age = ++m_clock;
                return &e.value;
            }
        return nullptr;
    }
    // The place for key's value: the one kept for key, else the least
    // recently used (its old value still there, so that its storage can be
    // reused). found tells which.
    Value& Place(const Key& key, bool& found) {
        Entry* oldest = &m_entries[0];
        for (Entry& e : m_entries) {
            if (e.used && e.key == key) {
                e.age = ++m_clock;
                found = true;
                return e.value;
            }
            if (!e.used || (oldest->used && e.age < oldest->age)) oldest = &e;
        }
        found = false;
        oldest->used = true;
        oldest->key = key;
        oldest->age = ++m_clock;
        return oldest->value;
    }
    void Put(const Key& key, Value value) {
        bool found = false;
        Place(key, found) = std::move(value);
    }
    void Clear() {
        for (Entry& e : m_entries) e = Entry{};
    }

private:
    struct Entry {
        bool used = false;
        std::uint64_t age = 0;
        Key key{};
        Value value{};
    };
    std::array<Entry, N> m_entries{};
    std::uint64_t m_clock = 0;
};
