// A fresh folder under the system's temporary folder that is also the
// working folder while it lives; removed with everything in it afterwards.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

// Switches the process's current directory to a new folder on construction and back on
// destruction, so code under test can use relative paths. The current directory is shared by the
// whole process, so nested instances must end in reverse order of creation for each to restore the
// right one.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& tag = "varnex-scratch") : m_old(std::filesystem::current_path()) {
        static int counter = 0;
        // The process id keeps parallel test programs apart and the counter keeps folders within
        // one program apart, as in tag-1234-0 and tag-1234-1.
        m_path = std::filesystem::temp_directory_path() /
                 (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a folder of this name may remain from an earlier run.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
        std::filesystem::current_path(m_path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        // Leaves the folder before deleting it. The error_code overloads report failure without
        // throwing, which a destructor must not do.
        std::filesystem::current_path(m_old, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_path)) names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order; sorting lets tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    // A file that cannot be opened reads as empty, just like an empty one.
    static std::vector<std::uint8_t> ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path m_old;
    std::filesystem::path m_path;
};
