/*
 * Hands out numbers for registered names and runs the windowless form of the program.
 * CreateMainWindow builds view and frame over a borrowed document, RunEventLoop closes that
 * document, and DestroyMainWindow undoes the installation.
 */
#include "app/ports/ProgramUserInterface.h"

#include "app/document/VarnexDoc.h"
#include "app/ports/HeadlessMainFrame.h"

namespace {
// Registered names share one numbering, as on the desktop they come from.
std::uint32_t Register(std::map<std::string, std::uint32_t>& table, const std::string& name) {
    // The size is taken before insertion and no entry is ever erased, so numbers stay unique: "A"
    // gets 0xC000, "B" 0xC001, and "A" again inserts nothing and yields 0xC000.
    auto [it, added] = table.emplace(name, 0xC000u + static_cast<std::uint32_t>(table.size()));
    return it->second;
}
}  // namespace

std::uint32_t IProgramUserInterface::RegisterWindowMessage(const std::string& name) {
    return Register(m_registered, name);
}

std::uint32_t IProgramUserInterface::RegisterClipboardFormat(const std::string& name) {
    return Register(m_registered, name);
}

CHeadlessProgramUserInterface::CHeadlessProgramUserInterface() = default;

CHeadlessProgramUserInterface::~CHeadlessProgramUserInterface() { DestroyMainWindow(); }

CoreServices CHeadlessProgramUserInterface::Services() {
    CoreServices services;
    // Points into this object, which must therefore outlive the use of the returned services.
    services.listWindow = &m_listWindow;
    return services;
}

bool CHeadlessProgramUserInterface::CreateMainWindow(CVarnexDoc& document) {
    // Without this, a second call would record the old frame as the previous one just after
    // destroying it.
    DestroyMainWindow();
    m_view = std::make_unique<CHeadlessVarnexView>(&document);
    m_frame = std::make_unique<CHeadlessMainFrame>(m_view.get());
    m_previousFrame = SetMainFrame(m_frame.get());
    m_document = &document;
    return true;
}

void CHeadlessProgramUserInterface::RunEventLoop() {
    if (m_frame && m_document) m_document->OnCloseDocument();
}

void CHeadlessProgramUserInterface::DestroyMainWindow() {
    if (!m_frame) return;
    // Uninstalled before destruction, so GetMainFrame never returns a dead frame; the frame then
    // goes before the view it points to.
    SetMainFrame(m_previousFrame);
    m_previousFrame = nullptr;
    m_frame.reset();
    m_view.reset();
    m_document = nullptr;
}

IMainFrame* CHeadlessProgramUserInterface::MainFrame() const { return m_frame.get(); }
