// Text helpers of the parser: operand extents, operator search, bracket
// matching, operand splitting and the number test.
#include <cstring>
#include <locale>
#include <sstream>

#include "BracketIndex.h"
#include "VarnexParser.h"

namespace {

// Characters that end an operand which follows an operator, and one which
// precedes an operator.
bool EndsFollowingOperand(char c) { return std::strchr("+-^*/=><!&|),", c) != nullptr && c != '\0'; }
// strchr also finds the terminating zero of its list, so a zero character in the text has to be
// excluded explicitly. This list stops at an opening bracket, the one above at a closing bracket,
// since each walk meets the enclosing group from the other side.
bool EndsPrecedingOperand(char c) { return std::strchr("+-^*/=><!&|(,", c) != nullptr && c != '\0'; }
bool IsDigitOrPoint(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// The other end of a group (the walks of BracketIndex.h).
int MatchClose(const std::string& text, int open) { return MatchingClose(text, open); }
int MatchOpen(const std::string& text, int close) { return MatchingOpen(text, close); }

}  // namespace

// Counts the characters of the operand beginning at start. A bracket group is jumped over as a
// whole, so operators inside it do not end the operand, and one leading sign belongs to it. In
// "a+-3*b" with start 2 the sign and the digit are taken and the '*' stops the walk, giving 2.
int CVarnexParser::get_length_of_following_operand(const std::string& text, int start) {
    const int n = static_cast<int>(text.size());
    if (start < 0) start = 0;
    int i = start;
    while (i < n) {
        const char c = text[i];
        if (c == '(') {
            const int close = MatchClose(text, i);
            // A bracket without a partner is stepped over like an ordinary character, which keeps
            // the walk moving forward.
            i = close < n ? close + 1 : i + 1;
            continue;
        }
        if (c == '+' || c == '-') {
            if (i == start) {
                ++i;
                continue;
            }
            // The sign of an exponent: "2.5e-3".
            if (i - 2 >= start && (text[i - 1] == 'e' || text[i - 1] == 'E') &&
                IsDigitOrPoint(text[i - 2])) {
                ++i;
                continue;
            }
            break;
        }
        if (EndsFollowingOperand(c)) break;
        ++i;
    }
    return i - start;
}

// Walks left from end, which is the index of the operand's last character, and returns the length.
// For "(a+b)*c" with end 4 the closing bracket leads to the opening one at 0, the walk ends at -1,
// and the result is 5.
int CVarnexParser::get_length_of_preceding_operand(const std::string& text, int end) {
    const int n = static_cast<int>(text.size());
    if (end < 0 || n == 0) return 0;
    if (end >= n) end = n - 1;
    // A sign in the last place has no number after it, so there is no operand to measure.
    if (text[end] == '+' || text[end] == '-') return 0;
    int i = end;
    while (i >= 0) {
        const char c = text[i];
        if (c == ')') {
            const int open = MatchOpen(text, i);
            i = open >= 0 ? open - 1 : i - 1;
            continue;
        }
        if (c == '+' || c == '-') {
            // A sign belongs to the operand when what follows it is a number
            // (the sign of an exponent or of a number literal).
            if (isNumeric(text.substr(i + 1, end - i), 10)) {
                --i;
                continue;
            }
            break;
        }
        if (EndsPrecedingOperand(c)) break;
        --i;
    }
    return end - i;
}

// Finds the first character out of the set chars strictly after index; an index of -1 searches
// from the beginning.
int CVarnexParser::find_char_after_index(const std::string& text, int index, const std::string& chars) {
    for (int p = index + 1; p < static_cast<int>(text.size()); ++p) {
        if (p >= 0 && chars.find(text[p]) != std::string::npos) return p;
    }
    return -1;
}

// Finds the next comparison after index and gives its length, 0 when there is none. A lone '=' or
// '!' is passed over: in "a=b>=c" a search from -1 returns 3 with length 2.
int CVarnexParser::find_next_bool_operator(const std::string& text, int index, int& length) {
    const int n = static_cast<int>(text.size());
    for (int q = index + 1 < 0 ? 0 : index + 1; q < n; ++q) {
        const char c = text[q];
        const bool equalFollows = q + 1 < n && text[q + 1] == '=';
        if (c == '>' || c == '<') {
            length = equalFollows ? 2 : 1;
            return q;
        }
        if ((c == '=' || c == '!') && equalFollows) {
            length = 2;
            return q;
        }
    }
    length = 0;
    return -1;
}

// Both characters of the pair must be present, so a single '&' or '|' is no match and the loop
// stops one character before the end.
int CVarnexParser::find_next_bool_log_operator(const std::string& text, int index, int& length) {
    const int n = static_cast<int>(text.size());
    for (int q = index + 1 < 0 ? 0 : index + 1; q + 1 < n; ++q) {
        if ((text[q] == '&' && text[q + 1] == '&') || (text[q] == '|' && text[q + 1] == '|')) {
            length = 2;
            return q;
        }
    }
    length = 0;
    return -1;
}

// Starting anywhere but on an opening bracket is an error of the commands and sets last_error,
// which later stops execution.
int CVarnexParser::find_matching_closing_bracket(const std::string& text, int open) {
    if (open < 0 || open >= static_cast<int>(text.size()) || text[open] != '(') {
        last_error = 1;
        add_error_message("brackets do not match\n");
        return -1;
    }
    return MatchClose(text, open);
}

// Splits the text at one operator. The order of the table decides, not the position in the text:
// the two-character operators come first so that "a>=b" is not cut at '>' or '='. Without an
// operator the whole text is returned in a. The outputs must be other strings than text, since a
// is written before b is cut from it.
void CVarnexParser::extract_operands(const std::string& text, std::string& a, std::string& op,
                                     std::string& b) {
    static const char* const kOperators[] = {"!=", "==", ">=", "<=", "&&", "||", ",",
                                             "+",  "-",  "*",  "/",  "<",  ">",  "="};
    for (const char* candidate : kOperators) {
        const std::string o = candidate;
        std::size_t pos = text.find(o);
        while (pos != std::string::npos) {
            if (o == "+" || o == "-") {
                const int len = get_length_of_following_operand(text, static_cast<int>(pos) + 1);
                // In "p*-3" the minus is followed by a number and is passed over, so the later '*'
                // entry splits the text into "p" and "-3".
                if (isNumeric(text.substr(pos + 1, len), 10)) {  // a sign, not an operator
                    pos = text.find(o, pos + 1);
                    continue;
                }
            }
            a = text.substr(0, pos);
            op = o;
            b = text.substr(pos + o.size());
            return;
        }
    }
    a = text;
    op.clear();
    b.clear();
}

// Splits at the first and the last comma. With more than two commas the middle part keeps the
// inner ones: "1,2,3,4" gives "1", "2,3" and "4". With a single comma c stays empty. As in
// extract_operands(), no output may be the input string itself.
void CVarnexParser::extract_3operands(const std::string& text, std::string& a, std::string& op,
                                      std::string& b, std::string& c) {
    const std::size_t first = text.find(',');
    b.clear();
    c.clear();
    if (first == std::string::npos) {
        a = text;
        op.clear();
        return;
    }
    const std::size_t last = text.rfind(',');
    op.assign(1, ',');  // GCC 12 takes the literal form for an overlapping copy (-Wrestrict)
    a = text.substr(0, first);
    if (last == first) {
        b = text.substr(first + 1);
    } else {
        b = text.substr(first + 1, last - first - 1);
        c = text.substr(last + 1);
    }
}

// Keeps what lies between the first opening and the last closing bracket, so inner brackets
// survive: "abs(sin(x))" becomes "sin(x)". Each end is handled separately, and text with only one
// of them is cut there alone.
void CVarnexParser::strip_brackets(std::string& text) {
    const std::size_t open = text.find('(');
    if (open != std::string::npos) text.erase(0, open + 1);
    const std::size_t close = text.rfind(')');
    if (close != std::string::npos) text.erase(close);
}

// The blanks go first, so semicolons at the end that were separated by blanks are removed
// together: "a=b; ;" becomes "a=b". Semicolons inside the text stay.
void CVarnexParser::strip_white_spaces(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
    }
    while (!out.empty() && out.back() == ';') out.pop_back();
    text = out;
}

// True only if the whole text is one number in the given base, which must be 8, 10 or 16. Values
// too large for a long, or for a double in base 10, make the stream fail and count as not numeric.
bool CVarnexParser::isNumeric(const std::string& text, int base) {
    if (text.empty()) return false;
    if (base == 10) {
        // The stream takes digits, a point, signs and an exponent's e after
        // leading blanks, nothing else: a text with any other character is
        // none, and one of a few digits is one, without building a stream.
        bool digitsOnly = text.size() <= 300;
        for (char c : text) {
            if (c >= '0' && c <= '9') continue;
            digitsOnly = false;
            if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') continue;
            if (c == ' ' || (c >= '\t' && c <= '\r')) continue;
            return false;
        }
        if (digitsOnly) return true;
    }
    std::istringstream in(text);
    // The classic locale keeps the point as decimal separator whatever global locale the program
    // has set.
    in.imbue(std::locale::classic());
    if (base == 10) {
        double value = 0.0;
        in >> value;
    } else if (base == 8 || base == 16) {
        long value = 0;
        in >> (base == 8 ? std::oct : std::hex) >> value;
    } else {
        return false;
    }
    if (in.fail()) return false;
    // Anything left after the number makes the text no number: "3+4" stops at the plus, and "3 "
    // at the trailing blank.
    return in.peek() == std::char_traits<char>::eof();
}

// A std::string must not be built from a null pointer, so null is answered with false first.
bool CVarnexParser::isNumeric(const char* text, int base) {
    return text != nullptr && isNumeric(std::string(text), base);
}

// Appends to the fixed message buffer. Text that does not fit is cut off and the last byte is kept
// for the terminating zero. The length is measured on each call, so pieces of one message can be
// added one after another until reset() empties it.
void CVarnexParser::add_error_message(const char* text) {
    if (text == nullptr) return;
    std::size_t length = std::strlen(error_messages);
    for (; *text != '\0' && length < sizeof(error_messages) - 1; ++text) {
        error_messages[length++] = *text;
    }
    error_messages[length] = '\0';
}

void CVarnexParser::add_error_message(const std::string& text) { add_error_message(text.c_str()); }

void CVarnexParser::add_error_message(int value) { add_error_message(std::to_string(value)); }

void CVarnexParser::add_error_message(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    add_error_message(static_cast<const char*>(buffer));
}

// Gives out the parser's own buffer, not a copy: later messages and reset() change what the
// pointer shows.
char* CVarnexParser::get_error_message() { return error_messages; }
