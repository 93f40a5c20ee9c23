// The dialogs of a run's preparation that the core opens: the
// new-acquisition wizard and the numbered-file check. The user interface
// installs its forms; until then the wizard is cancelled and the check lets
// every file be written.
#pragma once

#include "engine/listmode/NewRunRequest.h"

#include <string>

class IRunDialogs {
public:
    virtual ~IRunDialogs() = default;
    // The wizard (source, file and hardware pages); true on OK with the
    // request filled from its pages.
    virtual bool RunNewAcquisitionWizard(NewRunRequest& request) { return false; }
    // Whether existing files of the run may be overwritten; false refuses
    // the preparation.
    virtual bool ConfirmOverwrite(const std::string& extension, const NewRunRequest& request) { return true; }
};

// Never nullptr.
IRunDialogs& GetRunDialogs();
// Installs the dialogs (nullptr: the stand-in); returns the previous ones.
IRunDialogs* SetRunDialogs(IRunDialogs* dialogs);
