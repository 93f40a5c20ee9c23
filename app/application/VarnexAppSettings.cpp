// The application's settings in the configuration file: what the start-up
// loads and the exit saves, the PM7 block around its dialogs, and the
// framework's profile functions, all through the XML profile (pxmlProfile).
#include "app/application/VarnexApp.h"

#include "platform/Compat.h"
#include "utilities/XMLProfile.h"

#include <algorithm>

// The data plot's built-in colours.
const COLORREF kDefaultBarColors[kBarColorCount] = {
    kBuiltInColorBarColors[0], kBuiltInColorBarColors[1], kBuiltInColorBarColors[2], kBuiltInColorBarColors[3],
    kBuiltInColorBarColors[4], kBuiltInColorBarColors[5], kBuiltInColorBarColors[6],
};

namespace {

// These names are part of the stored format. Loading and saving share them, so a renamed section
// would make existing values unreachable and bring the defaults back.
constexpr const char* kSourceControl = "Settings\\SourceControl";
constexpr const char* kSettings = "Settings";
constexpr const char* kSounds = "Settings\\Sounds";
constexpr const char* kDAqDAn = "Settings\\DAqDAn";
constexpr const char* kProjectAutoMode = "Settings\\ProjectAutoMode";
constexpr const char* kSplashScreen = "Settings\\SplashScreen";
constexpr const char* kRecentlyUsedMenus = "Settings\\RecentlyUsedMenus";
constexpr const char* kPaths = "Settings\\Paths";
constexpr const char* kBarColorSection = "Settings\\Colors\\BarColors";
constexpr const char* kPM7Info = "Settings\\PM7\\Info";
constexpr const char* kPM7Config = "Settings\\PM7\\Config";
constexpr const char* kPM7Measure = "Settings\\PM7\\Measure";

// Reads and writes that do nothing without a profile (tests, a start-up that
// ended before the profile existed).
int ReadInt(const char* section, const char* key, int defaultValue) {
    return pxmlProfile ? pxmlProfile->GetXMLProfileInt(section, key, defaultValue) : defaultValue;
}
int ReadFlag(const char* section, const char* key, int defaultValue) {
    // Turns any non-zero number into 1, so a stored 7 or -1 loads as 1. The default passes through
    // the same test.
    return ReadInt(section, key, defaultValue) != 0 ? 1 : 0;
}
std::string ReadString(const char* section, const char* key, const std::string& defaultValue) {
    return pxmlProfile ? pxmlProfile->GetXMLProfileString(section, key, defaultValue) : defaultValue;
}
void WriteInt(const char* section, const char* key, int value) {
    // A CComError from the profile is not caught here and reaches the caller of the save method,
    // as the exit needs to report it.
    if (pxmlProfile) pxmlProfile->SetXMLProfileInt(section, key, value);
}
void WriteString(const char* section, const char* key, const std::string& value) {
    if (pxmlProfile) pxmlProfile->SetXMLProfileString(section, key, value);
}

}  // namespace


// ---- general settings ----

void CVarnexApp::LoadSettings() {
    // These four are forced to 0 or 1, so after a load the bit of value 2, which GetToggleState
    // reads as "unavailable", is clear.
    Modules.LMFIncludeDAqSource = ReadFlag(kSourceControl, "LMFIncludeDAqSource", 1);
    Modules.LMFIncludeDAnSource = ReadFlag(kSourceControl, "LMFIncludeDAnSource", 1);
    LMFIncludeQCMHistory = ReadFlag(kSourceControl, "LMFIncludeQCMHistory", 1);
    Modules.DocIncludeDAnSource = ReadFlag(kSourceControl, "DocIncludeDAnSource", 1);
    // From here to UseSoundCard the numbers are kept as stored, without being reduced to 0 or 1,
    // so code that uses them as switches has to test for non-zero.
    LoadLastDoc = ReadInt(kSettings, "LoadLastDoc", 0);
    IgnoreDocumentModified = ReadInt(kSettings, "IgnoreDocumentModified", 0);
    ErrorCommand = ReadInt(kSounds, "ErrorCommand", 0);
    UseSoundCard = ReadInt(kSounds, "UseSoundCard", SOUND_PC_SPEAKER);
    LoadLastDAqDAn = ReadFlag(kDAqDAn, "LoadLastDAqDAn", 1) != 0;
    ClearEventDataArray = ReadFlag(kDAqDAn, "ClearEventDataArray", 1) != 0;
    // Names only; nothing is loaded here. The start-up later passes them to the module loader if
    // LoadLastDAqDAn is set and it is not the first start, so the settings must be loaded before
    // that step.
    Modules.DAqModuleName = ReadString(kDAqDAn, "LastDAqModule", "");
    Modules.DAnModuleName = ReadString(kDAqDAn, "LastDAnModule", "");
    UseLastDAqDAnWizard = ReadFlag(kDAqDAn, "UseLastDAqDAnWizard", 1);
    UseProjectAutoMode = ReadFlag(kProjectAutoMode, "UseProjectAutoMode", 1) != 0;
    ShowAtStartup = ReadFlag(kSplashScreen, "ShowAtStartup", 1) != 0;
    ShowRecentlyUsedMenues = ReadFlag(kRecentlyUsedMenus, "ShowRecentlyUsedMenues", 0) != 0;
    // Uses ApplicationPath as the default, so the folders must be determined before the settings
    // are loaded; the start-up keeps that order.
    LoadPaths();
}

// The exit calls this only once SettingsLoaded is set. Saving after a start-up that ended earlier
// would replace the stored settings with values that were never read. The exit also wraps the call
// in one profile update, so these writes are committed together with the recent lists and the
// colours.
void CVarnexApp::SaveSettings() {
    WriteInt(kSourceControl, "LMFIncludeDAqSource", Modules.LMFIncludeDAqSource);
    WriteInt(kSourceControl, "LMFIncludeDAnSource", Modules.LMFIncludeDAnSource);
    WriteInt(kSourceControl, "LMFIncludeQCMHistory", LMFIncludeQCMHistory);
    WriteInt(kSourceControl, "DocIncludeDAnSource", Modules.DocIncludeDAnSource);
    WriteInt(kSettings, "LoadLastDoc", LoadLastDoc);
    WriteInt(kSettings, "IgnoreDocumentModified", IgnoreDocumentModified);
    WriteInt(kSounds, "ErrorCommand", ErrorCommand);
    WriteInt(kSounds, "UseSoundCard", UseSoundCard);
    // Has no counterpart in LoadSettings: the start-up reads this key itself in a later step, with
    // 1 as the default. Section and key must match there.
    WriteInt("Settings\\Print", "PrintHeader", PrintHeader);
    // Switches held as bool are stored as 1 or 0, the form in which ReadFlag gets them back.
    WriteInt(kDAqDAn, "LoadLastDAqDAn", LoadLastDAqDAn ? 1 : 0);
    WriteInt(kDAqDAn, "ClearEventDataArray", ClearEventDataArray ? 1 : 0);
    // A module that failed to load has an empty name; the name of the last
    // one that loaded (written by that load) stays for the next start.
    if (!Modules.DAqModuleName.empty()) WriteString(kDAqDAn, "LastDAqModule", Modules.DAqModuleName);
    // The same rule as for the other module: an empty name must not replace the last one that is
    // known to have loaded.
    if (!Modules.DAnModuleName.empty()) WriteString(kDAqDAn, "LastDAnModule", Modules.DAnModuleName);
    WriteInt(kDAqDAn, "UseLastDAqDAnWizard", UseLastDAqDAnWizard);
    WriteInt(kProjectAutoMode, "UseProjectAutoMode", UseProjectAutoMode ? 1 : 0);
    WriteInt(kSplashScreen, "ShowAtStartup", ShowAtStartup ? 1 : 0);
    WriteInt(kRecentlyUsedMenus, "ShowRecentlyUsedMenues", ShowRecentlyUsedMenues ? 1 : 0);
    SavePaths();
}

// Each folder falls back to the program folder on its own, so one missing key does not affect the
// other four.
void CVarnexApp::LoadPaths() {
    DocumentPath = ReadString(kPaths, "DocumentPath", ApplicationPath);
    CommandFilePath = ReadString(kPaths, "CommandFilePath", ApplicationPath);
    LMFPath = ReadString(kPaths, "LMFPath", ApplicationPath);
    ImportFilePath = ReadString(kPaths, "ImportFilePath", ApplicationPath);
    ExportFilePath = ReadString(kPaths, "ExportFilePath", ApplicationPath);
}

// Writes the folders even if they still hold the default. After the first saved exit the program
// folder is therefore a stored value, and a later change of ApplicationPath no longer alters it.
void CVarnexApp::SavePaths() {
    WriteString(kPaths, "DocumentPath", DocumentPath);
    WriteString(kPaths, "CommandFilePath", CommandFilePath);
    WriteString(kPaths, "LMFPath", LMFPath);
    WriteString(kPaths, "ImportFilePath", ImportFilePath);
    WriteString(kPaths, "ExportFilePath", ExportFilePath);
}

void CVarnexApp::LoadBarColors() {
    for (int i = 0; i < kBarColorCount; ++i) {
        // The built-in colour supplies the default for each component separately, so a file with
        // just "red(2)" keeps the built-in green and blue of colour 2.
        const COLORREF d = kDefaultBarColors[i];
        // A COLORREF holds red in its lowest byte, then green, then blue. For 0x00FF8040 the masks
        // and shifts give red 64, green 128 and blue 255.
        const int r = ReadInt(kBarColorSection, FormatString("red(%d)", i).c_str(), static_cast<int>(d & 0xFF));
        const int g = ReadInt(kBarColorSection, FormatString("green(%d)", i).c_str(), static_cast<int>((d >> 8) & 0xFF));
        const int b = ReadInt(kBarColorSection, FormatString("blue(%d)", i).c_str(), static_cast<int>((d >> 16) & 0xFF));
        BarColors[i] = RGB(r, g, b);
    }
}

// Writes the same keys with the same byte order as LoadBarColors, so a colour comes back
// unchanged. The index in the key is the position in the array: reordering the colours would
// assign stored values to other bars.
void CVarnexApp::SaveBarColors() {
    for (int i = 0; i < kBarColorCount; ++i) {
        const COLORREF c = BarColors[i];
        WriteInt(kBarColorSection, FormatString("red(%d)", i).c_str(), static_cast<int>(c & 0xFF));
        WriteInt(kBarColorSection, FormatString("green(%d)", i).c_str(), static_cast<int>((c >> 8) & 0xFF));
        WriteInt(kBarColorSection, FormatString("blue(%d)", i).c_str(), static_cast<int>((c >> 16) & 0xFF));
    }
}

ColorBarColors CVarnexApp::GetColorBarColors() const {
    ColorBarColors colors;
    // Copies without a bounds check, so the target type must have room for at least kBarColorCount
    // entries. The result is a separate copy, and later changes to BarColors do not reach it.
    std::copy(std::begin(BarColors), std::end(BarColors), colors.begin());
    return colors;
}

// ---- PM7 block ----

void CVarnexApp::LoadPm7Settings(CPM7SettingsBlock& b) {
    // The profile holds an int while the field has 16 bits, so the stored number must lie between
    // -32768 and 32767 to survive the cast; the default 3005 does.
    b.OZTriggerMode = static_cast<std::int16_t>(ReadInt(kPM7Info, "OZTriggerMode", 3005));
    // These three are reduced to 0 or 1, unlike the switches of the measure section further down,
    // which keep the number that is stored.
    b.ClearAfterRead = ReadFlag(kPM7Info, "ClearAfterRead", 1);
    b.TwoChannelMode = ReadFlag(kPM7Info, "TwoChannelMode", 1);
    b.InitializeMemory = ReadFlag(kPM7Info, "InitializeMemory", 1);
    b.OffsetX = ReadInt(kPM7Config, "OffsetX", 1024);
    b.OffsetY = ReadInt(kPM7Config, "OffsetY", 1024);
    b.OffsetZ = ReadInt(kPM7Config, "OffsetZ", 0);
    // Lower and upper limits are read independently. A file that has ZXMax as 1000 and no ZXMin
    // gives 0 to 1000, the missing half coming from the default.
    b.ZXMin = ReadInt(kPM7Config, "ZXMin", 0);
    b.ZXMax = ReadInt(kPM7Config, "ZXMax", 4095);
    b.ZYMin = ReadInt(kPM7Config, "ZYMin", 0);
    b.ZYMax = ReadInt(kPM7Config, "ZYMax", 4095);
    b.RegionXMin = ReadInt(kPM7Config, "RegionXMin", 0);
    b.RegionXMax = ReadInt(kPM7Config, "RegionXMax", 2047);
    b.RegionYMin = ReadInt(kPM7Config, "RegionYMin", 0);
    b.RegionYMax = ReadInt(kPM7Config, "RegionYMax", 2047);
    // From here on many keys contain spaces and differ from the field names. They have to match
    // the text in SavePm7Settings exactly, as a key that is not found silently yields the default.
    b.ReduceForX = ReadInt(kPM7Config, "Reduce for X", 0);
    b.ReduceForY = ReadInt(kPM7Config, "Reduce for Y", 0);
    b.ReduceForZ = ReadInt(kPM7Config, "Reduce for Z", 0);
    b.ReduceForOszi = ReadInt(kPM7Config, "Reduce for Oszi", 3);
    b.OpenTimeNs = ReadInt(kPM7Config, "Open Time in ns", 10);
    // Narrowed to 16 bits like OZTriggerMode, with the same limit on the stored number.
    b.PM7Mode = static_cast<std::int16_t>(ReadInt(kPM7Config, "PM7 Mode", 1000));
    b.UpdateTime = ReadInt(kPM7Measure, "Update Time in s", 60);
    b.MeasureTime = ReadInt(kPM7Measure, "Measure Time in s", 300);
    b.AutoDefineSpectra = ReadInt(kPM7Measure, "Auto Define Spectra", 0);
    b.ClearSpectraBeforeTransfer = ReadInt(kPM7Measure, "Clear Spectra before Transfer", 0);
    b.AutoSaveSpectra = ReadInt(kPM7Measure, "Auto Save Spectra", 1);
    b.AutoSaveSpectraAfterUpdate = ReadInt(kPM7Measure, "Auto Save Spectra after update", 1);
    // An empty default stands for "no name stored", so the user of the block has to expect an
    // empty name.
    b.AutoSaveFileName = ReadString(kPM7Measure, "Auto Save FileName", "");
}

// The mirror of LoadPm7Settings: each field goes to the section and key it is read from, so a new
// field needs a line in both. It opens no profile update of its own and lets a CComError through
// to the caller.
void CVarnexApp::SavePm7Settings(const CPM7SettingsBlock& b) {
    // The 16-bit value widens to int with its sign kept, so it fits the cast made when loading.
    WriteInt(kPM7Info, "OZTriggerMode", b.OZTriggerMode);
    WriteInt(kPM7Info, "ClearAfterRead", b.ClearAfterRead);
    WriteInt(kPM7Info, "TwoChannelMode", b.TwoChannelMode);
    WriteInt(kPM7Info, "InitializeMemory", b.InitializeMemory);
    WriteInt(kPM7Config, "OffsetX", b.OffsetX);
    WriteInt(kPM7Config, "OffsetY", b.OffsetY);
    WriteInt(kPM7Config, "OffsetZ", b.OffsetZ);
    WriteInt(kPM7Config, "ZXMin", b.ZXMin);
    WriteInt(kPM7Config, "ZXMax", b.ZXMax);
    WriteInt(kPM7Config, "ZYMin", b.ZYMin);
    WriteInt(kPM7Config, "ZYMax", b.ZYMax);
    WriteInt(kPM7Config, "RegionXMin", b.RegionXMin);
    WriteInt(kPM7Config, "RegionXMax", b.RegionXMax);
    WriteInt(kPM7Config, "RegionYMin", b.RegionYMin);
    WriteInt(kPM7Config, "RegionYMax", b.RegionYMax);
    WriteInt(kPM7Config, "Reduce for X", b.ReduceForX);
    WriteInt(kPM7Config, "Reduce for Y", b.ReduceForY);
    WriteInt(kPM7Config, "Reduce for Z", b.ReduceForZ);
    WriteInt(kPM7Config, "Reduce for Oszi", b.ReduceForOszi);
    WriteInt(kPM7Config, "Open Time in ns", b.OpenTimeNs);
    WriteInt(kPM7Config, "PM7 Mode", b.PM7Mode);
    WriteInt(kPM7Measure, "Update Time in s", b.UpdateTime);
    WriteInt(kPM7Measure, "Measure Time in s", b.MeasureTime);
    WriteInt(kPM7Measure, "Auto Define Spectra", b.AutoDefineSpectra);
    WriteInt(kPM7Measure, "Clear Spectra before Transfer", b.ClearSpectraBeforeTransfer);
    WriteInt(kPM7Measure, "Auto Save Spectra", b.AutoSaveSpectra);
    WriteInt(kPM7Measure, "Auto Save Spectra after update", b.AutoSaveSpectraAfterUpdate);
    WriteString(kPM7Measure, "Auto Save FileName", b.AutoSaveFileName);
}

// ---- the framework's profile functions ----

int CVarnexApp::GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) {
    // The defaults are returned without a profile, so callers need no check of their own, before
    // the profile is created or after the exit has released it.
    return pxmlProfile ? pxmlProfile->GetXMLProfileInt(section, entry, defaultValue) : defaultValue;
}

std::string CVarnexApp::GetProfileString(const std::string& section, const std::string& entry,
                                         const std::string& defaultValue) {
    return pxmlProfile ? pxmlProfile->GetXMLProfileString(section, entry, defaultValue) : defaultValue;
}

// The result is true also without a profile, when nothing is stored, so it does not tell whether
// the value was kept. A write error shows as an exception instead.
bool CVarnexApp::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
    if (pxmlProfile) pxmlProfile->SetXMLProfileInt(section, entry, value);
    return true;
}

bool CVarnexApp::WriteProfileString(const std::string& section, const std::string& entry, const std::string& value) {
    if (pxmlProfile) pxmlProfile->SetXMLProfileString(section, entry, value);
    return true;
}

bool CVarnexApp::WriteProfileBinary(const std::string& section, const std::string& entry, const std::uint8_t* bytes,
                                    std::uint32_t count) {
    // The buffer and its length go to the profile as given; the caller has to make sure that count
    // bytes can be read there.
    if (pxmlProfile) pxmlProfile->SetXMLProfileBinary(section, entry, bytes, count);
    return true;
}

bool CVarnexApp::GetProfileBinary(const std::string& section, const std::string& entry, std::uint8_t** bytes,
                                  std::uint32_t* count) {
    *bytes = nullptr;
    *count = 0;
    // Both outputs were cleared above, so without a profile the caller gets false together with a
    // null pointer and a count of 0.
    return pxmlProfile && pxmlProfile->GetXMLProfileBinary(section, entry, bytes, count);
}

std::string CVarnexApp::SettingsKeyPath(const std::string& section) const {
    // Builds the text and reads nothing. ProfileName must be set first; it ends in _x64 or _x86,
    // so the two builds get different paths. A section "Settings" ends up as the last part, behind
    // the profile name.
    return std::string("Software\\") + kRegistryKey + "\\" + ProfileName + "\\" + section;
}

// ---- the module loader's settings ----

void CVarnexApp::WriteSetting(const std::string& section, const std::string& key, const std::string& value) {
    // Unlike WriteString above, this catches the profile's error itself, so a configuration that
    // cannot be written does not make a successful module load fail.
    if (!pxmlProfile) return;
    try {
        pxmlProfile->SetXMLProfileString(section, key, value);
    } catch (const CComError&) {
        // The module is loaded; only its name could not be kept for the
        // next start, and the exit writes it again.
    }
}

std::string CVarnexApp::ReadSetting(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) {
    // Goes through the framework function and so shares its behaviour: the default comes back if
    // there is no profile. An exception from the read is not caught here, in contrast to
    // WriteSetting.
    return GetProfileString(section, key, defaultValue);
}
