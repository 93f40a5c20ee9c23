// The parser object's life cycle and the run of the compiled command stack.
#include <climits>
#include <cmath>
#include <cstring>

#include "FlatCommandStack.h"
#include "MathOperations.h"
#include "ParserRunGuard.h"
#include "VarnexParser.h"
#include "platform/Compat.h"
#include "platform/Prompt.h"
#include "utilities/Bridge.h"
#include "utilities/DoubleArray.h"

// Converting a double outside int's range is undefined in C++, so both ends are clamped before the
// cast. NaN fails every comparison and would reach the cast, which is why it is tested first and
// answered with the caller's nanResult. The cast drops the fraction toward zero: -3.7 gives -3.
int TruncateToInt32(double value, int nanResult) {
    if (std::isnan(value)) return nanResult;
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    return static_cast<int>(value);
}

// Takes the parameter and event arrays of the current document. Each falls back separately to an
// array owned by the parser when there is no document or the lookup gives null, so neither pointer
// is null after construction.
CVarnexParser::CVarnexParser()
    : m_pHost(std::make_unique<CHistextParserHost>()),
      m_ownParameters(std::make_unique<CDoubleArray>()),
      m_ownEventData(std::make_unique<CDoubleArray>()) {
    m_pDoc = GetDocumentPointer();
    Parameter = m_pDoc ? GetDAqDAnParameters(m_pDoc) : nullptr;
    EventData = m_pDoc ? GetDAqDAnEventData(m_pDoc) : nullptr;
    if (!Parameter) Parameter = m_ownParameters.get();
    if (!EventData) EventData = m_ownEventData.get();
    // reset() empties this array, so it has to exist before the call.
    pInternalStack = new CDoubleArray();
    reset();
}

// Works on arrays lent by the caller, which must outlive the parser or be replaced through
// BindArrays(). The host is used without a null check as soon as a fill or a command statement is
// evaluated.
CVarnexParser::CVarnexParser(CDoubleArray& parameters, CDoubleArray& eventData,
                             std::unique_ptr<CParserHost> host)
    : Parameter(&parameters), EventData(&eventData), m_pHost(std::move(host)) {
    pInternalStack = new CDoubleArray();
    reset();
}

CVarnexParser::~CVarnexParser() {
    // Clearing the run depth and the queue first makes the reset() below free the records at once
    // instead of putting itself off until a run returns.
    m_iRunDepth = 0;
    m_deferred.clear();
    reset();
    delete pInternalStack;
    pInternalStack = nullptr;
    m_pDoc = nullptr;
}

// Switches to other arrays without freeing the old ones or touching the compiled records. The call
// is ignored while a run is active, because the running records read and write through these
// pointers. Whether the new arrays are long enough is checked at the next run.
void CVarnexParser::BindArrays(CVarnexDoc* document, CDoubleArray& parameters, CDoubleArray& eventData) {
    if (IsRunning()) return;
    m_pDoc = document;
    Parameter = &parameters;
    EventData = &eventData;
}

// The record still belongs to the parser: the pointer is good only until the next reset() that
// takes effect, and null answers an index outside the stack.
CCoordinatesMathCommand* CVarnexParser::GetCommand(int index) const {
    return (index >= 0 && index < iNumberofCommands) ? command_stack[index] : nullptr;
}

void CVarnexParser::reset() {
    if (IsRunning()) {
        // The running records stay alive: the reset happens when the run
        // returns, and the run goes no further than the current statement.
        m_deferred.emplace_back(std::nullopt);
        m_bResetDuringRun = true;
        return;
    }
    error_messages[0] = '\0';
    last_error = 0;
    // -1 means that no element is used yet. The size checks then pass even for empty arrays, since
    // a size of 0 is greater than -1.
    iHighestCoordinatesIndex = -1;
    iHighestInternalStackIndex = -1;
    iHighestParameterIndex = -1;
    pInternalStack->RemoveAll();
    // The flat form is built from the records, so it is dropped before they are deleted.
    m_flat.reset();
    for (int i = 0; i < iNumberofCommands; ++i) delete command_stack[i];
    delete[] command_stack;
    command_stack = nullptr;
    size_of_command_stack = 0;
    iScopeLevel = 0;
    iCommentLevel = 0;
    iNumberofCommands = 0;
    all_commands_parsed = false;
}

// Replays, in their original order, the requests queued during a run: an entry with text appends
// that command, an empty entry is a reset. It has to be called when no run is active any more,
// otherwise reset() would only queue itself again.
void CVarnexParser::FinishRun() {
    std::vector<std::optional<std::string>> deferred;
    // The queue is moved to a local first, because the calls below may append to m_deferred, which
    // would invalidate a loop running over it.
    deferred.swap(m_deferred);
    for (std::optional<std::string>& entry : deferred) {
        if (entry) {
            add_command_as_string(*entry);
        } else {
            reset();
        }
    }
}

// Compares the array sizes with the highest indices the records use. Index 3 needs a size of at
// least 4, so a size of 3 is reported. Only the first array found too short gets a message, and
// last_error then blocks runs until a reset.
bool CVarnexParser::ReportArraysTooShort() {
    if (EventData->GetSize() <= iHighestCoordinatesIndex) {
        add_error_message("unknown name of Coordinate\n");
        last_error = 1;
        return false;
    }
    if (Parameter->GetSize() <= iHighestParameterIndex) {
        // The parameter list became shorter after compiling.
        add_error_message("unknown parameter p");
        add_error_message(iHighestParameterIndex);
        add_error_message("\n");
        last_error = 1;
        return false;
    }
    return true;
}

// Runs the whole stack, compiling it first when needed. An empty stack or an earlier error ends
// the call silently, while an error found during compiling goes on to RunRecordsFrom(), which
// shows the message.
void CVarnexParser::execute_all_commands() {
    if (IsRunning()) {
        AfxMessageBox("The math commands are running:\nthey cannot be executed again\nfrom a command of their own.",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (iNumberofCommands == 0 || last_error) return;
    if (!ArraysCoverStack()) return;
    if (!all_commands_parsed) {
        parse_all_commands();
        // Compiling can raise the highest indices in use, so the check made before it is not
        // enough.
        if (!last_error && !ArraysCoverStack()) return;
    }
    // After compiling, iScopeLevel holds the nesting left open. It must be 0 here also because the
    // run uses the same member as its depth of entered blocks.
    if (!last_error && iScopeLevel != 0) {
        add_error_message("mismatch between if and endif statements\n");
        last_error = 1;
    }

    CParserRunGuard guard(*this);
    // The flat form counts the records it passes only at backward jumps, so
    // it runs a stack only while the run limit cannot be reached before the
    // next one; the records themselves take over otherwise, and for an error
    // state, which ends the run with its message.
    if (last_error || iNumberofCommands > m_runLimit) {
        RunRecordsFrom(0, 0);
        return;
    }
    // The flat form is kept between runs and rebuilt only when the compile serial or the number of
    // records no longer matches.
    if (!m_flat || m_flat->Serial() != m_compileSerial || m_flat->Positions() != iNumberofCommands) {
        m_flat = std::make_unique<CFlatCommandStack>(command_stack, iNumberofCommands, m_compileSerial);
    }
    RunFlat(*m_flat);
}

// Interprets the records one by one from index i, with steps already counted, so a run can also be
// continued from the middle. The depth is a reference to iScopeLevel and tells how many nested
// blocks are entered.
void CVarnexParser::RunRecordsFrom(int i, long long steps) {
    int& depth = iScopeLevel;
    // The count and the stack pointer can be kept in locals because a reset requested during the
    // run is postponed, which leaves the records in place.
    const int count = iNumberofCommands;
    CCoordinatesMathCommand* const* stack = command_stack;
    while (i < count) {
        // Skipped records count as steps too. Passing the limit sets last_error, so the next test
        // shows the message and ends the loop.
        if (++steps > m_runLimit) {
            add_error_message("endless loop: more than ");
            add_error_message(std::to_string(m_runLimit));
            add_error_message(" math commands in one run\n");
            last_error = 1;
        }
        if (last_error) {
            AfxMessageBox(std::string("error in math commands:\n") + error_messages, MB_OK);
            break;
        }
        if (m_bResetDuringRun) break;
        const CCoordinatesMathCommand& record = *stack[i];
        if (record.iScopeLevel > depth) {  // inside a block that was not entered
            ++i;
            continue;
        }
        switch (record.iTypeof_Target) {
        case MATH_KIND_COORDINATE: {
            // The value is computed before GetData() is asked for the address, so the write goes
            // to the array as it stands after the evaluation. The index is not checked here: the
            // size checks before the run, and after each command, have to cover it.
            const double value = EvaluateRecord(record);
            EventData->GetData()[record.iIndexofTarget] = value;
            break;
        }
        case MATH_KIND_PARAMETER: {
            const double value = EvaluateRecord(record);
            Parameter->GetData()[record.iIndexofTarget] = value;
            break;
        }
        case MATH_KIND_TEMPORARY: {
            const double value = EvaluateRecord(record);
            pInternalStack->GetData()[record.iIndexofTarget] = value;
            break;
        }
        default: {
            const int op = record.iTypeofOperator;
            if (op >= MATH_OP_GREATER && op <= MATH_OP_OR) {
                const double value = EvaluateRecord(record);
                // Only a record allowed to raise the scope opens a block. At depth 0 a true
                // condition gives depth 1 and records of level 1 run. A false one leaves 0, and
                // the level test at the top of the loop passes over them.
                if (record.bAllowScopeLevelRaise && value > 0.5) ++depth;
            } else if (op == MATH_OP_GOTO) {
                const int label = record.iJumptoIndex;
                // The depth becomes that of the label, so a jump may leave several blocks at once.
                // A goto to label 2 at level 0 continues with record 3 at depth 0. An index
                // outside the stack makes the goto do nothing.
                if (label >= 0 && label < count) {
                    depth = stack[label]->iScopeLevel;
                    i = label + 1;
                    continue;
                }
            } else if (op == MATH_OP_ENDIF) {
                if (depth >= record.iScopeLevel) --depth;
            } else if (op == MATH_OP_FILL_1D || op == MATH_OP_FILL_2D) {
                EvaluateRecord(record);
            } else if (op == MATH_OP_COMMAND) {
                EvaluateRecord(record);
                // The command may have changed the document's arrays.
                if (!m_bResetDuringRun && !ArraysCoverStack()) break;
            }
            break;
        }
        }
        ++i;
    }
}

// Fetches an operand without a range check, so the arrays must have been checked against the stack
// before. A kind not listed, such as an absent operand, reads as 0.0.
double CVarnexParser::OperandValue(int kind, int index, double value) const {
    switch (kind) {
    case MATH_KIND_NUMBER:
        return value;
    case MATH_KIND_COORDINATE:
        return EventData->GetData()[index];
    case MATH_KIND_PARAMETER:
        return Parameter->GetData()[index];
    case MATH_KIND_TEMPORARY:
        return pInternalStack->GetData()[index];
    default:
        return 0.0;
    }
}


// Adds one entry to a spectrum through the host. In the one-dimensional form a is the position and
// b the optional weight. In the two-dimensional form a and b are the position and the third
// operand is the optional weight. An absent weight counts as 1.0, and a negative spectrum index
// skips the fill.
double CVarnexParser::RunFill(const CCoordinatesMathCommand& record, double a, double b) {
    int spectrum = -1;
    switch (record.iIndexTypeofHistogram) {
    case MATH_KIND_NUMBER:
    case MATH_KIND_SPECTRUM_TITLE:
        spectrum = record.iIndexofHistogram;
        break;
    case MATH_KIND_COORDINATE:
    case MATH_KIND_PARAMETER:
        // The value rounded: 0.5 added, truncated toward zero; NaN names none.
        spectrum = TruncateToInt32(OperandValue(record.iIndexTypeofHistogram, record.iIndexofHistogram, 0.0) + 0.5, -1);
        break;
    case MATH_KIND_TEMPORARY: {
        // An expression gives the index itself: a value below 0 names no
        // spectrum, as a number below 0 does.
        const double value = OperandValue(MATH_KIND_TEMPORARY, record.iIndexofHistogram, 0.0);
        // The sign is tested before rounding because -0.4 + 0.5 would truncate to 0 and hit the
        // first spectrum. A value of 2.6 becomes 3, and NaN passes the comparison but is turned
        // into -1 by the conversion.
        spectrum = value < 0.0 ? -1 : TruncateToInt32(value + 0.5, -1);
        break;
    }
    default:
        return 0.0;
    }
    if (spectrum < 0) return 0.0;
    if (record.iTypeofOperator == MATH_OP_FILL_1D) {
        const double weight = record.iTypeof_RightOperand == MATH_KIND_NONE ? 1.0 : b;
        m_pHost->AddValueAt(spectrum, a, weight);
    } else {
        const double weight =
            record.iTypeof_Operand3 == MATH_KIND_NONE
                ? 1.0
                : OperandValue(record.iTypeof_Operand3, record.iIndexofOperand3, record.dValueofOperand3);
        m_pHost->AddValueAt(spectrum, a, b, weight);
    }
    return 0.0;
}

// Evaluates one record and returns its value without storing it in the record's target. Every
// refusal also returns 0.0, so a caller has to look at last_error to tell an error from a true
// zero.
double CVarnexParser::execute_single_command(int index) {
    if (last_error) return 0.0;  // nothing runs until reset
    if (!all_commands_parsed) {
        // Compiling now would change the stack that the active run is walking through.
        if (IsRunning()) return 0.0;
        parse_all_commands();
        if (!all_commands_parsed) return 0.0;
    }
    if (index < 0 || index >= iNumberofCommands) return 0.0;
    if (!IsRunning() && !ArraysCoverStack()) return 0.0;
    return EvaluateRecord(*command_stack[index]);
}

// Computes a record's value and leaves storing it to the caller. Results outside a function's
// domain are not stopped: with IEEE doubles a division by zero gives infinity or NaN, which then
// goes on like any other value.
double CVarnexParser::EvaluateRecord(const CCoordinatesMathCommand& record) {
    const int op = record.iTypeofOperator;
    const double a = OperandValue(record.iTypeof_LeftOperand, record.iIndexofLeftOperand, record.dValueofLeftOperand);

    if (record.iTypeof_RightOperand == MATH_KIND_NONE) {
        switch (op) {
        case MATH_OP_ABS: return std::fabs(a);
        case MATH_OP_NEGATE: return -a;
        case MATH_OP_SQRT: return std::sqrt(a);
        case MATH_OP_INT: return MathInt(a);
        case MATH_OP_SIN: return std::sin(a);
        case MATH_OP_COS: return std::cos(a);
        case MATH_OP_TAN: return std::tan(a);
        case MATH_OP_VALUE: return a;
        case MATH_OP_LOG: return std::log(a);
        case MATH_OP_LOG10: return std::log10(a);
        case MATH_OP_ACOS: return std::acos(a);
        case MATH_OP_ASIN: return std::asin(a);
        case MATH_OP_ATAN: return std::atan(a);
        case MATH_OP_EXP: return std::exp(a);
        case MATH_OP_RANDOM: return MathRandom(a);
        // Operators that are not unary functions go on to the second switch. A fill without a
        // weight and a command line get there this way, with b read as 0.0.
        default: break;
        }
    }

    const double b = OperandValue(record.iTypeof_RightOperand, record.iIndexofRightOperand, record.dValueofRightOperand);
    switch (op) {
    case MATH_OP_ADD: return a + b;
    case MATH_OP_SUBTRACT: return a - b;
    case MATH_OP_MULTIPLY: return a * b;
    case MATH_OP_DIVIDE: return a / b;
    case MATH_OP_ATAN2: return std::atan2(a, b);
    case MATH_OP_MOD: return std::fmod(a, b);
    case MATH_OP_POW: return std::pow(a, b);
    case MATH_OP_GREATER: return MathComparison<MATH_OP_GREATER>(a, b) ? 1.0 : 0.0;
    case MATH_OP_LESS: return MathComparison<MATH_OP_LESS>(a, b) ? 1.0 : 0.0;
    case MATH_OP_EQUAL: return MathComparison<MATH_OP_EQUAL>(a, b) ? 1.0 : 0.0;
    case MATH_OP_GREATER_EQUAL: return MathComparison<MATH_OP_GREATER_EQUAL>(a, b) ? 1.0 : 0.0;
    case MATH_OP_LESS_EQUAL: return MathComparison<MATH_OP_LESS_EQUAL>(a, b) ? 1.0 : 0.0;
    case MATH_OP_NOT_EQUAL: return MathComparison<MATH_OP_NOT_EQUAL>(a, b) ? 1.0 : 0.0;
    case MATH_OP_AND: return MathAnd(a, b) ? 1.0 : 0.0;
    case MATH_OP_OR: return MathOr(a, b) ? 1.0 : 0.0;
    case MATH_OP_FILL_1D:
    case MATH_OP_FILL_2D:
        return RunFill(record, a, b);
    case MATH_OP_COMMAND: {
        // The program may reach this parser again while it runs the line.
        const std::string line = record.csLeftOperand;
        // A reset asked for by the command is postponed by this guard, which matters most when
        // execute_single_command() was called outside a run and no other guard is held.
        CParserRunGuard guard(*this);
        m_pHost->ExecuteCommand(line);
        return 0.0;
    }
    default:
        return 0.0;
    }
}
