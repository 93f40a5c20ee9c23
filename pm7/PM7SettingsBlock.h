// The settings block of the PM7 histogramming module that its information,
// configuration and measurement dialogs edit; the program loads it from the
// configuration before each of these dialogs and saves it afterwards
// (LoadPm7Settings, SavePm7Settings). Fields in block order, with the
// defaults of a configuration that holds none.
#pragma once

#include <cstdint>
#include <string>

struct CPM7SettingsBlock {
    std::int32_t TwoChannelMode = 1;
    // Filled by the information dialog from the module; never stored.
    std::string ModuleIdentifier;
    std::int32_t InitializeMemory = 1;
    std::int32_t ClearAfterRead = 1;
    std::int16_t OZTriggerMode = 3005;
    std::int32_t OffsetX = 1024;
    std::int32_t OffsetY = 1024;
    std::int32_t OffsetZ = 0;
    std::int32_t ZXMin = 0;
    std::int32_t ZXMax = 4095;
    std::int32_t ZYMin = 0;
    std::int32_t ZYMax = 4095;
    std::int32_t RegionXMin = 0;
    std::int32_t RegionXMax = 2047;
    std::int32_t RegionYMin = 0;
    std::int32_t RegionYMax = 2047;
    std::int32_t ReduceForX = 0;
    std::int32_t ReduceForY = 0;
    std::int32_t ReduceForZ = 0;
    std::int32_t ReduceForOszi = 3;
    std::int32_t OpenTimeNs = 10;
    std::int16_t PM7Mode = 1000;
    std::int32_t UpdateTime = 60;    // seconds
    std::int32_t MeasureTime = 300;  // seconds
    std::int32_t AutoDefineSpectra = 0;
    std::int32_t ClearSpectraBeforeTransfer = 0;
    std::int32_t AutoSaveSpectra = 1;
    std::int32_t AutoSaveSpectraAfterUpdate = 1;
    std::string AutoSaveFileName;
};

// The dialog results on which the block is saved: OK of the information and
// configuration dialogs, Quit of the measurement dialog.
inline constexpr int PM7_DIALOG_OK = 1;
inline constexpr int PM7_DIALOG_CANCEL = 2;
inline constexpr int PM7_MEASURE_QUIT = 3018;

// Radio identifiers kept in the block.
inline constexpr int PM7_TRIGGER_POSITIVE = 3005;
inline constexpr int PM7_TRIGGER_NEGATIVE = 3006;
inline constexpr int PM7_MODE_11_11_0 = 1000;
inline constexpr int PM7_MODE_9_9_4 = 1001;
inline constexpr int PM7_MODE_8_8_6 = 1002;
inline constexpr int PM7_MODE_7_7_8 = 1003;
