// The per-event work of the spectra, laid out once: for every spectrum that
// an event can fill, its gate, its binning and counts, and the coordinate
// pairs and weights that one event puts into it, all as plain indices and
// pointers. The list-mode step builds the plan under the document lock and
// builds it again whenever the lock's generation shows that the arrays may
// have changed, so that no index in it is ever out of range.
//
// Binning is the spectrum's own (CVarnexDocSpectrum::ValueToChannel): the
// same arithmetic, done here without a call per value. A spectrum of a class
// derived from CVarnexDocSpectrum is filled through its virtual operations.
#pragma once

#include "engine/runs/RunHost.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CFillPlan {
public:
    struct Axis {
        double Min = 0, Bin = 1, Slack = 0, Low = 0, High = 0;
        std::int32_t Channels = 0;
    };
    // One fill of one event: coordinate slots (Y -1 for 1D) and the weight
    // (-1 for a plain count of 1, else the weigh-parameter index).
    struct Item {
        std::int32_t X = 0, Y = -1, Weight = -1;
    };
    struct Target {
        const std::int32_t* Gate = nullptr;  // the condition's value; nullptr: always
        CVarnexDocSpectrum* Derived = nullptr;  // filled through its virtual operations
        double* Counts = nullptr;
        std::int64_t CountSize = 0;
        Axis X, Y;
        std::int32_t Nx = 0;
        bool TwoD = false;
        bool Randomise = false;  // direct coordinates (or members) get the distortion offsets
        std::uint32_t First = 0, Count = 0;  // range in Items
        // The one fill of a spectrum on named coordinates without weight,
        // kept in the target itself (the common case).
        bool Single = false;
        std::int32_t SingleX = 0, SingleY = 0;
    };

    // One condition as its evaluation needs it: a window on a coordinate or a
    // combination of two values, written into the condition's own Value and
    // Hits (the same results as CVarnexDocCondition::Evaluate, in index order).
    struct Gate {
        std::int32_t* Value = nullptr;
        std::uint32_t* Hits = nullptr;
        std::int32_t Kind = 0;  // 0 window, else the operator code
        std::int32_t Coordinate = -1;  // -1: outside the event (always false)
        double Low = 0, High = 0;
        const std::int32_t* A = nullptr;
        const std::int32_t* B = nullptr;
    };

    // Lays the plan out from the document's arrays (the caller holds the
    // lock) for an event array of eventSize values.
    // With only >= 0, just the spectrum of that index.
    void Build(const RunDocumentData& data, std::size_t eventSize, std::uint64_t generation, int only = -1);
    bool IsBuiltFor(std::uint64_t generation, std::size_t eventSize) const {
        return m_valid && generation == m_generation && eventSize == m_eventSize;
    }
    void Invalidate() { m_valid = false; }

    // Fills every target from the current event. weigh: the weigh-parameter
    // values (weighSize of them); divisor, half: the distortion settings.
    void Fill(const double* event, const double* weigh, std::size_t weighSize, std::int32_t divisor,
              std::int32_t half) const;

    // Evaluates every condition for the current event, in index order.
    void EvaluateConditions(const double* event) const;

    // Whether the plan has any condition to evaluate or spectrum to fill.
    bool HasGates() const { return !m_gates.empty(); }
    bool HasTargets() const { return !m_targets.empty(); }

    const std::vector<Target>& Targets() const { return m_targets; }
    const std::vector<Item>& Items() const { return m_items; }

private:
    void BuildGates(const RunDocumentData& data, std::size_t eventSize);
    void FillGeneral(const double* event, const double* weigh, std::size_t weighSize, std::int32_t divisor,
                     std::int32_t half) const;

    // The gates in runs of one kind, in index order, each run evaluated in a
    // loop of its own: windows on a coordinate of the event (kWindowsOnEvent),
    // windows outside the event (0: always false), or combinations of one
    // operator (its code).
    static constexpr std::int32_t kWindowsOnEvent = -1;
    struct GateRun {
        std::uint32_t First = 0, Count = 0;
        std::int32_t Kind = 0;
    };

    std::vector<Gate> m_gates;
    std::vector<GateRun> m_gateRuns;
    std::vector<Target> m_targets;
    bool m_hasDerived = false;
    std::vector<Item> m_items;
    std::uint64_t m_generation = 0;
    std::size_t m_eventSize = 0;
    bool m_valid = false;
};

// Fills the spectrum of that index from the current event (the list-mode
// object's event data) as a run's batch does; the caller holds the lock. An
// index outside the spectrum list throws CInvalidArgException.
void FillSpectrumFromEvent(const RunDocumentData& data, int index);

// The distortion offset, in bins, of one random number r (0 ... 32767) for
// the divisor D and D/2: r mod |D| - |D/2|, so that an odd D spreads a value
// evenly over the D bins centred on it, whatever D's sign. D must not be 0.
double DistortionOffset(int random, std::int32_t divisor, std::int32_t half);
