/*
 * Connects the PM7 dialogs to the active document and to the frame's commands. A command loads the
 * stored settings into a fresh CPM7App, runs one dialog, saves the settings if it was confirmed,
 * and asks for the module's id again. That id is cached here, and the commands are enabled by it.
 */
#include "ui/pm7/PM7Commands.h"

#include "app/application/VarnexApp.h"
#include "app/document/IntegrationRows.h"
#include "app/document/VarnexDoc.h"
#include "app/ports/UserInterface.h"
#include "pm7/PM7App.h"
#include "pm7/PM7Board.h"
#include "platform/Prompt.h"
#include "ui/frame/CommandActions.h"
#include "ui/frame/FrameCommandIds.h"

#include <QAction>
#include <QTimer>

#include <optional>

namespace {

// Empty until first asked for; a stored 0 means that no module was found and is cached as well.
std::optional<int> g_pm7Id;
std::string g_reportedAccessError;

// A refused port permission is the one reason for a missing module that the
// user can mend: it is told once, after the update that found it.
void ReportPortAccessRefusal() {
    const std::string error = PM7PortAccessError();
    // The same text is not shown twice in a row, while a different one is.
    if (error.empty() || error == g_reportedAccessError) return;
    g_reportedAccessError = error;
    // The lambda holds its own copy of the text, because the local one is gone when the timer
    // fires.
    QTimer::singleShot(0, [error] {
        AfxMessageBox("The PM7 module cannot be reached.\n\n" + error, MB_OK | MB_ICONSTOP);
    });
}

}  // namespace

int CPM7DocumentAdapter::SpectrumCount() {
    if (!m_document) return 0;
    auto guard = m_document->Lock();
    return static_cast<int>(m_document->Spectra.size());
}

bool CPM7DocumentAdapter::IsRunActive() {
    // Any status other than idle counts as a run; without a document there is none.
    return m_document && m_document->ListModeStatus.load() != LM_STATUS_IDLE;
}

void CPM7DocumentAdapter::DeleteAllSpectra() {
    if (!m_document) return;
    m_document->DeleteSpectrumContents();
    {
        // The integration rows name spectra by number: none is left.
        auto guard = m_document->Lock();
        // The lock covers only this call and is released before the view is refreshed.
        RemoveAllIntegrationRows(*m_document);
    }
    m_document->SetModifiedFlag();
    if (m_view) {
        m_view->DeleteFastBitmap();
        m_view->RefreshPage();
    }
}

void CPM7DocumentAdapter::SetCommandError() {
    if (m_document) m_document->CommandError = true;
}

// Without a frame or view the document is null, which the adapter's methods allow for. An unknown
// command returns 0 before anything is saved or asked again.
int RunPM7Command(int command) {
    IMainFrame* frame = GetMainFrame();
    IVarnexView* view = frame ? frame->GetActiveView() : nullptr;
    CVarnexDoc* document = view ? view->GetDocument() : nullptr;
    CVarnexApp& application = VarnexApp();

    CPM7App pm7;
    application.LoadPm7Settings(pm7.Settings);
    int result = 0;
    bool save = false;
    switch (command) {
        case ID_PM7_INFO:
            result = pm7.OnDPM7Info();
            save = result == PM7_DIALOG_OK;
            break;
        case ID_PM7_CONFIG:
            result = pm7.OnDPM7Config();
            save = result == PM7_DIALOG_OK;
            break;
        case ID_PM7_MEASURE: {
            CPM7DocumentAdapter adapter(document, view);
            result = pm7.OnDPM7Measure(&adapter);
            // A measurement counts as confirmed when it ends with PM7_MEASURE_QUIT, not with the
            // dialogs' OK.
            save = result == PM7_MEASURE_QUIT;
            break;
        }
        default: return 0;
    }
    if (save) application.SavePm7Settings(pm7.Settings);
    // Done even after a cancelled dialog, so that the commands' enabled state follows the module's
    // present id.
    CachedPM7ID(true);
    return result;
}

int CachedPM7ID(bool refresh) {
    if (refresh || !g_pm7Id) {
        g_pm7Id = GetPM7ID();
        if (*g_pm7Id == 0) ReportPortAccessRefusal();
    }
    return *g_pm7Id;
}

void RegisterPM7Commands(CCommandActions& commands) {
    const struct {
        int command;
        const char* prompt;
    } items[] = {{ID_PM7_INFO, "PM7 Informations"},
                 {ID_PM7_CONFIG, "PM7 Configuration"},
                 {ID_PM7_MEASURE, "PM7 Measure in histograming mode"}};
    for (const auto& item : items) {
        commands.Action(item.command)->setStatusTip(QString::fromUtf8(item.prompt));
        // The command number is copied into the handler because items ends with this function. The
        // second lambda enables the action and normally reads just the cached id.
        commands.SetHandler(
            item.command, [command = item.command] { RunPM7Command(command); },
            [](QAction&) { return CachedPM7ID() != 0; });
    }
}
