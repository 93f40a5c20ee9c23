// The list-mode object's view of the loaded DAq and DAn modules: calls
// through the module loader's entry table, so that an unloaded module is a
// null entry (nothing is called) rather than freed code.
#pragma once

#include "engine/listmode/ListModeHost.h"

class CModuleLoader;
class CVarnexDoc;

class CListModeModuleEntries : public IListModeModules {
public:
    explicit CListModeModuleEntries(const CModuleLoader* loader = nullptr) : m_loader(loader) {}
    void SetLoader(const CModuleLoader* loader) { m_loader = loader; }
    const CModuleLoader* GetLoader() const { return m_loader; }

    bool IsDAqModuleRAW() const override;
    void DAqSetLMHeaderVersion(std::uint32_t headerWord) override;
    bool DAqLMFReadUserHeader(CArchive* ar, CDoubleArray* parameters, std::uint64_t userHeaderSize) override;
    bool DAqLMFWriteUserHeader(CArchive* ar, CDoubleArray* parameters, std::uint64_t* userHeaderSize) override;
    int DAqOfflineReadEvent(CArchive* ar, CDoubleArray* eventData, CDoubleArray* parameters,
                            LMFPreEventData* preEventData) override;
    void DAqOnlineFinalize(CArchive* ar, CDoubleArray* parameters) override;
    void DAqOfflineFinalize(CArchive* ar, CDoubleArray* parameters) override;
    void DAqFinalize(CDoubleArray* parameters) override;
    bool DAqGetLastStartTime(std::int64_t& time) override;
    void AnalysisFinalize(CDoubleArray* eventData, CDoubleArray* parameters, CDoubleArray* weighParameters) override;
    std::vector<std::pair<std::string, std::string>> GetDAnSourceTexts() override;
    int DAqInitialize(CDoubleArray* parameters, std::int32_t* dataFormat, std::uint64_t requestedEvents) override;
    int DAqOnlineReadEvent(CArchive* ar, CDoubleArray* eventData, CDoubleArray* parameters,
                           LMFPreEventData* preEventData) override;
    bool HasDAqLMFWriteUserHeader() const override;
    bool DAqGetParameters(CArchive* ar, CDoubleArray* parameters, std::uint32_t headerWord,
                          std::uint64_t userHeaderSize, bool& found) override;
    int AnalysisInitialize(CDoubleArray* eventData, CDoubleArray* parameters, CDoubleArray* weighParameters) override;
    void AnalysisProcessEvent(CDoubleArray* eventData, CDoubleArray* parameters, CDoubleArray* weighParameters,
                              LMFPreEventData* preEventData) override;
    AnalysisEventEntry AnalysisProcessEventEntry() override;
    bool HasDAqModule() const override;
    bool HasDAnModule() const override;

private:
    const CModuleLoader* m_loader;
};

// Binds the document's list-mode object to the application's module loader
// (nullptr: no modules; every entry then counts as missing).
void BindListModeModules(CVarnexDoc& doc, const CModuleLoader* loader);
