// Helpers of the module tests: a temporary program folder into which the
// fixture modules are copied under the names a test needs, and a loader host
// whose run state, bitness and settings the test sets.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/loader/ModuleLoader.h"

class TempModuleFolder {
public:
    TempModuleFolder() {
        // mkdtemp requires the name to end in six X characters and overwrites them in place, so
        // the pattern must be a writable string and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "varnex-modules-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        // The slash is kept as part of the path, so tests append file names directly. When no
        // folder could be made, the path stays empty, and the destructor then removes nothing.
        m_path = made ? std::string(made) + "/" : std::string();
    }
    ~TempModuleFolder() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    // A copy would delete the folder while the other object still uses it, so each folder has one
    // owner.
    TempModuleFolder(const TempModuleFolder&) = delete;
    TempModuleFolder& operator=(const TempModuleFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // Copies the fixture module (e.g. "FixtureDAq") as fileName; returns its path.
    std::string Add(const std::string& fixture, const std::string& fileName) const {
        // fileName may name a subfolder, such as "sub/DAn_Same.so", but copy_file does not create
        // folders, so the test must make it first. A failed copy throws and ends the test.
        std::string target = m_path + fileName;
        std::filesystem::copy_file(std::string(VARNEX_FIXTURE_DIR) + "/" + fixture + ".so", target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }
    // Copies a shipped module of the program folder.
    std::string AddShipped(const std::string& file, const std::string& fileName) const {
        std::string target = m_path + fileName;
        std::filesystem::copy_file(std::string(VARNEX_BIN_DIR) + "/" + file, target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }

private:
    std::string m_path;
};

class FakeLoaderHost : public IModuleLoaderHost {
public:
    int RunState() override { return runState; }
    bool IsTryMode() override { return tryMode; }
    std::string ProgramFolder() override { return programFolder; }
    bool IsProcess64() override { return process64; }
    void WriteSetting(const std::string& section, const std::string& key,
                      const std::string& value) override {
        // Tests look settings up by this joined form, for example
        // "Settings\\DAqDAn|LastDAqModule".
        settings[section + "|" + key] = value;
    }
    std::string ReadSetting(const std::string& section, const std::string& key,
                            const std::string& defaultValue) override {
        auto it = settings.find(section + "|" + key);
        // find is used because operator[] would insert an empty entry on a mere read, and a test
        // checks that no setting was written.
        return it == settings.end() ? defaultValue : it->second;
    }
    std::string ChooseModuleFile(const std::string& title, const std::string& filter,
                                 const std::string& startFolder) override {
        dialogTitle = title;
        dialogFilter = filter;
        dialogFolder = startFolder;
        ++dialogCount;
        // An empty chosenFile, the default, plays the part of a cancelled dialog.
        return chosenFile;
    }

    // With 0, modules may be loaded and unloaded; the tests set 1 and 2 for a run that is running
    // or paused.
    int runState = 0;
    bool tryMode = false;
    bool process64 = true;
    std::string programFolder;
    std::map<std::string, std::string> settings;
    std::string chosenFile;
    std::string dialogTitle, dialogFilter, dialogFolder;
    int dialogCount = 0;
};
