// The run form of a compiled command stack: a contiguous array of small plain
// commands whose operands and targets are addresses, with the jumps of the
// if blocks and of goto resolved to positions in the array.
//
// The records of the command stack stay what the compiler makes and what
// callers inspect; this form is derived from them for running only. Records
// that do nothing when run (labels, endif, a comparison without target) have
// no command; an if that is false jumps straight past its block. Texts live
// in side tables, so the hot array holds numbers and addresses only.
//
// Addresses point into the event-data array, the parameter array, the
// temporaries and the stack's own pool of numbers. They are resolved when the
// stack is built and again whenever one of the arrays has moved (a command
// line the run hands out may resize them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "utilities/Bridge.h"

class CCoordinatesMathCommand;

// Every operation, in the order of the dispatch table of the run loop.
// BINARY and CONDITION operations come in five forms: both operands at their
// addresses; the left one (A) or the right one (B) the value the command just
// before computed, which the run holds (and has also stored); the right one a
// number held in the command (K); and A and K together (AK). UNARY ones come
// in the first two forms. The forms of one operation follow each other.
#define VARNEX_FLAT_OPERATIONS(X, BINARY, UNARY, CONDITION)                                             \
    X(End)                                                                                              \
    /* t = a op b */                                                                                    \
    BINARY(Add) BINARY(Subtract) BINARY(Multiply) BINARY(Divide) BINARY(Atan2) BINARY(Mod) BINARY(Pow)  \
    /* t = 1 or 0 */                                                                                    \
    BINARY(Greater) BINARY(Less) BINARY(Equal) BINARY(GreaterEqual) BINARY(LessEqual) BINARY(NotEqual)  \
    BINARY(And) BINARY(Or)                                                                              \
    /* t = f(a) */                                                                                      \
    UNARY(Move) UNARY(Abs) UNARY(Negate) UNARY(Sqrt) UNARY(Int) UNARY(Sin) UNARY(Cos) UNARY(Tan)        \
    UNARY(Log) UNARY(Log10) UNARY(Acos) UNARY(Asin) UNARY(Atan) UNARY(Exp) UNARY(Random)                \
    /* the condition of an if: continue at `jump` when it does not hold */                              \
    CONDITION(IfGreater) CONDITION(IfLess) CONDITION(IfEqual) CONDITION(IfGreaterEqual)                 \
    CONDITION(IfLessEqual) CONDITION(IfNotEqual) CONDITION(IfAnd) CONDITION(IfOr)                       \
    /* continue at `jump` (forward only) */                                                             \
    X(Jump)                                                                                             \
    /* the entry `side` of the operation's side table */                                                \
    X(Goto) X(Fill) X(Command) X(Record) X(RecordCallOut)

#define VARNEX_FLAT_FIVE_FORMS(X, name) X(name) X(name##A) X(name##B) X(name##K) X(name##AK)
#define VARNEX_FLAT_TWO_FORMS(X, name) X(name) X(name##A)

enum class FlatOp : std::uint16_t {
#define VARNEX_FLAT_ENUM(name) name,
#define VARNEX_FLAT_ENUM_FIVE(name) VARNEX_FLAT_FIVE_FORMS(VARNEX_FLAT_ENUM, name)
#define VARNEX_FLAT_ENUM_TWO(name) VARNEX_FLAT_TWO_FORMS(VARNEX_FLAT_ENUM, name)
    VARNEX_FLAT_OPERATIONS(VARNEX_FLAT_ENUM, VARNEX_FLAT_ENUM_FIVE, VARNEX_FLAT_ENUM_TWO, VARNEX_FLAT_ENUM_FIVE)
#undef VARNEX_FLAT_ENUM_TWO
#undef VARNEX_FLAT_ENUM_FIVE
#undef VARNEX_FLAT_ENUM
    Count
};

// Offsets of the forms from an operation's first one.
enum FlatForm : int { kFormAddresses = 0, kFormLeftHeld = 1, kFormRightHeld = 2, kFormNumber = 3, kFormLeftHeldNumber = 4 };

// One command: 32 bytes, the entry of its operation in the run loop first.
struct CFlatCommand {
    const void* handler = nullptr;
    union {
        double* t;            // the target
        std::int64_t jump;    // command index to continue at
    };
    union {
        const double* a;
        std::int64_t side;    // index into the operation's side table
    };
    union {
        const double* b;
        double k;
    };
    CFlatCommand() : t(nullptr), a(nullptr), b(nullptr) {}
};

// Where an address points: kinds of the records (MathOperandKind) plus the
// pool of numbers.
struct CFlatSlot {
    enum Kind : std::uint8_t { Zero, One, Number, Coordinate, Parameter, Temporary };
    Kind kind = Zero;
    std::int32_t index = 0;  // into the array of the kind (for Number: the pool)
};

// A jump to a label: the run counts the records it passes by positions.
struct CFlatGoto {
    std::int32_t target = 0;      // command index after the label
    std::int32_t position = 0;    // the goto's position in the record stack
    std::int32_t label = 0;       // the label's position
    std::int32_t labelDepth = 0;  // the block depth the run continues with
};

// A one- or two-dimensional fill.
struct CFlatFill {
    enum Reference : std::uint8_t { NoSpectrum, Fixed, Rounded, RoundedNotNegative };
    std::int32_t position = 0;
    std::int32_t depth = 0;
    std::int32_t dimensions = 1;
    Reference reference = NoSpectrum;
    std::int32_t spectrum = -1;  // a fixed reference
    const double* index = nullptr;  // a reference by value
    const double* x = nullptr;
    const double* y = nullptr;
    const double* weight = nullptr;
    // The direct way into the fixed spectrum, valid for the stamp it was
    // resolved under.
    BridgeSpectrumSink sink;
    std::uint64_t sinkStamp = 0;
};

// A varnex_command line.
struct CFlatCommandLine {
    std::int32_t position = 0;
    std::int32_t depth = 0;
    std::string text;
};

// A record with a target that none of the operations covers: run as the
// record itself, by position.
struct CFlatRecord {
    std::int32_t position = 0;
    std::int32_t depth = 0;
};

class CFlatCommandStack {
public:
    // Builds the run form of count compiled records.
    CFlatCommandStack(CCoordinatesMathCommand* const* records, int count, unsigned serial);
    CFlatCommandStack(const CFlatCommandStack&) = delete;
    CFlatCommandStack& operator=(const CFlatCommandStack&) = delete;

    // The compile the stack was built from.
    unsigned Serial() const { return m_serial; }
    // Records of the stack it was built from.
    int Positions() const { return m_positions; }

    // Points every address into the arrays when one of them has moved since
    // the last call. The arrays must cover every index the records use.
    void Bind(double* eventData, double* parameters, double* temporaries) {
        if (eventData != m_eventData || parameters != m_parameters || temporaries != m_temporaries) {
            Resolve(eventData, parameters, temporaries);
        }
    }

    // The direct way into a spectrum whose index a value gives, for the stamp
    // (see CParserHost::BeginDirectFills); null when it is not known yet.
    BridgeSpectrumSink* CachedSink(int spectrum, int dimensions, std::uint64_t stamp) {
        std::vector<CachedSpectrumSink>& cache = m_sinks[dimensions == 2];
        if (spectrum < 0 || static_cast<std::size_t>(spectrum) >= cache.size()) return nullptr;
        CachedSpectrumSink& entry = cache[static_cast<std::size_t>(spectrum)];
        return entry.stamp == stamp ? &entry.sink : nullptr;
    }
    // Remembers one; spectra beyond a sensible count are not kept.
    void KeepSink(int spectrum, int dimensions, std::uint64_t stamp, const BridgeSpectrumSink& sink);
    // Drops every sink resolved so far.
    void ForgetSinks();

    // Sets the entries of the commands from the run loop's table (indexed by
    // FlatOp) when they were set from another one.
    void Thread(const void* const* table) {
        if (table == m_threadedWith) return;
        for (std::size_t i = 0; i < commands.size(); ++i) commands[i].handler = table[static_cast<std::size_t>(m_ops[i])];
        m_threadedWith = table;
    }
    FlatOp OpAt(std::size_t i) const { return m_ops[i]; }

    std::vector<CFlatCommand> commands;  // ends with FlatOp::End
    std::vector<CFlatGoto> gotos;
    std::vector<CFlatFill> fills;
    std::vector<CFlatCommandLine> lines;
    std::vector<CFlatRecord> evaluated;

private:
    struct Patch {
        const double** where;
        CFlatSlot slot;
    };
    struct CachedSpectrumSink {
        BridgeSpectrumSink sink;
        std::uint64_t stamp = 0;
    };

    CFlatSlot SlotOf(int kind, int index, double value);
    const double* Address(const CFlatSlot& slot) const;
    void Resolve(double* eventData, double* parameters, double* temporaries);

    unsigned m_serial;
    int m_positions;
    std::vector<FlatOp> m_ops;  // by command
    const void* const* m_threadedWith = nullptr;
    std::vector<double> m_numbers;  // [0] = 0, [1] = 1, then the records' numbers
    std::vector<Patch> m_patches;   // every address and the slot it takes
    double* m_eventData = nullptr;
    double* m_parameters = nullptr;
    double* m_temporaries = nullptr;
    std::vector<CachedSpectrumSink> m_sinks[2];
};
