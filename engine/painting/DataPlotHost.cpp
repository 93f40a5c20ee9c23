#include "engine/painting/DataPlotHost.h"

#include <atomic>

namespace {

DataPlotHost g_builtIn;
// Constant-initialised, so that a paint from a static initialiser elsewhere
// still finds the built-in host.
constinit std::atomic<DataPlotHost*> g_installed{nullptr};

}  // namespace

DataPlotHost& GetDataPlotHost() {
    DataPlotHost* installed = g_installed.load();
    return installed ? *installed : g_builtIn;
}

DataPlotHost* SetDataPlotHost(DataPlotHost* host) { return g_installed.exchange(host); }
