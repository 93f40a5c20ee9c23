// The parser library as the program reaches it: its exports found by name,
// the library's one parser bound to the document through the utilities
// bridge, look-ups and fills through the Histext module, command lines
// through the bridge's ExecuteCommand.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "VarnexModuleInterface.h"
#include "VarnexParser.h"
#include "platform/DynamicLibrary.h"
#include "platform/Prompt.h"
#include "utilities/Bridge.h"
#include "utilities/DoubleArray.h"
#include "utilities/SourceCodeInformation.h"

namespace {

// One recorded fill. Equality compares all four fields exactly, so a test can check a whole list
// of fills in order with one comparison; the values used come out exact in binary.
struct SpectrumFill {
    int spectrum;
    double x, y, weight;
    bool operator==(const SpectrumFill&) const = default;
};

// The program as the bridge sees it: one document with its arrays, its
// coordinates and spectra by name, and a view that records command lines.
class FakeParserApp : public CVarnexBridgeApp {
public:
    // Six parameters give indices 0 to 5, and the three event slots match the indices 0 to 2 that
    // the coordinates map hands out. A new coordinate needs a larger eventData.
    FakeParserApp() : parameters(6), eventData(3) {}
    void* GetAppMainWnd() override { return this; }
    void* GetAppActiveView() override { return &view; }
    CVarnexDoc* GetAppActiveDocument() override { return Document(); }
    CVarnexDoc* GetAppDocument() override { return Document(); }
    int SendExecuteCommand(void*, std::string& line) override {
        // The line is recorded before the hook runs, so it stays on record even when the hook
        // calls back into the parser.
        lines.push_back(line);
        // An empty std::function throws when called, and most tests set no hook.
        if (onCommand) onCommand(line);
        return 1;
    }
    std::string* GetApplicationPathString() override { return &path; }
    bool GetClearEventDataArray() override { return false; }
    void SetClearEventDataArray(bool) override {}
    CDoubleArray* GetDocumentParameters(CVarnexDoc*) override { return &parameters; }
    CDoubleArray* GetDocumentWeighParameters(CVarnexDoc*) override { return &weighParameters; }
    CDoubleArray* GetDocumentEventData(CVarnexDoc*) override { return &eventData; }
    int GetDocumentListModeStatus(CVarnexDoc*) override { return -1; }
    int FindDocumentCoordinate(CVarnexDoc*, const char* name) override {
        auto it = coordinates.find(name);
        // -1 stands for a name that is not found. UnknownCoordinateFailsThroughHistext depends on
        // it.
        return it == coordinates.end() ? -1 : it->second;
    }
    int FindDocumentSpectrum(CVarnexDoc*, const char* title) override {
        auto it = spectra.find(title);
        return it == spectra.end() ? -1 : it->second;
    }
    void AddDocumentSpectrumValue(CVarnexDoc*, int spectrum, double x, double weight) override {
        // A one-dimensional fill is stored with y = 0, which is why the expected lists carry a
        // zero in third place.
        fills.push_back({spectrum, x, 0.0, weight});
    }
    void AddDocumentSpectrumValue2D(CVarnexDoc*, int spectrum, double x, double y, double weight) override {
        fills.push_back({spectrum, x, y, weight});
    }

    // The pointer is only the address of an int and must never be dereferenced as a document. The
    // overrides here ignore it and answer from the fake's own members.
    CVarnexDoc* Document() { return reinterpret_cast<CVarnexDoc*>(&documentTag); }

    int documentTag = 0;
    int view = 0;
    std::string path = "/";
    CDoubleArray parameters, eventData, weighParameters;
    std::map<std::string, int> coordinates{{"tof", 0}, {"energy", 1}, {"sum", 2}};
    std::map<std::string, int> spectra{{"TofSpectrum", 4}};
    std::vector<SpectrumFill> fills;
    std::vector<std::string> lines;
    std::function<void(const std::string&)> onCommand;
};

// Loads the library anew for each test and resolves its exports by name. The app is registered
// before loading and withdrawn after the library is freed, and as a fixture member it outlives
// both steps.
class ParserLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        SetVarnexApp(&app);
        module = LoadLibrary(std::string(VARNEX_BIN_DIR) + "/" + kParserFile);
        ASSERT_NE(module, nullptr) << GetLastLibraryError();
        doMath = reinterpret_cast<DoMathFunctionFunction>(GetProcAddress(module, "DoMathFunction"));
        getParser = reinterpret_cast<GetCVarnexParserFunction>(GetProcAddress(module, "GetCVarnexParser"));
        ASSERT_NE(doMath, nullptr);
        ASSERT_NE(getParser, nullptr);
        // The parser belongs to the library, not to the fixture, so the stack is emptied here in
        // case the library stayed loaded with commands in it.
        Parse({"reset"});
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp has failed, hence the null checks. The
        // reset has to come before FreeLibrary, after which doMath no longer points to loaded
        // code.
        if (doMath) Parse({"reset"});
        if (module) FreeLibrary(module);
        SetVarnexApp(nullptr);
    }
    // Builds the token array a command line would give: the command name in slot 0, its arguments
    // from slot 1, the rest empty strings. The count leaves out the name, so {"reset"} passes 1.
    // At most 1023 arguments fit.
    bool Parse(std::vector<std::string> parameters) {
        std::vector<std::string> tokens(1024);
        tokens[0] = "PARSEMATHCOMMAND";
        for (std::size_t i = 0; i < parameters.size(); ++i) tokens[i + 1] = parameters[i];
        return doMath(tokens.data(), VARNEX_TOKEN_CAPACITY, static_cast<unsigned>(parameters.size()));
    }

    static constexpr const char* kParserFile = sizeof(void*) == 8 ? "VarnexParser_x64.so" : "VarnexParser.so";
    ScriptedPrompter prompter;
    FakeParserApp app;
    HMODULE module = nullptr;
    DoMathFunctionFunction doMath = nullptr;
    GetCVarnexParserFunction getParser = nullptr;
};

// With tof = 12, energy = 3 and p2 = 0.5, sum is 12 + 3 * 2 = 18 and p1 is 18 * 0.5 = 9. Since 12
// > 10, the block runs: the first fill finds spectrum 4 by title and has weight 1, the second
// names spectrum 1 by number and takes p2 as its weight.
TEST_F(ParserLibrary, ProgramRunsOverTheDocumentsArrays) {
    app.eventData[0] = 12;  // tof
    app.eventData[1] = 3;   // energy
    app.parameters[2] = 0.5;
    for (const char* line : {"sum=tof+energy*2", "p1=sum*p2", "if(tof>10)", "fill_hist_1d(TofSpectrum,tof)",
                             "fill_hist_2d(1,tof,energy,p2)", "varnex_command(updatespectrum)", "endif"}) {
        EXPECT_TRUE(Parse({line}));
    }
    EXPECT_TRUE(Parse({"execute"}));
    EXPECT_EQ(prompter.Count(), 0u);
    EXPECT_EQ(app.eventData[2], 18.0);
    EXPECT_EQ(app.parameters[1], 9.0);
    EXPECT_EQ(app.fills, (std::vector<SpectrumFill>{{4, 12, 0, 1}, {1, 12, 3, 0.5}}));
    EXPECT_EQ(app.lines, std::vector<std::string>{"updatespectrum"});
}

TEST_F(ParserLibrary, OneParserObjectForTheLibrary) {
    auto* parser = static_cast<CVarnexParser*>(getParser());
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(parser, getParser());
    EXPECT_EQ(parser, GetCVarnexParser());
    // Addresses are compared, not contents: the parser must work on the document's own arrays, or
    // its results would never reach the document.
    EXPECT_EQ(&parser->GetParameters(), &app.parameters);
    EXPECT_EQ(&parser->GetEventData(), &app.eventData);
    Parse({"p1=p2+1"});
    EXPECT_EQ(parser->GetNumberOfCommands(), 1);
}

// With energy fixed at 2, tof from 0 to 4 gives sums -2, -1, 0, 1 and 2. The test is strict, so
// only the last two events fill. The compiled stack must read the event array afresh on each run.
TEST_F(ParserLibrary, ModuleRunsTheCompiledStackOncePerEvent) {
    auto* parser = static_cast<CVarnexParser*>(getParser());
    parser->add_command_as_string("sum=tof-energy");
    parser->add_command_as_string("if(sum>0)");
    parser->add_command_as_string("fill_hist_1d(TofSpectrum,sum)");
    parser->add_command_as_string("endif");
    for (int event = 0; event < 5; ++event) {
        app.eventData[0] = event;
        app.eventData[1] = 2;
        parser->execute_all_commands();
    }
    EXPECT_TRUE(parser->IsCompiled());
    EXPECT_EQ(app.fills, (std::vector<SpectrumFill>{{4, 1, 0, 1}, {4, 2, 0, 1}}));
}

TEST_F(ParserLibrary, UnknownCoordinateFailsThroughHistext) {
    Parse({"p1=nosuch"});
    Parse({"execute"});
    // Stops the test here if no prompt came, since the next line indexes the list.
    ASSERT_EQ(prompter.Count(), 2u);
    EXPECT_EQ(prompter.Texts()[0], "Error in line\n\"p1=nosuch\"");
}

// The hook calls DoMathFunction again while execute is still walking the stack. The line before
// the reset has taken effect (p1 = 1), the line after it must not run (p2 stays 0), and execute
// still reports success.
TEST_F(ParserLibrary, CommandLineThatResetsTheRunningStackThroughTheBridge) {
    app.onCommand = [this](const std::string& line) {
        if (line == "parsemathcommand reset") Parse({"reset"});
    };
    Parse({"p1=1"});
    Parse({"varnex_command(parsemathcommand reset)"});
    Parse({"p2=2"});
    EXPECT_TRUE(Parse({"execute"}));
    EXPECT_EQ(app.parameters[1], 1.0);
    EXPECT_EQ(app.parameters[2], 0.0);
    EXPECT_EQ(static_cast<CVarnexParser*>(getParser())->GetNumberOfCommands(), 0);
}

TEST_F(ParserLibrary, NoArgumentsIsRefused) {
    std::vector<std::string> tokens(1024);
    // An argument count of 0 must return false and raise exactly one prompt, as the whole list of
    // texts is compared.
    EXPECT_FALSE(doMath(tokens.data(), VARNEX_TOKEN_CAPACITY, 0));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"The command has not enough arguments to proceed."});
}

TEST_F(ParserLibrary, CarriesItsMainSourceTextAsAResource) {
    auto lookUp = reinterpret_cast<ModuleResourceFunction>(GetProcAddress(module, kModuleResourceSymbol));
    ASSERT_NE(lookUp, nullptr);
    // Binary mode keeps line ends untouched, because the resource is compared with the file byte
    // for byte.
    std::ifstream file(std::string(VARNEX_PARSER_SOURCE_DIR) + "/VarnexParserRun.cpp", std::ios::binary);
    ASSERT_TRUE(file);
    const std::string expected((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const void* data = nullptr;
    unsigned long long size = 0;
    ASSERT_NE(lookUp("SOURCE_VARNEXPARSER_CPP", "IDR_SOURCE1", &data, &size), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), expected);
    // Each pair misses in one respect: wrong type, wrong name, wrong letter case, null type, null
    // name. The look-up must match both strings exactly and return 0 for null.
    const struct {
        const char* type;
        const char* name;
    } others[] = {{"SOURCE", "IDR_SOURCE1"}, {"SOURCE_VARNEXPARSER_CPP", "MODULE_SOURCE"},
                  {"source_varnexparser_cpp", "IDR_SOURCE1"}, {nullptr, "IDR_SOURCE1"}, {"SOURCE_VARNEXPARSER_CPP", nullptr}};
    for (const auto& other : others) {
        EXPECT_EQ(lookUp(other.type, other.name, &data, &size), 0) << (other.type ? other.type : "null");
    }
}

}  // namespace
