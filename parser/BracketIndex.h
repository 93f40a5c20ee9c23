// The pairs of brackets of the text being bracketed by precedence, so that
// the operand scans find the other end of a group at once instead of walking
// over it: a line built of groups inside groups would otherwise be walked
// once per operator.
//
// The index is made for one text while SetHelpingBracketsBounded runs on it
// (on this thread only), refreshed at the start of each pass, and knows after
// each insertion only the pair just inserted, which is the group the next
// operator's operand most often ends with; any other look-up before the next
// refresh walks the text as without an index. The answers are those of the
// walks: in a text whose brackets do not pair up, a bracket with no partner
// gets the walk's answer for it too.
#pragma once

#include <string>
#include <vector>

class CBracketIndex {
public:
    explicit CBracketIndex(const std::string& text);
    ~CBracketIndex();
    CBracketIndex(const CBracketIndex&) = delete;
    CBracketIndex& operator=(const CBracketIndex&) = delete;

    // The index of this text on this thread, if any.
    static CBracketIndex* For(const std::string& text);

    // Pairs every bracket of the text as it stands now.
    void Refresh();
    // The text changed; the pair (open, close) is the one just inserted
    // (-1, -1 when none is known).
    void Changed(int open, int close);

    // Position of the ')' closing the '(' at open (the text's length when
    // none), or of the '(' opened for the ')' at close (-1 when none).
    int CloseOf(int open) const;
    int OpenOf(int close) const;

private:
    const std::string& m_text;
    CBracketIndex* m_previous;
    std::vector<int> m_partner;
    bool m_valid = false;
    int m_lastOpen = -1, m_lastClose = -1;
};

// The walks, through the index where the text has one.
int MatchingClose(const std::string& text, int open);
int MatchingOpen(const std::string& text, int close);
