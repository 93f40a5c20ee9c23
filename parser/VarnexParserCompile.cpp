// Adding lines to the command stack and compiling it: precedence brackets,
// temporaries for every inner bracket group, classification of each record
// into a three-address command, folding of number temporaries and jump
// resolution.
#include <cstring>
#include <unordered_map>
#include <vector>

#include "BracketIndex.h"
#include "BracketedText.h"
#include "VarnexParser.h"
#include "platform/Compat.h"
#include "platform/Prompt.h"
#include "utilities/DoubleArray.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool EndsOperandBefore(char c) { return c != '\0' && std::strchr("+-^*/=><!&|(,", c) != nullptr; }

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    std::size_t pos = 0;
    for (std::size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(text, pos, hit - pos);
        out += to;
    }
    out.append(text, pos, std::string::npos);
    text = out;
}

// Replaces the temporary's name ("$3", not the start of "$31") by a text.
void ReplaceTemporaryName(std::string& text, const std::string& name, const std::string& by) {
    std::string out;
    std::size_t pos = 0;
    for (std::size_t hit; (hit = text.find(name, pos)) != std::string::npos;) {
        const std::size_t after = hit + name.size();
        out.append(text, pos, hit - pos);
        if (after < text.size() && text[after] >= '0' && text[after] <= '9') {
            out += name;
        } else {
            out += by;
        }
        pos = after;
    }
    out.append(text, pos, std::string::npos);
    text = out;
}

// True when every ')' closes an earlier '(' and every '(' is closed.
bool BracketsBalance(const std::string& text) {
    long depth = 0;
    for (char c : text) {
        if (c == '(') ++depth;
        if (c == ')' && --depth < 0) return false;
    }
    return depth == 0;
}

// How far the precedence bracketing may lengthen a line before it counts as
// one that does not settle: a line whose brackets pair up gets at most one
// pair per operator and per number, so it stays below three times its length.
constexpr std::size_t kMaxBracketGrowth = 4;

// Position of the ')' closing the '(' at open (the length when none).
int CloseOf(const std::string& text, int open) { return MatchingClose(text, open); }

// True when the '(' at open is the argument list of a function (or the
// condition of an if): the name written directly before it is one of them.
bool IsArgumentList(const std::string& text, int open) {
    int start = open;
    while (start > 0 && !EndsOperandBefore(text[start - 1]) && text[start - 1] != ')') --start;
    return IsArgumentListName(text.substr(start, open - start));
}

// True when the text from l to r (inclusive) is the whole content of a
// bracket pair; open receives the pair's '('.
bool IsWholeBracketContent(const std::string& text, int l, int r, int& open) {
    open = l - 1;
    if (open < 0 || r + 1 >= static_cast<int>(text.size())) return false;
    if (text[open] != '(' || text[r + 1] != ')') return false;
    return CloseOf(text, open) == r + 1;
}

struct OperatorWord {
    const char* prefix;  // as written, with its '('
    const char* word;    // the operator word stored in the record
};

const OperatorWord kFunctionWords[] = {
    {"abs(", "abs"},     {"mod(", "mod"},     {"int(", "int"},       {"pow(", "pow"},
    {"sin(", "sin"},     {"cos(", "cos"},     {"tan(", "tan"},       {"log(", "log"},
    {"exp(", "exp"},     {"goto(", "goto"},   {"fmod(", "mod"},      {"fabs(", "abs"},
    {"sqrt(", "sqrt"},   {"acos(", "acos"},   {"asin(", "asin"},     {"atan(", "atan"},
    {"atan2(", "atan2"}, {"log10(", "log10"}, {"varnex_command(", "varnex_command"},
    {"fill_hist_1d(", "fill_hist_1d"},        {"fill_hist_2d(", "fill_hist_2d"},
    {"rnd(", "rnd"},
};

struct OperatorCode {
    const char* word;
    int code;
};

const OperatorCode kOperatorCodes[] = {
    {"+", MATH_OP_ADD},       {"-", MATH_OP_SUBTRACT},   {"*", MATH_OP_MULTIPLY},
    {"/", MATH_OP_DIVIDE},    {"abs", MATH_OP_ABS},      {"neg", MATH_OP_NEGATE},
    {"atan2", MATH_OP_ATAN2}, {"sqrt", MATH_OP_SQRT},    {"mod", MATH_OP_MOD},
    {"int", MATH_OP_INT},     {"pow", MATH_OP_POW},      {"sin", MATH_OP_SIN},
    {"cos", MATH_OP_COS},     {"tan", MATH_OP_TAN},      {"", MATH_OP_VALUE},
    {"log", MATH_OP_LOG},     {"log10", MATH_OP_LOG10},  {"acos", MATH_OP_ACOS},
    {"asin", MATH_OP_ASIN},   {"atan", MATH_OP_ATAN},    {"exp", MATH_OP_EXP},
    {">", MATH_OP_GREATER},   {"<", MATH_OP_LESS},       {"==", MATH_OP_EQUAL},
    {"=", MATH_OP_EQUAL},     {">=", MATH_OP_GREATER_EQUAL}, {"<=", MATH_OP_LESS_EQUAL},
    {"!=", MATH_OP_NOT_EQUAL}, {"&&", MATH_OP_AND},      {"||", MATH_OP_OR},
    {"goto", MATH_OP_GOTO},   {"marker", MATH_OP_LABEL}, {"endif", MATH_OP_ENDIF},
    {"fill_hist_1d", MATH_OP_FILL_1D}, {"fill_hist_2d", MATH_OP_FILL_2D},
    {"varnex_command", MATH_OP_COMMAND}, {"rnd", MATH_OP_RANDOM},
};

int CodeOfWord(const std::string& word) {
    for (const OperatorCode& entry : kOperatorCodes) {
        if (word == entry.word) return entry.code;
    }
    return MATH_OP_NONE;
}

bool IsComparisonOrLogical(const std::string& op) {
    return op == ">" || op == "<" || op == "=" || op == "==" || op == ">=" || op == "<=" ||
           op == "!=" || op == "&&" || op == "||";
}

const char kBlockMismatchBox[] = "error: missing \"endif\" or \"}\"";
const char kBlockMismatchText[] = "mismatch between if and endif statements\n";
const char kHistogramText[] = "error: histogram not found or histogram index < 0\n";

}  // namespace

// ---- Adding lines ------------------------------------------------------------

void CVarnexParser::add_command_as_string(std::string line) {
    if (IsRunning()) {  // the running records stay as they are until the run returns
        m_deferred.emplace_back(line);
        return;
    }
    const std::string mother = line;
    all_commands_parsed = false;
    if (last_error) return;

    // Comments: "//" to the end of the line; "/*" drops the rest of the line
    // and every following line up to one that holds "*/".
    if (iCommentLevel == 1) {
        const std::size_t close = line.find("*/");
        if (close == std::string::npos) return;
        line.erase(0, close + 2);
        iCommentLevel = 0;
    }
    const std::size_t lineComment = line.find("//");
    const std::size_t blockComment = line.find("/*");
    if (blockComment != std::string::npos &&
        (lineComment == std::string::npos || blockComment < lineComment)) {
        line.erase(blockComment);
        iCommentLevel = 1;
    } else if (lineComment != std::string::npos) {
        line.erase(lineComment);
    }

    const std::size_t first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return;
    line.erase(0, first);
    if (StartsWith(line, "goto ")) {
        line[4] = '(';
        line += ')';
    }
    const std::string unstripped = line;
    if (!StartsWith(line, "varnex_command")) {
        strip_white_spaces(line);
        if (line.empty()) return;
    }

    if (line.find('$') != std::string::npos) {
        last_error = 1;
        AfxMessageBox("The following character is not\nallowed in math commands: $", MB_OK);
        add_error_message("character $ is not allowed\n");
        return;
    }

    if (StartsWith(line, "if")) {
        const int close = find_matching_closing_bracket(line, 2);
        if (close < 0) return;  // "if" not followed by "(": error state
        if (close < static_cast<int>(line.size()) - 1) {
            // A one-line if: the condition, the statement and its endif.
            const std::string condition = line.substr(0, close + 1);
            std::string statement = line.substr(close + 1);
            if (StartsWith(statement, "varnex_command")) {
                // The command text keeps its blanks, as on a line of its own:
                // take the statement from the line as written, after the
                // condition's last character.
                std::size_t pos = 0;
                for (int kept = 0; pos < unstripped.size() && kept <= close; ++pos) {
                    const char c = unstripped[pos];
                    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') ++kept;
                }
                pos = unstripped.find_first_not_of(" \t\r\n", pos);
                if (pos != std::string::npos) statement = unstripped.substr(pos);
            }
            add_command_as_string_helper(condition, condition);
            add_command_as_string_helper(statement, statement);
            add_command_as_string_helper("endif", "endif");
            return;
        }
    }
    add_command_as_string_helper(line, mother);
}

void CVarnexParser::AppendRecord(CCoordinatesMathCommand* record) {
    if (iNumberofCommands >= size_of_command_stack) {
        const int capacity = size_of_command_stack + 100;
        auto** grown = new CCoordinatesMathCommand*[capacity]();
        for (int i = 0; i < iNumberofCommands; ++i) grown[i] = command_stack[i];
        delete[] command_stack;
        command_stack = grown;
        size_of_command_stack = capacity;
    }
    command_stack[iNumberofCommands++] = record;
}

void CVarnexParser::add_command_as_string_helper(std::string text, std::string mother) {
    if (StartsWith(text, "goto") && !StartsWith(text, "goto(")) text = "goto(" + text.substr(4) + ")";
    auto* record = new CCoordinatesMathCommand();
    record->command_string = text;
    record->csMotherCommandString = std::move(mother);
    AppendRecord(record);
}

void CVarnexParser::insert_command_as_string(std::string text, int index) {
    strip_white_spaces(text);
    insert_brackets_around_all_occurences_of_numbers(text);
    if (index < 0) index = 0;
    if (index > iNumberofCommands) index = iNumberofCommands;
    AppendRecord(nullptr);  // makes room
    for (int i = iNumberofCommands - 1; i > index; --i) command_stack[i] = command_stack[i - 1];
    auto* record = new CCoordinatesMathCommand();
    record->reset();
    record->command_string = text;
    command_stack[index] = record;
}

void CVarnexParser::remove_command_from_commandstack(int index) {
    if (index < 0 || index >= iNumberofCommands) return;
    // The later records move down one place as they are (the same contents
    // as copying each onto its predecessor, without copying every record's
    // mother line once per removal).
    delete command_stack[index];
    for (int i = index; i + 1 < iNumberofCommands; ++i) command_stack[i] = command_stack[i + 1];
    command_stack[--iNumberofCommands] = nullptr;
}

int CVarnexParser::find_marker_index(const std::string& name) {
    for (int i = 0; i < iNumberofCommands; ++i) {
        const CCoordinatesMathCommand* record = command_stack[i];
        if (record->iTypeofOperator == MATH_OP_LABEL && record->csLeftOperand == name) return i;
    }
    return -1;
}

// ---- Compiling -----------------------------------------------------------------

void CVarnexParser::parse_all_commands() {
    if (last_error) return;
    static const char* const kPairs[][2] = {{"(+", "("}, {"*+", "*"}, {"/+", "/"}, {",+", ","},
                                           {"^+", "^"}, {"%+", "%"}, {"!+", "!"}, {">+", ">"},
                                           {"<+", "<"}, {"&+", "&"}, {"|+", "|"}, {"=+", "="},
                                           {"-+", "-"}, {"++", "+"}};
    static const char* const kCompound[] = {"+=", "-=", "*=", "/="};
    for (int i = 0; i < iNumberofCommands; ++i) {
        std::string& text = command_stack[i]->command_string;
        if (StartsWith(text, "varnex_command")) continue;
        for (const auto& pair : kPairs) ReplaceAll(text, pair[0], pair[1]);
        for (const char* compound : kCompound) {
            const std::size_t pos = text.find(compound);
            if (pos == std::string::npos) continue;
            const std::string left = text.substr(0, pos);
            const std::string right = text.substr(pos + 2);
            text = left + "=" + left + compound[0] + "(" + right + ")";
            break;
        }
    }

    dissect_all_commands();
    if (last_error) return;

    iScopeLevel = 0;
    for (int i = 0; i < iNumberofCommands; ++i) {
        if (!parse_single_command(i)) {
            if (!last_error) {
                AfxMessageBox("Error in line\n\"" + command_stack[i]->csMotherCommandString.str() + "\"",
                              MB_OK | MB_ICONEXCLAMATION);
            }
            last_error = 1;
            add_error_message("error while parsing this command: ");
            add_error_message(command_stack[i]->csMotherCommandString);
            add_error_message("\n");
            return;
        }
    }
    if (iScopeLevel != 0) {
        AfxMessageBox(kBlockMismatchBox, MB_OK | MB_ICONEXCLAMATION);
        add_error_message(kBlockMismatchText);
        last_error = 1;
        return;
    }

    simplify_the_command_stack();
    if (last_error) return;

    for (int i = 0; i < iNumberofCommands; ++i) {
        CCoordinatesMathCommand* record = command_stack[i];
        if (record->iTypeofOperator != MATH_OP_GOTO) continue;
        record->iJumptoIndex = find_marker_index(record->csLeftOperand);
        if (record->iJumptoIndex < 0) {
            if (!last_error) {
                AfxMessageBox("error in goto statement:\nLine-marker \"" + record->csLeftOperand +
                                  ":\" does not exist.",
                              MB_OK);
            }
            add_error_message("line marker ");
            add_error_message(record->csLeftOperand);
            add_error_message(" does not exist.\n");
            last_error = 1;
            return;
        }
    }
    ++m_compileSerial;  // the run form is built again
    all_commands_parsed = true;
}

void CVarnexParser::RefuseRecord(const CCoordinatesMathCommand& record, const char* reason) {
    if (!last_error) {
        AfxMessageBox("Error in line\n\"" + record.csMotherCommandString.str() + "\"", MB_OK | MB_ICONEXCLAMATION);
    }
    last_error = 1;
    add_error_message(reason);
    add_error_message("error while parsing this command: ");
    add_error_message(record.csMotherCommandString);
    add_error_message("\n");
}

void CVarnexParser::dissect_all_commands() {
    // Brackets that do not pair up are refused before anything is inserted
    // around them: an operand reaching over an unmatched ')' would be
    // enclosed again at every pass and the line would never settle.
    for (int i = 0; i < iNumberofCommands; ++i) {
        std::string& text = command_stack[i]->command_string;
        if (StartsWith(text, "varnex_command")) continue;
        if (!BracketsBalance(text)) {
            RefuseRecord(*command_stack[i], "brackets do not match\n");
            return;
        }
        if (!SetHelpingBracketsBounded(text)) {
            RefuseRecord(*command_stack[i], "the line is too complex to compile\n");
            return;
        }
    }
    if (m_stepwiseCompile) {
        DissectStepwise();
        return;
    }
    std::vector<CCoordinatesMathCommand*> stack;
    stack.reserve(static_cast<std::size_t>(iNumberofCommands));
    for (int i = 0; i < iNumberofCommands; ++i) DissectRecord(command_stack[i], stack);
    // The stack ends as large as inserting the records one by one would have
    // left it (it grows a hundred records at a time).
    const int count = static_cast<int>(stack.size());
    if (count > size_of_command_stack) {
        const int capacity = size_of_command_stack + (count - size_of_command_stack + 99) / 100 * 100;
        auto** grown = new CCoordinatesMathCommand*[capacity]();
        delete[] command_stack;
        command_stack = grown;
        size_of_command_stack = capacity;
    }
    std::copy(stack.begin(), stack.end(), command_stack);
    iNumberofCommands = count;
}

void CVarnexParser::DissectRecord(CCoordinatesMathCommand* record, std::vector<CCoordinatesMathCommand*>& stack) {
    // The stepwise passes take the first ')' of the record each time, which
    // closes a group with no bracket inside, and put a temporary in the
    // group's place; the text before that ')' then holds no ')' and the text
    // after it is the line as it came. So one scan does it: the text done so
    // far is built in done, the open brackets in it are kept on a stack, and
    // at each ')' the group is the last '(' with the name written before it.
    // A record is left as it is, from the group on, where the passes would
    // leave it.
    std::string& text = record->command_string;
    if (StartsWith(text, "varnex_command") || StartsWith(text, "goto(") || text.find(')') == std::string::npos) {
        stack.push_back(record);
        return;
    }
    std::string done;
    done.reserve(text.size());
    std::vector<std::size_t> open;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c != ')') {
            if (c == '(') open.push_back(done.size());
            done += c;
            continue;
        }
        if (open.empty()) {  // cannot happen: the brackets pair up
            done.append(text, k, std::string::npos);
            break;
        }
        const std::size_t bracket = open.back();
        std::size_t start = bracket;
        while (start > 0 && !EndsOperandBefore(done[start - 1])) --start;
        const std::size_t tail = k + 1;  // the text after the group
        const std::size_t restSize = start + (text.size() - tail);
        const char restBack = text.size() > tail ? text.back() : (start > 0 ? done[start - 1] : '\0');
        if (restSize > 0 && restBack == '=') {
            // The group is the whole right side: drop its brackets.
            std::string whole = done + text.substr(k);
            const std::size_t equal = whole.rfind('=');
            if (equal + 1 < whole.size() && whole[equal + 1] == '(' && whole.back() == ')') {
                whole = whole.substr(0, equal + 1) + whole.substr(equal + 2, whole.size() - equal - 3);
            }
            text = whole;
            stack.push_back(record);
            return;
        }
        if (restSize <= 3) {
            const std::string rest = done.substr(0, start) + text.substr(tail);
            const std::string head = (done + text.substr(k, 3)).substr(0, 3);
            if (rest.empty() || rest == "if" || rest == "if{" || (rest == "{" && head == "if(")) {
                text = done + text.substr(k);
                stack.push_back(record);
                return;
            }
        }
        const std::string group = done.substr(start) + ")";
        const std::string inner = group[0] == '(' ? group.substr(1, group.size() - 2) : group;
        const int n = ++iHighestInternalStackIndex;
        pInternalStack->SetAtGrow(n, 0.0);
        const std::string name = "$" + std::to_string(n);
        done.resize(start);
        done += name;
        open.pop_back();

        std::string line = name + "=" + inner;
        strip_white_spaces(line);
        BracketNumbersOfNewRecord(line);
        auto* temporary = new CCoordinatesMathCommand();
        temporary->reset();
        temporary->command_string = line;
        temporary->csMotherCommandString = record->csMotherCommandString;
        DissectRecord(temporary, stack);
    }
    text = done;
    stack.push_back(record);
}

void CVarnexParser::BracketNumbersOfNewRecord(std::string& text) {
    if (!BracketsBalance(text)) {
        insert_brackets_around_all_occurences_of_numbers(text);
        return;
    }
    CBracketedText line(text);
    line.BracketNumbers();
    text = line.Text();
}

void CVarnexParser::DissectStepwise() {
    // A pass ends at the first record that gets a temporary. A record that a
    // pass leaves as it is gives the same answer next time (the answer
    // depends on its text alone), so the next pass begins at the first
    // record this one changed instead of at the top of the stack.
    bool madeTemporary = true;
    int start = 0;
    while (madeTemporary && !last_error) {
        madeTemporary = false;
        int firstChanged = -1;
        for (int i = start; i < iNumberofCommands && !madeTemporary; ++i) {
            CCoordinatesMathCommand* record = command_stack[i];
            std::string& text = record->command_string;
            if (StartsWith(text, "varnex_command") || StartsWith(text, "goto(")) continue;
            const std::size_t closeAt = text.find(')');
            if (closeAt == std::string::npos) continue;
            const int close = static_cast<int>(closeAt);
            const int length = get_length_of_preceding_operand(text, close);
            const int start = close - length + 1;
            const std::string group = text.substr(start, length);
            const std::string inner =
                (!group.empty() && group[0] == '(') ? group.substr(1, group.size() - 2) : group;
            const std::string rest = text.substr(0, start) + text.substr(close + 1);

            if (!rest.empty() && rest.back() == '=') {
                // The group is the whole right side: drop its brackets.
                const std::size_t equal = text.rfind('=');
                if (equal + 1 < text.size() && text[equal + 1] == '(' && text.back() == ')') {
                    text = text.substr(0, equal + 1) + text.substr(equal + 2, text.size() - equal - 3);
                    if (firstChanged < 0) firstChanged = i;
                }
                continue;
            }
            if (rest.empty() || rest == "if" || rest == "if{" || (rest == "{" && StartsWith(text, "if("))) {
                continue;
            }
            const int n = ++iHighestInternalStackIndex;
            pInternalStack->SetAtGrow(n, 0.0);
            const std::string name = "$" + std::to_string(n);
            text = text.substr(0, start) + name + text.substr(close + 1);
            const CSourceLine mother = record->csMotherCommandString;
            insert_command_as_string(name + "=" + inner, i);
            command_stack[i]->csMotherCommandString = mother;
            madeTemporary = true;
            if (firstChanged < 0) firstChanged = i;
        }
        start = firstChanged < 0 ? 0 : firstChanged;
    }
}

void CVarnexParser::set_helping_brackets_in_command(std::string& text) { SetHelpingBracketsBounded(text); }

bool CVarnexParser::SetHelpingBracketsBounded(std::string& text) {
    // The passes repeat until the line no longer changes. Each pass that
    // changes the text inserts at least one pair; a balanced line gets at
    // most one pair per operator and per number, so its length stays below a
    // few times the original one.
    if (m_stepwiseCompile || !BracketsBalance(text)) return SetHelpingBracketsStepwise(text);
    const std::size_t limit = kMaxBracketGrowth * text.size() + 64;
    CBracketedText line(text);
    std::size_t before;
    do {
        before = line.Size();
        line.BracketNumbers();
        if (line.Size() > limit) {
            text = line.Text();
            return false;
        }
    } while (line.Size() != before);
    do {
        before = line.Size();
        line.BracketOperators("^");
        line.BracketOperators("*/");
        line.BracketOperators("+-");
        line.BracketBoolOperators(0);
        line.BracketBoolOperators(1);
        if (line.Size() > limit) {
            text = line.Text();
            return false;
        }
    } while (line.Size() != before);
    text = line.Text();
    return true;
}

bool CVarnexParser::SetHelpingBracketsStepwise(std::string& text) {
    const std::size_t limit = kMaxBracketGrowth * text.size() + 64;
    CBracketIndex index(text);
    std::size_t before;
    do {
        before = text.size();
        insert_brackets_around_all_occurences_of_numbers(text);
        if (text.size() > limit) return false;
    } while (text.size() != before);
    do {
        before = text.size();
        insert_brackets_around_all_occurences_of_char(text, "^");
        insert_brackets_around_all_occurences_of_char(text, "*/");
        insert_brackets_around_all_occurences_of_char(text, "+-");
        insert_brackets_around_all_occurences_of_bool_operators(text, 0);
        insert_brackets_around_all_occurences_of_bool_operators(text, 1);
        if (text.size() > limit) return false;
    } while (text.size() != before);
    return true;
}

void CVarnexParser::insert_brackets_around_all_occurences_of_numbers(std::string& text) {
    CBracketIndex* index = CBracketIndex::For(text);
    if (index) index->Refresh();
    int i = 0;
    while (i < static_cast<int>(text.size())) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || c == '.')) {
            ++i;
            continue;
        }
        const bool signBefore = i > 1 && (text[i - 1] == '+' || text[i - 1] == '-');
        const int opStart = signBefore ? i - 1 : i;
        const int length = get_length_of_following_operand(text, opStart);
        const std::string operand = text.substr(opStart, length);
        const int opEnd = opStart + length;  // one past the operand
        if (!isNumeric(operand, 10)) {
            const std::size_t bracket = operand.find('(');
            i = bracket == std::string::npos ? opEnd : opStart + static_cast<int>(bracket) + 1;
            if (i <= opStart) i = opStart + 1;
            continue;
        }
        if (opStart > 0 && text[opStart - 1] == '(' && opEnd < static_cast<int>(text.size()) &&
            text[opEnd] == ')') {
            i = opEnd;  // already stands alone in brackets
            continue;
        }
        const char before = opStart > 0 ? text[opStart - 1] : '\0';
        if (EndsOperandBefore(before)) {
            std::string number = operand;
            if (!number.empty() && number[0] == '+') number.erase(0, 1);
            text = text.substr(0, opStart) + "(" + number + ")" + text.substr(opEnd);
            i = opStart + static_cast<int>(number.size()) + 2;
            if (index) index->Changed(opStart, i - 1);
        } else if (signBefore && before != '\0') {
            // The sign stays an operator: only the digits are enclosed.
            const std::string digits = operand.substr(1);
            const int open = i;
            text = text.substr(0, i) + "(" + digits + ")" + text.substr(opEnd);
            i = i + static_cast<int>(digits.size()) + 2;
            if (index) index->Changed(open, i - 1);
        } else {
            i = opEnd;
        }
    }
}

void CVarnexParser::insert_brackets_around_all_occurences_of_char(std::string& text,
                                                                  const std::string& chars) {
    CBracketIndex* pairs = CBracketIndex::For(text);
    if (pairs) pairs->Refresh();
    int index = -1;
    for (int p; (p = find_char_after_index(text, index, chars)) >= 0;) {
        const int rightLength = get_length_of_following_operand(text, p + 1);
        const int leftLength = p > 0 ? get_length_of_preceding_operand(text, p - 1) : 0;
        const char c = text[p];
        if ((c == '+' || c == '-') && leftLength == 0 && isNumeric(text.substr(p, 1 + rightLength), 10)) {
            index = p;  // the sign of a number
            continue;
        }
        const int l = p - leftLength;
        const int r = p + rightLength;
        int open = -1;
        if (IsWholeBracketContent(text, l, r, open) && !IsArgumentList(text, open)) {
            index = p;
            continue;
        }
        text.insert(static_cast<std::size_t>(r) + 1, ")");
        text.insert(static_cast<std::size_t>(l), "(");
        if (pairs) pairs->Changed(l, r + 2);
        // The scan goes on behind the operator (now one place further): in
        // a line whose brackets pair up, the pair just inserted encloses a
        // balanced stretch, so no operator before it changes its judgement
        // and a scan from the start would pass over them all again.
        index = p + 1;
    }
}

void CVarnexParser::insert_brackets_around_all_occurences_of_bool_operators(std::string& text, int type) {
    CBracketIndex* pairs = CBracketIndex::For(text);
    if (pairs) pairs->Refresh();
    int index = -1;
    for (;;) {
        int length = 0;
        const int p = type == 0 ? find_next_bool_operator(text, index, length)
                                : find_next_bool_log_operator(text, index, length);
        if (p < 0) break;
        const int rightLength = get_length_of_following_operand(text, p + length);
        const int leftLength = p > 0 ? get_length_of_preceding_operand(text, p - 1) : 0;
        const int l = p - leftLength;
        const int r = p + length - 1 + rightLength;
        int open = -1;
        if (IsWholeBracketContent(text, l, r, open)) {
            index = p + length - 1;
            continue;
        }
        text.insert(static_cast<std::size_t>(r) + 1, ")");
        text.insert(static_cast<std::size_t>(l), "(");
        if (pairs) pairs->Changed(l, r + 2);
        index = p + length;  // behind the operator, as above
    }
}

// ---- Classifying one record -----------------------------------------------------

int CVarnexParser::ParameterIndexOf(const std::string& text, bool& isParameterForm) const {
    isParameterForm = text.size() > 1 && text[0] == 'p' && isNumeric(text.substr(1), 10);
    return isParameterForm ? CompatAtoi(text.c_str() + 1) : -1;
}

int CVarnexParser::TemporaryIndexOf(const std::string& text) const {
    if (text.size() < 2 || text[0] != '$' || !isNumeric(text.substr(1), 10)) return -1;
    const int n = CompatAtoi(text.c_str() + 1);
    return (n >= 0 && n < pInternalStack->GetSize()) ? n : -1;
}

bool CVarnexParser::ResolveOperand(const std::string& text, int& kind, int& index, double& value) {
    kind = MATH_KIND_NONE;
    index = -1;
    value = 0.0;
    if (text.empty()) return true;
    const int coordinate = m_pHost->GetCoordinateIndexByName(text);
    if (coordinate >= 0) {
        kind = MATH_KIND_COORDINATE;
        index = coordinate;
        return true;
    }
    bool parameterForm = false;
    const int parameter = ParameterIndexOf(text, parameterForm);
    if (parameterForm) {
        if (parameter < 0 || parameter >= Parameter->GetSize()) return false;
        kind = MATH_KIND_PARAMETER;
        index = parameter;
        return true;
    }
    const int temporary = TemporaryIndexOf(text);
    if (temporary >= 0) {
        kind = MATH_KIND_TEMPORARY;
        index = temporary;
        return true;
    }
    if (isNumeric(text, 10)) {
        kind = MATH_KIND_NUMBER;
        value = CompatAtof(text.c_str());
        return true;
    }
    return false;
}

bool CVarnexParser::parse_single_command(int index) {
    if (index < 0 || index >= iNumberofCommands) return false;
    CCoordinatesMathCommand& record = *command_stack[index];
    std::string text = record.command_string;
    if (!StartsWith(text, "varnex_command(")) strip_white_spaces(text);

    std::string target, expression, word, a, op, b, c, reference;
    bool hasReference = false;
    for (;;) {
        // Target: the first '=' that is not part of "==", "!=", "<=" or ">=".
        target.clear();
        expression = text;
        const std::size_t equal = text.find('=');
        if (equal != std::string::npos) {
            const char before = equal > 0 ? text[equal - 1] : '\0';
            const char after = equal + 1 < text.size() ? text[equal + 1] : '\0';
            if (before != '!' && before != '>' && before != '<' && after != '=') {
                target = text.substr(0, equal);
                expression = text.substr(equal + 1);
            }
        }

        word.clear();
        if (!expression.empty() && expression[0] == '-' && !isNumeric(expression.substr(1), 10)) {
            word = "neg";
        } else if (StartsWith(expression, "}") || StartsWith(expression, "endif")) {
            word = "endif";
        } else {
            for (const OperatorWord& entry : kFunctionWords) {
                if (StartsWith(expression, entry.prefix)) {
                    word = entry.word;
                    const std::size_t open = std::strlen(entry.prefix) - 1;
                    if (open + 1 < expression.size() && expression[open + 1] == ')') {
                        add_error_message("empty bracket found in ");
                        add_error_message(expression.substr(0, open + 2));
                        add_error_message("\n");
                        return false;
                    }
                    break;
                }
            }
        }
        if (word.empty() && !StartsWith(text, "if(")) {
            // A name written directly before a bracket that is no function
            // of the language ("SIN(p2)", "foo(p2)", "x(p2)"): refused, as
            // dropping the name would compute the bracket's content instead.
            const std::size_t open = expression.find('(');
            if (open != std::string::npos && open > 0 && !EndsOperandBefore(expression[open - 1])) return false;
        }

        std::string inside = expression;
        strip_brackets(inside);

        a.clear();
        op.clear();
        b.clear();
        c.clear();
        reference.clear();
        hasReference = false;
        if (word == "varnex_command") {
            a = inside;
        } else if (word == "fill_hist_1d" || word == "fill_hist_2d") {
            const std::size_t comma = inside.find(',');
            if (comma != std::string::npos) {
                hasReference = true;
                reference = inside.substr(0, comma);
                inside.erase(0, comma + 1);
            }
            extract_3operands(inside, a, op, b, c);
        } else {
            extract_operands(inside, a, op, b);
        }
        if (StartsWith(text, "if(") && op.empty() && b.empty()) {
            // "if(x)" means "if(x!=0.0)".
            const std::size_t close = text.rfind(')');
            if (close == std::string::npos) break;
            text.insert(close, "!=0.0");
            record.command_string = text;
            continue;
        }
        break;
    }

    record.iScopeLevel = iScopeLevel;

    if (target.empty() && word.empty() && op.empty() && b.empty()) word = "marker";
    if (word != "neg" && (op == "+" || op == "-" || op == "*" || op == "/")) word = op;
    if (IsComparisonOrLogical(op)) {
        word = op;
        if (StartsWith(text, "if(")) {
            record.bAllowScopeLevelRaise = true;
            ++iScopeLevel;
        }
    }
    if (word == "neg" && a.empty()) {
        a = b;
        b.clear();
    }

    if (a.empty()) return false;
    record.iTypeof_LeftOperand = record.iTypeof_RightOperand = record.iTypeof_Operand3 = MATH_KIND_NONE;
    record.dValueofLeftOperand = record.dValueofRightOperand = record.dValueofOperand3 = 0.0;
    record.iIndexofLeftOperand = record.iIndexofRightOperand = record.iIndexofOperand3 = -1;
    record.iTypeof_Target = MATH_KIND_NONE;
    record.iIndexofTarget = -1;
    record.iIndexofHistogram = -1;
    record.iIndexTypeofHistogram = -1;
    record.csNameofHistogram.clear();
    record.csTargetName.clear();

    if (word == "endif") {
        record.iTypeofOperator = MATH_OP_ENDIF;
        record.csOperator = word;
        record.csLeftOperand = a;
        record.csRightOperand.clear();
        record.csOperand3.clear();
        if (--iScopeLevel < 0) {
            // An endif without an open block: refused here, since a later if
            // would otherwise balance the count.
            AfxMessageBox(kBlockMismatchBox, MB_OK | MB_ICONEXCLAMATION);
            add_error_message(kBlockMismatchText);
            last_error = 1;
            return false;
        }
        return true;
    }

    if (!target.empty()) {
        const int coordinate = m_pHost->GetCoordinateIndexByName(target);
        bool parameterForm = false;
        const int parameter = ParameterIndexOf(target, parameterForm);
        if (coordinate >= 0) {
            record.iTypeof_Target = MATH_KIND_COORDINATE;
            record.iIndexofTarget = coordinate;
        } else if (parameterForm && parameter >= 0 && parameter < Parameter->GetSize()) {
            record.iTypeof_Target = MATH_KIND_PARAMETER;
            record.iIndexofTarget = parameter;
        } else if (TemporaryIndexOf(target) >= 0) {
            record.iTypeof_Target = MATH_KIND_TEMPORARY;
            record.iIndexofTarget = TemporaryIndexOf(target);
        } else {
            return false;
        }
    }

    if (word == "varnex_command") {
        record.iTypeof_LeftOperand = MATH_KIND_COMMAND_TEXT;
    } else {
        // A jump and a label name a label, not a value.
        const bool plainName = word == "goto" || word == "marker";
        if (!plainName && !ResolveOperand(a, record.iTypeof_LeftOperand, record.iIndexofLeftOperand,
                                          record.dValueofLeftOperand)) {
            return false;
        }
        if (!ResolveOperand(b, record.iTypeof_RightOperand, record.iIndexofRightOperand,
                            record.dValueofRightOperand) ||
            !ResolveOperand(c, record.iTypeof_Operand3, record.iIndexofOperand3, record.dValueofOperand3)) {
            return false;
        }
    }

    record.csTargetName = target;
    record.csLeftOperand = a;
    record.csRightOperand = b;
    record.csOperand3 = c;
    record.csOperator = word;
    record.iTypeofOperator = CodeOfWord(word);
    if (word == "marker") {
        if (record.csLeftOperand.empty() || record.csLeftOperand.back() != ':') {
            AfxMessageBox("error in math-command:\nmarkers must end with a \":\"", MB_OK);
            add_error_message("goto-marker must end with \":\"\n");
            last_error = 1;
            return false;
        }
        record.csLeftOperand.pop_back();
    }

    if (hasReference) {
        record.csNameofHistogram = reference;
        bool resolved = false;
        bool parameterForm = false;
        const int parameter = ParameterIndexOf(reference, parameterForm);
        if (!reference.empty() && reference[0] == '$') {
            const int temporary = TemporaryIndexOf(reference);
            if (temporary >= 0) {
                record.iIndexTypeofHistogram = MATH_KIND_TEMPORARY;
                record.iIndexofHistogram = temporary;
                resolved = true;
            }
        } else if (isNumeric(reference, 10)) {
            const double value = CompatAtof(reference.c_str());
            if (value >= 0.0) {  // a literal index below 0 names no spectrum
                record.iIndexTypeofHistogram = MATH_KIND_NUMBER;
                record.iIndexofHistogram = TruncateToInt32(value, -1);
                resolved = true;
            }
        } else if (parameterForm) {
            if (parameter < 0 || parameter >= Parameter->GetSize()) return false;
            record.iIndexTypeofHistogram = MATH_KIND_PARAMETER;
            record.iIndexofHistogram = parameter;
            resolved = true;
        } else {
            const int spectrum = m_pHost->FindSpectrum(reference);
            const int coordinate = spectrum >= 0 ? -1 : m_pHost->GetCoordinateIndexByName(reference);
            if (spectrum >= 0) {
                record.iIndexTypeofHistogram = MATH_KIND_SPECTRUM_TITLE;
                record.iIndexofHistogram = spectrum;
                resolved = true;
            } else if (coordinate >= 0) {
                record.iIndexTypeofHistogram = MATH_KIND_COORDINATE;
                record.iIndexofHistogram = coordinate;
                resolved = true;
            }
        }
        if (!resolved) {
            add_error_message(kHistogramText);
            last_error = 1;
            return false;
        }
    }

    // The highest coordinate and parameter the record uses.
    const auto note = [this](int kind, int i) {
        if (kind == MATH_KIND_COORDINATE && i > iHighestCoordinatesIndex) iHighestCoordinatesIndex = i;
        if (kind == MATH_KIND_PARAMETER && i > iHighestParameterIndex) iHighestParameterIndex = i;
    };
    if (record.iTypeof_LeftOperand != MATH_KIND_COMMAND_TEXT) {
        note(record.iTypeof_LeftOperand, record.iIndexofLeftOperand);
    }
    note(record.iTypeof_RightOperand, record.iIndexofRightOperand);
    note(record.iTypeof_Operand3, record.iIndexofOperand3);
    note(record.iTypeof_Target, record.iIndexofTarget);
    if (record.iIndexTypeofHistogram == MATH_KIND_COORDINATE ||
        record.iIndexTypeofHistogram == MATH_KIND_PARAMETER) {
        note(record.iIndexTypeofHistogram, record.iIndexofHistogram);
    }
    return true;
}

// ---- Folding number temporaries ------------------------------------------------

void CVarnexParser::simplify_the_command_stack() {
    // Each temporary is folded into the records that use it, in the order
    // they stand, when the scan reaches the record that assigns it a number.
    // The users of every temporary are listed once beforehand (a folding only
    // ever turns a temporary operand into a number, so the lists stay true),
    // and the assigning records are dropped in one pass at the end, instead
    // of a search of the whole stack and a move of its tail per temporary.
    std::vector<std::vector<CCoordinatesMathCommand*>> users;
    auto listUse = [&users](int temporary, CCoordinatesMathCommand* record) {
        if (temporary < 0) return;
        if (static_cast<std::size_t>(temporary) >= users.size()) users.resize(static_cast<std::size_t>(temporary) + 1);
        auto& list = users[static_cast<std::size_t>(temporary)];
        if (list.empty() || list.back() != record) list.push_back(record);
    };
    for (int j = 0; j < iNumberofCommands; ++j) {
        CCoordinatesMathCommand* record = command_stack[j];
        if (record->iIndexTypeofHistogram == MATH_KIND_TEMPORARY) listUse(record->iIndexofHistogram, record);
        if (record->iTypeof_LeftOperand == MATH_KIND_TEMPORARY) listUse(record->iIndexofLeftOperand, record);
        if (record->iTypeof_RightOperand == MATH_KIND_TEMPORARY) listUse(record->iIndexofRightOperand, record);
        if (record->iTypeof_Operand3 == MATH_KIND_TEMPORARY) listUse(record->iIndexofOperand3, record);
    }
    std::vector<bool> dropped(static_cast<std::size_t>(iNumberofCommands), false);
    std::unordered_map<const CCoordinatesMathCommand*, int> index;
    index.reserve(static_cast<std::size_t>(iNumberofCommands));
    for (int j = 0; j < iNumberofCommands; ++j) index.emplace(command_stack[j], j);

    auto dropDropped = [this, &dropped] {
        int kept = 0;
        for (int j = 0; j < iNumberofCommands; ++j) {
            if (dropped[static_cast<std::size_t>(j)])
                delete command_stack[j];
            else
                command_stack[kept++] = command_stack[j];
        }
        for (int j = kept; j < iNumberofCommands; ++j) command_stack[j] = nullptr;
        iNumberofCommands = kept;
    };

    for (int i = 0; i < iNumberofCommands; ++i) {
        CCoordinatesMathCommand* assigning = command_stack[i];
        if (assigning->iTypeofOperator != MATH_OP_VALUE || assigning->iTypeof_LeftOperand != MATH_KIND_NUMBER ||
            assigning->iTypeof_Target != MATH_KIND_TEMPORARY) {
            continue;
        }
        const int temporary = assigning->iIndexofTarget;
        const double value = assigning->dValueofLeftOperand;
        const std::string number = assigning->csLeftOperand;
        const std::string name = "$" + std::to_string(temporary);
        static const std::vector<CCoordinatesMathCommand*> kNone;
        const auto& list = temporary >= 0 && static_cast<std::size_t>(temporary) < users.size()
                               ? users[static_cast<std::size_t>(temporary)]
                               : kNone;
        for (CCoordinatesMathCommand* record : list) {
            if (record == assigning || dropped[static_cast<std::size_t>(index.at(record))]) continue;
            CCoordinatesMathCommand& user = *record;
            bool used = false;
            if (user.iIndexTypeofHistogram == MATH_KIND_TEMPORARY && user.iIndexofHistogram == temporary) {
                if (value < 0.0 || TruncateToInt32(value + 0.000001, -1) < 0) {
                    // A literal spectrum index below 0 names no spectrum.
                    add_error_message(kHistogramText);
                    add_error_message("error while parsing this command: ");
                    add_error_message(user.csMotherCommandString);
                    add_error_message("\n");
                    last_error = 1;
                    dropDropped();
                    return;
                }
                user.iIndexTypeofHistogram = MATH_KIND_NUMBER;
                user.iIndexofHistogram = TruncateToInt32(value + 0.000001, -1);
                ReplaceTemporaryName(user.csNameofHistogram, name, number);
                used = true;
            }
            const auto fold = [&](int& kind, int& operandIndex, double& operandValue, std::string& operandText) {
                if (kind != MATH_KIND_TEMPORARY || operandIndex != temporary) return;
                kind = MATH_KIND_NUMBER;
                operandIndex = -1;
                operandValue = value;
                ReplaceTemporaryName(operandText, name, number);
                used = true;
            };
            fold(user.iTypeof_LeftOperand, user.iIndexofLeftOperand, user.dValueofLeftOperand, user.csLeftOperand);
            fold(user.iTypeof_RightOperand, user.iIndexofRightOperand, user.dValueofRightOperand,
                 user.csRightOperand);
            fold(user.iTypeof_Operand3, user.iIndexofOperand3, user.dValueofOperand3, user.csOperand3);
            if (used) {
                const std::string shown = (!number.empty() && number[0] == '-') ? "(" + number + ")" : number;
                ReplaceTemporaryName(user.command_string, name, shown);
            }
        }
        dropped[static_cast<std::size_t>(i)] = true;
    }
    dropDropped();
}
