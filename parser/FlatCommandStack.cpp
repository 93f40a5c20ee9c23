/*
 * Translates the parser's command records into a flat list of commands that reach their operands
 * by direct address. The constructor finds where if blocks end, emits commands record by record,
 * turns jumps to record positions into command indices, and picks a form for each operation by
 * where its operands come from. It notes addresses as patches, which Resolve fills in once the
 * caller's arrays are known. KeepSink and ForgetSinks manage a separate store of spectrum sinks,
 * kept by spectrum index and dimension.
 */
#include "FlatCommandStack.h"

#include <utility>

#include "CoordinatesmathCommand.h"

namespace {

// Spectra indexed by a value are remembered up to this index.
constexpr int kMaxCachedSpectrum = 1 << 16;

// Operators that take the one-operand path in the constructor. MATH_OP_VALUE and MATH_OP_RANDOM
// count among them.
bool IsUnary(int op) {
    switch (op) {
    case MATH_OP_ABS: case MATH_OP_NEGATE: case MATH_OP_SQRT: case MATH_OP_INT: case MATH_OP_SIN:
    case MATH_OP_COS: case MATH_OP_TAN: case MATH_OP_VALUE: case MATH_OP_LOG: case MATH_OP_LOG10:
    case MATH_OP_ACOS: case MATH_OP_ASIN: case MATH_OP_ATAN: case MATH_OP_EXP: case MATH_OP_RANDOM:
        return true;
    default:
        return false;
    }
}

// MATH_OP_VALUE has no case of its own: it falls to Move, which stores the operand unchanged.
FlatOp UnaryOp(int op) {
    switch (op) {
    case MATH_OP_ABS: return FlatOp::Abs;
    case MATH_OP_NEGATE: return FlatOp::Negate;
    case MATH_OP_SQRT: return FlatOp::Sqrt;
    case MATH_OP_INT: return FlatOp::Int;
    case MATH_OP_SIN: return FlatOp::Sin;
    case MATH_OP_COS: return FlatOp::Cos;
    case MATH_OP_TAN: return FlatOp::Tan;
    case MATH_OP_LOG: return FlatOp::Log;
    case MATH_OP_LOG10: return FlatOp::Log10;
    case MATH_OP_ACOS: return FlatOp::Acos;
    case MATH_OP_ASIN: return FlatOp::Asin;
    case MATH_OP_ATAN: return FlatOp::Atan;
    case MATH_OP_EXP: return FlatOp::Exp;
    case MATH_OP_RANDOM: return FlatOp::Random;
    default: return FlatOp::Move;
    }
}

// Two-operand operations with a target (their first form); End when the
// operator has none.
FlatOp BinaryOp(int op) {
    switch (op) {
    case MATH_OP_ADD: return FlatOp::Add;
    case MATH_OP_SUBTRACT: return FlatOp::Subtract;
    case MATH_OP_MULTIPLY: return FlatOp::Multiply;
    case MATH_OP_DIVIDE: return FlatOp::Divide;
    case MATH_OP_ATAN2: return FlatOp::Atan2;
    case MATH_OP_MOD: return FlatOp::Mod;
    case MATH_OP_POW: return FlatOp::Pow;
    case MATH_OP_GREATER: return FlatOp::Greater;
    case MATH_OP_LESS: return FlatOp::Less;
    case MATH_OP_EQUAL: return FlatOp::Equal;
    case MATH_OP_GREATER_EQUAL: return FlatOp::GreaterEqual;
    case MATH_OP_LESS_EQUAL: return FlatOp::LessEqual;
    case MATH_OP_NOT_EQUAL: return FlatOp::NotEqual;
    case MATH_OP_AND: return FlatOp::And;
    case MATH_OP_OR: return FlatOp::Or;
    default: return FlatOp::End;
    }
}

// The same eight tests as in BinaryOp, but as commands that branch instead of storing a result.
FlatOp ConditionOp(int op) {
    switch (op) {
    case MATH_OP_GREATER: return FlatOp::IfGreater;
    case MATH_OP_LESS: return FlatOp::IfLess;
    case MATH_OP_EQUAL: return FlatOp::IfEqual;
    case MATH_OP_GREATER_EQUAL: return FlatOp::IfGreaterEqual;
    case MATH_OP_LESS_EQUAL: return FlatOp::IfLessEqual;
    case MATH_OP_NOT_EQUAL: return FlatOp::IfNotEqual;
    case MATH_OP_AND: return FlatOp::IfAnd;
    case MATH_OP_OR: return FlatOp::IfOr;
    default: return FlatOp::End;
    }
}

// Works by adding to the enumerator's value, so the forms of one operation must stand side by side
// in FlatOp, in the order of the kForm constants.
FlatOp WithForm(FlatOp first, int form) { return static_cast<FlatOp>(static_cast<int>(first) + form); }

bool IsTargetKind(int kind) {
    return kind == MATH_KIND_COORDINATE || kind == MATH_KIND_PARAMETER || kind == MATH_KIND_TEMPORARY;
}

}  // namespace

// Describes an operand by kind and index, not by pointer, because m_numbers still grows while
// records are translated and may move. Entries 0 and 1 are the constants 0.0 and 1.0, so the first
// number stored here gets index 2.
CFlatSlot CFlatCommandStack::SlotOf(int kind, int index, double value) {
    CFlatSlot slot;
    switch (kind) {
    case MATH_KIND_NUMBER:
        slot.kind = CFlatSlot::Number;
        slot.index = static_cast<std::int32_t>(m_numbers.size());
        m_numbers.push_back(value);
        break;
    case MATH_KIND_COORDINATE:
        slot.kind = CFlatSlot::Coordinate;
        slot.index = index;
        break;
    case MATH_KIND_PARAMETER:
        slot.kind = CFlatSlot::Parameter;
        slot.index = index;
        break;
    case MATH_KIND_TEMPORARY:
        slot.kind = CFlatSlot::Temporary;
        slot.index = index;
        break;
    default:  // no operand reads 0
        break;
    }
    return slot;
}

CFlatCommandStack::CFlatCommandStack(CCoordinatesMathCommand* const* records, int count, unsigned serial)
    : m_serial(serial), m_positions(count), m_numbers{0.0, 1.0} {
    // How each command takes its operands, for the patches and the forms.
    enum class Shape { Other, Binary, Unary };
    // What is known of a command's operands while the lists are being built. A flag such as hasA
    // says that the address is needed and gets a patch.
    struct CommandSlots {
        Shape shape = Shape::Other;
        bool number = false;  // a binary or condition form with the right operand in the command
        CFlatSlot t, a, b;
        bool hasT = false, hasA = false, hasB = false;
    };
    // Runs parallel to commands and m_ops: the entry at i describes the command at i.
    std::vector<CommandSlots> slots;
    struct FillSlots {
        CFlatSlot index, x, y, weight;
        bool hasIndex = false;
    };
    std::vector<FillSlots> fillSlots;
    // Where each record's commands begin, and the jumps that name a position.
    std::vector<std::int32_t> commandAt(static_cast<std::size_t>(count) + 1, 0);
    // A jump ahead names a record whose commands do not exist yet, so its position is kept and
    // translated after the loop.
    struct Fixup {
        std::size_t command;
        std::int32_t position;
    };
    std::vector<Fixup> fixups;

    // The first position after an if's block: the first record that does not
    // stand deeper than the if itself. The depths of neighbouring records
    // differ by one at most, so that record stands at the if's depth.
    std::vector<std::int32_t> blockEnd(static_cast<std::size_t>(count), count);
    {
        std::vector<std::int32_t> open;
        for (int k = 0; k < count; ++k) {
            const int depth = records[k]->iScopeLevel;
            // With depths 0 (an if), 1, 1, 0, the record at 3 ends the block of the if at 0.
            // Equality counts, so an if with an empty block ends at the next record. A block that
            // nothing closes keeps count, which leads to the End command.
            while (!open.empty() && depth <= records[open.back()]->iScopeLevel) {
                blockEnd[static_cast<std::size_t>(open.back())] = k;
                open.pop_back();
            }
            if (records[k]->bAllowScopeLevelRaise) open.push_back(k);
        }
    }

    // Adds to all three lists at once to keep them in step. The reference returned holds until the
    // next emit, which may move the commands.
    const auto emit = [&](FlatOp op) -> CFlatCommand& {
        commands.emplace_back();
        m_ops.push_back(op);
        slots.emplace_back();
        return commands.back();
    };
    // The operands of a binary or condition form.
    const auto takeOperands = [&](CFlatCommand& c, const CCoordinatesMathCommand& r) {
        // Works on the last entry, so it has to run right after the emit that made c.
        CommandSlots& s = slots.back();
        s.a = SlotOf(r.iTypeof_LeftOperand, r.iIndexofLeftOperand, r.dValueofLeftOperand);
        s.hasA = true;
        // A number on the right goes into the command itself and needs no address: "x < 5" keeps a
        // slot for x and k = 5. A number on the left still goes through m_numbers.
        if (r.iTypeof_RightOperand == MATH_KIND_NUMBER) {
            s.number = true;
            c.k = r.dValueofRightOperand;
        } else {
            s.b = SlotOf(r.iTypeof_RightOperand, r.iIndexofRightOperand, r.dValueofRightOperand);
            s.hasB = true;
        }
    };

    for (int i = 0; i < count; ++i) {
        // A record that emits nothing shares its index with whatever comes next. If three records
        // give one, no and one command, the entries are 0, 1, 1 and, for the end, 2; a jump to the
        // middle record lands on the third's command.
        commandAt[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(commands.size());
        const CCoordinatesMathCommand& r = *records[i];
        const int op = r.iTypeofOperator;

        // A target takes precedence over the operator's own effect: a comparison with a target
        // stores its result and does not branch.
        if (IsTargetKind(r.iTypeof_Target)) {
            const CFlatSlot target = SlotOf(r.iTypeof_Target, r.iIndexofTarget, 0.0);
            const FlatOp binary = IsUnary(op) ? FlatOp::End : BinaryOp(op);
            if (IsUnary(op)) {
                CFlatCommand& c = emit(UnaryOp(op));
                (void)c;
                CommandSlots& s = slots.back();
                s.shape = Shape::Unary;
                // A function of one operand that is given two gives 0.
                s.a = r.iTypeof_RightOperand == MATH_KIND_NONE
                          ? SlotOf(r.iTypeof_LeftOperand, r.iIndexofLeftOperand, r.dValueofLeftOperand)
                          : CFlatSlot{};
                // Changing the operand alone would not do: cos of the zero slot would store 1.
                // Move stores the 0 itself.
                if (r.iTypeof_RightOperand != MATH_KIND_NONE) m_ops.back() = FlatOp::Move;
                s.hasA = true;
                s.t = target;
                s.hasT = true;
            } else if (binary != FlatOp::End) {
                CFlatCommand& c = emit(binary);
                slots.back().shape = Shape::Binary;
                takeOperands(c, r);
                slots.back().t = target;
                slots.back().hasT = true;
            } else {
                // Fills, command lines and the odd operator with a target.
                const bool callsOut = op == MATH_OP_FILL_1D || op == MATH_OP_FILL_2D || op == MATH_OP_COMMAND;
                CFlatCommand& c = emit(callsOut ? FlatOp::RecordCallOut : FlatOp::Record);
                // The index of the entry pushed next, so it must be read before the push.
                c.side = static_cast<std::int64_t>(evaluated.size());
                evaluated.push_back({i, r.iScopeLevel});
                // The shape stays Other, so a following command reads this target from memory and
                // does not count on a held value.
                slots.back().t = target;
                slots.back().hasT = true;
            }
            if (r.bAllowScopeLevelRaise) {
                // The value goes to the target and the block is never entered.
                emit(FlatOp::Jump);
                fixups.push_back({commands.size() - 1, blockEnd[static_cast<std::size_t>(i)]});
            }
            continue;
        }

        switch (op) {
        case MATH_OP_GREATER: case MATH_OP_LESS: case MATH_OP_EQUAL: case MATH_OP_GREATER_EQUAL:
        case MATH_OP_LESS_EQUAL: case MATH_OP_NOT_EQUAL: case MATH_OP_AND: case MATH_OP_OR: {
            if (!r.bAllowScopeLevelRaise) break;  // a comparison for nothing
            CFlatCommand& c = emit(ConditionOp(op));
            slots.back().shape = Shape::Binary;
            takeOperands(c, r);
            // The jump leads past the if's block. The command has no target, so the one after it
            // finds no held value.
            fixups.push_back({commands.size() - 1, blockEnd[static_cast<std::size_t>(i)]});
            break;
        }
        case MATH_OP_GOTO: {
            const int label = r.iJumptoIndex;
            if (label < 0 || label >= count) break;  // goes on with the next record
            CFlatCommand& c = emit(FlatOp::Goto);
            c.side = static_cast<std::int64_t>(gotos.size());
            // The 0 is a placeholder: the target is worked out once all commands are placed.
            gotos.push_back({0, i, label, records[label]->iScopeLevel});
            break;
        }
        case MATH_OP_FILL_1D:
        case MATH_OP_FILL_2D: {
            CFlatFill fill;
            FillSlots s;
            fill.position = i;
            fill.depth = r.iScopeLevel;
            fill.dimensions = op == MATH_OP_FILL_1D ? 1 : 2;
            switch (r.iIndexTypeofHistogram) {
            case MATH_KIND_NUMBER:
            case MATH_KIND_SPECTRUM_TITLE:
                // The spectrum is already known here, so the fill needs no index address. In the
                // next group the index is a value read while running.
                fill.reference = CFlatFill::Fixed;
                fill.spectrum = r.iIndexofHistogram;
                break;
            case MATH_KIND_COORDINATE:
            case MATH_KIND_PARAMETER:
            case MATH_KIND_TEMPORARY:
                fill.reference = r.iIndexTypeofHistogram == MATH_KIND_TEMPORARY ? CFlatFill::RoundedNotNegative
                                                                                 : CFlatFill::Rounded;
                s.index = SlotOf(r.iIndexTypeofHistogram, r.iIndexofHistogram, 0.0);
                s.hasIndex = true;
                break;
            default:
                fill.reference = CFlatFill::NoSpectrum;
                break;
            }
            // Both tests come before the emit and before the operands are taken, so a dropped fill
            // leaves neither a command nor stored numbers.
            if (fill.reference == CFlatFill::NoSpectrum) break;  // fills nothing
            if (fill.reference == CFlatFill::Fixed && fill.spectrum < 0) break;
            s.x = SlotOf(r.iTypeof_LeftOperand, r.iIndexofLeftOperand, r.dValueofLeftOperand);
            // The right operand changes its role with the dimension: it is the weight in 1D and y
            // in 2D, where the third operand is the weight. A weight left out counts as 1.
            if (fill.dimensions == 1) {
                s.weight = r.iTypeof_RightOperand == MATH_KIND_NONE
                               ? CFlatSlot{CFlatSlot::One, 0}
                               : SlotOf(r.iTypeof_RightOperand, r.iIndexofRightOperand, r.dValueofRightOperand);
            } else {
                s.y = SlotOf(r.iTypeof_RightOperand, r.iIndexofRightOperand, r.dValueofRightOperand);
                s.weight = r.iTypeof_Operand3 == MATH_KIND_NONE
                               ? CFlatSlot{CFlatSlot::One, 0}
                               : SlotOf(r.iTypeof_Operand3, r.iIndexofOperand3, r.dValueofOperand3);
            }
            CFlatCommand& c = emit(FlatOp::Fill);
            c.side = static_cast<std::int64_t>(fills.size());
            fills.push_back(fill);
            // Pushed together with fill, so that the patch loop can pair the two lists by index.
            fillSlots.push_back(s);
            break;
        }
        case MATH_OP_COMMAND: {
            CFlatCommand& c = emit(FlatOp::Command);
            c.side = static_cast<std::int64_t>(lines.size());
            lines.push_back({i, r.iScopeLevel, r.csLeftOperand});
            break;
        }
        default:  // labels, endif and records without effect
            break;
        }
    }
    // The entry past the last record lets blocks and labels at the very end jump to End.
    commandAt[static_cast<std::size_t>(count)] = static_cast<std::int32_t>(commands.size());
    emit(FlatOp::End);

    std::vector<bool> reached(commands.size(), false);  // entered other than from the command before
    // The first command has none before it. End has been emitted even for a count of 0, so this
    // element exists.
    reached[0] = true;
    for (const Fixup& f : fixups) {
        const std::int32_t to = commandAt[static_cast<std::size_t>(f.position)];
        commands[f.command].jump = to;
        reached[static_cast<std::size_t>(to)] = true;
    }
    for (CFlatGoto& g : gotos) {
        // Goes to the record behind the label. The label was checked to be below count, so label +
        // 1 is at most count, and a label in last place leads to End.
        g.target = commandAt[static_cast<std::size_t>(g.label) + 1];
        // Whoever arrives by a jump does not bring the result of the command just above, so the
        // target must read its operands from memory.
        reached[static_cast<std::size_t>(g.target)] = true;
    }

    // Forms: an operand that the command before has just computed is taken
    // as that value, not read back from where it was stored.
    const auto same = [](const CFlatSlot& x, const CFlatSlot& y) {
        // Constants are ruled out, as no command stores into them.
        return x.kind == y.kind && x.index == y.index &&
               (x.kind == CFlatSlot::Coordinate || x.kind == CFlatSlot::Parameter || x.kind == CFlatSlot::Temporary);
    };
    for (std::size_t i = 0; i < commands.size(); ++i) {
        CommandSlots& s = slots[i];
        if (s.shape == Shape::Other) continue;
        int form = s.number ? kFormNumber : kFormAddresses;
        // The value is at hand when the command above is an operation with a target and control
        // can come from there alone.
        const bool heldBefore = i > 0 && !reached[i] && slots[i - 1].shape != Shape::Other && slots[i - 1].hasT;
        // After "t1 = a + b", the command "t2 = t1 * 3" takes t1 as held and 3 from k, and needs
        // no address for either. In "t1 * t1" the left one is held and the right one is still read
        // by address.
        if (heldBefore && same(s.a, slots[i - 1].t)) {
            form = s.number ? kFormLeftHeldNumber : kFormLeftHeld;
            s.hasA = false;
        } else if (heldBefore && s.shape == Shape::Binary && !s.number && same(s.b, slots[i - 1].t)) {
            // A form of its own, since the order matters: for "a - t1" the held value has to stay
            // on the right.
            form = kFormRightHeld;
            s.hasB = false;
        }
        m_ops[i] = WithForm(m_ops[i], form);
    }

    // The vectors stand: remember where each address goes.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // The patches point into commands and fills, so neither list may grow from here on.
        CFlatCommand& c = commands[i];
        const CommandSlots& s = slots[i];
        // The target is written through, unlike the operands; the cast lets it share their kind of
        // patch.
        if (s.hasT) m_patches.push_back({const_cast<const double**>(&c.t), s.t});
        if (s.hasA) m_patches.push_back({&c.a, s.a});
        if (s.hasB) m_patches.push_back({&c.b, s.b});
    }
    for (std::size_t i = 0; i < fills.size(); ++i) {
        CFlatFill& f = fills[i];
        const FillSlots& s = fillSlots[i];
        if (s.hasIndex) m_patches.push_back({&f.index, s.index});
        m_patches.push_back({&f.x, s.x});
        // A 1D fill has no y, so its y address is left alone.
        if (f.dimensions == 2) m_patches.push_back({&f.y, s.y});
        m_patches.push_back({&f.weight, s.weight});
    }
}

const double* CFlatCommandStack::Address(const CFlatSlot& slot) const {
    switch (slot.kind) {
    case CFlatSlot::One: return &m_numbers[1];
    case CFlatSlot::Number: return &m_numbers[static_cast<std::size_t>(slot.index)];
    // The index is added unchecked, so the arrays given to Resolve must reach as far as the
    // records' indices do.
    case CFlatSlot::Coordinate: return m_eventData + slot.index;
    case CFlatSlot::Parameter: return m_parameters + slot.index;
    case CFlatSlot::Temporary: return m_temporaries + slot.index;
    default: return &m_numbers[0];
    }
}

// Has to be called again whenever one of the three arrays moves. The bases are set first because
// Address reads them: temporary 3 becomes temporaries + 3.
void CFlatCommandStack::Resolve(double* eventData, double* parameters, double* temporaries) {
    m_eventData = eventData;
    m_parameters = parameters;
    m_temporaries = temporaries;
    for (const Patch& p : m_patches) *p.where = Address(p.slot);
}

void CFlatCommandStack::KeepSink(int spectrum, int dimensions, std::uint64_t stamp, const BridgeSpectrumSink& sink) {
    // Index 65535 is the last one kept. A spectrum outside the range is passed over without an
    // error.
    if (spectrum < 0 || spectrum >= kMaxCachedSpectrum) return;
    // The comparison gives 0 or 1, so 1D and 2D spectra with the same index do not mix.
    std::vector<CachedSpectrumSink>& cache = m_sinks[dimensions == 2];
    if (static_cast<std::size_t>(spectrum) >= cache.size()) cache.resize(static_cast<std::size_t>(spectrum) + 1);
    cache[static_cast<std::size_t>(spectrum)] = {sink, stamp};
}

void CFlatCommandStack::ForgetSinks() {
    // Fills carry a stamp of their own beside the two caches, so clearing the caches alone would
    // leave it standing.
    for (CFlatFill& fill : fills) fill.sinkStamp = 0;
    m_sinks[0].clear();
    m_sinks[1].clear();
}
