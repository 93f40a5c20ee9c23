// The source files a module carries inside itself, and the list through
// which the module offers them to the program.
//
// A module that offers its sources builds one CSourceCodeInformation, adds a
// CCodeInformation per file to Items (the list owns them) and hands the list
// out through its DAqGetSourceCodeInformation / DAnGetSourceCodeInformation
// entry. The program fetches the text of an item with GetSourceCode, which
// looks the text up among the module's resources.
//
// Resources of a module: shared libraries carry no resource section, so a
// module that offers source texts exports the C function
//     int VarnexModuleResource(const char* type, const char* name,
//                              const void** data, unsigned long long* size);
// which returns non-zero and the resource's bytes when it has a resource of
// that type and name (both compared exactly), and 0 otherwise. The bytes
// stay owned by the module and valid while it is loaded.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Archive.h"

// Name of the resource lookup a module exports.
constexpr const char* kModuleResourceSymbol = "VarnexModuleResource";
using ModuleResourceFunction = int (*)(const char* type, const char* name, const void** data,
                                       unsigned long long* size);

// The framework's invalid-argument exception (an index out of range).
class CInvalidArgException : public std::invalid_argument {
public:
    explicit CInvalidArgException(const std::string& what) : std::invalid_argument(what) {}
};

// One source file: the resource that holds its text and its own file name.
// No archive form of its own (the owners write the names and texts).
class CCodeInformation : public CObject {
public:
    CCodeInformation() = default;
    CCodeInformation(std::string type, std::string id, std::string fileName)
        : ID(std::move(id)), Type(std::move(type)), FileName(std::move(fileName)) {}
    ~CCodeInformation() override;

    void Serialize(CArchive&) override {}
    virtual void AssertValid() const {}
    virtual void Dump() const {}

    std::string& GetType() { return Type; }
    std::string& GetID() { return ID; }
    std::string& GetFileName() { return FileName; }
    const std::string& GetType() const { return Type; }
    const std::string& GetID() const { return ID; }
    const std::string& GetFileName() const { return FileName; }

    std::string ID;        // resource name of the source text
    std::string Type;      // resource type of the source text
    std::string FileName;  // the source file's name
};

class CSourceCodeInformation {
public:
    CSourceCodeInformation() = default;
    ~CSourceCodeInformation();
    CSourceCodeInformation(const CSourceCodeInformation&) = delete;
    CSourceCodeInformation& operator=(const CSourceCodeInformation&) = delete;

    std::intptr_t GetCount() const { return static_cast<std::intptr_t>(Items.size()); }
    // Fields of item index; an index >= GetCount() throws CInvalidArgException.
    std::string& GetTypeAt(unsigned index);
    std::string& GetIDAt(unsigned index);
    std::string& GetFileNameAt(unsigned index);

    // Fetches the text of resource (name, type) of the already loaded module
    // moduleName (never loads it) into SourceCode: the resource's bytes up
    // to its first NUL or its end. Empty when the module is not loaded or
    // has no such resource.
    std::string& GetSourceCode(std::string moduleName, std::string resourceName, std::string resourceType);

    std::vector<CCodeInformation*> Items;  // owned
    std::string SourceCode;                // text of the last GetSourceCode

private:
    CCodeInformation& ItemAt(unsigned index);
};
