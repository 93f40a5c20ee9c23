/*
 * Binds the application's menu commands to their handlers and builds the recent-file menus. The
 * handlers keep no document: each that needs one asks for it when it runs, through the main frame
 * and its active view, so it works on whatever is active at that moment. The settings themselves
 * live in the application object, and the toggles' check marks are read back from there. The
 * recent-file items do not pass through the command table; they call the application directly.
 */
#include "ui/frame/ApplicationCommands.h"

#include "app/application/VarnexApp.h"
#include "app/document/VarnexDoc.h"
#include "app/ports/CommandDialogs.h"
#include "app/ports/UserInterface.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Prompt.h"
#include "platform/qt/QtText.h"
#include "ui/dialogs/SoundErrorSetupDialog.h"
#include "ui/dialogs/colours/ColorBarDialogs.h"
#include "ui/dialogs/colours/ColorsDialog.h"
#include "ui/frame/CommandActions.h"
#include "ui/frame/FrameCommandIds.h"
#include "utilities/ColorTable.h"

#include <QAction>
#include <QDir>
#include <QMenu>

namespace {

// Null without a main frame, without an active view, or when the view has no document, so callers
// test the result.
CVarnexDoc* ActiveDocument() {
    IMainFrame* frame = GetMainFrame();
    IVarnexView* view = frame ? frame->GetActiveView() : nullptr;
    return view ? view->GetDocument() : nullptr;
}

// After a colour change the page is drawn anew.
void RepaintActiveView() {
    IMainFrame* frame = GetMainFrame();
    if (IVarnexView* view = frame ? frame->GetActiveView() : nullptr) {
        view->DeleteFastBitmap();
        view->RefreshPage();
    }
}

// A confirmed colour table gives every spectrum the table's line colour, also
// those that had a colour of their own, and that change is the document's.
void ApplySpectrumLineColour(CVarnexDoc& doc) {
    // The colour is looked up before the lock is taken, and the guard's block ends before
    // SetModifiedFlag runs, so the lock covers only the loop over the spectra.
    const COLORREF line = GetQelScreenColor(SPECTRUMLINE);
    {
        auto guard = doc.Lock();
        for (auto& spectrum : doc.Spectra)
            if (spectrum) spectrum->LineColour = line;
    }
    doc.SetModifiedFlag();
}

}  // namespace

void RegisterApplicationCommands(CCommandActions& commands, QWidget* owner) {
    // An action is made checkable before SetHandler, because SetHandler runs the update handler at
    // once and that already sets the check mark. The lambdas take command by value since they
    // outlive the loop.
    for (const int command : {APPCMD_PRINT_PAGE_HEADER, APPCMD_SOUND_SUPPORT, APPCMD_LOAD_LAST_DOCUMENT,
                              APPCMD_IGNORE_MODIFIED_FLAG, APPCMD_LOAD_LAST_DAQ_DAN, APPCMD_CLEAR_EVENT_DATA, APPCMD_SAVE_DAQ_SOURCE_WITH_LMF,
                              APPCMD_SAVE_DAN_SOURCE_WITH_LMF, APPCMD_SAVE_QCM_HISTORY_WITH_LMF,
                              APPCMD_SAVE_DAN_SOURCE_WITH_DOC, APPCMD_USE_DAQ_DAN_WIZARD, APPCMD_PROJECTION_AUTO_MODE,
                              APPCMD_SHOW_SPLASH_AT_STARTUP}) {
        commands.Action(command)->setCheckable(true);
        commands.SetHandler(
            command, [command] { VarnexApp().ToggleSetting(command); },
            [command](QAction& action) {
                // The mark follows the setting, not the click. With a setting that is off, the
                // click marks the action, Send's update clears the mark again, ToggleSetting turns
                // the setting on, and the closing UpdateAll sets the mark.
                const MenuToggleState state = VarnexApp().GetToggleState(command);
                action.setChecked(state.checked);
                return state.enabled;
            });
    }
    commands.SetHandler(ID_LOAD_DAQ_DLL, [] { VarnexApp().Modules.SelectDAqModule(); });
    commands.SetHandler(ID_LOAD_DAN_DLL, [] { VarnexApp().Modules.SelectDAnModule(); });
    // Every result but Cancel is the chosen format.
    commands.SetHandler(ID_PREFERED_SAVE_FILE_TYPE,
                        [] { VarnexApp().ApplyPreferedSaveFileType(GetCommandDialogs().PreferedSaveFileTypeDialog()); });
    commands.SetHandler(ID_SOUND_SETUP, [owner] {
        CVarnexApp& app = VarnexApp();
        CDSoundErrorSetup dialog(owner);
        // The dialog works on a copy of the setting, and only OK writes it back.
        dialog.SoundDevice = app.UseSoundCard;
        if (dialog.DoModal() != IDOK) return;
        app.UseSoundCard = dialog.SoundDevice;
        RepaintActiveView();
    });
    commands.SetHandler(ID_COLORS, [owner] {
        if (!RunColorsCommand(owner)) return;
        if (CVarnexDoc* doc = ActiveDocument()) ApplySpectrumLineColour(*doc);
        RepaintActiveView();
    });
    // Either answer of the colour-bar dialog may have changed the bar colours
    // (its reset answers at once), so the page is drawn anew after both.
    commands.SetHandler(ID_COLOR_BAR, [owner] {
        RunColorBarCommand(owner);
        RepaintActiveView();
    });
    commands.SetHandler(ID_REROUTE_FILE_TYPES, [] { GetCommandDialogs().FileTypeRegisterDialog(); });
    // Restart: a new document, after the question about unsaved changes.
    commands.SetHandler(
        ID_FILE_NEW,
        [] {
            // A false from SaveModified ends the command before the document is replaced.
            if (CVarnexDoc* doc = ActiveDocument())
                if (doc->SaveModified()) doc->OnNewDocument();
        },
        [](QAction&) { return ActiveDocument() != nullptr; });
}

// Matches a list's first command only: 6000 is one, 6001 is not.
bool IsRecentFileMenuCommand(int firstCommand) {
    return firstCommand == APPCMD_RECENT_COMMAND_FILE || firstCommand == APPCMD_RECENT_DOCUMENT ||
           firstCommand == APPCMD_RECENT_LMF;
}

void FillRecentFileMenu(QMenu* menu, int firstCommand) {
    // Clearing deletes the items the menu made for itself, and their connections with them.
    menu->clear();
    const CRecentFileList* list = VarnexApp().RecentListOfCommand(firstCommand);
    if (!list || list->IsEmpty()) {
        QAction* empty = menu->addAction(QStringLiteral("Recent File"));
        empty->setObjectName(QStringLiteral("MenuItem%1").arg(firstCommand));
        empty->setData(firstCommand);
        if (list) empty->setStatusTip(ToDisplayText(list->StatusText()));
        empty->setEnabled(false);
        return;
    }
    const std::string current = FromDisplayText(QDir::currentPath());
    for (int i = 0; i < list->GetSize(); ++i) {
        // An empty slot gets no item but keeps its number: with slot 0 empty, slot 1 of the list
        // at 6000 is still command 6001, which is what OpenRecentFile receives.
        if ((*list)[i].empty()) continue;
        const int command = list->FirstCommand() + i;
        QAction* item = menu->addAction(ToDisplayText(list->MenuText(i, current)));
        item->setObjectName(QStringLiteral("MenuItem%1").arg(command));
        item->setData(command);
        item->setStatusTip(ToDisplayText((*list)[i]));
        QObject::connect(item, &QAction::triggered, menu, [command] { VarnexApp().OpenRecentFile(command); });
    }
}

void ConnectRecentFileMenu(QMenu* menu, int firstCommand) {
    // Filled once now, so that the menu has an item before its first opening.
    FillRecentFileMenu(menu, firstCommand);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, firstCommand] { FillRecentFileMenu(menu, firstCommand); });
}
