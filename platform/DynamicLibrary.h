// Loading shared libraries (the program's modules and libraries) by name.
//
// Names are the ones the system's configuration and commands use: a name
// ending in ".dll" (any case) is looked for with ".so" in its place, and a
// name without an extension gets ".so". A name without a folder is looked for
// first in the program folder, then through the dynamic linker's usual
// search; a name with a folder ('\' or '/') is loaded from there only.
#pragma once

#include <cstdint>
#include <string>

using BOOL = std::int32_t;
using HMODULE = struct VarnexLibraryHandle*;

// nullptr on failure; GetLastLibraryError then tells why.
HMODULE LoadLibrary(const std::string& name);
// nullptr when the library has no such symbol (or module is null).
void* GetProcAddress(HMODULE module, const char* symbol);
// Non-zero on success. Each successful LoadLibrary needs one FreeLibrary.
BOOL FreeLibrary(HMODULE module);
// The reason of the last failure of these functions on this thread.
std::string GetLastLibraryError();
// The process runs 64-bit code.
bool IsProcess64();

// The files LoadLibrary tries for a name, in order (exposed for tests and
// for error messages).
std::string LibraryCandidatesText(const std::string& name);
