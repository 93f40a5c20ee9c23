/*
 * Stores the toolbar layout and the window geometry as two byte entries under one profile key, and
 * reads them back. Both directions do nothing without a current XML profile, and both catch
 * CComError, so a profile failure costs the layout but does not reach the caller. The two
 * functions must agree on the key, the entry names and the layout version.
 */
#include "ui/frame/BarState.h"

#include "utilities/ComError.h"
#include "utilities/LocalSettingsStore.h"
#include "utilities/XMLProfile.h"

#include <QByteArray>
#include <QMainWindow>

#include <memory>

namespace {

// The store drops the first three components of a key: the section is
// "Workspace_MainFrame".
constexpr const char* kWorkspaceKey = "Software\\VarnexPC\\VarnexPC\\Workspace\\MainFrame";
constexpr const char* kBarsEntry = "BarState";
constexpr const char* kPlaceEntry = "WindowGeometry";
// Layout version of the stored bar state; a different one is not restored.
constexpr int kBarStateVersion = 1;

void WriteBytes(CLocalSettingsStore& store, const char* name, const QByteArray& bytes) {
    store.Write(name, reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::uint32_t>(bytes.size()));
}

// An entry that cannot be read gives an empty array, which LoadBarState takes as nothing stored.
QByteArray ReadBytes(CLocalSettingsStore& store, const char* name) {
    std::uint8_t* bytes = nullptr;
    std::uint32_t count = 0;
    if (!store.Read(name, &bytes, &count) || !bytes) return {};
    // The buffer from Read belongs to this function and is freed on return; the QByteArray holds
    // its own copy.
    const std::unique_ptr<std::uint8_t[]> owned(bytes);
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(count));
}

}  // namespace

void SaveBarState(const QMainWindow& frame) {
    if (!GetActualXMLProfile()) return;
    try {
        // Commit comes last, after both entries are written and the store is closed; a failed
        // CreateKey or an exception leaves without it.
        CXMLProfileUpdate update(GetActualXMLProfile());
        const std::unique_ptr<CLocalSettingsStore> store = CLocalSettingsStore::CreateObject();
        if (!store->CreateKey(kWorkspaceKey)) return;
        WriteBytes(*store, kBarsEntry, frame.saveState(kBarStateVersion));
        WriteBytes(*store, kPlaceEntry, frame.saveGeometry());
        store->Close();
        update.Commit();
    } catch (const CComError&) {
        // A profile that cannot be written keeps the layout it had.
    }
}

bool LoadBarState(QMainWindow& frame) {
    if (!GetActualXMLProfile()) return false;
    try {
        const std::unique_ptr<CLocalSettingsStore> store = CLocalSettingsStore::CreateObject();
        if (!store->Open(kWorkspaceKey)) return false;
        const QByteArray bars = ReadBytes(*store, kBarsEntry);
        const QByteArray place = ReadBytes(*store, kPlaceEntry);
        store->Close();
        // The result speaks for the bars alone: a stored geometry is applied even when the bar
        // state is missing or restoreState rejects its version.
        if (!place.isEmpty()) frame.restoreGeometry(place);
        return !bars.isEmpty() && frame.restoreState(bars, kBarStateVersion);
    } catch (const CComError&) {
        return false;
    }
}
