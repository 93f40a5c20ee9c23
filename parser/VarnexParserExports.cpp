// The library's exports: the PARSEMATHCOMMAND handler and the one parser
// object, with the handler's command-file reading.
#include <cstring>
#include <fstream>
#include <iterator>
#include <type_traits>

#include "VarnexModuleInterface.h"
#include "VarnexParser.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "utilities/Bridge.h"
#include "utilities/SourceCodeInformation.h"

namespace {

// The library's one parser object, built at its first use (by then the
// program has registered its document) and destroyed when the library is
// unloaded.
CVarnexParser& LibraryParser() {
    static CVarnexParser parser;
    return parser;
}

// Binds the library's parser to the active document's arrays.
void BindToActiveDocument(CVarnexParser& parser) {
    if (parser.IsRunning() || !GetVarnexApp()) return;
    CDoubleArray* parameters = GetDAqDAnParameters(nullptr);
    CDoubleArray* eventData = GetDAqDAnEventData(nullptr);
    if (parameters && eventData) parser.BindArrays(GetDocumentPointer(), *parameters, *eventData);
}

}  // namespace

bool AddMathCommandFile(CVarnexParser& parser, const std::string& path) {
    std::ifstream file(NormalizeSeparators(path), std::ios::binary);
    if (!file) {
        AfxMessageBox("File \"" + path + "\" not found", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t pos = 0;
    while (pos < content.size()) {
        // A line ends at a carriage return, a line feed, or the pair of them.
        std::size_t end = content.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(pos, end - pos);
        pos = end + 1;
        if (end < content.size() && content[end] == '\r' && pos < content.size() && content[pos] == '\n') ++pos;

        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (!line.empty() && line.back() == ';') line.pop_back();
        if (line.empty()) continue;
        if (line == "reset") {
            parser.reset();
        } else {
            parser.add_command_as_string(line);
        }
    }
    return true;
}

bool RunMathFunction(CVarnexParser& parser, std::string* tokens, unsigned count) {
    if (count == 0 || tokens == nullptr) {
        AfxMessageBox("The command has not enough arguments to proceed.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const std::string first = ToLowerAscii(tokens[1]);
    if (first == "execute" && count == 1) {
        if (parser.IsRunning()) {
            parser.execute_all_commands();  // refuses, with its message
            return false;
        }
        parser.execute_all_commands();
        parser.reset();
        return true;
    }
    if (first == "execute" && count == 2) return AddMathCommandFile(parser, tokens[2]);
    if (first == "reset") {
        parser.reset();
        return true;
    }
    std::string line = tokens[1];
    for (unsigned i = 2; i <= count; ++i) line += "," + tokens[i];
    parser.add_command_as_string(line);
    return true;
}

extern "C" bool DoMathFunction(std::string* tokens, int capacity, unsigned count) {
    (void)capacity;
    CVarnexParser& parser = LibraryParser();
    BindToActiveDocument(parser);
    return RunMathFunction(parser, tokens, count);
}

static_assert(std::is_same_v<decltype(&DoMathFunction), DoMathFunctionFunction>,
              "the loader binds DoMathFunction with this signature");

extern "C" CVarnexParser* GetCVarnexParser() {
    CVarnexParser& parser = LibraryParser();
    BindToActiveDocument(parser);
    return &parser;
}

// The text of the library's main source file, built in from the source tree.
extern const char kVarnexParserSourceText[];

extern "C" VARNEX_PARSER_API int VarnexModuleResource(const char* type, const char* name, const void** data,
                                                     unsigned long long* size) {
    if (!type || !name || std::strcmp(type, "SOURCE_VARNEXPARSER_CPP") != 0 ||
        std::strcmp(name, "IDR_SOURCE1") != 0) {
        return 0;
    }
    if (data) *data = kVarnexParserSourceText;
    if (size) *size = std::strlen(kVarnexParserSourceText);
    return 1;
}

static_assert(std::is_same_v<decltype(&VarnexModuleResource), ModuleResourceFunction>,
              "the resource lookup has the modules' signature");
