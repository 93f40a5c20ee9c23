// The three PM7 commands of the main frame (32843 "PM7 Info", 32842 "PM7
// Config", 32772 "PM7 Measure"): each loads the PM7 settings block from the
// configuration, runs its dialog and saves the block only when the dialog was
// confirmed (OK; Quit for the measurement). They are enabled while a module
// answers.
#pragma once

#include "pm7/PM7Measurement.h"

class CCommandActions;
class CVarnexDoc;
class IVarnexView;

// The measurement's view of the program's document and active view.
class CPM7DocumentAdapter : public IPM7Document {
public:
    CPM7DocumentAdapter(CVarnexDoc* document, IVarnexView* view) : m_document(document), m_view(view) {}
    int SpectrumCount() override;
    bool IsRunActive() override;
    void DeleteAllSpectra() override;
    void SetCommandError() override;

private:
    CVarnexDoc* m_document;
    IVarnexView* m_view;
};

// Runs one PM7 command on the active view's document; returns the dialog's
// result (0 for a command that is not a PM7 command).
int RunPM7Command(int command);

// The module identifier the commands' enabled state follows: asked once and
// again after each PM7 command, not at every idle update, since asking
// probes (and so resets) the module.
int CachedPM7ID(bool refresh = false);

void RegisterPM7Commands(CCommandActions& commands);
