// Application settings for tests: a chosen program folder, the recent lists
// and folder changes recorded. Installs itself for its lifetime.
#pragma once

#include "app/application/ApplicationServices.h"

#include <string>
#include <vector>

// Stands in for the application services between its construction and destruction: the constructor
// installs it through SetApplicationServices and keeps the pointer that call returns, and the
// destructor puts that pointer back. Paths added to a recent list land in public vectors in call
// order with duplicates kept, and the remaining overrides answer from public fields that a test
// may change between calls.
class FakeApplicationServices : public CApplicationServices {
public:
    FakeApplicationServices();
    ~FakeApplicationServices() override;
    FakeApplicationServices(const FakeApplicationServices&) = delete;
    FakeApplicationServices& operator=(const FakeApplicationServices&) = delete;

    std::string programFolder;  // with a trailing '/'; "" uses the real one
    bool compressionAvailable = true;
    std::vector<std::string> recentDocuments;
    std::vector<std::string> recentCommandFiles;
    std::vector<std::string> recentLMFFiles;

    std::string GetProgramFolder() override;
    void AddToRecentDocumentList(const std::string& path) override { recentDocuments.push_back(path); }
    void AddToRecentCommandFileList(const std::string& path) override { recentCommandFiles.push_back(path); }
    void AddToRecentLMFList(const std::string& path) override { recentLMFFiles.push_back(path); }
    bool AreCompressCOMsAvailable(bool) override { return compressionAvailable; }

private:
    CApplicationServices* m_previous;
};

inline FakeApplicationServices::FakeApplicationServices() : m_previous(SetApplicationServices(this)) {}

// Fakes whose lifetimes overlap must end in reverse order of creation, because each one reinstalls
// the pointer it found when it was built.
inline FakeApplicationServices::~FakeApplicationServices() {
    SetApplicationServices(m_previous);
}

// The qualified call bypasses virtual dispatch; without the class name it would come back to this
// override and recurse.
inline std::string FakeApplicationServices::GetProgramFolder() {
    return programFolder.empty() ? CApplicationServices::GetProgramFolder() : programFolder;
}
