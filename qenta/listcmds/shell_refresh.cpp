// SHELL and REFRESH. SHELL leaves the full screen for an interactive shell
// and takes it back when the shell ends, with the list as it was; REFRESH
// loads the list again from the sources that built it, so that what
// changed on disk since shows.
#include "qenta/listcmds/shell_refresh.h"

#include <cstring>

#include "qenta/base/key_codes.h"
#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/list_source.h"
#include "qenta/core/loader.h"
#include "qenta/listcmds/sort.h"
#include "qenta/platform/host_shell.h"
#include "qenta/ui/message.h"

namespace {

void WriteAt(const char* text, int row, int column, int field) {
    uint8_t input = Attr(INPUT);
    FillCells(' ', 78, input, Pos(row, 1));
    WritePadded(text, field, input, Pos(row, column));
}

}  // namespace

const char* CmdProc() { return InteractiveShell(); }

void ShellCommand(char*) {
    if (options.QUICKDOS != 'Y') {
        WriteAt("Press any key to enter OS/2.", 1, 28, 28);
        WriteAt("Type EXIT any time you want to reenter Varodel.", 2, 15, 48);
        DrawBox(0, 0, 3, 79, Attr(INPUT));
        if (GetKey() == KEY_ESC) return;
    }
    // The command processor would start, and the shell in it would fail
    // with a line on the terminal that the full screen covers at once: the
    // user is told here instead, and the list stays.
    if (!ProgramStartable(CmdProc())) {
        char text[FULL_NAME_SIZE + 48];
        MessageBox(NameInText(text, sizeof text, "ERROR, ", CmdProc(), " can not be started for SHELL"));
        return;
    }
    ClearScreen();
    SetCursor(0, 0, 0, 1);
    // The shell is started by name through the command processor, as every
    // child is; a name with blanks or quotes stays one word.
    char line[4200] = "exec ";
    if (QuoteForShell(CmdProc(), line, sizeof line, strlen(line)) < 0) strcpy(line, "exec /bin/sh");
    char mark[STRING_OPTION_SIZE + 1];
    memcpy(mark, options.DOSMARK, STRING_OPTION_SIZE);
    mark[STRING_OPTION_SIZE] = 0;
    SetShellPromptMark(mark);
    RunCommandLine(line);
    UndoShellPromptMark();
    VideoInit();
    HideCursor();
    RedrawScreen();
}

void RefreshCommand(char*) {
    ClearFileList();
    if (!CreateFileList()) return;
    FillCells(' ', 78, Attr(INPUT), Pos(2, 1));
    ShowTitle("Control-R pressed for refreshing, please be patient......");
    ScreenFlush();
    // The loader reads the string while AppendRefresh could change it.
    char sources[REFRESH_STRING_MAX + 2];
    strcpy(sources, listSource.RefreshString);
    if (LoadFromString(sources, 2)) ApplySortSpec();
    fileList.sortKey = -1;
}
