// Small system helpers of the utilities library: the self-test of the
// compression and utilities components, the 64-bit queries, the list of
// running processes, message boxes for the last system error, a missing file
// and a function the system does not support, the version of the toolkit's
// common controls, and a test for a path separator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "utilities/Bridge.h"  // VARNEX_UTILITIES_API

using HRESULT = std::int32_t;
#ifndef S_OK
constexpr HRESULT S_OK = 0;
#endif
#ifndef E_FAIL
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
#endif
#ifndef E_INVALIDARG
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
#endif

// ---- component self-test ---------------------------------------------------
// Compresses the 26-byte text "CompressComsAvailable Test" with the zlib and
// the raw-deflate object and checks that it decompresses to the same bytes.
// On failure: DisplayLastError("OrlimCompress") always, and with show the
// warning box that names the component file.
VARNEX_UTILITIES_API bool TestCompressComponents(bool show);
// Asks the utilities component whether the system is 64-bit.
VARNEX_UTILITIES_API bool TestUtilitiesComponent(bool show);
// Runs both tests (always both); true when both pass.
VARNEX_UTILITIES_API bool AreCompressCOMsAvailable(bool show);

// The warning box text of a missing component ("OrlimCompress.dll", ...).
VARNEX_UTILITIES_API std::string MissingComponentText(const std::string& fileName);

// Replaces the compression round trip of the self-test (tests only; nullptr
// restores the real one). The function returns true when the round trip works.
VARNEX_UTILITIES_API void SetCompressSelfTestForTests(bool (*roundTrip)());

// ---- 64-bit queries ----------------------------------------------------------
// Whether the operating system is 64-bit (the process bitness comes from
// platform/DynamicLibrary.h, IsProcess64). Cached after the first call.
VARNEX_UTILITIES_API bool IsWindows64();
// Error box "Function call\n   <name>\nis not supporten at x64 OS!"; false.
VARNEX_UTILITIES_API bool ErrorMessageRunningOnX64OS(std::string functionName);

// ---- module wizard ---------------------------------------------------------------
// The module wizard form is not part of this system: tells the user so and
// returns 0.
VARNEX_UTILITIES_API std::int16_t DAnDAqWizardShowForm();

// ---- processes ---------------------------------------------------------------------
// One entry of the process list; the layout is part of the exported interface.
struct TaskListEntry {
    std::uint32_t ProcessId = 0;
    std::uint32_t InheritedFromProcessId = 0;  // not filled
    std::uint32_t Flags = 0;
    void* Window = nullptr;  // no window system to ask: stays nullptr
    char ProcessName[260] = {};
    char WindowTitle[64] = {};
};

struct TaskListEnum {
    TaskListEntry* Tasks = nullptr;
    std::uint32_t Count = 0;
};

// Fills at most maximum - 1 entries from /proc: the process id and the program
// file's name (without folder); returns the number filled.
VARNEX_UTILITIES_API std::uint32_t GetTaskListNT(TaskListEntry* entries, std::uint32_t maximum);
// The file description of a program file, given its name without folder.
// Program files here carry no version resource: this system's own program
// "VarnexPC" answers with the description its releases carry ("VarnexPC
// 2011"), every other program with its file name.
VARNEX_UTILITIES_API std::string ProgramFileDescription(const std::string& programFileName);
// Number of running processes whose program file's description equals the
// text exactly. Used to allow recording in one instance only.
VARNEX_UTILITIES_API int CountApplications(std::string fileDescription);
// The process ids of the running processes whose program file's description
// equals the text and whose real user is the given one.
VARNEX_UTILITIES_API std::vector<std::uint32_t> FindUserApplications(const std::string& fileDescription,
                                                                    std::uint32_t user);
// How many of them run as the calling process's real user: on a machine that
// several people share, only one's own instances count.
VARNEX_UTILITIES_API int CountUserApplications(const std::string& fileDescription);

// ---- messages ----------------------------------------------------------------------
// "<label> failed with error <errno>: <text>", caption "Error".
VARNEX_UTILITIES_API void DisplayLastError(const std::string& label);
// The box text for a missing file (see FileNotFoundMessage).
VARNEX_UTILITIES_API std::string FileNotFoundText(const std::vector<std::string>* folders,
                                                  const std::string& fileName);
// With a non-empty folder list: "File\n<name>\nin\n<last folder>\nnot found."
// and, when asked, Abort/Retry/Ignore buttons; otherwise "File\n<name>\nnot
// found." with OK. Names are shortened for display to 64 characters as a
// recent-file list shows them. Returns the button pressed.
VARNEX_UTILITIES_API int FileNotFoundMessage(const std::vector<std::string>* folders,
                                             const std::string& fileName, bool extraButtons);
// Shortens a path for display: keeps the first folder and as much of the end
// as fits, with "..." between them; never cuts the file name itself.
VARNEX_UTILITIES_API std::string AbbreviatePathName(const std::string& path, std::size_t width);

// ---- system information ------------------------------------------------------------
// The toolkit stands in for the common controls; major 6, minor 0.
VARNEX_UTILITIES_API HRESULT GetComCtlVersion(std::uint32_t* major, std::uint32_t* minor);
// True when the common controls are newer than 4.72.2106.3.
VARNEX_UTILITIES_API bool TestFlatBarAvailable();
// The comparison behind TestFlatBarAvailable: a version text "%d.%d.%d.%d"
// (missing numbers count as 0) against 4.72.2106.3, number by number.
VARNEX_UTILITIES_API bool IsFlatBarVersion(const std::string& version);
VARNEX_UTILITIES_API bool IsDirectorySeparator(char c);
// Kept for modules that call it; does nothing.
VARNEX_UTILITIES_API void maInit();
