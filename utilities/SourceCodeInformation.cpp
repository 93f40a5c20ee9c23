#include "utilities/SourceCodeInformation.h"

#include <dlfcn.h>

#include <cstring>

#include "platform/Paths.h"

CCodeInformation::~CCodeInformation() = default;

CSourceCodeInformation::~CSourceCodeInformation() {
    for (CCodeInformation* item : Items) delete item;
    Items.clear();
}

CCodeInformation& CSourceCodeInformation::ItemAt(unsigned index) {
    if (index >= Items.size() || Items[index] == nullptr)
        throw CInvalidArgException("Source-code item " + std::to_string(index) + " does not exist (the list holds " +
                                   std::to_string(Items.size()) + ")");
    return *Items[index];
}

std::string& CSourceCodeInformation::GetTypeAt(unsigned index) { return ItemAt(index).Type; }
std::string& CSourceCodeInformation::GetIDAt(unsigned index) { return ItemAt(index).ID; }
std::string& CSourceCodeInformation::GetFileNameAt(unsigned index) { return ItemAt(index).FileName; }

namespace {

// The files a module of this name may have been loaded from, in the order
// the loader tries them: ".dll" stands for ".so", a name without an
// extension gets ".so", a bare name is looked for in the program folder
// first.
std::vector<std::string> ModuleCandidates(const std::string& name) {
    std::string file = NormalizeSeparators(name);
    if (EndsWithNoCase(file, ".dll"))
        file = file.substr(0, file.size() - 4) + ".so";
    else if (GetFileExtension(file).empty())
        file += ".so";
    std::vector<std::string> out;
    if (file.find('/') == std::string::npos) out.push_back(JoinPath(ProgramFolder(), file));
    out.push_back(file);
    if (file != name) out.push_back(name);
    return out;
}

}  // namespace

std::string& CSourceCodeInformation::GetSourceCode(std::string moduleName, std::string resourceName,
                                                   std::string resourceType) {
    SourceCode.clear();
    if (moduleName.empty()) return SourceCode;
    void* handle = nullptr;
    for (const std::string& candidate : ModuleCandidates(moduleName)) {
        // RTLD_NOLOAD: only a module that is loaded already is found.
        handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) break;
    }
    if (!handle) return SourceCode;
    if (auto find = reinterpret_cast<ModuleResourceFunction>(dlsym(handle, kModuleResourceSymbol))) {
        const void* data = nullptr;
        unsigned long long size = 0;
        if (find(resourceType.c_str(), resourceName.c_str(), &data, &size) != 0 && data != nullptr) {
            const char* text = static_cast<const char*>(data);
            const void* nul = std::memchr(text, '\0', static_cast<std::size_t>(size));
            const std::size_t length =
                nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : static_cast<std::size_t>(size);
            SourceCode.assign(text, length);
        }
    }
    dlclose(handle);  // drops the reference RTLD_NOLOAD took
    return SourceCode;
}
