// The run of a compiled stack in its flat form: one pass over the commands,
// each dispatched straight to its operation.
//
// The run does what the record-by-record run (RunRecordsFrom) does, with
// the same values, fills, command lines, messages and error states; it only
// leaves out the work that cannot change anything:
// - records that do nothing have no command, and an if that is false jumps
//   past its block instead of passing its records one by one;
// - the records passed are counted by positions, at gotos only, and the run
//   limit is looked at only at backward ones: a forward stretch cannot pass
//   the limit when the rest of the stack fits into what is left of it, and
//   when it does not, the records take over at the goto's label;
// - error state and reset are looked at only after a call out to the host
//   (a fill through it, a command line); when either is set, the records take
//   over at the next position, where they end the run as they would have.
#include <cmath>
#include <string>

#include "FlatCommandStack.h"
#include "MathOperations.h"
#include "ParserRunGuard.h"
#include "VarnexParser.h"
#include "utilities/DoubleArray.h"

namespace {

// The spectrum of a fill; below 0 when it names none.
inline int SpectrumOf(const CFlatFill& fill) {
    if (fill.reference == CFlatFill::Fixed) return fill.spectrum;
    const double value = *fill.index;
    if (fill.reference == CFlatFill::RoundedNotNegative && value < 0.0) return -1;
    return TruncateToInt32(value + 0.5, -1);
}

inline void AddThroughSink(const BridgeSpectrumSink& sink, const CFlatFill& fill) {
    if (fill.dimensions == 1) {
        BridgeSinkAdd1D(sink, *fill.x, *fill.weight);
    } else {
        BridgeSinkAdd2D(sink, *fill.x, *fill.y, *fill.weight);
    }
}

}  // namespace

bool CVarnexParser::DirectFills(std::uint64_t& stamp) {
    if (m_fillsAlwaysThroughHost) return false;
    // Still the holder of the same lock under the same generation: the answer
    // would be the same, so it is not asked for.
    if (m_fillGateStamp != 0 && BridgeDirectFillGateOpen(m_fillGate, m_fillGateStamp)) {
        stamp = m_fillGateStamp;
        return true;
    }
    const CParserHost::FillRoute route = m_pHost->BeginDirectFills(stamp);
    m_fillsAlwaysThroughHost = route == CParserHost::FillRoute::AlwaysThroughHost;
    m_fillGateStamp = 0;
    if (route != CParserHost::FillRoute::Direct) return false;
    m_fillGate = m_pHost->DirectFillGate();
    if (m_fillGate.owner && m_fillGate.generation) m_fillGateStamp = stamp;
    return true;
}

void CVarnexParser::RunFlat(CFlatCommandStack& code) {
    code.Bind(EventData->GetData(), Parameter->GetData(), pInternalStack->GetData());
    std::uint64_t stamp = 0;
    bool direct = !code.fills.empty() && DirectFills(stamp);

    static const void* const kDispatch[] = {
#define VARNEX_FLAT_LABEL(name) &&op_##name,
#define VARNEX_FLAT_LABEL_FIVE(name) VARNEX_FLAT_FIVE_FORMS(VARNEX_FLAT_LABEL, name)
#define VARNEX_FLAT_LABEL_TWO(name) VARNEX_FLAT_TWO_FORMS(VARNEX_FLAT_LABEL, name)
        VARNEX_FLAT_OPERATIONS(VARNEX_FLAT_LABEL, VARNEX_FLAT_LABEL_FIVE, VARNEX_FLAT_LABEL_TWO, VARNEX_FLAT_LABEL_FIVE)
#undef VARNEX_FLAT_LABEL_TWO
#undef VARNEX_FLAT_LABEL_FIVE
#undef VARNEX_FLAT_LABEL
    };
    static_assert(sizeof(kDispatch) / sizeof(kDispatch[0]) == static_cast<std::size_t>(FlatOp::Count));
    code.Thread(kDispatch);

    const CFlatCommand* const base = code.commands.data();
    const CFlatCommand* pc = base;
    const int count = code.Positions();
    long long steps = 0;   // records passed before segmentStart
    int segmentStart = 0;  // where the run last continued after a goto
    double held = 0.0;     // the value the last command computed

#define VARNEX_DISPATCH() goto* pc->handler
#define VARNEX_NEXT()      \
    do {                   \
        ++pc;              \
        VARNEX_DISPATCH(); \
    } while (0)
// After a call out: no command takes the held value from one that does not
// compute it, and saying so here spares keeping it across the call.
#define VARNEX_NEXT_AFTER_CALL() \
    do {                         \
        held = 0.0;              \
        VARNEX_NEXT();           \
    } while (0)
#define VARNEX_JUMP(index)   \
    do {                     \
        pc = base + (index); \
        VARNEX_DISPATCH();   \
    } while (0)
    // An operation in each of its forms; the expression names its operands a and b.
#define VARNEX_STORE(expression) \
    do {                         \
        held = (expression);     \
        *pc->t = held;           \
        VARNEX_NEXT();           \
    } while (0)
#define VARNEX_BRANCH(condition)      \
    do {                              \
        if (condition) VARNEX_NEXT(); \
        VARNEX_JUMP(pc->jump);        \
    } while (0)
#define VARNEX_FIVE_FORMS(name, finish, expression)              \
    op_##name : {                                                \
        const double a = *pc->a, b = *pc->b;                     \
        finish(expression);                                      \
    }                                                            \
    op_##name##A : {                                             \
        const double a = held, b = *pc->b;                       \
        finish(expression);                                      \
    }                                                            \
    op_##name##B : {                                             \
        const double a = *pc->a, b = held;                       \
        finish(expression);                                      \
    }                                                            \
    op_##name##K : {                                             \
        const double a = *pc->a, b = pc->k;                      \
        finish(expression);                                      \
    }                                                            \
    op_##name##AK : {                                            \
        const double a = held, b = pc->k;                        \
        finish(expression);                                      \
    }
#define VARNEX_BINARY(name, expression) VARNEX_FIVE_FORMS(name, VARNEX_STORE, expression)
#define VARNEX_CONDITION(name, expression) VARNEX_FIVE_FORMS(name, VARNEX_BRANCH, expression)
#define VARNEX_UNARY(name, expression) \
    op_##name : {                      \
        const double a = *pc->a;       \
        VARNEX_STORE(expression);      \
    }                                  \
    op_##name##A : {                   \
        const double a = held;         \
        VARNEX_STORE(expression);      \
    }
    // The records take over after the record at position, the last to run.
#define VARNEX_HAND_OVER(position, depth)                                        \
    do {                                                                         \
        iScopeLevel = (depth);                                                   \
        RunRecordsFrom((position) + 1, steps + (position) - segmentStart + 1);   \
        return;                                                                  \
    } while (0)

    VARNEX_DISPATCH();

op_End:
    return;
    VARNEX_BINARY(Add, a + b)
    VARNEX_BINARY(Subtract, a - b)
    VARNEX_BINARY(Multiply, a * b)
    VARNEX_BINARY(Divide, a / b)
    VARNEX_BINARY(Atan2, std::atan2(a, b))
    VARNEX_BINARY(Mod, std::fmod(a, b))
    VARNEX_BINARY(Pow, std::pow(a, b))
    VARNEX_BINARY(Greater, MathComparison<MATH_OP_GREATER>(a, b) ? 1.0 : 0.0)
    VARNEX_BINARY(Less, MathComparison<MATH_OP_LESS>(a, b) ? 1.0 : 0.0)
    VARNEX_BINARY(Equal, MathComparison<MATH_OP_EQUAL>(a, b) ? 1.0 : 0.0)
    VARNEX_BINARY(GreaterEqual, MathComparison<MATH_OP_GREATER_EQUAL>(a, b) ? 1.0 : 0.0)
    VARNEX_BINARY(LessEqual, MathComparison<MATH_OP_LESS_EQUAL>(a, b) ? 1.0 : 0.0)
    VARNEX_BINARY(NotEqual, MathComparison<MATH_OP_NOT_EQUAL>(a, b) ? 1.0 : 0.0)
    VARNEX_BINARY(And, MathAnd(a, b) ? 1.0 : 0.0)
    VARNEX_BINARY(Or, MathOr(a, b) ? 1.0 : 0.0)
    VARNEX_UNARY(Move, a)
    VARNEX_UNARY(Abs, std::fabs(a))
    VARNEX_UNARY(Negate, -a)
    VARNEX_UNARY(Sqrt, std::sqrt(a))
    VARNEX_UNARY(Int, MathInt(a))
    VARNEX_UNARY(Sin, std::sin(a))
    VARNEX_UNARY(Cos, std::cos(a))
    VARNEX_UNARY(Tan, std::tan(a))
    VARNEX_UNARY(Log, std::log(a))
    VARNEX_UNARY(Log10, std::log10(a))
    VARNEX_UNARY(Acos, std::acos(a))
    VARNEX_UNARY(Asin, std::asin(a))
    VARNEX_UNARY(Atan, std::atan(a))
    VARNEX_UNARY(Exp, std::exp(a))
    VARNEX_UNARY(Random, MathRandom(a))
    VARNEX_CONDITION(IfGreater, MathComparison<MATH_OP_GREATER>(a, b))
    VARNEX_CONDITION(IfLess, MathComparison<MATH_OP_LESS>(a, b))
    VARNEX_CONDITION(IfEqual, MathComparison<MATH_OP_EQUAL>(a, b))
    VARNEX_CONDITION(IfGreaterEqual, MathComparison<MATH_OP_GREATER_EQUAL>(a, b))
    VARNEX_CONDITION(IfLessEqual, MathComparison<MATH_OP_LESS_EQUAL>(a, b))
    VARNEX_CONDITION(IfNotEqual, MathComparison<MATH_OP_NOT_EQUAL>(a, b))
    VARNEX_CONDITION(IfAnd, MathAnd(a, b))
    VARNEX_CONDITION(IfOr, MathOr(a, b))
op_Jump:
    VARNEX_JUMP(pc->jump);

op_Goto: {
    const CFlatGoto& g = code.gotos[static_cast<std::size_t>(pc->side)];
    steps += g.position - segmentStart + 1;
    segmentStart = g.label + 1;
    if (g.label < g.position && count - segmentStart > m_runLimit - steps) {
        // The limit may be reached before the next backward jump.
        iScopeLevel = g.labelDepth;
        RunRecordsFrom(segmentStart, steps);
        return;
    }
    VARNEX_JUMP(g.target);
}

op_Fill: {
    CFlatFill& fill = code.fills[static_cast<std::size_t>(pc->side)];
    const int spectrum = SpectrumOf(fill);
    if (spectrum < 0) VARNEX_NEXT_AFTER_CALL();
    if (direct) {
        if (fill.reference == CFlatFill::Fixed) {
            if (fill.sinkStamp != stamp) {
                fill.sink = m_pHost->ResolveSpectrum(spectrum, fill.dimensions);
                fill.sinkStamp = stamp;
            }
            AddThroughSink(fill.sink, fill);
        } else if (const BridgeSpectrumSink* cached = code.CachedSink(spectrum, fill.dimensions, stamp)) {
            AddThroughSink(*cached, fill);
        } else {
            const BridgeSpectrumSink sink = m_pHost->ResolveSpectrum(spectrum, fill.dimensions);
            code.KeepSink(spectrum, fill.dimensions, stamp, sink);
            AddThroughSink(sink, fill);
        }
        VARNEX_NEXT_AFTER_CALL();
    }
    iScopeLevel = fill.depth;
    if (fill.dimensions == 1) {
        m_pHost->AddValueAt(spectrum, *fill.x, *fill.weight);
    } else {
        m_pHost->AddValueAt(spectrum, *fill.x, *fill.y, *fill.weight);
    }
    if (last_error || m_bResetDuringRun) VARNEX_HAND_OVER(fill.position, fill.depth);
    VARNEX_NEXT_AFTER_CALL();
}

op_Command: {
    const CFlatCommandLine& command = code.lines[static_cast<std::size_t>(pc->side)];
    iScopeLevel = command.depth;
    {
        // The program may reach this parser again while it runs the line.
        const std::string line = command.text;
        CParserRunGuard guard(*this);
        m_pHost->ExecuteCommand(line);
    }
    // The command may have changed the document's arrays and spectra; arrays
    // that no longer hold the stack's indices are an error, which the next
    // record reports.
    if (!m_bResetDuringRun) ArraysCoverStack();
    if (last_error || m_bResetDuringRun) VARNEX_HAND_OVER(command.position, command.depth);
    code.Bind(EventData->GetData(), Parameter->GetData(), pInternalStack->GetData());
    code.ForgetSinks();
    direct = !code.fills.empty() && DirectFills(stamp);
    VARNEX_NEXT_AFTER_CALL();
}

op_Record: {
    const CFlatRecord& record = code.evaluated[static_cast<std::size_t>(pc->side)];
    *pc->t = EvaluateRecord(*command_stack[record.position]);
    VARNEX_NEXT_AFTER_CALL();
}

op_RecordCallOut: {
    // A fill or a command line whose value (0) also goes to a target.
    const CFlatRecord& record = code.evaluated[static_cast<std::size_t>(pc->side)];
    iScopeLevel = record.depth;
    const double value = EvaluateRecord(*command_stack[record.position]);
    // The target is written where its array is now, and not beyond its end.
    if (ArraysCoverStack()) {
        code.Bind(EventData->GetData(), Parameter->GetData(), pInternalStack->GetData());
        *pc->t = value;
    }
    if (last_error || m_bResetDuringRun) VARNEX_HAND_OVER(record.position, record.depth);
    code.ForgetSinks();
    direct = !code.fills.empty() && DirectFills(stamp);
    VARNEX_NEXT_AFTER_CALL();
}

#undef VARNEX_HAND_OVER
#undef VARNEX_UNARY
#undef VARNEX_CONDITION
#undef VARNEX_BINARY
#undef VARNEX_FIVE_FORMS
#undef VARNEX_BRANCH
#undef VARNEX_STORE
#undef VARNEX_NEXT_AFTER_CALL
#undef VARNEX_JUMP
#undef VARNEX_NEXT
#undef VARNEX_DISPATCH
}
