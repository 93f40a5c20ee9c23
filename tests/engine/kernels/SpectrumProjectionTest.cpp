// Projection of a two-dimensional spectrum onto x and onto y over a range of
// the other axis, matched by world value.
#include "engine/kernels/SpectrumProjection.h"

#include "support/KernelSpectra.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// x 0..2, y 0..3 (width 1): value 10 * y + x.
std::unique_ptr<CVarnexDocSpectrum> Source() {
    return Spectrum2D(0, 2, 1, 0, 3, 1, {0, 1, 2,     //
                                         10, 11, 12,  //
                                         20, 21, 22,  //
                                         30, 31, 32});
}

TEST(ProjectSpectrum2D, OntoEitherAxisOverARange) {
    struct Case {
        const char* label;
        int kind;
        double from, to;
        std::vector<double> expected;  // target x 0..3, width 1
    };
    const Case cases[] = {
        {"onto x, all rows", 1116, 0, 3, {60, 64, 68, 0}},
        {"onto x, rows 1 and 2", 1116, 1, 2, {30, 32, 34, 0}},
        {"onto x, rows from below", 1116, -5, 0.4, {0, 1, 2, 0}},
        {"onto x, to below from", 1116, 2, 1, {0, 0, 0, 0}},
        {"onto y, all columns", 1117, 0, 2, {3, 33, 63, 93}},
        {"onto y, column 2", 1117, 2, 2, {2, 12, 22, 32}},
        {"onto y, to below from", 1117, 2, 1, {0, 0, 0, 0}},
        {"another kind clears", 1200, 0, 3, {0, 0, 0, 0}},
        {"NaN range", 1116, std::numeric_limits<double>::quiet_NaN(), 3, {0, 0, 0, 0}},
    };
    auto source = Source();
    for (const Case& c : cases) {
        auto target = Spectrum1D(0, 3, 1, {9, 9, 9, 9});
        ProjectSpectrum2D(c.kind, *source, *target, c.from, c.to);
        EXPECT_EQ(CountsOf(*target), c.expected) << c.label;
    }
}

TEST(ProjectSpectrum2D, TargetOfAnotherBinning) {
    // Onto x into a target of width 2 over 0..2: x 0 -> bin 0, x 1 and 2 -> bin 1.
    auto source = Source();
    auto target = Spectrum1D(0, 2, 2);
    ProjectSpectrum2D(1116, *source, *target, 0, 3);
    EXPECT_EQ(CountsOf(*target), (std::vector<double>{60, 132}));
}

}  // namespace
