#include "engine/painting/MapRaster.h"

#include "engine/painting/PaintMemo.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

using mapcells::Extremes;

constexpr std::uint32_t kNone = 0;

// TruncToInt32 for the one place a count becomes a colour index, where the
// call itself would cost as much as the rest.
inline std::int32_t Trunc(double v) {
    if (!(v > -2147483648.0)) return std::isnan(v) ? 0 : INT_MIN;
    if (v >= 2147483647.0) return INT_MAX;
    return static_cast<std::int32_t>(v);
}

std::uint32_t Argb(COLORREF c) {
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// log10 of the counts, kept for whole counts below a bound: a map of whole
// counts takes the logarithm of each distinct count once.
class LogTable {
public:
    explicit LogTable(bool used) {
        if (used) m_values.assign(kSize, -1.0);
    }
    double operator()(double v) {
        if (v >= 1.0 && v < static_cast<double>(kSize)) {
            const auto i = static_cast<std::size_t>(v);
            if (static_cast<double>(i) == v) {
                double& l = m_values[i];
                if (l < 0.0) l = std::log10(v);
                return l;
            }
        }
        return std::log10(v);
    }

private:
    static constexpr std::size_t kSize = 1u << 16;
    std::vector<double> m_values;
};

// The device coordinate of each page coordinate of one axis over the clip
// (and a margin), as the device maps it: on a page x depends on x alone and
// y on y alone.
class DeviceAxis {
public:
    DeviceAxis(const CDeviceContext& dc, bool x, std::int32_t lo, std::int32_t hi) : m_dc(dc), m_x(x) {
        m_first = lo - kMargin;
        for (std::int32_t v = m_first; v <= hi + kMargin; ++v) m_device.push_back(Map(v));
    }
    // The mapping over the clip, as a key of what was rasterised with it.
    std::vector<std::int32_t> AsKey() const {
        std::vector<std::int32_t> key{m_first};
        key.insert(key.end(), m_device.begin(), m_device.end());
        return key;
    }
    std::int32_t operator()(std::int32_t v) const {
        const std::int64_t i = static_cast<std::int64_t>(v) - m_first;
        return i >= 0 && i < static_cast<std::int64_t>(m_device.size()) ? m_device[static_cast<std::size_t>(i)] : Map(v);
    }

private:
    static constexpr std::int32_t kMargin = 16;
    std::int32_t Map(std::int32_t v) const {
        return m_x ? m_dc.LPtoDP(CPoint(v, 0)).x : m_dc.LPtoDP(CPoint(0, v)).y;
    }
    const CDeviceContext& m_dc;
    bool m_x;
    std::int32_t m_first = 0;
    std::vector<std::int32_t> m_device;
};

// The block over the clip, one word per device pixel, rows from the top.
// Kept between paints (painting runs on the user-interface thread): a block
// of a few million pixels is not asked of the system on every paint.
std::vector<std::uint32_t>& Block(std::size_t size) {
    static thread_local std::vector<std::uint32_t> block;
    if (block.size() < size) block.resize(size);
    return block;
}

// The colour of each whole count below kColourTableSize in one paint,
// kUnknown until it is first met (no colour is transparent, so it never
// stands for one). Kept between paints as the block is.
constexpr std::uint32_t kColourTableSize = 1u << 16;
constexpr std::uint32_t kUnknown = 1;
std::vector<std::uint32_t>& ColourTable() {
    static thread_local std::vector<std::uint32_t> table;
    table.assign(kColourTableSize, kUnknown);
    return table;
}

// The pixels of the last few maps, kept with all they were made of (a page
// shows up to four), so that a repaint of the same counts in the same place
// hands the block over again.
struct BlockKey {
    int kind = 0;
    std::uint64_t stamp = 0;
    std::int32_t channelsX = 0, size = 0, width = 0, height = 0;
    std::vector<std::int32_t> xs, ys, dx, dy;
    std::vector<std::uint32_t> colours;
    double zFrom = 0, zScale = 0, kx = 0, ky = 0;
    bool logZ = false, usable = false;
    bool operator==(const BlockKey&) const = default;
};
PaintMemo<BlockKey, std::vector<std::uint32_t>, 4>& KeptBlocks() {
    static thread_local PaintMemo<BlockKey, std::vector<std::uint32_t>, 4> blocks;
    return blocks;
}

// The part of a block's key that every kind of map shares.
BlockKey KeyOf(int kind, const CVarnexDocSpectrum& s, std::int32_t width, std::int32_t height) {
    BlockKey key;
    key.kind = kind;
    key.stamp = s.PaintCountsStamp;
    key.channelsX = s.ChannelsX;
    key.size = s.Counts.GetSize();
    key.width = width;
    key.height = height;
    return key;
}

// The block kept for key: true when it holds the finished pixels (then they
// are on the device already); else block is the place to make them in.
bool UseKeptBlock(const BlockKey& key, CDeviceContext& dc, const CRect& clip, std::int32_t width,
                  std::int32_t height, std::vector<std::uint32_t>*& block) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    bool found = false;
    block = &KeptBlocks().Place(key, found);
    if (found && block->size() == pixels) {
        dc.SetDeviceArgbPixels(CPoint(clip.left, clip.top), width, height, *block);
        return true;
    }
    block->resize(pixels);
    return false;
}

// One step of a walk over an axis with a readable channel: the channel and
// the device pixels its cells cover, relative to the clip ([d0, d1), empty
// when they cover none).
struct Step {
    std::int32_t channel;
    std::int32_t d0, d1;
};

// Per device pixel of an axis, the first and last step (in painting order)
// whose cells cover it; last < first where none does. Cells are laid out in
// order along the axis, so the steps covering a pixel are a run.
struct Cover {
    std::vector<std::int32_t> first, last;
};

Cover CoverOf(const std::vector<Step>& steps, std::int32_t pixels) {
    Cover c;
    c.first.assign(static_cast<std::size_t>(pixels), INT_MAX);
    c.last.assign(static_cast<std::size_t>(pixels), -1);
    for (std::size_t i = 0; i < steps.size(); ++i)
        for (std::int32_t p = steps[i].d0; p < steps[i].d1; ++p) {
            const auto k = static_cast<std::size_t>(p);
            c.first[k] = std::min(c.first[k], static_cast<std::int32_t>(i));
            c.last[k] = std::max(c.last[k], static_cast<std::int32_t>(i));
        }
    return c;
}

// The device range [d0, d1) of the page range [a, a + length), clipped to
// [0, pixels) and relative to the clip's origin; empty (d0 == d1) when the
// page range is empty, as an empty rectangle fills nothing.
void DeviceRange(const DeviceAxis& axis, std::int32_t origin, std::int32_t pixels, std::int32_t a,
                 std::int32_t length, std::int32_t& d0, std::int32_t& d1) {
    d0 = d1 = 0;
    if (length == 0) return;
    std::int32_t p = axis(a), q = axis(a + length);
    if (p > q) std::swap(p, q);
    p = std::max(p - origin, 0);
    q = std::min(q - origin, pixels);
    if (p < q) {
        d0 = p;
        d1 = q;
    }
}

// The counts the cell path compares, in its order: the extremes of every
// readable cell of the shown window. The value comparisons do not depend on
// the order, except between 0 and -0, where the last zero met is taken.
struct ExtremesKey {
    std::uint64_t stamp = 0;
    std::int32_t channelsX = 0, size = 0;
    std::vector<std::int32_t> xs, ys;
    bool operator==(const ExtremesKey&) const = default;
};
struct PairOfExtremes {
    double smallest = 0, largest = 0;
    bool added = false;
};

void ScanExtremes(const CVarnexDocSpectrum& s, const std::vector<std::int32_t>& xs, const std::vector<std::int32_t>& ys,
                  PairOfExtremes& pair);

void AddExtremes(const CVarnexDocSpectrum& s, const std::vector<std::int32_t>& xs, const std::vector<std::int32_t>& ys,
                 Extremes& extremes) {
    if (xs.empty() || ys.empty()) return;
    static thread_local PaintMemo<ExtremesKey, PairOfExtremes, 4> memo;
    PairOfExtremes pair;
    if (s.PaintCountsStamp == 0) {
        ScanExtremes(s, xs, ys, pair);
    } else {
        ExtremesKey key{s.PaintCountsStamp, s.ChannelsX, s.Counts.GetSize(), xs, ys};
        if (const PairOfExtremes* kept = memo.Find(key)) {
            pair = *kept;
        } else {
            ScanExtremes(s, xs, ys, pair);
            memo.Put(std::move(key), pair);
        }
    }
    // Added as the pair the cells leave, smallest first, each lands where
    // adding every cell after what was there leaves it.
    if (pair.added) {
        extremes.Add(pair.smallest);
        extremes.Add(pair.largest);
    }
}

void ScanExtremes(const CVarnexDocSpectrum& s, const std::vector<std::int32_t>& xs, const std::vector<std::int32_t>& ys,
                  PairOfExtremes& pair) {
    const double* counts = s.Counts.GetData();
    const std::int64_t size = s.Counts.GetSize();
    const bool run = xs.back() - xs.front() == static_cast<std::int32_t>(xs.size()) - 1 &&
                     std::is_sorted(xs.begin(), xs.end());
    double lo[4] = {HUGE_VAL, HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[4] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    const auto take = [&](int lane, double c) {
        lo[lane] = c < lo[lane] ? c : lo[lane];
        hi[lane] = c > hi[lane] ? c : hi[lane];
    };
    // Every channel of both axes, each once: the cells of a scan of them all.
    const bool whole = run && xs.front() == 0 && static_cast<std::int32_t>(xs.size()) == s.ChannelsX &&
                       ys.front() == 0 && static_cast<std::int32_t>(ys.size()) == s.ChannelsY &&
                       ys.back() == s.ChannelsY - 1 && std::is_sorted(ys.begin(), ys.end()) &&
                       std::adjacent_find(ys.begin(), ys.end()) == ys.end();
    const bool kept = whole && KeptWholeCountsRange(s, lo[0], hi[0]);
    for (const std::int32_t iy : ys) {
        if (kept) break;
        const std::int64_t base = static_cast<std::int64_t>(s.ChannelsX) * iy;
        if (run && base + xs.back() < size) {
            const double* p = counts + base + xs.front();
            const std::size_t n = xs.size();
            std::size_t i = 0;
            for (; i + 4 <= n; i += 4)
                for (int lane = 0; lane < 4; ++lane) take(lane, p[i + static_cast<std::size_t>(lane)]);
            for (; i < n; ++i) take(0, p[i]);
        } else {
            for (const std::int32_t ix : xs)
                if (base + ix < size) take(0, counts[base + ix]);
        }
    }
    double smallest = std::min({lo[0], lo[1], lo[2], lo[3]}), largest = std::max({hi[0], hi[1], hi[2], hi[3]});
    if (whole && !kept) KeepWholeCountsRange(s, smallest, largest);
    if (smallest == 0.0 || largest == 0.0) {
        // The sign of the last zero met.
        double zero = 0.0;
        bool found = false;
        for (auto y = ys.rbegin(); y != ys.rend() && !found; ++y) {
            const std::int64_t base = static_cast<std::int64_t>(s.ChannelsX) * *y;
            for (auto x = xs.rbegin(); x != xs.rend(); ++x)
                if (base + *x < size && counts[base + *x] == 0.0) {
                    zero = counts[base + *x];
                    found = true;
                    break;
                }
        }
        if (smallest == 0.0) smallest = zero;
        if (largest == 0.0) largest = zero;
    }
    pair.smallest = smallest;
    pair.largest = largest;
    pair.added = smallest <= largest;
}

struct RowOfCells {
    std::int64_t base;   // index of the row's channel 0 in the counts
    std::int64_t limit;  // channels below this are readable
};

void RasterTiles(const CVarnexDocSpectrum& s, CDeviceContext& dc, const DeviceAxis& dx, const DeviceAxis& dy, const CRect& clip,
                 const std::vector<COLORREF>& colours, std::int32_t n, Extremes& extremes) {
    const SpectrumWindow& w = s.ShownWindow;
    const bool logZ = (s.LogFlags & LOGFLAG_Z) != 0;
    const bool scatter = s.DisplayMode2D == DISPLAY2D_SCATTER;
    const CSize cell(TruncToInt32(s.XScale * s.XBin) + 1, TruncToInt32(s.YScale * s.YBin) + 1);
    const std::int32_t width = clip.Width(), height = clip.Height();

    std::vector<Step> xSteps, ySteps;
    std::vector<std::int32_t> xs, ys;  // every readable channel met, for the extremes
    mapcells::WalkAxis(s, 1, [&](double x) {
        const std::int32_t ix = s.ValueToChannel(x - s.XBin / 2, 1);
        if (ix < 0 || ix >= s.ChannelsX) return;
        xs.push_back(ix);
        Step step{ix, 0, 0};
        DeviceRange(dx, clip.left, width, WorldToLogical(s, 1, x - s.XBin), cell.cx, step.d0, step.d1);
        xSteps.push_back(step);
    });
    const std::int64_t size = s.Counts.GetSize();
    std::vector<RowOfCells> rows;
    mapcells::WalkAxis(s, 2, [&](double y) {
        const std::int32_t iy = s.ValueToChannel(y - s.YBin / 2, 2);
        if (iy < 0 || iy >= s.ChannelsY) return;
        ys.push_back(iy);
        Step step{iy, 0, 0};
        DeviceRange(dy, clip.top, height, WorldToLogical(s, 2, y), cell.cy, step.d0, step.d1);
        ySteps.push_back(step);
        const std::int64_t base = static_cast<std::int64_t>(s.ChannelsX) * iy;
        rows.push_back({base, size - base});
    });
    AddExtremes(s, xs, ys, extremes);

    // The colour of each index, and of each count through its index.
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(n) + 1);
    for (std::size_t k = 0; k < argb.size(); ++k) argb[k] = Argb(colours[k]);
    LogTable log10Of(logZ && !scatter);
    const double logFrom = logZ ? std::log10(w.ZFrom) : 0.0;
    const double zFrom = w.ZFrom, zScale = s.ZScale;
    const double* counts = s.Counts.GetData();
    const auto colourOf = [&](double v) -> std::uint32_t {
        if (!(v > zFrom)) return kNone;
        if (scatter) return argb[0];
        const double a = logZ ? log10Of(v) - logFrom : v - zFrom;
        return argb[static_cast<std::size_t>(std::clamp(Trunc(a * zScale), 0, n))];
    };
    // Whole counts below a bound look their colour up, worked out the first
    // time each is met: a map of counts takes few distinct values.
    std::vector<std::uint32_t>& known = ColourTable();
    const auto cellColour = [&](double v) -> std::uint32_t {
        if (v >= 0.0 && v < static_cast<double>(kColourTableSize)) {
            const auto i = static_cast<std::uint32_t>(v);
            if (static_cast<double>(i) == v) {
                std::uint32_t& c = known[i];
                if (c == kUnknown) c = colourOf(v);
                return c;
            }
        }
        return colourOf(v);
    };

    // Runs of device columns covered by the same steps.
    const Cover xc = CoverOf(xSteps, width), yc = CoverOf(ySteps, height);
    struct Run {
        std::int32_t from, to, first, last;
    };
    std::vector<Run> runs;
    for (std::int32_t p = 0; p < width; ++p) {
        const auto k = static_cast<std::size_t>(p);
        if (!runs.empty() && runs.back().first == xc.first[k] && runs.back().last == xc.last[k])
            runs.back().to = p + 1;
        else
            runs.push_back({p, p + 1, xc.first[k], xc.last[k]});
    }
    std::vector<std::int32_t> channels(xSteps.size());
    for (std::size_t i = 0; i < xSteps.size(); ++i) channels[i] = xSteps[i].channel;

    // One row of cells: the colour of each step's cell (none where it is
    // not painted) and of each run of columns, the last painted cell over
    // it. The few rows last asked for are kept, as consecutive device rows
    // ask for the same.
    struct Resolved {
        std::int32_t row = -1;
        std::vector<std::uint32_t> cells, runs;
    };
    Resolved kept[4];
    std::size_t nextKept = 0;
    const auto resolve = [&](std::int32_t j) -> const Resolved& {
        for (const Resolved& r : kept)
            if (r.row == j) return r;
        Resolved& r = kept[nextKept++ % 4];
        r.row = j;
        r.runs.resize(runs.size());
        const RowOfCells& row = rows[static_cast<std::size_t>(j)];
        const double* rowCounts = counts + row.base;
        const auto countAt = [&](std::size_t i) {
            const std::int32_t ix = channels[i];
            return ix < row.limit ? rowCounts[ix] : zFrom;
        };
        if (runs.size() < channels.size()) {
            // Cells smaller than a pixel: only the cell that gives a run its
            // colour is coloured.
            for (std::size_t k = 0; k < runs.size(); ++k) {
                std::uint32_t colour = kNone;
                for (std::int32_t i = runs[k].last; i >= runs[k].first && colour == kNone; --i)
                    colour = cellColour(countAt(static_cast<std::size_t>(i)));
                r.runs[k] = colour;
            }
            return r;
        }
        // Cells over several pixels, and runs where neighbours overlap:
        // each cell is coloured once.
        r.cells.resize(channels.size());
        for (std::size_t i = 0; i < channels.size(); ++i) r.cells[i] = cellColour(countAt(i));
        for (std::size_t k = 0; k < runs.size(); ++k) {
            if (runs[k].first == runs[k].last) {
                r.runs[k] = r.cells[static_cast<std::size_t>(runs[k].first)];
                continue;
            }
            std::uint32_t colour = kNone;
            for (std::int32_t i = runs[k].last; i >= runs[k].first && colour == kNone; --i)
                colour = r.cells[static_cast<std::size_t>(i)];
            r.runs[k] = colour;
        }
        return r;
    };

    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint32_t>* keptBlock = nullptr;
    if (s.PaintCountsStamp != 0) {
        BlockKey key = KeyOf(1, s, width, height);
        for (const std::vector<Step>* steps : {&xSteps, &ySteps}) {
            std::vector<std::int32_t>& to = steps == &xSteps ? key.xs : key.ys;
            to.reserve(steps->size() * 3);
            for (const Step& st : *steps) to.insert(to.end(), {st.channel, st.d0, st.d1});
        }
        key.colours = argb;
        key.zFrom = zFrom;
        key.zScale = zScale;
        key.logZ = logZ;
        key.usable = scatter;
        if (UseKeptBlock(key, dc, clip, width, height, keptBlock)) return;
    }
    std::vector<std::uint32_t>& block = keptBlock ? *keptBlock : Block(pixels);
    const auto stride = static_cast<std::size_t>(width);
    std::vector<std::int32_t> runOf(stride);
    for (std::size_t r = 0; r < runs.size(); ++r)
        for (std::int32_t p = runs[r].from; p < runs[r].to; ++p) runOf[static_cast<std::size_t>(p)] = static_cast<std::int32_t>(r);
    // The device row already made of row j's cells alone, if any.
    std::vector<std::int32_t> madeOf(ySteps.size(), -1);
    std::vector<std::uint32_t> merged(runs.size());
    for (std::int32_t py = 0; py < height; ++py) {
        std::uint32_t* out = block.data() + static_cast<std::size_t>(py) * stride;
        const auto k = static_cast<std::size_t>(py);
        const std::int32_t yFirst = yc.first[k], yLast = yc.last[k];
        if (py > 0 && yFirst == yc.first[k - 1] && yLast == yc.last[k - 1]) {
            std::memcpy(out, out - stride, stride * sizeof *out);
            continue;
        }
        if (yLast < yFirst) {
            std::fill(out, out + width, kNone);
            continue;
        }
        if (yFirst == yLast) {
            std::int32_t& made = madeOf[static_cast<std::size_t>(yLast)];
            if (made >= 0) {
                std::memcpy(out, block.data() + static_cast<std::size_t>(made) * stride, stride * sizeof *out);
                continue;
            }
            made = py;
        }
        // Rows later in the walk were painted over the earlier ones.
        const std::vector<std::uint32_t>* colours = &resolve(yLast).runs;
        if (yFirst < yLast) {
            merged = *colours;
            for (std::int32_t j = yLast - 1; j >= yFirst; --j) {
                const std::vector<std::uint32_t>& below = resolve(j).runs;
                for (std::size_t r = 0; r < runs.size(); ++r)
                    if (merged[r] == kNone) merged[r] = below[r];
            }
            colours = &merged;
        }
        const std::uint32_t* c = colours->data();
        for (std::size_t p = 0; p < stride; ++p) out[p] = c[runOf[p]];
    }
    dc.SetDeviceArgbPixels(CPoint(clip.left, clip.top), width, height, block);
}

void RasterDensity(const CVarnexDocSpectrum& s, CDeviceContext& dc, const DeviceAxis& dx, const DeviceAxis& dy,
                   const CRect& clip, COLORREF ink) {
    const SpectrumWindow& w = s.ShownWindow;
    const bool logZ = (s.LogFlags & LOGFLAG_Z) != 0;
    const std::int32_t width = clip.Width(), height = clip.Height();
    const mapcells::DensityScale density = mapcells::DensitySpan(w, logZ);
    const double kx = density.usable ? s.XScale * s.XBin / density.s : 0.0;
    const double ky = density.usable ? s.YScale * s.YBin / density.s : 0.0;
    struct Centre {
        std::int32_t channel, page;
    };
    std::vector<Centre> xs, ys;
    if (density.usable) {
        mapcells::WalkAxis(s, 1, [&](double x) {
            const std::int32_t ix = s.ValueToChannel(x - s.XBin / 2, 1);
            if (ix >= 0 && ix < s.ChannelsX) xs.push_back({ix, WorldToLogical(s, 1, x - s.XBin / 2)});
        });
        mapcells::WalkAxis(s, 2, [&](double y) {
            const std::int32_t iy = s.ValueToChannel(y - s.YBin / 2, 2);
            if (iy >= 0 && iy < s.ChannelsY) ys.push_back({iy, WorldToLogical(s, 2, y - s.YBin / 2)});
        });
    }
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint32_t>* keptBlock = nullptr;
    if (s.PaintCountsStamp != 0) {
        BlockKey key = KeyOf(2, s, width, height);
        for (const Centre& c : xs) key.xs.insert(key.xs.end(), {c.channel, c.page});
        for (const Centre& c : ys) key.ys.insert(key.ys.end(), {c.channel, c.page});
        key.dx = dx.AsKey();
        key.dy = dy.AsKey();
        key.colours = {Argb(ink)};
        key.zFrom = w.ZFrom;
        key.kx = kx;
        key.ky = ky;
        key.logZ = logZ;
        key.usable = density.usable;
        if (UseKeptBlock(key, dc, clip, width, height, keptBlock)) return;
    }
    std::vector<std::uint32_t>& block = keptBlock ? *keptBlock : Block(pixels);
    std::fill(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(pixels), kNone);
    if (density.usable) {
        LogTable log10Of(logZ);
        const double* counts = s.Counts.GetData();
        const std::int64_t size = s.Counts.GetSize();
        const std::uint32_t colour = Argb(ink);
        const auto stride = static_cast<std::size_t>(width);
        for (const Centre& y : ys) {
            const std::int64_t base = static_cast<std::int64_t>(s.ChannelsX) * y.channel;
            for (const Centre& x : xs) {
                if (base + x.channel >= size) continue;
                const double v = counts[base + x.channel];
                if (!(v > w.ZFrom)) continue;
                const double a = logZ ? log10Of(v) : v;
                const std::int32_t bw = Trunc(a * kx), bh = Trunc(a * ky);
                if (bw <= 0 || bh <= 0) continue;
                const std::int32_t left = x.page - Trunc(0.5 * a * kx);
                const std::int32_t top = y.page - Trunc(0.5 * a * ky);
                std::int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
                DeviceRange(dx, clip.left, width, left, bw, x0, x1);
                if (x0 == x1) continue;
                DeviceRange(dy, clip.top, height, top, bh, y0, y1);
                for (std::int32_t py = y0; py < y1; ++py) {
                    std::uint32_t* row = block.data() + static_cast<std::size_t>(py) * stride;
                    std::fill(row + x0, row + x1, colour);
                }
            }
        }
    }
    dc.SetDeviceArgbPixels(CPoint(clip.left, clip.top), width, height, block);
}

}  // namespace

void RasterMapCells(const CVarnexDocSpectrum& s, CDeviceContext& dc, const std::vector<COLORREF>& colours,
                    std::int32_t n, Extremes& extremes) {
    const std::optional<CRect> deviceClip = dc.GetDeviceClip();
    if (!deviceClip) return;
    const CRect clip = deviceClip->Normalized();
    const CRect page = dc.DPtoLP(clip).Normalized();
    const DeviceAxis dx(dc, true, page.left, page.right), dy(dc, false, page.top, page.bottom);
    switch (s.DisplayMode2D) {
    case DISPLAY2D_DENSITY:
        if (!clip.IsRectEmpty()) RasterDensity(s, dc, dx, dy, clip, colours[0]);
        break;
    case DISPLAY2D_SCATTER:
    case DISPLAY2D_GRAY:
    case DISPLAY2D_COLOR:
        // An empty clip shows nothing, but the counts are still compared.
        RasterTiles(s, dc, dx, dy, clip, colours, n, extremes);
        break;
    default:
        break;
    }
}
