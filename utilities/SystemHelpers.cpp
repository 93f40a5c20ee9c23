/*
 * Answers questions about the running system and reports failures in message boxes. The process
 * queries build on one another: GetTaskListNT walks /proc, the counting functions compare its
 * program names with a description, and the per-user search also reads each matching process's
 * status file. The compression self-test goes through a replaceable function pointer, which stays
 * set between calls, as does the cached 64-bit answer. AbbreviatePathName supplies the shortened
 * names for the missing-file texts.
 */
#include "utilities/SystemHelpers.h"

#include <sys/utsname.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <unistd.h>

#include "platform/Compat.h"
#include "platform/Prompt.h"
#include "utilities/Compression.h"

namespace {

const char kSelfTestText[] = "CompressComsAvailable Test";  // 26 bytes

bool (*g_compressSelfTest)() = nullptr;

// Declared early because TestCompressComponents uses it; the definition follows in the second
// unnamed namespace, which is the same namespace within this source file.
bool RealCompressRoundTrip();

// -1 means not asked yet, 0 no and 1 yes. Threads that race on the first call work out the same
// answer, so a plain load and store suffice.
std::atomic<int> g_windows64{-1};

// The exe link comes first because the kernel cuts the name in comm to 15 characters. The result
// is empty when neither can be read, for instance because the process has ended.
std::string ProgramNameOf(const std::string& pid) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/" + pid + "/exe", ec);
    if (!ec && !exe.empty()) {
        // A program file replaced while it runs is still that program.
        std::string name = exe.filename().string();
        const std::string deleted = " (deleted)";
        // The kernel appends this suffix to the link target once the file is unlinked, so
        // "VarnexPC (deleted)" becomes "VarnexPC". A name that is nothing but the suffix is kept,
        // so the result does not become empty.
        if (name.size() > deleted.size() && name.ends_with(deleted)) {
            name.resize(name.size() - deleted.size());
        }
        return name;
    }
    // Without access to the program file, the kernel's short name.
    std::FILE* f = std::fopen(("/proc/" + pid + "/comm").c_str(), "r");
    if (!f) return {};
    char buffer[64] = {};
    if (!std::fgets(buffer, sizeof buffer, f)) buffer[0] = 0;
    std::fclose(f);
    std::string name = buffer;
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return name;
}

// The real user of a process; false when it cannot be read (the process has
// ended).
bool ProcessUserOf(const std::string& pid, std::uint32_t& user) {
    std::FILE* f = std::fopen(("/proc/" + pid + "/status").c_str(), "r");
    if (!f) return false;
    char line[256];
    bool found = false;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long real = 0;
        // The Uid line lists the real, effective, saved and file-system ids in that order, so the
        // first number is the real user. The blank in the format matches the tab after the colon.
        if (std::sscanf(line, "Uid: %lu", &real) == 1) {
            user = static_cast<std::uint32_t>(real);
            found = true;
            break;
        }
    }
    std::fclose(f);
    return found;
}

}  // namespace

// ---- component self-test ----

std::string MissingComponentText(const std::string& fileName) {
    return std::string("COM dll \n") + "     " + fileName + "\n" +
           "is either not available or not registered!\n" + "Compressed VarnexPC document files\n" +
           "can not be opened or saved.\n\n" + "Please see help file section 'Installation'\n" +
           "for further information!";
}

void SetCompressSelfTestForTests(bool (*roundTrip)()) { g_compressSelfTest = roundTrip; }

bool TestCompressComponents(bool show) {
    bool ok = false;
    // An exception from the round trip counts as a failed test and leads to the same messages as
    // wrong bytes.
    try {
        ok = g_compressSelfTest ? g_compressSelfTest() : RealCompressRoundTrip();
    } catch (...) {
        ok = false;
    }
    if (ok) return true;
    DisplayLastError("OrlimCompress");
    if (show) AfxMessageBox(MissingComponentText("OrlimCompress.dll"), MB_OK | MB_ICONWARNING);
    return false;
}

bool TestUtilitiesComponent(bool show) {
    // The 64-bit answers come from the build and the kernel: nothing to fail.
    (void)IsWindows64();
    (void)show;
    return true;
}

bool AreCompressCOMsAvailable(bool show) {
    // Both results are stored first, because joining the calls themselves with && would skip the
    // second test after a failure of the first.
    bool compress = TestCompressComponents(show);
    bool utilities = TestUtilitiesComponent(show);
    return compress && utilities;
}

// ---- 64-bit queries ----

bool IsWindows64() {
    int cached = g_windows64.load();
    if (cached < 0) {
        // A 64-bit process needs a 64-bit system, so uname is asked only in a 32-bit build. There
        // a machine name such as "x86_64" or "aarch64" means yes, and a failing uname means no.
        bool answer = sizeof(void*) == 8;
        struct utsname name {};
        if (!answer && uname(&name) == 0) {
            std::string machine = name.machine;
            answer = machine.find("64") != std::string::npos;
        }
        cached = answer ? 1 : 0;
        g_windows64.store(cached);
    }
    return cached != 0;
}

bool ErrorMessageRunningOnX64OS(std::string functionName) {
    AfxMessageBox("Function call\n   " + functionName + "\nis not supporten at x64 OS!",
                  MB_OK | MB_ICONSTOP);
    return false;
}

std::int16_t DAnDAqWizardShowForm() {
    AfxMessageBox("The DAq/DAn module wizard is not available on this system.",
                  MB_OK | MB_ICONINFORMATION);
    return 0;
}

// ---- processes ----

std::uint32_t GetTaskListNT(TaskListEntry* entries, std::uint32_t maximum) {
    // The last slot stays unused, so below 2 there is no room for an entry. The check also keeps
    // maximum - 1 from wrapping around when maximum is 0.
    if (!entries || maximum < 2) return 0;
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    std::uint32_t count = 0;
    while (count < maximum - 1) {
        dirent* entry = readdir(proc);
        if (!entry) break;
        const char* name = entry->d_name;
        // Process folders have names made of digits alone; entries such as "self" or "meminfo" are
        // passed over.
        if (!*name || std::strspn(name, "0123456789") != std::strlen(name)) continue;
        std::string program = ProgramNameOf(name);
        // A process that ended after readdir returned it has no name any more and takes up no
        // slot.
        if (program.empty()) continue;
        TaskListEntry& task = entries[count];
        task = TaskListEntry{};
        unsigned long pid = std::strtoul(name, nullptr, 10);
        // An id of 0 would be stored as 4294967294, the unsigned form of -2.
        task.ProcessId = pid ? static_cast<std::uint32_t>(pid) : static_cast<std::uint32_t>(-2);
        task.Flags = 0;
        std::snprintf(task.ProcessName, sizeof task.ProcessName, "%s", program.c_str());
        ++count;
    }
    closedir(proc);
    return count;
}

std::string ProgramFileDescription(const std::string& programFileName) {
    if (programFileName == "VarnexPC") return "VarnexPC 2011";
    return programFileName;
}

int CountApplications(std::string fileDescription) {
    // GetTaskListNT fills at most 1023 of these 1024 entries, so the count covers the first 1023
    // named processes in /proc.
    std::vector<TaskListEntry> tasks(1024);
    std::uint32_t n = GetTaskListNT(tasks.data(), static_cast<std::uint32_t>(tasks.size()));
    int count = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (fileDescription == ProgramFileDescription(tasks[i].ProcessName)) ++count;
    }
    return count;
}

std::vector<std::uint32_t> FindUserApplications(const std::string& fileDescription, std::uint32_t user) {
    std::vector<TaskListEntry> tasks(1024);
    const std::uint32_t n = GetTaskListNT(tasks.data(), static_cast<std::uint32_t>(tasks.size()));
    std::vector<std::uint32_t> found;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (fileDescription != ProgramFileDescription(tasks[i].ProcessName)) continue;
        std::uint32_t owner = 0;
        // A process that has ended since the list was taken is left out. The result must be tested
        // before owner, whose initial 0 would otherwise match root.
        if (ProcessUserOf(std::to_string(tasks[i].ProcessId), owner) && owner == user)
            found.push_back(tasks[i].ProcessId);
    }
    return found;
}

int CountUserApplications(const std::string& fileDescription) {
    return static_cast<int>(FindUserApplications(fileDescription, static_cast<std::uint32_t>(getuid())).size());
}

// ---- messages ----

void DisplayLastError(const std::string& label) {
    // Copied first, because the formatting calls below may change errno.
    int error = errno;
    std::string text = FormatString("%s failed with error %d: %s", label.c_str(), error,
                                    std::strerror(error));
    MessageBox(text, "Error", MB_OK);
}

// Works from the end of the path towards the front, adding whole folders to the file name while
// the result fits. "/home/user/data/run.lmf" has 23 characters: width 22 gives
// "/home/.../data/run.lmf", while width 20 has no room for "/data" and gives "/home/.../run.lmf".
std::string AbbreviatePathName(const std::string& path, std::size_t width) {
    if (path.size() <= width) return path;
    std::size_t lastSep = path.find_last_of("/\\");
    if (lastSep == std::string::npos) return path;  // a bare file name is never cut
    std::string fileName = path.substr(lastSep + 1);
    // The first folder (with a leading separator, if any).
    std::size_t firstEnd = path.find_first_of("/\\", path.find_first_not_of("/\\"));
    std::string head = firstEnd == std::string::npos ? std::string() : path.substr(0, firstEnd + 1);
    // With a single folder, head would end in the same separator that tail starts with, so the
    // folder is given up.
    if (firstEnd >= lastSep) head.clear();
    // Folders from the end for as long as they fit.
    std::string tail = path.substr(lastSep);  // separator + file name
    std::size_t pos = lastSep;
    while (pos > 0) {
        std::size_t prev = path.find_last_of("/\\", pos - 1);
        // head.size() is the index just after head's separator. Stopping below it keeps the folder
        // next to head out of tail, since the dots would then stand for nothing.
        if (prev == std::string::npos || prev < head.size()) break;
        std::string candidate = path.substr(prev, pos - prev) + tail;
        if (head.size() + 3 + candidate.size() > width) break;
        tail = candidate;
        pos = prev;
    }
    std::string shortened = head + "..." + tail;
    // Dots that save no characters are pointless, so "/a/b.txt" comes back whole even for width 5.
    if (shortened.size() >= path.size()) return path;
    // When head leaves no room for the file name, head is dropped: "/home/user/run.lmf" at width
    // 12 becomes ".../run.lmf". The result can still exceed width if the file name is long.
    if (shortened.size() > width && head.size() + 3 + 1 + fileName.size() > width) {
        return "..." + path.substr(lastSep);
    }
    return shortened;
}

std::string FileNotFoundText(const std::vector<std::string>* folders, const std::string& fileName) {
    std::string name = AbbreviatePathName(fileName, 64);
    if (folders && !folders->empty()) {
        std::string folder = AbbreviatePathName(folders->back(), 64);
        return "File\n" + name + "\nin\n" + folder + "\nnot found.";
    }
    return "File\n" + name + "\nnot found.";
}

int FileNotFoundMessage(const std::vector<std::string>* folders, const std::string& fileName,
                        bool extraButtons) {
    bool withFolders = folders && !folders->empty();
    unsigned type = (withFolders && extraButtons) ? MB_ABORTRETRYIGNORE : MB_OK;
    return AfxMessageBox(FileNotFoundText(folders, fileName), type | MB_ICONEXCLAMATION);
}

// ---- system information ----

HRESULT GetComCtlVersion(std::uint32_t* major, std::uint32_t* minor) {
    if (!major || !minor) return E_INVALIDARG;
    *major = 6;
    *minor = 0;
    return S_OK;
}

bool IsFlatBarVersion(const std::string& version) {
    int v[4] = {0, 0, 0, 0};
    std::sscanf(version.c_str(), "%d.%d.%d.%d", &v[0], &v[1], &v[2], &v[3]);
    const int minimum[4] = {4, 72, 2106, 3};
    for (int i = 0; i < 4; ++i) {
        if (v[i] != minimum[i]) return v[i] > minimum[i];
    }
    return false;  // equal is not newer
}

bool TestFlatBarAvailable() {
    std::uint32_t major = 0, minor = 0;
    if (GetComCtlVersion(&major, &minor) != S_OK) return false;
    return IsFlatBarVersion(std::to_string(major) + "." + std::to_string(minor) + ".0.0");
}

bool IsDirectorySeparator(char c) { return c == '\\' || c == '/'; }

void maInit() {}

// ---- the real compression round trip ----

namespace {
// Compresses the test text with the object and reads it back through it.
bool RoundTrip(CCompressionObject& object) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(kSelfTestText);
    // Leaves out the terminating NUL of the array.
    const long count = static_cast<long>(sizeof kSelfTestText - 1);
    long packedCount = 0;
    const std::uint8_t* packed = object.Compress(bytes, count, &packedCount);
    // Copied so that decompression does not depend on Compress's returned buffer surviving another
    // call on the same object.
    std::vector<std::uint8_t> copy(packed, packed + packedCount);
    long resultCount = 0;
    const std::uint8_t* result =
        object.Decompress(copy.data(), static_cast<long>(copy.size()), &resultCount, 64);
    // The lengths are compared first, so memcmp runs only on a result of the full 26 bytes.
    return resultCount == count && std::memcmp(result, bytes, static_cast<std::size_t>(count)) == 0;
}

bool RealCompressRoundTrip() {
    CCompressObject compress;
    CDeflateObject deflate;
    // The second object is tried only after the first has passed.
    return RoundTrip(compress) && RoundTrip(deflate);
}
}  // namespace
