/*
 * Flattens the document's conditions and spectrum definitions into compact tables, so that events
 * can be filled without looking up lists and sets again. Build resolves conditions and spectra to
 * pointers and checks coordinate slots against the event size. For an event, EvaluateConditions
 * writes the gates' values and hit counts, and Fill then reads those values to decide which
 * spectra take the event, so the evaluation has to come first. The tables point into the condition
 * and spectrum objects: a plan must be built again once these are deleted or their counts are
 * reallocated.
 */
#include "engine/runs/FillPlan.h"

#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/records/VarnexDocCoordinateSet.h"
#include "engine/records/WeighParameterSet.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "engine/listmode/VarnexListMode.h"
#include "platform/Compat.h"
#include "utilities/SourceCodeInformation.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <typeinfo>

namespace {

CFillPlan::Axis AxisOf(const CVarnexDocSpectrum& s, bool x) {
    CFillPlan::Axis a;
    a.Min = x ? s.XMin : s.YMin;
    const double max = x ? s.XMax : s.YMax;
    a.Bin = x ? s.XBin : s.YBin;
    a.Slack = x ? s.SlackX : s.SlackY;
    a.Channels = x ? s.ChannelsX : s.ChannelsY;
    // As ValueToChannel: a value a billionth of the limit beyond it still
    // belongs to the edge channel.
    a.Low = a.Min - std::fabs(a.Min / 1e9);
    // The margin scales with the limit: 1000 becomes 1000.000001, while a limit of 0 gets no
    // margin.
    a.High = max + std::fabs(max / 1e9);
    return a;
}

// The channel of value on the axis, -1 outside (NaN included).
inline std::int32_t Channel(const CFillPlan::Axis& a, double value) {
    // NaN passes this test, because both comparisons are false for it; the negated tests below
    // catch it.
    if (value < a.Low || value > a.High) return -1;
    // The 0.5 centres channel k on Min + k * Bin. With Min 0, Bin 1 and Slack 0, 2.4 gives 2.9 and
    // channel 2, while 2.5 gives 3.0 and channel 3.
    const double t = (value - a.Min) / a.Bin + 0.5 + a.Slack;
    // Tested before the cast, since converting a double that does not fit the integer is
    // undefined. Infinities and NaN, as a Bin of 0 yields, end here too.
    if (!(t >= 0.0) || !(t < static_cast<double>(a.Channels))) return -1;
    return static_cast<std::int32_t>(t);
}

// Gives null for a missing list, an index outside it and an empty slot alike, so callers need only
// one test.
template <class T>
const T* At(const std::vector<std::unique_ptr<T>>* objects, std::int32_t index) {
    if (!objects || index < 0 || static_cast<std::size_t>(index) >= objects->size()) return nullptr;
    return (*objects)[static_cast<std::size_t>(index)].get();
}

// The coordinate slots of one axis: the named coordinate, or the members of
// its set. A member "NONE" or outside the event is no slot (kept as -1, so
// that the k-th member still pairs with the k-th of the other axis).
bool AxisSlots(const RunDocumentData& data, std::int32_t coordinate, std::int32_t set, std::size_t eventSize,
               std::vector<std::int32_t>& slots, bool& fromSet) {
    slots.clear();
    fromSet = false;
    if (coordinate == kNoObjectIndex) return false;
    if (coordinate >= 0) {
        if (static_cast<std::size_t>(coordinate) >= eventSize) return false;
        slots.push_back(coordinate);
        return true;
    }
    // A negative coordinate means that the axis takes its slots from a set.
    const CVarnexDocCoordinateSet* s = At(data.CoordinateSets, set);
    if (!s) return false;
    fromSet = true;
    for (std::uint32_t m : s->Members) {
        const bool usable = m != static_cast<std::uint32_t>(kNoObjectIndex) && m < eventSize;
        slots.push_back(usable ? static_cast<std::int32_t>(m) : -1);
    }
    return true;
}

}  // namespace

namespace {
// The operand values that name no condition.
const std::int32_t kAlwaysValue = 1;
// Has static storage because gates keep its address after BuildGates has returned.
const std::int32_t kMissingValue = 0;
}  // namespace

// Turns the conditions that can be evaluated into gates, in list order, and groups neighbours of
// one kind into runs. Gates write through pointers into the condition objects, so other readers of
// Value and Hits see the results directly.
void CFillPlan::BuildGates(const RunDocumentData& data, std::size_t eventSize) {
    m_gates.clear();
    if (!data.Conditions) return;
    const auto& conditions = *data.Conditions;
    // Yields the address of the operand's value, not a copy, so that a gate sees what earlier
    // gates of the same pass have just written.
    auto operand = [&](std::int32_t index) -> const std::int32_t* {
        if (index == kNoObjectIndex) return &kAlwaysValue;
        const CVarnexDocCondition* c = At(data.Conditions, index);
        return c ? &c->Value : &kMissingValue;
    };
    for (const auto& owned : conditions) {
        CVarnexDocCondition* c = owned.get();
        if (!c) continue;
        Gate g;
        g.Value = &c->Value;
        g.Hits = &c->Hits;
        if (c->Type == CVarnexDocCondition::kWindow) {
            g.Kind = 0;
            // A window on a missing coordinate still gets a gate, with -1 as its mark, because its
            // value must be set to 0 for the event and not left as it was.
            g.Coordinate = c->Coordinate >= 0 && static_cast<std::size_t>(c->Coordinate) < eventSize ? c->Coordinate : -1;
            g.Low = c->Low;
            g.High = c->High;
        } else if (c->Type == CVarnexDocCondition::kLogical && c->Operator >= CVarnexDocCondition::kAnd &&
                   c->Operator <= CVarnexDocCondition::kNand) {
            // The operator codes run from kAnd = 1 to kNand = 5, so they cannot collide with the 0
            // used for windows.
            g.Kind = c->Operator;
            g.A = operand(c->OperandA);
            g.B = operand(c->OperandB);
        } else {
            continue;  // inactive or unknown: its value stays
        }
        m_gates.push_back(g);
    }
    m_gateRuns.clear();
    for (std::size_t i = 0; i < m_gates.size(); ++i) {
        const Gate& g = m_gates[i];
        // Only neighbours are merged, and gates are not sorted by kind, since a logical gate
        // depends on the order of its operands. Window, window, AND, window gives three runs with
        // counts 2, 1 and 1. Windows without a usable coordinate keep kind 0 and form runs of
        // their own.
        const std::int32_t kind = g.Kind == 0 && g.Coordinate >= 0 ? kWindowsOnEvent : g.Kind;
        if (m_gateRuns.empty() || m_gateRuns.back().Kind != kind)
            m_gateRuns.push_back({static_cast<std::uint32_t>(i), 0, kind});
        ++m_gateRuns.back().Count;
    }
}

namespace {
// One run of gates of one kind; result(gate) is the gate's value.
template <class Result>
inline void EvaluateRun(const CFillPlan::Gate* g, const CFillPlan::Gate* end, Result result) {
    // The value is stored before the next gate is computed, so a later gate of the same run may
    // use it as an operand. The result must be exactly 0 or 1, because it is also added to the hit
    // count.
    for (; g != end; ++g) {
        const std::int32_t r = result(*g);
        *g->Value = r;
        *g->Hits += static_cast<std::uint32_t>(r);
    }
}
}  // namespace

void CFillPlan::EvaluateConditions(const double* event) const {
    // Without a branch on the outcome: the outcomes of random events cannot
    // be predicted, and the hit count taking 0 or 1 is the same count.
    const Gate* const gates = m_gates.data();
    // The kind is chosen once per run, not once per gate, which leaves the inner loops free of the
    // switch.
    for (const GateRun& run : m_gateRuns) {
        const Gate* const g = gates + run.First;
        const Gate* const end = g + run.Count;
        switch (run.Kind) {
        case kWindowsOnEvent:
            EvaluateRun(g, end, [event](const Gate& w) {
                const double x = event[w.Coordinate];
                return static_cast<std::int32_t>(w.Low <= x) & static_cast<std::int32_t>(x <= w.High);  // 0 for NaN
            });
            break;
        case CVarnexDocCondition::kAnd:
            EvaluateRun(g, end, [](const Gate& c) {
                // Operands are reduced to 0 or 1 before the bitwise and; on raw values 1 & 2 would
                // give 0 although both are nonzero.
                return static_cast<std::int32_t>(*c.A != 0) & static_cast<std::int32_t>(*c.B != 0);
            });
            break;
        case CVarnexDocCondition::kOr:
            EvaluateRun(g, end, [](const Gate& c) { return static_cast<std::int32_t>((*c.A | *c.B) != 0); });
            break;
        case CVarnexDocCondition::kXor:
            EvaluateRun(g, end, [](const Gate& c) { return static_cast<std::int32_t>((*c.A ^ *c.B) != 0); });
            break;
        case CVarnexDocCondition::kNot:
            EvaluateRun(g, end, [](const Gate& c) { return static_cast<std::int32_t>(*c.B == 0); });
            break;
        case CVarnexDocCondition::kNand:
            EvaluateRun(g, end, [](const Gate& c) {
                return (static_cast<std::int32_t>(*c.A != 0) & static_cast<std::int32_t>(*c.B != 0)) ^ 1;
            });
            break;
        default:  // windows on a coordinate outside the event
            EvaluateRun(g, end, [](const Gate&) { return std::int32_t{0}; });
            break;
        }
    }
}

// Makes one target per spectrum that can be filled, with its items (coordinate slots and weight)
// as a range of the shared m_items. A spectrum whose gate, coordinates or weigh set cannot be
// resolved gets no target. With only at 0 or above, just that spectrum is considered, but the
// gates are built for the whole condition list.
void CFillPlan::Build(const RunDocumentData& data, std::size_t eventSize, std::uint64_t generation, int only) {
    m_targets.clear();
    m_items.clear();
    m_hasDerived = false;
    BuildGates(data, eventSize);
    m_generation = generation;
    m_eventSize = eventSize;
    m_valid = true;
    if (!data.Spectra) return;

    std::vector<std::int32_t> xs, ys;
    for (std::size_t index = 0; index < data.Spectra->size(); ++index) {
        if (only >= 0 && index != static_cast<std::size_t>(only)) continue;
        CVarnexDocSpectrum* s = (*data.Spectra)[index].get();
        if (!s || (s->Type != SPECTRUM_1D && s->Type != SPECTRUM_2D)) continue;
        const bool twoD = s->Type == SPECTRUM_2D;

        Target t;
        if (s->ConditionIndex != SPECTRUM_NO_INDEX) {
            const CVarnexDocCondition* c = At(data.Conditions, s->ConditionIndex);
            if (!c) continue;  // a gate that does not exist never opens
            // The address is kept, not the value, so Fill tests the result of the latest
            // evaluation.
            t.Gate = &c->Value;
        }
        bool xSet = false, ySet = false;
        if (!AxisSlots(data, s->CoordinateX, s->CoordinateSetX, eventSize, xs, xSet)) continue;
        if (twoD && !AxisSlots(data, s->CoordinateY, s->CoordinateSetY, eventSize, ys, ySet)) continue;

        // The weigh parameter of the k-th pair: none, one for all, or the
        // k-th member of the weigh-parameter set.
        const CWeighParameterSet* weighSet = nullptr;
        // WeighIndex -2 takes the weights from a set, -1 means no weight, and 0 or more names one
        // parameter for all pairs.
        if (s->WeighIndex == -2) {
            weighSet = At(data.WeighParameterSets, s->WeighSetIndex);
            if (!weighSet) continue;
        }
        auto weightOf = [&](std::size_t k, std::int32_t& w) {
            if (s->WeighIndex == -1) {
                w = -1;
                return true;
            }
            if (s->WeighIndex >= 0) {
                w = s->WeighIndex;
                return true;
            }
            // Pairs beyond the end of the weigh set are dropped: three coordinates with two
            // weights give two items.
            if (k >= weighSet->Members.size()) return false;
            const std::uint32_t m = weighSet->Members[k];
            // A larger number would turn negative in the signed Weight, where a negative value
            // means unweighted.
            if (m == static_cast<std::uint32_t>(kNoObjectIndex) || m > 0x7FFFFFFEu) return false;
            w = static_cast<std::int32_t>(m);
            return true;
        };

        t.First = static_cast<std::uint32_t>(m_items.size());
        if (!twoD) {
            for (std::size_t k = 0; k < xs.size(); ++k) {
                Item item;
                // Skipping an item does not shift the later ones, because k still advances:
                // coordinates 4, NONE, 6 with weights 1, 2, 3 give 4 with 1 and 6 with 3.
                if (xs[k] < 0 || !weightOf(k, item.Weight)) continue;
                item.X = xs[k];
                m_items.push_back(item);
            }
        } else {
            // Both from sets: the k-th with the k-th; one set: each member
            // with the other axis's coordinate.
            const std::size_t pairs = xSet && ySet ? std::min(xs.size(), ys.size()) : (xSet ? xs.size() : ys.size());
            // X set {1, 2, 3} with Y set {5, 6} gives (1,5) and (2,6); a plain X of 3 with that Y
            // set gives (3,5) and (3,6). Without sets, ys holds one slot and there is one pair.
            for (std::size_t k = 0; k < pairs; ++k) {
                Item item;
                item.X = xSet ? xs[k] : xs[0];
                item.Y = ySet ? ys[k] : ys[0];
                if (item.X < 0 || item.Y < 0 || !weightOf(k, item.Weight)) continue;
                m_items.push_back(item);
            }
        }
        t.Count = static_cast<std::uint32_t>(m_items.size()) - t.First;
        if (t.Count == 0) continue;

        t.TwoD = twoD;
        t.Randomise = true;
        // A lone unweighted item is copied into the target, so that Fill can add 1.0 without going
        // through the item table.
        if (t.Count == 1 && m_items[t.First].Weight < 0) {
            t.Single = true;
            t.SingleX = m_items[t.First].X;
            t.SingleY = m_items[t.First].Y;
        }
        // The exact type is compared, so an object of a subclass is filled through calls on the
        // object and its counts are not written directly.
        if (typeid(*s) != typeid(CVarnexDocSpectrum)) {
            t.Derived = s;
            m_hasDerived = true;
        } else {
            t.Counts = s->Counts.GetData();
            t.CountSize = s->Counts.GetSize();
            t.X = AxisOf(*s, true);
            if (twoD) t.Y = AxisOf(*s, false);
            t.Nx = s->ChannelsX;
            // Items already added for this spectrum stay in m_items, but no target refers to them.
            if (!t.Counts || t.CountSize <= 0) continue;
        }
        m_targets.push_back(t);
    }
}

// The event must hold at least the number of values given to Build, because slots were checked
// there and are not checked again here. Weights are checked on each use, as the size of their
// table arrives with the call.
void CFillPlan::Fill(const double* event, const double* weigh, std::size_t weighSize, std::int32_t divisor,
                     std::int32_t half) const {
    if (divisor != 0 || m_hasDerived) {
        FillGeneral(event, weigh, weighSize, divisor, half);
        return;
    }
    // The common case, kept tight: no offsets, every spectrum our own.
    const Item* items = m_items.data();
    for (const Target& t : m_targets) {
        // A closed gate skips the whole target, with all its items.
        if (t.Gate && *t.Gate == 0) continue;
        if (t.Single) {
            const std::int32_t ix = Channel(t.X, event[t.SingleX]);
            if (ix < 0) continue;
            std::int64_t index = ix;
            if (t.TwoD) {
                const std::int32_t iy = Channel(t.Y, event[t.SingleY]);
                if (iy < 0) continue;
                // Counts lie row by row, X running fastest: with Nx = 100, ix = 5 and iy = 2 the
                // index is 205.
                index += static_cast<std::int64_t>(t.Nx) * iy;
            }
            // Neither channel is negative at this point, so only the upper end needs a test; it
            // guards against a count array smaller than the channel numbers imply.
            if (index < t.CountSize) t.Counts[index] += 1.0;
            continue;
        }
        const Item* item = items + t.First;
        const Item* const end = item + t.Count;
        for (; item != end; ++item) {
            double w = 1.0;
            if (item->Weight >= 0) {
                // An item whose weight lies outside the table is left out, not counted with weight
                // 1.
                if (static_cast<std::size_t>(item->Weight) >= weighSize) continue;
                w = weigh[item->Weight];
            }
            const std::int32_t ix = Channel(t.X, event[item->X]);
            if (ix < 0) continue;
            std::int64_t index = ix;
            if (t.TwoD) {
                const std::int32_t iy = Channel(t.Y, event[item->Y]);
                if (iy < 0) continue;
                index += static_cast<std::int64_t>(t.Nx) * iy;
            }
            if (index < t.CountSize) t.Counts[index] += w;
        }
    }
}

// Gives a whole number of bins: with divisor 10 and half 5, a random number of 23 gives 3 - 5 =
// -2, and the results span -5 to 4. The divisor must not be 0, which FillGeneral tests before
// calling.
double DistortionOffset(int random, std::int32_t divisor, std::int32_t half) {
    // The random number is never negative, so its remainder lies in
    // 0 ... |D| - 1 whatever the divisor's sign; centring it by |D/2| keeps
    // the spread symmetric for a negative divisor too (centring by D/2 itself
    // would move every value up by |D/2| to |D| - 1 + |D/2| bins).
    const std::int64_t width = std::llabs(static_cast<std::int64_t>(divisor));
    // Widened to 64 bits first, since the absolute value of -2147483648 does not fit into 32.
    const std::int64_t centre = std::llabs(static_cast<std::int64_t>(half));
    return static_cast<double>(static_cast<std::int64_t>(random) % width - centre);
}

// Does the same work as Fill, with random offsets and subclass spectra added. Gates, weights and
// channel limits follow the same rules, so a change to one of the two usually belongs in both.
void CFillPlan::FillGeneral(const double* event, const double* weigh, std::size_t weighSize, std::int32_t divisor,
                            std::int32_t half) const {
    const Item* items = m_items.data();
    for (const Target& t : m_targets) {
        if (t.Gate && *t.Gate == 0) continue;
        for (std::uint32_t i = t.First, end = t.First + t.Count; i < end; ++i) {
            const Item& item = items[i];
            double w = 1.0;
            if (item.Weight >= 0) {
                if (static_cast<std::size_t>(item.Weight) >= weighSize) continue;
                w = weigh[item.Weight];
            }
            // Local copies take the offsets; the event itself stays unchanged for the following
            // items and targets.
            double x = event[item.X];
            double y = t.TwoD ? event[item.Y] : 0.0;
            // Fresh numbers are drawn for each item, one for 1D and two for 2D, and none for items
            // skipped above, so the order of targets and items shapes the random sequence. An
            // offset of -2 with a bin width of 0.5 moves the value by -1.0.
            if (divisor != 0 && t.Randomise) {
                // Offsets of (r mod D - D/2) bin widths, x drawn before y.
                x += DistortionOffset(CompatRand(), divisor, half) * (t.Derived ? t.Derived->XBin : t.X.Bin);
                if (t.TwoD) y += DistortionOffset(CompatRand(), divisor, half) * (t.Derived ? t.Derived->YBin : t.Y.Bin);
            }
            if (t.Derived) {
                // Unweighted items go through the Fill calls and weighted ones through AddToBin,
                // which also takes w.
                if (t.TwoD)
                    item.Weight < 0 ? t.Derived->Fill2D(x, y) : t.Derived->AddToBin2D(x, y, w);
                else
                    item.Weight < 0 ? t.Derived->Fill1D(x) : t.Derived->AddToBin1D(x, w);
                continue;
            }
            const std::int32_t ix = Channel(t.X, x);
            if (ix < 0) continue;
            std::int64_t index = ix;
            if (t.TwoD) {
                const std::int32_t iy = Channel(t.Y, y);
                if (iy < 0) continue;
                index = static_cast<std::int64_t>(t.Nx) * iy + ix;
            }
            if (index < t.CountSize) t.Counts[index] += w;
        }
    }
}

// Fills one spectrum from the event now held in ListMode, using a plan built for this call alone.
// Conditions are not evaluated here: a gated spectrum follows the Value its condition already has.
// ListMode must not be null, and an index without a spectrum slot throws.
void FillSpectrumFromEvent(const RunDocumentData& data, int index) {
    if (!data.Spectra || index < 0 || static_cast<std::size_t>(index) >= data.Spectra->size())
        throw CInvalidArgException("no spectrum with index " + std::to_string(index));
    const CDoubleArray& event = data.ListMode->EventData;
    CFillPlan plan;
    plan.Build(data, static_cast<std::size_t>(event.GetSize()), 0, index);
    const CDoubleArray* weigh = data.WeighParameters;
    // Without a weigh table the size is 0, so weighted items are skipped. A missing divisor counts
    // as 0, which means no random offsets.
    plan.Fill(event.GetData(), weigh ? weigh->GetData() : nullptr,
              weigh ? static_cast<std::size_t>(weigh->GetSize()) : 0,
              data.DistortionDivisor ? data.DistortionDivisor->load() : 0,
              data.DistortionHalf ? data.DistortionHalf->load() : 0);
}
