// The math-command parser: lines of the math-command language are added as
// text records, compiled into a stack of three-address commands and run over
// the current event's coordinates (the event-data array), the document's
// parameters and the parser's own temporaries ($0, $1, ...).
//
// The library holds one parser object bound to the program's document; the
// program reaches it through DoMathFunction (the PARSEMATHCOMMAND command), a
// module through GetCVarnexParser. A module or a test may also build a parser
// of its own over arrays and a host that it supplies.
//
// Threads: the object takes no lock. The library's object is used only under
// the document lock (PARSEMATHCOMMAND takes it for every word; modules drive
// the object only inside AnalysisProcessEvent, which runs under it), so the
// per-event path pays for no lock of its own.
//
// Reentrancy: a command line that a running stack hands to the program (a
// varnex_command statement) may reach this parser again. While a run is in
// progress a reset or an added line is held back and carried out, in order,
// when the run returns, so the running records stay alive; a reset also ends
// the run after the statement that asked for it. A nested run is refused.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CoordinatesmathCommand.h"
#include "ParserHost.h"
#include "utilities/DoubleArray.h"

class CFlatCommandStack;
class CVarnexDoc;

// Truncates toward zero into the 32-bit range. Values beyond the range give
// its nearest end (infinities included); a NaN gives nanResult.
VARNEX_PARSER_API int TruncateToInt32(double value, int nanResult);

class VARNEX_PARSER_API CVarnexParser {
public:
    // The library's object: bound to the document registered with the
    // utilities bridge (empty arrays of its own when there is none yet), with
    // the Histext host.
    CVarnexParser();
    // A parser over the caller's arrays and host (which it owns).
    CVarnexParser(CDoubleArray& parameters, CDoubleArray& eventData,
                  std::unique_ptr<CParserHost> host);
    virtual ~CVarnexParser();
    CVarnexParser(const CVarnexParser&) = delete;
    CVarnexParser& operator=(const CVarnexParser&) = delete;

    // Empties the stack, the temporaries and the error text and leaves the
    // error state (held back while a run is in progress).
    void reset();

    // ---- Adding lines -------------------------------------------------------
    void add_command_as_string(std::string line);
    void add_command_as_string_helper(std::string text, std::string mother);
    void insert_command_as_string(std::string text, int index);

    // ---- Compiling ----------------------------------------------------------
    void parse_all_commands();
    void dissect_all_commands();
    void set_helping_brackets_in_command(std::string& text);
    void insert_brackets_around_all_occurences_of_numbers(std::string& text);
    void insert_brackets_around_all_occurences_of_char(std::string& text, const std::string& chars);
    // type 0: comparisons; type 1: && and ||.
    void insert_brackets_around_all_occurences_of_bool_operators(std::string& text, int type);
    bool parse_single_command(int index);
    // Compiles by the stepwise passes instead (a pass over the stack per
    // temporary, each bracket pair inserted into the line as it stands): the
    // same program at a cost that grows with the square of a line's length,
    // kept for the tests to hold the one-pass compile against.
    void SetStepwiseCompile(bool stepwise) { m_stepwiseCompile = stepwise; }
    void simplify_the_command_stack();
    void remove_command_from_commandstack(int index);
    int find_marker_index(const std::string& name);

    // ---- Text helpers -------------------------------------------------------
    int get_length_of_following_operand(const std::string& text, int start);
    int get_length_of_preceding_operand(const std::string& text, int end);
    int find_char_after_index(const std::string& text, int index, const std::string& chars);
    int find_next_bool_operator(const std::string& text, int index, int& length);
    int find_next_bool_log_operator(const std::string& text, int index, int& length);
    int find_matching_closing_bracket(const std::string& text, int open);
    void extract_operands(const std::string& text, std::string& a, std::string& op, std::string& b);
    void extract_3operands(const std::string& text, std::string& a, std::string& op,
                           std::string& b, std::string& c);
    void strip_brackets(std::string& text);
    void strip_white_spaces(std::string& text);
    static bool isNumeric(const char* text, int base);
    static bool isNumeric(const std::string& text, int base);

    // ---- Errors -------------------------------------------------------------
    void add_error_message(const std::string& text);
    void add_error_message(const char* text);
    void add_error_message(int value);
    void add_error_message(double value);
    char* get_error_message();

    // ---- Running ------------------------------------------------------------
    void execute_all_commands();
    double execute_single_command(int index);

    // ---- Inspection and binding -----------------------------------------------
    int GetNumberOfCommands() const { return iNumberofCommands; }
    CCoordinatesMathCommand* GetCommand(int index) const;
    bool IsInErrorState() const { return last_error != 0; }
    bool IsCompiled() const { return all_commands_parsed; }
    bool IsRunning() const { return m_iRunDepth > 0; }
    const CDoubleArray& GetInternalStack() const { return *pInternalStack; }
    CDoubleArray& GetParameters() const { return *Parameter; }
    CDoubleArray& GetEventData() const { return *EventData; }
    CParserHost& GetHost() const { return *m_pHost; }
    // Most records one run may carry out; a run that reaches it (a jump
    // loop that never ends) stops with an error instead of holding the
    // calling thread for ever.
    static constexpr long long kDefaultRunLimit = 100000000;
    void SetRunLimit(long long records) { m_runLimit = records; }
    // Binds the parser to other arrays of the same document (not while it runs).
    void BindArrays(CVarnexDoc* document, CDoubleArray& parameters, CDoubleArray& eventData);

    // ---- State ---------------------------------------------------------------
    CVarnexDoc* m_pDoc = nullptr;
    CDoubleArray* Parameter = nullptr;   // p<N>
    CDoubleArray* EventData = nullptr;   // coordinates of the current event
    CCoordinatesMathCommand** command_stack = nullptr;
    CDoubleArray* pInternalStack = nullptr;  // owned: the temporaries
    int iCommentLevel = 0;
    int iHighestCoordinatesIndex = -1;
    int iHighestInternalStackIndex = -1;
    int iScopeLevel = 0;
    bool all_commands_parsed = false;
    int last_error = 0;
    char error_messages[1000] = {};
    int iNumberofCommands = 0;
    int size_of_command_stack = 0;

private:
    friend class CParserRunGuard;

    bool ResolveOperand(const std::string& text, int& kind, int& index, double& value);
    // set_helping_brackets_in_command within a bound on its work: false, with
    // the text left as far as it got, when the bracketing does not settle.
    bool SetHelpingBracketsBounded(std::string& text);
    bool SetHelpingBracketsStepwise(std::string& text);
    // The temporaries of every record: stepwise, or one record at a time,
    // each record's groups taken left to right in one scan of its text, the
    // records of its temporaries placed before it.
    void DissectStepwise();
    void DissectRecord(CCoordinatesMathCommand* record, std::vector<CCoordinatesMathCommand*>& stack);
    // The numbers of a temporary's new record bracketed, as
    // insert_command_as_string does.
    void BracketNumbersOfNewRecord(std::string& text);
    void RefuseRecord(const CCoordinatesMathCommand& record, const char* reason);
    int ParameterIndexOf(const std::string& text, bool& isParameterForm) const;
    int TemporaryIndexOf(const std::string& text) const;
    // True when the arrays hold every index the stack uses; otherwise the
    // error state is set with its text.
    bool ArraysCoverStack() {
        return (EventData->GetSize() > iHighestCoordinatesIndex && Parameter->GetSize() > iHighestParameterIndex) ||
               ReportArraysTooShort();
    }
    bool ReportArraysTooShort();
    void AppendRecord(CCoordinatesMathCommand* record);
    void ReplaceTemporaryInRecords(int skip, int temporary, double value, const std::string& text);
    bool CheckBlockDepth();
    void FinishRun();
    // The records run one by one from position i, steps records having run
    // before; the running depth is iScopeLevel.
    VARNEX_PARSER_LOCAL void RunRecordsFrom(int i, long long steps);
    // The compiled stack run in its flat form (see FlatCommandStack.h).
    VARNEX_PARSER_LOCAL void RunFlat(CFlatCommandStack& code);
    // Whether this run's fills go straight to the spectra (see
    // CParserHost::BeginDirectFills).
    VARNEX_PARSER_LOCAL bool DirectFills(std::uint64_t& stamp);
    double OperandValue(int kind, int index, double value) const;
    double EvaluateRecord(const CCoordinatesMathCommand& record);
    double RunFill(const CCoordinatesMathCommand& record, double a, double b);

    std::unique_ptr<CParserHost> m_pHost;
    std::unique_ptr<CDoubleArray> m_ownParameters;  // used until a document exists
    std::unique_ptr<CDoubleArray> m_ownEventData;
    int iHighestParameterIndex = -1;  // highest p<N> the stack reads or writes
    long long m_runLimit = kDefaultRunLimit;
    int m_iRunDepth = 0;
    bool m_bResetDuringRun = false;
    // Lines (or, as nullopt, resets) held back during a run.
    std::vector<std::optional<std::string>> m_deferred;
    // The run form of the compiled stack, built at the first run after each
    // compile (m_compileSerial counts the changes of the records).
    std::unique_ptr<CFlatCommandStack> m_flat;
    unsigned m_compileSerial = 0;
    bool m_fillsAlwaysThroughHost = false;
    bool m_stepwiseCompile = false;
    // The host's gate of the last Direct answer and its stamp (0: ask again).
    BridgeDirectFillGate m_fillGate;
    std::uint64_t m_fillGateStamp = 0;
};

// The PARSEMATHCOMMAND handler on a given parser: tokens[0] is the command
// word, tokens[1..count] the parameters. The exported DoMathFunction calls it
// on the library's object.
VARNEX_PARSER_API bool RunMathFunction(CVarnexParser& parser, std::string* tokens, unsigned count);
// Adds the lines of a math-command file (LF or CR-LF line ends; a line
// "reset" resets). False when the file cannot be opened.
VARNEX_PARSER_API bool AddMathCommandFile(CVarnexParser& parser, const std::string& path);

extern "C" {
VARNEX_PARSER_API bool DoMathFunction(std::string* tokens, int capacity, unsigned count);
VARNEX_PARSER_API CVarnexParser* GetCVarnexParser();
}
