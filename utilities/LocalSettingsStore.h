// The settings store of the user interface (window, toolbar and docking
// state), kept in the XML profile instead of a registry of its own. A key
// path such as "Software\Tesmarin\VarnexPC2011-10.1_x64\Workspace\Pane" names
// the section "Workspace_Pane": the root and the two components that name the
// program are dropped (ExtractPath).
//
// Works on pxmlProfile; reads report false while there is no such section or
// entry, so the caller keeps its defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "utilities/Bridge.h"  // VARNEX_UTILITIES_API

class VARNEX_UTILITIES_API CLocalSettingsStore {
public:
    CLocalSettingsStore();
    virtual ~CLocalSettingsStore();
    static std::unique_ptr<CLocalSettingsStore> CreateObject();

    // Section = ExtractPath(path); always true.
    virtual bool CreateKey(const std::string& path);
    virtual bool Open(const std::string& path);
    virtual void Close();
    // Nothing is deleted from the profile: false.
    virtual bool DeleteValue(const std::string& name);
    virtual bool DeleteKey(const std::string& path, bool admin = false);

    // Each returns true, also when the profile is read-only.
    virtual bool Write(const std::string& name, std::uint32_t value);
    virtual bool Write(const std::string& name, const std::string& value);
    virtual bool Write(const std::string& name, const std::uint8_t* bytes, std::uint32_t count);

    virtual bool Read(const std::string& name, std::uint32_t& value);
    virtual bool Read(const std::string& name, std::string& value);
    // bytes and count are set to nullptr and 0 first; the buffer is new[]
    // and freed by the caller with delete[].
    virtual bool Read(const std::string& name, std::uint8_t** bytes, std::uint32_t* count);

    // Drops three leading components (up to and including each first '\'),
    // trims '\' at both ends and joins the rest with '_'.
    static std::string ExtractPath(std::string path);

    // The section of the key last opened or created.
    std::string Section;

private:
    bool Exists(const std::string& name);
};
