// Bremid: the user-function module that CALLMYFUNCTION hands its command line
// to. Token 0 is the command word, token 1 the module's name, token 2 the name
// of the function, the tokens after it its arguments.
//
// Functions (names compared without case):
//   true / false                  return that truth value
//   execute, <line pieces...>     runs the pieces, joined with ",", as one
//                                 command line; true when it ran
//   setparameter, <index>, <value> sets that DAq/DAn parameter; true on success
//   getparameter, <index>, <cmp>   true when the parameter equals the value
// Any other name, or none, returns false.
#include <cctype>
#include <cstdlib>
#include <string>

#include "VarnexModuleInterface.h"
#include "utilities/Bridge.h"
#include "utilities/DoubleArray.h"

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text) {
    std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    std::size_t e = text.find_last_not_of(" \t");
    return text.substr(b, e - b + 1);
}

bool ReadIndex(const std::string& text, int* index) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    long value = std::strtol(t.c_str(), &end, 10);
    if (*end != 0 || value < 0 || value > 1000000) return false;
    *index = static_cast<int>(value);
    return true;
}

bool ReadValue(const std::string& text, double* value) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    *value = std::strtod(t.c_str(), &end);
    return *end == 0;
}

}  // namespace

VARNEX_MODULE_EXPORT bool DoFunction(std::string* tokens, int capacity, unsigned count) {
    if (!tokens || count < 3 || capacity < 2) return false;
    const unsigned last = count - 1 < static_cast<unsigned>(capacity) ? count - 1
                                                                       : static_cast<unsigned>(capacity);
    std::string function = Lower(Trim(tokens[2]));
    if (function == "true") return true;
    if (function == "false") return false;
    if (function == "execute") {
        std::string line;
        for (unsigned i = 3; i <= last; ++i) {
            if (i > 3) line += ",";
            line += tokens[i];
        }
        if (Trim(line).empty()) return false;
        return ExecuteCommand(line) != 0;
    }
    if (function == "setparameter" || function == "getparameter") {
        int index = 0;
        double value = 0;
        if (last < 4 || !ReadIndex(tokens[3], &index) || !ReadValue(tokens[4], &value)) return false;
        CDoubleArray* parameters = GetDAqDAnParameters(nullptr);
        if (!parameters) return false;
        if (function == "setparameter") {
            parameters->SetAtGrow(index, value);
            return true;
        }
        return index < parameters->GetSize() && (*parameters)[index] == value;
    }
    return false;
}
