/*
 * Finds the other end of a bracket pair: from a table when the calling thread has an index for
 * that very string object, otherwise by counting depth along the text. The constructor puts the
 * index into two thread-local pointers and fills the table; MatchingClose and MatchingOpen look it
 * up there. Indexes nest like a stack, so they have to be destroyed in the reverse order of their
 * making.
 */
#include "BracketIndex.h"

namespace {

thread_local CBracketIndex* t_index = nullptr;
thread_local const std::string* t_text = nullptr;

// In "(a(b))" a walk from 0 counts 1, 2, 1, 0 and returns 5; from 2 it returns 4.
int WalkToClose(const std::string& text, int open) {
    int depth = 0;
    for (int i = open; i < static_cast<int>(text.size()); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')') {
            if (--depth == 0) return i;
        }
    }
    return static_cast<int>(text.size());
}

int WalkToOpen(const std::string& text, int close) {
    int depth = 0;
    for (int i = close; i >= 0; --i) {
        if (text[i] == ')') {
            ++depth;
        } else if (text[i] == '(') {
            if (--depth == 0) return i;
        }
    }
    return -1;
}

}  // namespace

// m_previous must take the outer index before t_index is overwritten. The text is held by
// reference and has to outlive the index.
CBracketIndex::CBracketIndex(const std::string& text) : m_text(text), m_previous(t_index) {
    t_index = this;
    t_text = &text;
    Refresh();
}

CBracketIndex::~CBracketIndex() {
    t_index = m_previous;
    t_text = m_previous ? &m_previous->m_text : nullptr;
}

// Compares addresses, not contents: an equal copy of the text has no index.
CBracketIndex* CBracketIndex::For(const std::string& text) { return t_text == &text ? t_index : nullptr; }

void CBracketIndex::Refresh() {
    // A ')' closes the nearest '(' before it that is still open, which is
    // what both walks find: the walk back from a ')' and the walk on from a
    // '(' stop where the stretch between them is balanced.
    const int n = static_cast<int>(m_text.size());
    // "(a))" gives 2, 0, 0, -1. The 0 of a character that is no bracket means nothing, so callers
    // must ask about brackets only.
    m_partner.assign(static_cast<std::size_t>(n), 0);
    std::vector<int> open;
    for (int i = 0; i < n; ++i) {
        if (m_text[i] == '(') {
            open.push_back(i);
            // Stands for "never closed" until a ')' overwrites it.
            m_partner[static_cast<std::size_t>(i)] = n;
        } else if (m_text[i] == ')') {
            if (open.empty()) {
                m_partner[static_cast<std::size_t>(i)] = -1;
            } else {
                m_partner[static_cast<std::size_t>(i)] = open.back();
                m_partner[static_cast<std::size_t>(open.back())] = i;
                open.pop_back();
            }
        }
    }
    m_valid = true;
    m_lastOpen = m_lastClose = -1;
}

void CBracketIndex::Changed(int open, int close) {
    // An insertion shifts the positions behind it, so the whole table is out of date.
    m_valid = false;
    m_lastOpen = open;
    m_lastClose = close;
}

int CBracketIndex::CloseOf(int open) const {
    if (m_valid) return m_partner[static_cast<std::size_t>(open)];
    if (open == m_lastOpen) return m_lastClose;
    return WalkToClose(m_text, open);
}

int CBracketIndex::OpenOf(int close) const {
    if (m_valid) return m_partner[static_cast<std::size_t>(close)];
    if (close == m_lastClose) return m_lastOpen;
    return WalkToOpen(m_text, close);
}

int MatchingClose(const std::string& text, int open) {
    // CloseOf indexes the table unchecked, so the range and the character are tested first.
    if (open >= 0 && open < static_cast<int>(text.size()) && text[open] == '(')
        if (const CBracketIndex* index = CBracketIndex::For(text)) return index->CloseOf(open);
    return WalkToClose(text, open);
}

int MatchingOpen(const std::string& text, int close) {
    if (close >= 0 && close < static_cast<int>(text.size()) && text[close] == ')')
        if (const CBracketIndex* index = CBracketIndex::For(text)) return index->OpenOf(close);
    return WalkToOpen(text, close);
}
