/*
 * Turns the texts of a MARKER line into cursor records on the spectrum and paints each one once it
 * is filled. AddMarkers holds one DrawingScope for the whole call, picks the kind and group size
 * by letter, and gives MarkerBuilder::Groups a filler that reads or snaps the values of one
 * record. A record is already in the list while it is being filled, so a failing filler makes
 * Groups take it off again. RenumberCursors serves the opposite case, after a caller has removed a
 * record.
 */
#include "engine/kernels/MarkerKernels.h"

#include "engine/records/VarnexCursor.h"
#include "platform/Compat.h"
#include "utilities/ColorTable.h"

#include <cctype>
#include <memory>

namespace {

// Hands the page's device context back on every path.
class DrawingScope {
public:
    explicit DrawingScope(MarkerDrawingHost* host) : m_host(host), m_dc(host ? host->BeginDrawing() : nullptr) {}
    ~DrawingScope() {
        // Called even when BeginDrawing returned nullptr, so a host has to accept a null context
        // here.
        if (m_host) m_host->EndDrawing(m_dc);
    }
    // A copy would hand the same context back twice.
    DrawingScope(const DrawingScope&) = delete;
    DrawingScope& operator=(const DrawingScope&) = delete;

    void Paint(const CVarnexCursor& cursor, const CVarnexDocSpectrum& spectrum) {
        if (m_host && m_dc) m_host->PaintCursor(cursor, spectrum, *m_dc, GetQelColor(*m_dc, MARKER));
    }

private:
    MarkerDrawingHost* m_host;
    CDeviceContext* m_dc;
};

// Builds the markers of one MARKER line.
class MarkerBuilder {
public:
    MarkerBuilder(CVarnexDocSpectrum& s, int count, std::span<const std::string> tokens, DrawingScope& drawing)
        : m_s(s), m_count(count), m_tokens(tokens), m_drawing(drawing) {}

    // Groups of size values from text 2 on, while the group's first text is
    // within the count; false at the first value without a channel.
    template <class Fill>
    bool Groups(int size, std::int32_t kind, Fill&& fill) {
        // Only the first text of a group is held against the count: with size 4 and count 6 the
        // groups start at 2 and 6, and the second also reads texts 7 to 9. A count below 2 makes
        // no marker and still succeeds.
        for (int k = 2; k <= m_count; k += size) {
            auto* cursor = new CVarnexCursor;
            m_s.Cursors.push_back(cursor);
            // Taken after the append, so the size is already the place counted from 1.
            cursor->Number = static_cast<std::int32_t>(m_s.Cursors.size());
            cursor->Kind = kind;
            if (!fill(*cursor, k)) {
                // Popping removes only the pointer; the record itself has to be deleted
                // separately.
                m_s.Cursors.pop_back();
                delete cursor;
                return false;
            }
            m_drawing.Paint(*cursor, m_s);
        }
        return true;
    }

    double Value(int k) const {
        if (k < 0 || static_cast<std::size_t>(k) >= m_tokens.size()) return 0.0;
        return CompatAtof(m_tokens[static_cast<std::size_t>(k)].c_str());
    }

    // The centre of the channel that holds the value of text k on the axis.
    bool Snapped(CVarnexCursor& cursor, int k, int axis) const {
        const std::int32_t channel = m_s.ValueToChannel(Value(k), axis);
        if (channel == -1) return false;
        // Values are appended, so the order of the Snapped calls fixes their layout in the record.
        cursor.Values.Add(m_s.ChannelToValue(channel, axis));
        return true;
    }

private:
    CVarnexDocSpectrum& m_s;
    int m_count;
    std::span<const std::string> m_tokens;
    DrawingScope& m_drawing;
};

}  // namespace

bool AddMarkers(CVarnexDocSpectrum& s, int count, std::span<const std::string> tokens, MarkerDrawingHost* host) {
    DrawingScope drawing(host);
    const std::string kindText = tokens.size() > 1 ? tokens[1] : std::string();
    // The cast is needed because tolower is undefined for negative character values other than
    // EOF. A missing or empty text gives '\0', which ends in the default branch.
    const char letter = kindText.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(kindText[0])));
    MarkerBuilder build(s, count, tokens, drawing);
    switch (letter) {
        case 'o':
            if (s.Type == SPECTRUM_1D)
                return build.Groups(1, kCursorKindOrthogonal1D,
                                    [&](CVarnexCursor& c, int k) { return build.Snapped(c, k, 1); });
            if (s.Type == SPECTRUM_2D)
                return build.Groups(2, kCursorKindOrthogonal2D, [&](CVarnexCursor& c, int k) {
                    // Evaluated left to right, so x is stored before y, and y is not tried when x
                    // has no channel.
                    return build.Snapped(c, k, 1) && build.Snapped(c, k + 1, 2);
                });
            return false;
        case 'r':
            return build.Groups(4, kCursorKindRPhi, [&](CVarnexCursor& c, int k) {
                for (int i = 0; i < 4; ++i) c.Values.Add(build.Value(k + i));
                return true;
            });
        case 'b':
            return build.Groups(4, kCursorKindBox, [&](CVarnexCursor& c, int k) {
                return build.Snapped(c, k, 1) && build.Snapped(c, k + 1, 2) && build.Snapped(c, k + 2, 1) &&
                       build.Snapped(c, k + 3, 2);
            });
        default:
            return false;
    }
}

void RenumberCursors(CVarnexDocSpectrum& s, int first) {
    // Converted to an unsigned index, a negative value would become huge and the loop would change
    // nothing.
    if (first < 0) first = 0;
    // Removing index 1 from the numbers 1, 2, 3, 4 leaves 1, 3, 4, and first = 1 makes them 1, 2,
    // 3. Call it once per removal, after the erase, since each call subtracts again.
    for (std::size_t i = static_cast<std::size_t>(first); i < s.Cursors.size(); ++i) --s.Cursors[i]->Number;
}
