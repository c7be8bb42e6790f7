// Start-up and shutdown of the file manager: the steps from the arguments to
// the main loop. The command line is parsed before the screen is taken, so
// that "?", the usage after a bad option and /PROFILE end the program
// without a terminal and leave no full-screen traces on standard output.
#include "qenta/app/startup.h"

#include <cstring>
#include <string>

#include "qenta/app/main_loop.h"
#include "qenta/app/program_exit.h"
#include "qenta/base/memory.h"
#include "qenta/config/options_block.h"
#include "qenta/config/user_profile.h"
#include "qenta/core/file_list.h"
#include "qenta/core/file_selection.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "qenta/core/loader.h"
#include "qenta/fileops/attribute_command.h"
#include "qenta/fileops/copy.h"
#include "qenta/fileops/erase_command.h"
#include "qenta/fileops/move_command.h"
#include "qenta/fileops/rename_command.h"
#include "qenta/fileops/subcopy_command.h"
#include "qenta/listcmds/command.h"
#include "qenta/listcmds/sort.h"
#include "qenta/platform/drive_map.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/text_format.h"
#include "qenta/platform/user_config.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"

// Paths are searched with their subdirectories until the command line says
// otherwise.
StartupState startup = {.SourceString = "", .exitQuestionText = "", .leftOutCount = 0,
                        .firstLeftOut = "", .firstLeftOutCut = false};

static const char* const bannerLines[] = {
    "Varodel file manager, free to use and to pass on",
    "QENTA 0.06",
    "by the Varodel developers",
    "Loading files......",
};

// On OS/2 the banner went to standard output, which a full-screen session
// shows from the cursor on; here standard output is not the screen while it
// is taken, so the lines are written where they would have appeared.
static void ShowBanner() {
    SetCursor(Pos(0, 0), video.cursors[0], 0, 0);
    int row = 1;
    for (const char* line : bannerLines)
        WriteText(line, static_cast<int>(strlen(line)), Attr(DEFAULT), Pos(row++, 0));
    SetCursor(Pos(row, 0), video.cursors[0], 0, 0);
    ScreenFlush();
    HideCursor();
}

static void TakeScreen() {
    VideoInit();
    HardErrorsOff();
    if (!AllocRowTexts(video.rows)) ExitProgram(-1);
    SaveCursor();
    SaveKbd();
    SetKbd();
    HideCursor();
}

// With nothing named (or options only) the current directory is the source.
static int LoadCurrentDirectory() {
    char current[MAX_PATH_LENGTH + 1];
    char path[MAX_PATH_LENGTH + 4];
    char drive = CurDrive();
    if (CurDir(current, 0) == 0) return 0;
    FormatText(path, sizeof path, "%c:\\%s", drive, current);
    BeginLoad();
    int found = SearchPath(path, 1);
    EndLoad();
    if (found == 0) return 0;
    HistoryAdd(path);
    AppendRefresh(path);
    return 2;
}

static int LoadSources() {
    int result = 0;
    if (startup.SourceString[0] != 0) {
        // The source string's own last blank is the one AppendRefresh adds.
        char source[SOURCE_STRING_MAX + 1];
        strcpy(source, startup.SourceString);
        source[strlen(source) - 1] = 0;
        AppendRefresh(source);
        HistoryAdd(startup.SourceString);
        result = LoadFromString(startup.SourceString, 1);
    }
    if (result == 0) result = LoadCurrentDirectory();
    return result;
}

// What the per-user profile had to say, once, on the terminal as it is
// before the screen is taken, where the user can read it: the full screen
// would cover it at once. The program goes on with what applied.
static void ReportUserProfile() {
    std::string report = TakeUserProfileReport();
    if (report.empty()) return;
    WriteStdout(report.c_str());
    WaitForEnterOnTerminal("Press Enter to go on with the settings that applied.");
}

void InstallLayerHooks() {
    allocator.reportShortage = ReportNoMemory;
    screenHooks.redrawAll = RedrawMainScreen;
    screenHooks.showShiftMark = ShowShiftMark;
    fileSelectionHooks.selectFiles = RunSelectionStep;
}

int QentaMain(int argc, char** argv) {
    InstallLayerHooks();
    RegisterExitActions();
    GetCountry();
    ApplyUserProfile();
    SetPrompt();
    ParseCommandLine(argc, argv, startup.SourceString);
    ReportUserProfile();
    // A map that cannot be read must not become another one: the user meant
    // a tree, and the whole root file system is not it.
    if (const char* problem = DriveMapProblem()) FatalError(ERROR_BAD_ENVIRONMENT, "%s\n", problem);
    TakeScreen();
    ClearScreen();
    if (options.LOGO == 'Y') ShowBanner();
    listSource.RefreshString[0] = 0;
    startup.exitQuestionText[0] = 0;
    messageState.altCommandRunner = RunAltCommandText;
    if (!CreateFileList()) ExitProgram(-1);
    ReportLeftOutArguments();
    int loaded = LoadSources();
    if (loaded == 2) ApplySortSpec();
    LayoutMenuBar(menuBarButtons, MENU_BAR_BUTTON_COUNT);
    // The operations behind the buttons, one line each.
    menuBarButtons[COPY_BUTTON].handler = CopyCommand;
    menuBarButtons[ERASE_BUTTON].handler = EraseMarked;
    menuBarButtons[MOVE_BUTTON].handler = MoveMarked;
    menuBarButtons[ATTRIBUTE_BUTTON].handler = ChangeAttributes;
    menuBarButtons[RENAME_BUTTON].handler = RenameMarked;
    menuBarButtons[SUBCOPY_BUTTON].handler = SubcopyCommand;
    // 0: nothing was loaded, the list window is not drawn before the first key.
    MainLoop(menuBarButtons, MENU_BAR_BUTTON_COUNT, loaded != 0);
    ClearScreen();
    ExitProgram(0);
}
