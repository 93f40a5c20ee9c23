// The dialog of a run's preparation that the core opens: the new-acquisition
// wizard. The user interface installs its form; until then the wizard is
// cancelled. (The numbered-file check is the core's own, CNumberedFileCheck.)
#pragma once

#include "engine/listmode/NewRunRequest.h"

#include <string>

class IRunDialogs {
public:
    virtual ~IRunDialogs() = default;
    // The wizard (source, file and hardware pages); true on OK with the
    // request filled from its pages.
    virtual bool RunNewAcquisitionWizard(NewRunRequest& request) { return false; }
};

// Never nullptr.
IRunDialogs& GetRunDialogs();
// Installs the dialogs (nullptr: the stand-in); returns the previous ones.
IRunDialogs* SetRunDialogs(IRunDialogs* dialogs);
