/*
 * Turns a library name into an ordered list of files and hands them to the dynamic linker until
 * one loads, or until one that is present refuses to. Candidates builds that list for LoadLibrary
 * and for the error text alike, so a message names exactly what was tried. Failures leave their
 * reason in a string kept per thread; a successful LoadLibrary clears it, while a successful
 * symbol lookup or unload leaves the older text standing.
 */
#include "platform/DynamicLibrary.h"

#include "platform/Paths.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <vector>

namespace {

thread_local std::string t_lastError;

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file names to try for name, before any folder is put in front.
std::vector<std::string> FileNames(const std::string& name) {
    // The name as given goes last: "Foo.DLL" yields "Foo.so", "Foo.DLL", and "Foo" yields
    // "Foo.so", "Foo". A name with another extension is tried only as it stands.
    std::vector<std::string> names;
    if (EndsWithNoCase(name, ".dll")) {
        names.push_back(name.substr(0, name.size() - 4) + ".so");
    } else if (GetFileExtension(name).empty()) {
        names.push_back(name + ".so");
    }
    names.push_back(name);
    return names;
}

struct Candidate {
    std::string path;  // handed to dlopen
    bool searched;     // a bare name: the dynamic linker searches for it
};

std::vector<Candidate> Candidates(const std::string& name) {
    std::vector<Candidate> out;
    const bool hasFolder = name.find_first_of("\\/") != std::string::npos;
    if (hasFolder) {
        for (const auto& n : FileNames(name)) out.push_back({ResolvePath(n), false});
        return out;
    }
    // With "/opt/app/" as program folder, "Foo.dll" gives /opt/app/Foo.so, /opt/app/Foo.dll,
    // Foo.so, Foo.dll, so a copy beside the program wins over one the linker would find.
    const std::string folder = ProgramFolder();
    for (const auto& n : FileNames(name)) out.push_back({ResolvePath(JoinPath(folder, n)), false});
    for (const auto& n : FileNames(name)) out.push_back({n, true});
    return out;
}

}  // namespace

std::string LibraryCandidatesText(const std::string& name) {
    std::string text;
    for (const auto& c : Candidates(name)) {
        if (!text.empty()) text += ", ";
        text += c.path;
    }
    return text;
}

HMODULE LoadLibrary(const std::string& name) {
    if (name.empty()) {
        t_lastError = "No library name given";
        return nullptr;
    }
    std::string searchError;
    for (const auto& c : Candidates(name)) {
        // An absent file only passes the turn to the next name. Bare names skip this test, since
        // the folders to look in are known to the linker alone.
        if (!c.searched && !FileExists(c.path)) continue;
        // Drops any older error, so that the text read below belongs to this dlopen.
        dlerror();
        if (void* handle = dlopen(c.path.c_str(), RTLD_NOW)) {
            t_lastError.clear();
            return static_cast<HMODULE>(handle);
        }
        const char* why = dlerror();
        if (!c.searched) {
            // The file is there but cannot be loaded (wrong architecture, a
            // missing dependency, unresolved symbols): that is the answer.
            t_lastError = why ? why : ("Cannot load " + c.path);
            return nullptr;
        }
        // A searched name that is not found says little; one that is found
        // but fails to load says why.
        if (why && std::string_view(why).find("No such file") == std::string_view::npos && searchError.empty())
            searchError = why;
    }
    t_lastError = !searchError.empty()
                      ? searchError
                      : "The library \"" + name + "\" was not found (tried " + LibraryCandidatesText(name) + ")";
    return nullptr;
}

void* GetProcAddress(HMODULE module, const char* symbol) {
    if (!module || !symbol) {
        t_lastError = "No library or no symbol name given";
        return nullptr;
    }
    // A symbol may exist and still have a null address. With the old error cleared first, a null
    // dlerror() after a null result identifies that case.
    dlerror();
    void* address = dlsym(static_cast<void*>(module), symbol);
    if (!address) {
        const char* why = dlerror();
        t_lastError = why ? why : std::string("The symbol \"") + symbol + "\" is null";
        return nullptr;
    }
    return address;
}

BOOL FreeLibrary(HMODULE module) {
    if (!module) {
        t_lastError = "No library given";
        return 0;
    }
    if (dlclose(static_cast<void*>(module)) != 0) {
        const char* why = dlerror();
        t_lastError = why ? why : "Cannot unload the library";
        return 0;
    }
    return 1;
}

std::string GetLastLibraryError() { return t_lastError; }

bool IsProcess64() { return sizeof(void*) == 8; }
