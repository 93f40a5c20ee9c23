// Painting a 1024 x 1024 two-dimensional spectrum as the view does, in each
// display mode, at a fitted zoom (a page 1100 pixels wide, as a 1600 x 1000
// screen shows it) and at 100 % (2970 pixels), beside a plain fill of a QImage
// of the same pixels. A second thread takes the document lock over and over
// during the paint, as the list-mode step does between its batches; the
// longest it waited is the longest hold of the lock by the paint
// (counter lock_wait_max_ms).
//
// The paints go into one bitmap through the view's kept picture
// (CKeptPagePicture), as the view paints its bitmap. "Changed" paints follow
// a write of one count (under the lock, as a run's batch writes), so every
// paint copies the counts and works everything out from them again; the
// probe thread runs beside them. "Unchanged" paints repaint counts that
// nobody wrote in between (a run's update with no event, a command that
// changed nothing shown): the bitmap already shows the picture. No probe
// runs then, as its holds of the lock could have written; the longest hold
// of a snapshot is timed instead (counter lock_hold_max_ms). "Repainted"
// paints the same unchanged counts without the kept picture, as a printer
// page, a bitmap drawn on since, or the minute of the title box turning
// does: all that was worked out from the counts is kept, the page is
// painted.
//
// The "Before" runs paint the way the view did before painting went off the
// lock: every cell filled on its own, contour lines smoothed and traced on
// every paint, and the lock held for the whole paint.
#include "app/document/DocumentSpectrumHost.h"
#include "app/document/PageSnapshot.h"
#include "app/document/VarnexDoc.h"
#include "engine/painting/DataPlot.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/spectra/SpectrumDefinition.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/qt/QtDeviceContext.h"
#include "support/QtTestApplication.h"
#include "ui/view/KeptPagePicture.h"
#include "ui/view/PageMapping.h"
#include "ui/view/PagePainting.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

CVarnexDoc& BenchDocument() {
    static std::unique_ptr<CVarnexDoc> doc = [] {
        auto d = std::make_unique<CVarnexDoc>();
        d->OnNewDocument();
        for (const char* name : {"x", "y"}) d->CreateCoordinate()->Name = name;
        CVarnexDocSpectrum* two = d->CreateSpectrum();
        DefineSpectrum2D(*d, two, 0, 0, 1023, 1, 0, 1023, 1, "x", "y", "ALWAYS", "two", "", false, "", "", "none");
        for (int y = 0; y < two->ChannelsY; ++y)
            for (int x = 0; x < two->ChannelsX; ++x)
                two->Counts.SetAtMatrix(
                    x, y,
                    std::floor(100.0 * std::exp(-((x - 500.0) * (x - 500.0) + (y - 300.0) * (y - 300.0)) / 5000.0) +
                               60.0 * std::exp(-((x - 200.0) * (x - 200.0) + (y - 700.0) * (y - 700.0)) / 20000.0) +
                               0.01 * x));
        d->CurrentSpectrum = two;
        return d;
    }();
    return *doc;
}

CPageState PageOfWidth(int width) {
    CPageState page;
    page.ZoomPercent = width == 2970 ? 100 : -1;
    page.MapMode = width == 2970 ? MM_TEXT : MM_ISOTROPIC;
    page.ClientRect = CRect(0, 0, width, width * 2100 / 2970);
    page.PageRect = CRect(0, 0, width, width * 2100 / 2970);
    return page;
}

// Takes the document lock again and again while the paint runs, noting the
// longest wait.
class LockProbe {
public:
    explicit LockProbe(CDocumentLock& lock) : m_lock(lock), m_thread([this] { Run(); }) {}
    ~LockProbe() {
        m_stop = true;
        m_thread.join();
    }
    double MaxWaitMs() const { return m_maxWait.load() / 1e6; }

private:
    void Run() {
        while (!m_stop) {
            const auto t = Clock::now();
            m_lock.lock();
            const auto waited = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t).count();
            m_lock.unlock();
            if (waited > m_maxWait) m_maxWait = waited;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    CDocumentLock& m_lock;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_maxWait{0};
    std::thread m_thread;
};

enum class Run { Changed, Unchanged, Repainted, Before };

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void Paint(benchmark::State& state, Run run) {
    const bool before = run == Run::Before;
    TestApplication();
    CVarnexDoc& doc = BenchDocument();
    CVarnexDocSpectrum& s = *doc.CurrentSpectrum;
    s.DisplayMode2D = static_cast<std::int32_t>(state.range(0));
    s.ContourLevels = 8;
    const int width = static_cast<int>(state.range(1));
    CPageState page = PageOfWidth(width);
    QImage image(page.ClientRect.Width(), page.ClientRect.Height(), QImage::Format_RGB32);
    const MapCellFill previous = SetMapCellFill(before ? MapCellFill::Cells : MapCellFill::Automatic);
    double worstWait = 0, worstHold = 0;
    CKeptPagePicture kept;
    std::uint64_t reusedBefore = 0;
    {
        std::optional<LockProbe> probe;
        if (run == Run::Changed || run == Run::Before) probe.emplace(doc.DocumentLock());
        // A repaint follows a paint of the same counts: the first paints
        // (a contour map's trace, the display fields worked out) come first.
        if (run == Run::Unchanged || run == Run::Repainted)
            for (int i = 0; i < 2; ++i) {
                CPageState drawn = page;
                kept.Draw(drawn, image, doc);
            }
        reusedBefore = kept.Reuses();
        for (auto _ : state) {
            if (before) ClearContourCache();
            if (run == Run::Changed) {
                auto hold = doc.Lock();
                s.Counts[0] += 1.0;
            }
            if (run == Run::Changed || run == Run::Unchanged) {
                if (run == Run::Unchanged) {
                    state.PauseTiming();
                    const auto t = Clock::now();
                    { const CPageSnapshot snapshot(doc); }
                    worstHold = std::max(worstHold, MsSince(t));
                    state.ResumeTiming();
                }
                CPageState drawn = page;
                kept.Draw(drawn, image, doc);
            } else if (before) {
                CQtImageDC dc(image);
                CDocumentLock::ReadingGuard hold(doc.DocumentLock());
                const CPageSnapshot snapshot(doc);
                PaintPageSnapshot(page, dc, snapshot);
                snapshot.WriteBack(doc);
            } else {
                CQtImageDC dc(image);
                auto t = Clock::now();
                const CPageSnapshot snapshot(doc);
                worstHold = std::max(worstHold, MsSince(t));
                PaintPageSnapshot(page, dc, snapshot);
                t = Clock::now();
                snapshot.WriteBack(doc);
                worstHold = std::max(worstHold, MsSince(t));
            }
            benchmark::DoNotOptimize(image.constBits());
        }
        if (probe) worstWait = probe->MaxWaitMs();
    }
    SetMapCellFill(previous);
    if (run == Run::Unchanged || run == Run::Repainted)
        state.counters["lock_hold_max_ms"] = worstHold;
    else
        state.counters["lock_wait_max_ms"] = worstWait;
    if (run == Run::Unchanged) state.counters["reused"] = static_cast<double>(kept.Reuses() - reusedBefore) / state.iterations();
    state.counters["pixels"] = static_cast<double>(image.width()) * image.height();
}

void BM_PaintChanged(benchmark::State& state) { Paint(state, Run::Changed); }
void BM_PaintUnchanged(benchmark::State& state) { Paint(state, Run::Unchanged); }
void BM_PaintRepainted(benchmark::State& state) { Paint(state, Run::Repainted); }
void BM_PaintBefore(benchmark::State& state) { Paint(state, Run::Before); }

void BM_PlainFill(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    QImage image(width, width * 2100 / 2970, QImage::Format_RGB32);
    std::uint32_t c = 0;
    for (auto _ : state) {
        image.fill(QColor::fromRgb(0xFF000000u | (++c & 0xFFFFFF)));
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pixels"] = static_cast<double>(image.width()) * image.height();
}

// The copy alone: what the lock is held for, after a count was written
// (state.range(0) 1) and with nothing written since the last copy.
void BM_Snapshot(benchmark::State& state) {
    CVarnexDoc& doc = BenchDocument();
    const bool changed = state.range(0) != 0;
    for (auto _ : state) {
        if (changed) {
            state.PauseTiming();
            {
                auto hold = doc.Lock();
                doc.CurrentSpectrum->Counts[0] += 1.0;
            }
            state.ResumeTiming();
        }
        const CPageSnapshot snapshot(doc);
        benchmark::DoNotOptimize(snapshot.Page());
    }
}

// The least a paint of changed counts does: the copy of the counts under
// the lock (after a count was written) and one pass over all of them for
// the smallest, the largest and the sum, with nothing painted.
void BM_CountsCopyAndScan(benchmark::State& state) {
    CVarnexDoc& doc = BenchDocument();
    CDoubleArray copy;
    for (auto _ : state) {
        {
            auto hold = doc.Lock();
            doc.CurrentSpectrum->Counts[0] += 1.0;
            copy = doc.CurrentSpectrum->Counts;
        }
        // Four lanes, as the painters' own scans run.
        const double* v = copy.GetData();
        const int n = copy.GetSize() / 4 * 4;
        double low[4] = {v[0], v[1], v[2], v[3]}, high[4] = {v[0], v[1], v[2], v[3]}, sum[4] = {};
        for (int i = 0; i < n; i += 4)
            for (int k = 0; k < 4; ++k) {
                low[k] = v[i + k] < low[k] ? v[i + k] : low[k];
                high[k] = v[i + k] > high[k] ? v[i + k] : high[k];
                sum[k] += v[i + k];
            }
        benchmark::DoNotOptimize(low);
        benchmark::DoNotOptimize(high);
        benchmark::DoNotOptimize(sum);
    }
}

// What every paint of the window costs besides the page: the bitmap's
// part under the window (here the whole page) copied onto it.
void BM_BitmapToWindow(benchmark::State& state) {
    TestApplication();
    const int width = static_cast<int>(state.range(0));
    QImage bitmap(width, width * 2100 / 2970, QImage::Format_RGB32);
    bitmap.fill(Qt::gray);
    QImage window(bitmap.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&window);
        painter.drawImage(QPoint(0, 0), bitmap);
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}

void Modes(benchmark::internal::Benchmark* b) {
    for (const int mode : {DISPLAY2D_DENSITY, DISPLAY2D_GRAY, DISPLAY2D_COLOR, DISPLAY2D_SCATTER,
                           DISPLAY2D_CONTOURCOLOR, DISPLAY2D_CONTOURGRAY})
        for (const int width : {1100, 2970}) b->Args({mode, width});
    b->ArgNames({"mode", "width"})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_PaintChanged)->Apply(Modes);
BENCHMARK(BM_PaintUnchanged)->Apply(Modes);
BENCHMARK(BM_PaintRepainted)->Apply(Modes);
BENCHMARK(BM_PaintBefore)->Apply(Modes)->Iterations(3);
BENCHMARK(BM_PlainFill)->Arg(1100)->Arg(2970)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountsCopyAndScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapToWindow)->Arg(1100)->Arg(2970)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snapshot)->ArgName("changed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
