// The snapshot is taken in main, after every initialiser of the program has
// run (some of them read others, so a copy made during static initialisation
// could see records still empty). Records that own memory are not copied
// back: the file list is emptied through its own call before its record is,
// and the row-text cache keeps its slots.
#include "tests/support/state_reset.h"

#include <cstring>

#include "qenta/app/command_interpreter.h"
#include "qenta/app/list_search.h"
#include "qenta/app/main_loop.h"
#include "qenta/app/startup.h"
#include "qenta/base/memory.h"
#include "qenta/config/options_block.h"
#include "qenta/config/user_profile.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "qenta/core/list_source.h"
#include "qenta/core/loader.h"
#include "qenta/fileops/progress_window.h"
#include "qenta/listcmds/command.h"
#include "qenta/listcmds/sort.h"
#include "qenta/platform/host_copy.h"
#include "qenta/platform/host_faults.h"
#include "qenta/ui/critical_error.h"
#include "qenta/ui/input_history.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"

namespace {

struct GlobalSnapshot {
    bool taken;
    FileList fileList;
    OptionsBlock options;
    UserProfileState userProfile;
    StartupState startup;
    ListSourceState listSource;
    LoaderState loader;
    FsServiceState fsService;
    ListDisplay listDisplay;
    MainLoopState mainLoop;
    ListSearchState listSearch;
    SortState sortState;
    CommandState commandState;
    MessageState messageState;
    InputHistory inputHistory;
    ScreenState screenState;
    ScreenHooks screenHooks;
    Allocator allocator;
    HostFaults hostFaults;
    HostCopyProgressHook hostCopyProgress;
    FileProgressState fileProgress;
    MenuBarButton menuBarButtons[MENU_BAR_BUTTON_COUNT];
    CommandRow commandTable[COMMAND_COUNT + 1];
};
GlobalSnapshot snapshot;

}  // namespace

void SnapshotGlobalState() {
    snapshot.fileList = fileList;
    snapshot.options = options;
    snapshot.userProfile = userProfile;
    snapshot.startup = startup;
    snapshot.listSource = listSource;
    snapshot.loader = loader;
    snapshot.fsService = fsService;
    snapshot.listDisplay = listDisplay;
    snapshot.mainLoop = mainLoop;
    snapshot.listSearch = listSearch;
    snapshot.sortState = sortState;
    snapshot.commandState = commandState;
    snapshot.messageState = messageState;
    snapshot.inputHistory = inputHistory;
    snapshot.screenState = screenState;
    snapshot.screenHooks = screenHooks;
    snapshot.allocator = allocator;
    snapshot.hostFaults = hostFaults;
    snapshot.hostCopyProgress = hostCopyProgress;
    snapshot.fileProgress = fileProgress;
    memcpy(snapshot.menuBarButtons, menuBarButtons, sizeof menuBarButtons);
    memcpy(snapshot.commandTable, CommandTable, sizeof CommandTable);
    snapshot.taken = true;
}

void ResetGlobalState() {
    // A program whose main is not the tests' one takes it at its first reset.
    if (!snapshot.taken) SnapshotGlobalState();
    allocator = snapshot.allocator;
    hostFaults = snapshot.hostFaults;
    hostCopyProgress = snapshot.hostCopyProgress;
    fileProgress = snapshot.fileProgress;
    ClearFileList();
    fileList = snapshot.fileList;  // emptied: only the view and the sort key differ
    options = snapshot.options;
    userProfile = snapshot.userProfile;
    startup = snapshot.startup;
    listSource = snapshot.listSource;
    loader = snapshot.loader;
    fsService = snapshot.fsService;
    char (*rowTexts)[ROW_TEXT_SIZE] = listDisplay.rowTexts;
    int slotCount = listDisplay.slotCount;
    listDisplay = snapshot.listDisplay;
    listDisplay.rowTexts = rowTexts;
    listDisplay.slotCount = slotCount;
    mainLoop = snapshot.mainLoop;
    listSearch = snapshot.listSearch;
    sortState = snapshot.sortState;
    commandState = snapshot.commandState;
    messageState = snapshot.messageState;
    inputHistory = snapshot.inputHistory;
    screenState = snapshot.screenState;
    screenHooks = snapshot.screenHooks;
    memcpy(menuBarButtons, snapshot.menuBarButtons, sizeof menuBarButtons);
    memcpy(CommandTable, snapshot.commandTable, sizeof CommandTable);
    LastError = 0;
    InstallLayerHooks();
}
