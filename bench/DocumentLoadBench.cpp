// Opening a document file from disk as the number of its records grows:
// coordinates (a name and a comment each) and conditions, the records whose
// strings and counts the loader checks against the bytes left in the file.
// The time per record should stay the same (linear growth).
#include "app/document/VarnexDoc.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

std::string SavedDocument(int records) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("varnex-load-bench-" + std::to_string(::getpid()) + "-" + std::to_string(records) + ".qdf"))
                                 .string();
    if (std::filesystem::exists(path)) return path;
    CVarnexDoc doc;
    doc.OnNewDocument();
    for (int i = 0; i < records; ++i) {
        CVarnexDocCoordinate* c = doc.CreateCoordinate();
        c->Name = "coordinate" + std::to_string(i);
        c->Comment = "comment of coordinate " + std::to_string(i);
        c->Index = i;
    }
    for (int i = 0; i < records / 10; ++i) doc.CreateCondition()->Name = "condition" + std::to_string(i);
    if (!doc.OnSaveDocument(path)) return {};
    return path;
}

void BM_OpenDocumentFile(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const std::string path = SavedDocument(records);
    if (path.empty()) {
        state.SkipWithError("save failed");
        return;
    }
    CVarnexDoc doc;
    for (auto _ : state) {
        if (!doc.OnOpenDocument(path) || doc.LoadError) state.SkipWithError("open failed");
    }
    state.SetComplexityN(records);
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["file bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenDocumentFile)->RangeMultiplier(4)->Range(1000, 256000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
