// Marker records from MARKER parameters: kinds, snapping to channel centres,
// numbering, the values without a channel, and the drawing host's context
// taken and handed back on every path.
#include "engine/kernels/MarkerKernels.h"

#include "engine/records/VarnexCursor.h"
#include "support/KernelSpectra.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Slot 0 holds the kernel name, so parameters start at index 1 and the count handed to AddMarkers
// is the size less one.
std::vector<std::string> Tokens(std::initializer_list<std::string> parameters) {
    std::vector<std::string> t{"MARKER"};
    t.insert(t.end(), parameters);
    return t;
}

bool Add(CVarnexDocSpectrum& s, std::initializer_list<std::string> parameters, MarkerDrawingHost* host = nullptr) {
    const auto t = Tokens(parameters);
    return AddMarkers(s, static_cast<int>(t.size()) - 1, t, host);
}

// A value copy of one cursor, so that whole marker lists compare with ==. Exact doubles are fine
// here because snapped values are whole channel centres and unsnapped ones come straight from the
// parameter text.
struct Marker {
    std::int32_t number, kind;
    std::vector<double> values;
    bool operator==(const Marker&) const = default;
};

// Copies the cursors in list order, so a comparison checks the order of the markers as well as
// their content.
std::vector<Marker> Markers(const CVarnexDocSpectrum& s) {
    std::vector<Marker> m;
    for (const CVarnexCursor* c : s.Cursors)
        m.push_back({c->Number, c->Kind, std::vector<double>(c->Values.GetData(), c->Values.GetData() + c->Values.GetSize())});
    return m;
}

TEST(AddMarkers, KindsAndSnapping) {
    struct Case {
        const char* label;
        bool twoDimensional;
        std::vector<std::string> parameters;
        bool result;
        std::vector<Marker> markers;
    };
    // The 1D axis has centres 0 to 10 at width 1, so 2.3 snaps to 2 and 7.6 to 8. On the 2D axes
    // 3.5 lies halfway between two centres and goes up to 4. A false result does not mean an empty
    // list: markers made before the bad value stay. R/Phi takes four values per marker, so eight
    // parameters give two, and text that is no number reads as 0.
    const Case cases[] = {
        {"orthogonal 1D, snapped", false, {"Orthogonal", "2.3", "7.6"}, true, {{1, 1, {2}}, {2, 1, {8}}}},
        {"first letter in any case", false, {"ORTH", "4"}, true, {{1, 1, {4}}}},
        // 99 lies outside 0..10: the second marker is dropped, the first stays.
        {"value outside ends the kernel", false, {"o", "1", "99"}, false, {{1, 1, {1}}}},
        {"orthogonal 2D pairs", true, {"o", "1.4", "2.6", "3", "0"}, true, {{1, 3, {1, 3}}, {2, 3, {3, 0}}}},
        // A last pair that lacks its y reads 0, which is inside.
        {"orthogonal 2D, missing y reads 0", true, {"o", "2", "2", "4"}, true, {{1, 3, {2, 2}}, {2, 3, {4, 0}}}},
        {"box snapped", true, {"Box", "0.6", "1.2", "4.4", "3.5"}, true, {{1, 99, {1, 1, 4, 4}}}},
        {"box with a corner outside", true, {"b", "1", "1", "7", "2"}, false, {}},
        {"R/Phi kept as given, any type", false, {"rphi", "1.3", "2.2", "0.5", "45", "x", "", "", ""}, true,
         {{1, 27, {1.3, 2.2, 0.5, 45}}, {2, 27, {0, 0, 0, 0}}}},
        {"another letter", false, {"q", "1"}, false, {}},
        {"no kind text", false, {"", "1"}, false, {}},
    };
    for (const Case& c : cases) {
        auto s = c.twoDimensional ? Spectrum2D(0, 5, 1, 0, 5, 1) : Spectrum1D(0, 10, 1);
        const auto t = [&] {
            std::vector<std::string> v{"MARKER"};
            v.insert(v.end(), c.parameters.begin(), c.parameters.end());
            return v;
        }();
        // A null host is allowed: the markers are made without any drawing.
        EXPECT_EQ(AddMarkers(*s, static_cast<int>(t.size()) - 1, t, nullptr), c.result) << c.label;
        EXPECT_EQ(Markers(*s), c.markers) << c.label;
    }
}

TEST(AddMarkers, NumbersFollowTheCursorsAlreadyThere) {
    auto s = Spectrum1D(0, 10, 1);
    ASSERT_TRUE(Add(*s, {"o", "1", "2"}));
    ASSERT_TRUE(Add(*s, {"o", "3"}));
    EXPECT_EQ(Markers(*s), (std::vector<Marker>{{1, 1, {1}}, {2, 1, {2}}, {3, 1, {3}}}));

    // "o" on a page of pictures changes nothing.
    auto page = Spectrum1D(0, 10, 1);
    // Only the type changes, so the refusal cannot come from the binning or from the value 1,
    // which would otherwise fit.
    page->Type = SPECTRUM_MULTIVIEW;
    EXPECT_FALSE(Add(*page, {"o", "1"}));
    EXPECT_TRUE(page->Cursors.empty());
}

TEST(RenumberCursors, AfterARemoval) {
    auto s = Spectrum1D(0, 10, 1);
    ASSERT_TRUE(Add(*s, {"o", "1", "2", "3", "4"}));
    // The list holds raw pointers, so the cursor is deleted before its slot is erased; erasing
    // alone would leak it. The numbers left are 1, 3, 4, and renumbering from index 1 turns them
    // into 1, 2, 3.
    delete s->Cursors[1];
    s->Cursors.erase(s->Cursors.begin() + 1);
    RenumberCursors(*s, 1);
    std::vector<std::int32_t> numbers;
    for (const CVarnexCursor* c : s->Cursors) numbers.push_back(c->Number);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3}));
    RenumberCursors(*s, 5);  // past the end: nothing
    EXPECT_EQ(s->Cursors.back()->Number, 3);
}

// Records the calls of the drawing host.
class RecordingHost : public MarkerDrawingHost {
public:
    // Stays null in these tests, so BeginDrawing hands out no context, yet EndDrawing is still
    // expected.
    CDeviceContext* dc = nullptr;
    int begins = 0, ends = 0;
    std::vector<std::int32_t> painted;  // numbers
    CDeviceContext* BeginDrawing() override {
        ++begins;
        return dc;
    }
    void EndDrawing(CDeviceContext* given) override {
        ++ends;
        EXPECT_EQ(given, dc);
    }
    void PaintCursor(const CVarnexCursor& cursor, const CVarnexDocSpectrum&, CDeviceContext&, COLORREF) override {
        painted.push_back(cursor.Number);
    }
};

// The three parameter lists leave the kernel by different routes: a pair whose y of 99 is beyond
// the axis, an unknown letter, and a complete box. Each must show exactly one begin and one end.
TEST(AddMarkers, TheDrawingContextIsHandedBackOnEveryPath) {
    for (const auto& parameters : std::vector<std::vector<std::string>>{{"o", "1", "99"}, {"z"}, {"b", "1", "1", "2", "2"}}) {
        auto s = Spectrum2D(0, 5, 1, 0, 5, 1);
        RecordingHost host;
        std::vector<std::string> t{"MARKER"};
        t.insert(t.end(), parameters.begin(), parameters.end());
        // The result is ignored because it differs between the paths; only the pairing of the host
        // calls matters here.
        AddMarkers(*s, static_cast<int>(t.size()) - 1, t, &host);
        EXPECT_EQ(host.begins, 1);
        EXPECT_EQ(host.ends, 1);
        EXPECT_TRUE(host.painted.empty()) << "without a device context nothing is drawn";
    }
}

}  // namespace
