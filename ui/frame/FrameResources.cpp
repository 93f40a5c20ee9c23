/*
 * Holds the main window's fixed tables: the menu trees, the accelerators, the toolbar buttons, and
 * the titles, texts, tips and icons of bars and commands. The tables only name command
 * identifiers; CCommandActions turns an identifier into an action by asking here for its text,
 * tip, icon and keys. The command texts are not a table of their own but are gathered from the
 * button names and the menu trees, so changing a menu caption can also change a toolbar text. Each
 * table is built on first use and then stays unchanged.
 */
#include "ui/frame/FrameResources.h"

#include "ui/frame/FrameCommandIds.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <map>

namespace {

// The text may hold an ampersand before the mnemonic letter and, after a tab, the name of a
// shortcut. That name is only shown; the working keys come from BuildAccelerators, so a changed
// key has to be changed in both places.
MenuEntry Item(const char* text, int command, bool greyed = false) {
    return MenuEntry{QString::fromUtf8(text), command, {}, greyed};
}
// A separator is an entry with neither text nor sub-entries.
MenuEntry Separator() { return MenuEntry{}; }
// An entry counts as a popup when its list has entries, as CollectTexts tests it. A popup built
// with an empty list would be read as a plain item with command 0.
MenuEntry Popup(const char* text, std::vector<MenuEntry> entries) {
    return MenuEntry{QString::fromUtf8(text), 0, std::move(entries), false};
}

std::vector<MenuEntry> BuildMainMenu() {
    // Built ahead of the File menu, which takes the whole list over as its Preferences popup.
    std::vector<MenuEntry> preferences = {
        Item("Load last document on startup", ID_LOAD_LAST_DOCUMENT),
        Item("Ignore Modified Flag", ID_IGNORE_MODIFIED_FLAG),
        Separator(),
        Item("Prefered Save File Type", ID_PREFERED_SAVE_FILE_TYPE),
        Item("Reroute Varnex File Types", ID_REROUTE_FILE_TYPES),
        Separator(),
        Item("Use DAq/DAn Wizard", ID_USE_DAQ_DAN_WIZARD),
        Item("Clear EventData array before DAq execution", ID_CLEAR_EVENT_DATA),
        Item("Load Last DAn/DAq dll Modules", ID_LOAD_LAST_DAQ_DAN),
        Separator(),
        Item("Save DAq Source Code with LMF", ID_SAVE_DAQ_SOURCE_WITH_LMF),
        Item("Save DAn SourceCode with LMF", ID_SAVE_DAN_SOURCE_WITH_LMF),
        Item("Save QCM History with LMF", ID_SAVE_QCM_HISTORY_WITH_LMF),
        Item("Save DAn SourceCode with document", ID_SAVE_DAN_SOURCE_WITH_DOC),
        Separator(),
        Item("Colors", ID_COLORS),
        Item("Color Bar", ID_COLOR_BAR),
        Item("Print Page Header", ID_PRINT_PAGE_HEADER),
        Item("Show Splash Screen at Startup", ID_SHOW_SPLASH_AT_STARTUP),
        Separator(),
        Item("Select Decimal Symbol and Delimiter", ID_DECIMAL_AND_DELIMITER),
        Separator(),
        Item("Sound Setup...", ID_SOUND_SETUP),
        Item("Sound Support", ID_SOUND_SUPPORT),
        Separator(),
        Item("Projection Auto Mode Definition ...", ID_PROJECTION_AUTO_MODE),
        Separator(),
        // The PM7 histogramming module's dialogs.
        Popup("Histograming",
              {Item("PM7 Info", ID_PM7_INFO), Item("PM7 Config", ID_PM7_CONFIG), Item("PM7 Measure", ID_PM7_MEASURE)}),
    };
    // Each of the three recent-file popups starts with one greyed item, with the same caption that
    // FillRecentFileMenu shows for an empty list. Their entries are known only at run time and so
    // cannot stand in this table.
    std::vector<MenuEntry> file = {
        Item("&Open...\tCtrl+O", ID_FILE_OPEN),
        Item("&Restart\tCtrl+R", ID_FILE_NEW),
        Separator(),
        Item("Load DAq dll Module...", ID_LOAD_DAQ_DLL),
        Item("Load DAn dll Module...", ID_LOAD_DAN_DLL),
        Separator(),
        Item("End Batch Jobs", ID_END_BATCH),
        Item("Execute...", ID_EXECUTE_FILE),
        Separator(),
        Item("&Save\tCtrl+S", ID_FILE_SAVE),
        Item("Save &As...", ID_FILE_SAVE_AS),
        Separator(),
        Item("&Print...\tCtrl+P", ID_FILE_PRINT),
        Item("Print Pre&view", ID_FILE_PRINT_PREVIEW),
        Item("P&rint Setup...", ID_FILE_PRINT_SETUP),
        Separator(),
        Popup("Preferences", std::move(preferences)),
        Separator(),
        Popup("Recent Varnex Document Files", {Item("Recent File", ID_FILE_MRU_DOCUMENT, true)}),
        Popup("Recent Varnex Command Files", {Item("Recent File", ID_FILE_MRU_COMMAND_FILE, true)}),
        Popup("Recent Varnex List-Mode Files", {Item("Recent File", ID_FILE_MRU_LMF, true)}),
        Separator(),
        Item("E&xit\tCtrl+Q", ID_APP_EXIT),
    };
    std::vector<MenuEntry> edit = {
        Item("&Copy Graphic (print mode)\tCtrl+0(NumPad), Alt+Ctrl+C", ID_EDIT_COPY),
        Item("&Copy Graphic (screen mode)\tCtrl+0(NumPad), Shift+Alt+Ctrl+C", ID_COPY_GRAPHIC_SCREEN),
        Item("Copy &Ascii", ID_COPY_ASCII),
        Item("Copy Spectrum Binary\tAlt+Ctrl+A", ID_COPY_SPECTRUM_BINARY),
        Item("Copy Integration Data\tCtrl+I", ID_COPY_INTEGRATION_DATA),
        Separator(),
        Item("Paste ASCII", ID_PASTE_ASCII),
        Item("Paste ASCII without clear", ID_PASTE_ASCII_NO_CLEAR),
        Item("Paste Spectrum Binary (overwrite)", ID_PASTE_BINARY_OVERWRITE),
        Item("Paste Spectrum Binary (append)", ID_PASTE_BINARY_APPEND),
        Separator(),
        Item("Export &ASCII", ID_EXPORT_ASCII),
        Item("Import ASCII...", ID_IMPORT_ASCII),
        Item("Import ASCII without clear ...", ID_IMPORT_ASCII_NO_CLEAR),
        Separator(),
        Item("Clear Clipboard", ID_CLEAR_CLIPBOARD),
    };
    // The toolbars popup holds a placeholder item because a popup needs at least one entry to be
    // taken for one. The caption of the history command here, without its ampersand, is also the
    // text of the command bar's button, as menu and bar share one action.
    std::vector<MenuEntry> view = {
        Item("Next Spectrum\t+(NumPad)", ID_NEXT_SPECTRUM),
        Item("Previous Spectrum\t-(NumPad)", ID_PREVIOUS_SPECTRUM),
        Separator(),
        Item("Rescale", ID_RESCALE),
        Item("Update", ID_UPDATE),
        Item("UpdateAll", ID_UPDATE_ALL),
        Item("Remove Update", ID_REMOVE_UPDATE),
        Separator(),
        Item("X-Log", ID_X_LOG),
        Item("Y-Log", ID_Y_LOG),
        Item("Z-Log", ID_Z_LOG),
        Separator(),
        Item("Zoom\tAlt+Z", ID_ZOOM),
        Item("Full Screen\tAlt+ENTER", ID_VIEW_FULLSCREEN),
        Separator(),
        Item("Clear All Spectra", ID_CLEAR_ALL_SPECTRA),
        Item("&Delete Command History", ID_DELETE_COMMAND_HISTORY),
        Separator(),
        Popup("&Toolbars and Docking Windows", {Item("<placeholder>", ID_VIEW_TOOLBARS_PLACEHOLDER)}),
        Item("&Status Bar", ID_VIEW_STATUS_BAR),
        Item("&Command Bar", ID_VIEW_COMMAND_BAR),
    };
    std::vector<MenuEntry> help = {
        Item("&Help Topics", ID_HELP_FINDER),
        Separator(),
        Item("&About Varnex...", ID_APP_ABOUT),
    };
    // The menus appear in the order of this list.
    return {Popup("&File", std::move(file)), Popup("&Edit", std::move(edit)), Popup("&View", std::move(view)),
            Popup("&Help", std::move(help))};
}

// The whole combination is one number, the key or-ed with its modifiers, and makes a sequence of a
// single stroke.
QKeySequence Keys(int combination) { return QKeySequence(combination); }

std::vector<Accelerator> BuildAccelerators() {
    // The modifiers are held as plain ints so that or-ing them with a key gives the int that Keys
    // takes.
    const int ctrl = Qt::ControlModifier, alt = Qt::AltModifier, shift = Qt::ShiftModifier;
    // The keypad modifier ties a shortcut to the numeric keypad, so that a plus or minus typed on
    // the main keys, into the command line for instance, does not change the spectrum.
    const int pad = Qt::KeypadModifier;
    // A command may have several rows, and CCommandActions::Action gives its action all of them. A
    // key combination may stand in one row only: when two enabled actions of a window share a
    // shortcut, Qt reports it as ambiguous and triggers neither.
    return {
        {Keys(ctrl | Qt::Key_O), ID_FILE_OPEN},
        {Keys(ctrl | Qt::Key_R), ID_FILE_NEW},
        {Keys(ctrl | Qt::Key_S), ID_FILE_SAVE},
        {Keys(ctrl | Qt::Key_P), ID_FILE_PRINT},
        {Keys(ctrl | Qt::Key_Q), ID_APP_EXIT},
        {Keys(ctrl | Qt::Key_I), ID_COPY_INTEGRATION_DATA},
        {Keys(ctrl | alt | Qt::Key_A), ID_COPY_ASCII},
        {Keys(ctrl | alt | Qt::Key_C), ID_EDIT_COPY},
        {Keys(ctrl | alt | shift | Qt::Key_C), ID_COPY_GRAPHIC_SCREEN},
        {Keys(ctrl | Qt::Key_Insert), ID_EDIT_COPY},
        {Keys(ctrl | shift | Qt::Key_Insert), ID_COPY_GRAPHIC_SCREEN},
        {Keys(pad | Qt::Key_Plus), ID_NEXT_SPECTRUM},
        {Keys(pad | Qt::Key_Minus), ID_PREVIOUS_SPECTRUM},
        {Keys(Qt::Key_F1), ID_HELP},
        {Keys(shift | Qt::Key_F1), ID_CONTEXT_HELP},
        {Keys(Qt::Key_F5), ID_UPDATE},
        {Keys(Qt::Key_F6), ID_NEXT_PANE},
        {Keys(shift | Qt::Key_F6), ID_PREV_PANE},
        {Keys(alt | Qt::Key_Return), ID_VIEW_FULLSCREEN},
        {Keys(alt | Qt::Key_Z), ID_ZOOM},
        {Keys(alt | Qt::Key_Left), ID_SHIFT_LEFT},
        {Keys(alt | Qt::Key_Right), ID_SHIFT_RIGHT},
        {Keys(alt | Qt::Key_Up), ID_SHIFT_UP},
        {Keys(alt | Qt::Key_Down), ID_SHIFT_DOWN},
        {Keys(ctrl | alt | Qt::Key_Left), ID_SHIFT_FAR_LEFT},
        {Keys(ctrl | alt | Qt::Key_Right), ID_SHIFT_FAR_RIGHT},
        {Keys(ctrl | alt | Qt::Key_Up), ID_SHIFT_FAR_UP},
        {Keys(ctrl | alt | Qt::Key_Down), ID_SHIFT_FAR_DOWN},
    };
}

// Names of the commands that only a toolbar or an accelerator carries, and
// the button names where they differ from the menu text.
const std::map<int, const char*>& ButtonNames() {
    // A name here wins over the menu caption, since CommandText enters this table first.
    // ID_FILE_OPEN is therefore "Open" and not "Open...", and ID_APP_ABOUT is "About". The toolbar
    // commands such as ID_VIEW_MAIN_TOOLBAR stand in neither menu tree and would have no text
    // without their row.
    static const std::map<int, const char*> names = {
        {ID_FILE_NEW, "Restart"},
        {ID_FILE_OPEN, "Open"},
        {ID_EXECUTE_FILE, "Execute"},
        {ID_CONTEXT_HELP, "Context Help"},
        {ID_HELP, "Help"},
        {ID_APP_ABOUT, "About"},
        {ID_VIEW_MAIN_TOOLBAR, "Main"},
        {ID_VIEW_SHOW_TOOLBAR, "Show"},
        {ID_VIEW_OPTION_TOOLBAR, "Option"},
        {ID_VIEW_ALL_TOOLBARS, "All"},
        {ID_VIEW_CUSTOMIZE, "Customize..."},
        {ID_QUIT_WAIT, "Quit Wait function"},
        {ID_NEXT_PANE, "Next Pane"},
        {ID_PREV_PANE, "Previous Pane"},
        {ID_PM7_INFO, "PM7 Info"},
        {ID_PM7_CONFIG, "PM7 Config"},
        {ID_PM7_MEASURE, "PM7 Measure"},
    };
    return names;
}

// Walks the tree depth first and keeps the first text found for a command, so entries already in
// texts are left alone. The caption of a popup is not recorded, because it names no command.
void CollectTexts(const std::vector<MenuEntry>& entries, std::map<int, QString>& texts) {
    for (const MenuEntry& entry : entries) {
        if (!entry.Popup.empty()) {
            CollectTexts(entry.Popup, texts);
        } else if (entry.Command != 0 && !texts.count(entry.Command)) {
            // Cuts the shortcut name at the tab and then drops the ampersands: "&Save\tCtrl+S"
            // becomes "Save", and "Save &As..." becomes "Save As...". Every ampersand goes, so a
            // doubled one, meant to show as a character, would vanish as well.
            QString text = entry.Text.section(QLatin1Char('\t'), 0, 0);
            text.remove(QLatin1Char('&'));
            texts[entry.Command] = text;
        }
    }
}

// Images drawn from a letter or two where the style has no picture of its own.
QIcon LetterIcon(const QString& letters, const QColor& colour) {
    QPixmap pixmap(16, 15);
    // A new pixmap has undefined contents; without this fill the corners outside the rounded shape
    // would show them.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The half-pixel inset keeps the smoothed edge inside the image: 0.5 plus 15 ends at 15.5 of
    // 16 across, and 0.5 plus 14 at 14.5 of 15 down.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 14), 3, 3);
    QFont font = painter.font();
    // Two letters such as "FS" need the smaller size to fit the width of 16 pixels.
    font.setPixelSize(letters.size() > 1 ? 8 : 10);
    font.setBold(true);
    painter.setFont(font);
    // The shape was drawn without an outline; text is drawn with the pen, so one has to be set
    // again here.
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, letters);
    return QIcon(pixmap);
}

}  // namespace

// The tree is built on the first call and lives until the program ends, so callers may keep
// references into it. The other table functions work in the same way.
const std::vector<MenuEntry>& MainMenu() {
    static const std::vector<MenuEntry> menu = BuildMainMenu();
    return menu;
}

// A tree of its own, apart from MainMenu, which is why CommandText gathers texts from it
// separately.
const std::vector<MenuEntry>& WaitMenu() {
    static const std::vector<MenuEntry> menu = {Popup("Wait", {Item("Quit Wait function", ID_QUIT_WAIT)})};
    return menu;
}

// CCommandActions::Action searches this table from end to end for each action it makes, so the
// order of the rows does not matter.
const std::vector<Accelerator>& MainAccelerators() {
    static const std::vector<Accelerator> table = BuildAccelerators();
    return table;
}

// A 0 is no command but parts two groups of buttons. The other identifiers each have a case in
// CommandIcon; a button added here without one there gets an empty icon.
const std::vector<int>& MainToolBarButtons() {
    static const std::vector<int> buttons = {
        ID_FILE_NEW, ID_FILE_OPEN, ID_EXECUTE_FILE, ID_END_BATCH, ID_FILE_SAVE, 0, ID_EDIT_COPY,
        ID_COPY_GRAPHIC_SCREEN, ID_COPY_ASCII, ID_COPY_INTEGRATION_DATA, 0, ID_CLEAR_CLIPBOARD, 0, ID_ZOOM,
        ID_VIEW_FULLSCREEN, 0, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT, 0, ID_APP_ABOUT, ID_CONTEXT_HELP};
    return buttons;
}

// These commands all stand in the View menu too, so button and menu item can share one action and
// its state.
const std::vector<int>& ShowToolBarButtons() {
    static const std::vector<int> buttons = {ID_PREVIOUS_SPECTRUM, ID_NEXT_SPECTRUM, 0, ID_RESCALE, ID_UPDATE,
                                             ID_UPDATE_ALL, 0, ID_REMOVE_UPDATE, 0, ID_X_LOG, ID_Y_LOG, ID_Z_LOG,
                                             0, ID_CLEAR_ALL_SPECTRA};
    return buttons;
}

// Three commands of the Preferences popup, brought within one click.
const std::vector<int>& OptionToolBarButtons() {
    static const std::vector<int> buttons = {ID_COLORS, ID_PRINT_PAGE_HEADER, 0, ID_SOUND_SUPPORT};
    return buttons;
}

// CCommandBar takes its window title from here, and the Customize dialog labels its rows with the
// bars' window titles, so a change shows in both. An unknown identifier gives an empty string.
QString BarTitle(int id) {
    switch (id) {
        case BAR_TITLE_MAIN: return QStringLiteral("Tool Bar");
        case BAR_TITLE_COMMAND: return QStringLiteral("Command Bar");
        case BAR_TITLE_MENU: return QStringLiteral("Menu Bar");
        case BAR_TITLE_SHOW: return QStringLiteral("Show Bar");
        case BAR_TITLE_OPTION: return QStringLiteral("Option Bar");
        case BAR_TITLE_STATUS: return QStringLiteral("Status Bar");
        case STRING_CUSTOMIZE: return QStringLiteral("Customize...");
        default: return {};
    }
}

QString CommandText(int command) {
    // Gathered once, in order of precedence: the button names, then the main menu, then the wait
    // menu. CollectTexts does not overwrite, so the order of these calls decides which text a
    // command gets.
    static const std::map<int, QString> texts = [] {
        std::map<int, QString> t;
        for (const auto& [id, name] : ButtonNames()) t[id] = QString::fromUtf8(name);
        CollectTexts(MainMenu(), t);
        CollectTexts(WaitMenu(), t);
        return t;
    }();
    const auto found = texts.find(command);
    // A command named in none of the sources, such as ID_SHIFT_LEFT, which has only an
    // accelerator, gets an empty text.
    return found == texts.end() ? QString() : found->second;
}

// The two texts with a line break give the status bar a sentence and the tooltip a short name:
// "Delete command line history buffer" against "Delete History". For other commands the plain text
// serves as both.
QString CommandTip(int command) {
    switch (command) {
        case ID_DELETE_COMMAND_HISTORY: return QStringLiteral("Delete command line history buffer\nDelete History");
        case ID_COMMAND_INPUT: return QStringLiteral("Insert the specified text for command\nCommand");
        default: return CommandText(command);
    }
}

QIcon CommandIcon(int command) {
    // The style is asked for on each call, but an action keeps the icon it was made with, so a
    // later change of style does not reach existing actions through here. The application object
    // has to exist before the first call.
    QStyle* style = QApplication::style();
    auto standard = [style](QStyle::StandardPixmap pixmap) { return style->standardIcon(pixmap); };
    // The colour of a letter icon tells its group: blue copies, green rescales or updates, red
    // removes an update, and grey covers the zoom, print and log commands. Colors alone has a
    // violet of its own.
    const QColor blue(40, 90, 170), green(30, 130, 60), red(170, 40, 40), grey(90, 90, 90);
    switch (command) {
        case ID_FILE_NEW: return standard(QStyle::SP_BrowserReload);
        case ID_FILE_OPEN: return standard(QStyle::SP_DialogOpenButton);
        case ID_EXECUTE_FILE: return standard(QStyle::SP_MediaPlay);
        case ID_END_BATCH: return standard(QStyle::SP_MediaStop);
        case ID_FILE_SAVE: return standard(QStyle::SP_DialogSaveButton);
        case ID_EDIT_COPY: return LetterIcon(QStringLiteral("P"), blue);
        case ID_COPY_GRAPHIC_SCREEN: return LetterIcon(QStringLiteral("S"), blue);
        case ID_COPY_ASCII: return LetterIcon(QStringLiteral("A"), blue);
        case ID_COPY_INTEGRATION_DATA: return LetterIcon(QStringLiteral("I"), blue);
        case ID_CLEAR_CLIPBOARD: return standard(QStyle::SP_DialogDiscardButton);
        case ID_ZOOM: return LetterIcon(QStringLiteral("Z"), grey);
        case ID_VIEW_FULLSCREEN: return LetterIcon(QStringLiteral("FS"), grey);
        case ID_FILE_PRINT_PREVIEW: return standard(QStyle::SP_FileDialogContentsView);
        case ID_FILE_PRINT: return LetterIcon(QStringLiteral("Pr"), grey);
        case ID_APP_ABOUT: return standard(QStyle::SP_MessageBoxInformation);
        case ID_CONTEXT_HELP: return standard(QStyle::SP_TitleBarContextHelpButton);
        case ID_PREVIOUS_SPECTRUM: return standard(QStyle::SP_ArrowLeft);
        case ID_NEXT_SPECTRUM: return standard(QStyle::SP_ArrowRight);
        case ID_RESCALE: return LetterIcon(QStringLiteral("R"), green);
        case ID_UPDATE: return LetterIcon(QStringLiteral("U"), green);
        case ID_UPDATE_ALL: return LetterIcon(QStringLiteral("UA"), green);
        case ID_REMOVE_UPDATE: return LetterIcon(QStringLiteral("RU"), red);
        case ID_X_LOG: return LetterIcon(QStringLiteral("lx"), grey);
        case ID_Y_LOG: return LetterIcon(QStringLiteral("ly"), grey);
        case ID_Z_LOG: return LetterIcon(QStringLiteral("lz"), grey);
        case ID_CLEAR_ALL_SPECTRA: return standard(QStyle::SP_TrashIcon);
        case ID_COLORS: return LetterIcon(QStringLiteral("C"), QColor(150, 60, 150));
        case ID_PRINT_PAGE_HEADER: return LetterIcon(QStringLiteral("H"), grey);
        case ID_SOUND_SUPPORT: return standard(QStyle::SP_MediaVolume);
        case ID_DELETE_COMMAND_HISTORY: return standard(QStyle::SP_DialogResetButton);
        // Commands that stand only in menus, such as ID_FILE_SAVE_AS, end here, and their items
        // show text without an image.
        default: return {};
    }
}
