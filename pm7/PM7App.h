// The PM7 library's frame: CPM7App carries the caller's settings block
// through one of the three dialogs. The program builds one for each PM7
// command, loads the block from its configuration, runs a dialog and saves
// the block when the dialog was confirmed (OK, or Quit of the measurement).
//
// The dialogs' windows are not part of the library: the user interface
// installs its forms (SetPM7Dialogs); without them every dialog ends as
// cancelled and changes nothing.
#pragma once

#include "pm7/PM7Measurement.h"
#include "pm7/PM7SettingsBlock.h"

#include <string>
#include <vector>

class IPM7Dialogs {
public:
    virtual ~IPM7Dialogs() = default;
    // Each returns the dialog's result: PM7_DIALOG_OK or PM7_DIALOG_CANCEL;
    // the measurement dialog PM7_MEASURE_QUIT or PM7_DIALOG_CANCEL.
    virtual int InfoDialog(CPM7SettingsBlock& block) = 0;
    virtual int ConfigDialog(CPM7SettingsBlock& block) = 0;
    virtual int MeasureDialog(CPM7SettingsBlock& block, IPM7Document* document) = 0;
};

// Installs dialogs (nullptr: the stand-in without windows); returns the
// ones installed before.
IPM7Dialogs* SetPM7Dialogs(IPM7Dialogs* dialogs);
IPM7Dialogs& GetPM7Dialogs();

class CPM7App {
public:
    CPM7App() = default;
    ~CPM7App() = default;

    int OnDPM7Info();
    int OnDPM7Config();
    int OnDPM7Measure(IPM7Document* document);

    CPM7SettingsBlock Settings;
};

// Position of the first item whose text equals text exactly (letter case
// counts), -1 when none.
int FindMenuItem(const std::vector<std::string>& itemTexts, const std::string& text);
