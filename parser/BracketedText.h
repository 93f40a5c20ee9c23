// A line being bracketed by precedence, held as a list of characters in
// which every bracket knows its partner: a bracket pair goes in without
// moving the rest of the line, and an operand scan passes over a whole group
// in one step. Each pass gives the text that the stepwise pass of the same
// name (insert_brackets_around_all_occurences_of_...) gives for a line whose
// brackets pair up, at a cost that grows with the line's length only.
//
// The brackets of the line must pair up (the caller checks): every pair a
// pass puts in then encloses a stretch whose own brackets pair up, so the
// pairs found at the start stay true to the end.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// True for the name of a function (or of an if) whose argument list keeps
// its brackets; the longest such name's length.
bool IsArgumentListName(const std::string& name);
std::size_t LongestArgumentListName();

class CBracketedText {
public:
    explicit CBracketedText(const std::string& text);

    std::string Text() const;
    std::size_t Size() const { return m_size; }

    // Numbers standing as operands get a pair of their own.
    void BracketNumbers();
    // Every operator of the given characters ("^", "*/" or "+-") gets a pair
    // around it and its two operands, left to right.
    void BracketOperators(const char* chars);
    // The same for comparisons (type 0) or "&&" and "||" (type 1).
    void BracketBoolOperators(int type);

private:
    struct Node {
        char c;
        int prev, next;
        int partner;  // of a bracket: the other end of its pair
    };
    // Node 0 stands before the first character and after the last.
    static constexpr int kEnd = 0;

    struct Operand {
        int end = kEnd;          // the node after the operand
        int firstOpen = -1;      // the operand's first '(' (-1: none)
    };

    char At(int node) const { return m_nodes[static_cast<std::size_t>(node)].c; }
    int Next(int node) const { return m_nodes[static_cast<std::size_t>(node)].next; }
    int Prev(int node) const { return m_nodes[static_cast<std::size_t>(node)].prev; }
    int Partner(int node) const { return m_nodes[static_cast<std::size_t>(node)].partner; }
    int NewNode(char c);
    int InsertBefore(int node, char c);
    void Remove(int node);
    void Enclose(int first, int last);  // '(' before first, ')' after last
    // The characters from first up to (not including) end.
    std::string TextBetween(int first, int end) const;

    // The operand that starts at start; with stopAtOpen the scan ends at its
    // first '(' (firstOpen then set, end not). With a scan number, every node
    // the scan goes on from is marked with it in m_passedBy.
    Operand FollowingOperand(int start, bool stopAtOpen, int scan = -1);
    // The first node of the operand that ends just before op (op itself when
    // that operand is empty).
    int PrecedingOperand(int op) const;
    bool IsWholeBracketContent(int first, int last) const;
    bool IsArgumentList(int open) const;

    std::vector<Node> m_nodes;
    std::size_t m_size = 0;
    // Of one operator pass: the scan that went on from each node, and the
    // last node of each scan's operand.
    std::vector<int> m_passedBy;
    std::vector<int> m_lastOfScan;
};
