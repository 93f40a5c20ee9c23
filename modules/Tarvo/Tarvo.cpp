// Tarvo: the shared-memory module. The program loads it at start-up and frees
// it at exit and calls none of its entries; it offers modules a small block of
// process-wide memory that lives as long as the library is loaded.
#include <cstddef>
#include <cstring>

#include "VarnexModuleInterface.h"

namespace {
constexpr std::size_t kSharedBytes = 64 * 1024;
unsigned char g_shared[kSharedBytes];
}  // namespace

// The block and its size, for modules that share data through it.
VARNEX_MODULE_EXPORT void* TarvoSharedMemory(std::size_t* size) {
    if (size) *size = kSharedBytes;
    return g_shared;
}
