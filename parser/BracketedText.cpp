#include "BracketedText.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "VarnexParser.h"

namespace {

bool EndsFollowingOperand(char c) { return c != '\0' && std::strchr("+-^*/=><!&|),", c) != nullptr; }
bool EndsPrecedingOperand(char c) { return c != '\0' && std::strchr("+-^*/=><!&|(,", c) != nullptr; }
bool IsDigitOrPoint(char c) { return (c >= '0' && c <= '9') || c == '.'; }
bool IsSign(char c) { return c == '+' || c == '-'; }
bool IsNumber(const std::string& text) { return CVarnexParser::isNumeric(text, 10); }

const char* const kArgumentListNames[] = {"fabs", "abs",  "if",    "neg",   "int",          "pow",
                                          "sin",  "cos",  "tan",   "log",   "exp",          "acos",
                                          "asin", "atan", "sqrt",  "atan2", "log10",        "fill_hist_1d",
                                          "fill_hist_2d", "varnex_command", "rnd"};

}  // namespace

bool IsArgumentListName(const std::string& name) {
    for (const char* candidate : kArgumentListNames) {
        if (name == candidate) return true;
    }
    return false;
}

std::size_t LongestArgumentListName() {
    static const std::size_t longest = [] {
        std::size_t n = 0;
        for (const char* candidate : kArgumentListNames) n = std::max(n, std::strlen(candidate));
        return n;
    }();
    return longest;
}

CBracketedText::CBracketedText(const std::string& text) {
    m_nodes.reserve(2 * text.size() + 1);
    m_nodes.push_back({'\0', kEnd, kEnd, -1});
    std::vector<int> open;
    for (char c : text) {
        const int node = InsertBefore(kEnd, c);
        if (c == '(') {
            open.push_back(node);
        } else if (c == ')' && !open.empty()) {
            m_nodes[static_cast<std::size_t>(node)].partner = open.back();
            m_nodes[static_cast<std::size_t>(open.back())].partner = node;
            open.pop_back();
        }
    }
}

std::string CBracketedText::Text() const { return TextBetween(Next(kEnd), kEnd); }

std::string CBracketedText::TextBetween(int first, int end) const {
    std::string text;
    for (int i = first; i != end && i != kEnd; i = Next(i)) text += At(i);
    return text;
}

int CBracketedText::NewNode(char c) {
    m_nodes.push_back({c, kEnd, kEnd, -1});
    return static_cast<int>(m_nodes.size()) - 1;
}

int CBracketedText::InsertBefore(int node, char c) {
    const int fresh = NewNode(c);
    const int prev = Prev(node);
    m_nodes[static_cast<std::size_t>(fresh)].prev = prev;
    m_nodes[static_cast<std::size_t>(fresh)].next = node;
    m_nodes[static_cast<std::size_t>(prev)].next = fresh;
    m_nodes[static_cast<std::size_t>(node)].prev = fresh;
    ++m_size;
    return fresh;
}

void CBracketedText::Remove(int node) {
    const int prev = Prev(node), next = Next(node);
    m_nodes[static_cast<std::size_t>(prev)].next = next;
    m_nodes[static_cast<std::size_t>(next)].prev = prev;
    --m_size;
}

void CBracketedText::Enclose(int first, int last) {
    const int after = Next(last);
    const int open = InsertBefore(first, '(');
    const int close = InsertBefore(after, ')');
    m_nodes[static_cast<std::size_t>(open)].partner = close;
    m_nodes[static_cast<std::size_t>(close)].partner = open;
}

CBracketedText::Operand CBracketedText::FollowingOperand(int start, bool stopAtOpen, int scan) {
    Operand operand;
    const auto pass = [this, scan](int node) {
        if (scan < 0) return;
        if (static_cast<std::size_t>(node) >= m_passedBy.size()) m_passedBy.resize(m_nodes.size(), -1);
        m_passedBy[static_cast<std::size_t>(node)] = scan;
    };
    int i = start;
    while (i != kEnd) {
        const char c = At(i);
        if (c == '(') {
            if (operand.firstOpen < 0) operand.firstOpen = i;
            if (stopAtOpen) return operand;
            pass(i);
            const int close = Partner(i);
            i = close >= 0 ? Next(close) : Next(i);
            continue;
        }
        if (IsSign(c)) {
            if (i == start) {
                pass(i);
                i = Next(i);
                continue;
            }
            // The sign of an exponent: "2.5e-3".
            const int before = Prev(i);
            if (before != start && (At(before) == 'e' || At(before) == 'E') && IsDigitOrPoint(At(Prev(before)))) {
                pass(i);
                i = Next(i);
                continue;
            }
            break;
        }
        if (EndsFollowingOperand(c)) break;
        pass(i);
        i = Next(i);
    }
    operand.end = i;
    return operand;
}

int CBracketedText::PrecedingOperand(int op) const {
    const int end = Prev(op);
    if (end == kEnd || IsSign(At(end))) return op;
    // A sign belongs to the operand when what follows it is a number; the
    // characters passed are kept (last first) until a group is passed, after
    // which what follows a sign is no number.
    std::string passed;
    bool plain = true;
    int i = end;
    while (i != kEnd) {
        const char c = At(i);
        if (c == ')') {
            const int open = Partner(i);
            plain = false;
            i = open >= 0 ? Prev(open) : Prev(i);
            continue;
        }
        if (IsSign(c)) {
            if (plain && IsNumber(std::string(passed.rbegin(), passed.rend()))) {
                passed += c;
                i = Prev(i);
                continue;
            }
            break;
        }
        if (EndsPrecedingOperand(c)) break;
        if (plain) passed += c;
        i = Prev(i);
    }
    return Next(i);
}

bool CBracketedText::IsWholeBracketContent(int first, int last) const {
    const int open = Prev(first);
    const int after = Next(last);
    if (open == kEnd || after == kEnd) return false;
    return At(open) == '(' && At(after) == ')' && Partner(open) == after;
}

bool CBracketedText::IsArgumentList(int open) const {
    std::string name;
    for (int i = Prev(open); i != kEnd; i = Prev(i)) {
        const char c = At(i);
        if (EndsPrecedingOperand(c) || c == ')') break;
        if (name.size() == LongestArgumentListName()) return false;
        name += c;
    }
    std::reverse(name.begin(), name.end());
    return IsArgumentListName(name);
}

void CBracketedText::BracketNumbers() {
    int i = Next(kEnd);
    while (i != kEnd) {
        if (!IsDigitOrPoint(At(i))) {
            i = Next(i);
            continue;
        }
        const int sign = Prev(i);
        const bool signBefore = sign != kEnd && Prev(sign) != kEnd && IsSign(At(sign));
        const int opStart = signBefore ? sign : i;
        const Operand operand = FollowingOperand(opStart, true);
        if (operand.firstOpen >= 0) {  // no number: go on inside its first group
            i = Next(operand.firstOpen);
            continue;
        }
        const int opEnd = operand.end;
        if (!IsNumber(TextBetween(opStart, opEnd))) {
            i = opEnd;
            continue;
        }
        const int beforeNode = Prev(opStart);
        if (beforeNode != kEnd && At(beforeNode) == '(' && opEnd != kEnd && At(opEnd) == ')') {
            i = opEnd;  // already stands alone in brackets
            continue;
        }
        const char before = beforeNode != kEnd ? At(beforeNode) : '\0';
        if (EndsPrecedingOperand(before)) {
            int first = opStart;
            if (At(opStart) == '+') {
                first = Next(opStart);
                Remove(opStart);
            }
            Enclose(first, Prev(opEnd));
        } else if (signBefore && before != '\0') {
            Enclose(i, Prev(opEnd));  // the sign stays an operator
        }
        i = opEnd;
    }
}

void CBracketedText::BracketOperators(const char* chars) {
    // A sign that an earlier operand scan of this pass went on from is the
    // sign of an exponent inside that operand ("2e-3e-4"): the scan of its
    // own right operand would walk the rest of the same operand again, and a
    // chain of such signs would be walked once per sign. From the node after
    // the sign on (unless that node is a sign, which a scan treats apart at
    // its start), a scan takes the same steps as the earlier one did, and
    // the pairs put in since then lie before that node, inside groups it
    // passes whole, or just after the earlier operand's end: its operand
    // ends where the earlier one ended.
    m_passedBy.assign(m_nodes.size(), -1);
    m_lastOfScan.clear();
    const std::string_view wanted(chars);
    int from = Next(kEnd);
    for (;;) {
        int p = from;
        while (p != kEnd && wanted.find(At(p)) == std::string_view::npos) p = Next(p);
        if (p == kEnd) break;
        const char c = At(p);
        const int l = Prev(p) != kEnd ? PrecedingOperand(p) : p;
        const int start = Next(p);
        const int earlier = start != kEnd && static_cast<std::size_t>(start) < m_passedBy.size()
                                ? m_passedBy[static_cast<std::size_t>(start)]
                                : -1;
        Operand right;
        if (earlier >= 0 && !IsSign(At(start)) && !(IsSign(c) && l == p)) {
            right.end = Next(m_lastOfScan[static_cast<std::size_t>(earlier)]);
        } else {
            const int scan = static_cast<int>(m_lastOfScan.size());
            right = FollowingOperand(start, false, scan);
            m_lastOfScan.push_back(Prev(right.end));
        }
        const int r = Prev(right.end);
        const bool signOfNumber =
            IsSign(c) && l == p && right.firstOpen < 0 && IsNumber(c + TextBetween(Next(p), right.end));
        if (!signOfNumber && !(IsWholeBracketContent(l, r) && !IsArgumentList(Prev(l)))) Enclose(l, r);
        // The scan goes on behind the operator: the pair just put in encloses
        // a stretch whose brackets pair up, so no operator before it changes
        // its judgement.
        from = Next(p);
    }
}

void CBracketedText::BracketBoolOperators(int type) {
    int from = Next(kEnd);
    for (;;) {
        int p = kEnd;
        int last = kEnd;
        for (int q = from; q != kEnd; q = Next(q)) {
            const char c = At(q);
            const int after = Next(q);
            if (type == 0) {
                const bool equalFollows = after != kEnd && At(after) == '=';
                if (c == '>' || c == '<') {
                    p = q;
                    last = equalFollows ? after : q;
                    break;
                }
                if ((c == '=' || c == '!') && equalFollows) {
                    p = q;
                    last = after;
                    break;
                }
            } else {
                if (after == kEnd) break;
                if ((c == '&' && At(after) == '&') || (c == '|' && At(after) == '|')) {
                    p = q;
                    last = after;
                    break;
                }
            }
        }
        if (p == kEnd) break;
        const Operand right = FollowingOperand(Next(last), false);
        const int l = Prev(p) != kEnd ? PrecedingOperand(p) : p;
        const int r = Prev(right.end);
        if (!IsWholeBracketContent(l, r)) Enclose(l, r);
        from = Next(last);
    }
}
