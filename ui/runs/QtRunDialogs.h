// The Qt form of the run dialogs: NEWACQUISITION without parameters runs the
// new-acquisition wizard. On Qt's offscreen platform nobody can answer it:
// it then answers Cancel, as the headless stand-in does, unless asking there
// was asked for (a test that fills the wizard itself).
#pragma once

#include "app/ports/RunDialogs.h"

class CQtRunDialogs : public IRunDialogs {
public:
    explicit CQtRunDialogs(bool askOffscreen = false) : m_askOffscreen(askOffscreen) {}
    bool RunNewAcquisitionWizard(NewRunRequest& request) override;

private:
    bool m_askOffscreen;
};
