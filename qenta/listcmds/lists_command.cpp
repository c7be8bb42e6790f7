// The LISTS command: the choice of its variant (a word or the menu) and the
// variants that change what the list holds: More files, Clear & More, Read
// list, Unlist, AddDir and NewDir, with the directory of the cursor line and
// the recount after lines left the display. Writing, Deldup and Space have
// files of their own.
#include "qenta/listcmds/lists.h"

#include <cctype>
#include <cstring>

#include "qenta/base/text_scan.h"
#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/file_selection.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "qenta/core/list_file.h"
#include "qenta/core/list_source.h"
#include "qenta/core/loader.h"
#include "qenta/core/typed_path.h"
#include "qenta/core/window_moves.h"
#include "qenta/listcmds/mark.h"
#include "qenta/listcmds/sort.h"
#include "qenta/platform/text_format.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/message.h"

namespace {

constexpr int ANSWER_SIZE = 264;  // what Prompt may write

// The text that came with the command, or the answer to the question, as
// typed; false when the user cancelled.
bool TextOrAsk(const char* given, char* text, const char* title, int length) {
    if (HasText(given)) {
        while (*given == ' ') given++;
        FormatText(text, ANSWER_SIZE, "%s", given);
        return true;
    }
    return Prompt(text, title, length, 0) == 1;
}

// Sources and options: Linux paths made the OS/2 paths in the case typed,
// the rest upper-cased as the command line does.
bool SourcesOrAsk(const char* given, char* text, const char* title, int length) {
    if (!TextOrAsk(given, text, title, length)) return false;
    TakeTypedSources(text, ANSWER_SIZE);
    return true;
}

// A list file's name: a Linux path names it, and a file made from it gets
// the case typed.
bool ListNameOrAsk(const char* given, char* text, const char* title, int length) {
    if (!TextOrAsk(given, text, title, length)) return false;
    CutTrailingBlanks(text);
    return TakeTypedPath(text, ANSWER_SIZE);
}

// The options of a path text before it is loaded: the first /D or /T of
// this LISTS command decides the mode; the loader still acts on every
// option where it stands.
void ExamineOptions(ListsRun* run, const char* text) {
    for (const char* slash = strchr(text, '/'); slash != nullptr; slash = strchr(slash + 1, '/')) {
        char option[ANSWER_SIZE];
        size_t n = strcspn(slash + 1, " ");
        memcpy(option, slash + 1, n);
        option[n] = 0;
        int before = listSource.SubtreeMode;
        int result = OptionLetter(option);
        if (result < 0) {
            KeyMessage("Invalid option ignored");
        } else if (result <= 1) {
            if (run->subtreeSet) listSource.SubtreeMode = before;
            run->subtreeSet = true;
        }
    }
}

// Loads a path text (options included) behind the lines there are.
void LoadPathText(const char* text) {
    int before = fileList.lineCount;
    char source[ANSWER_SIZE + 2];
    FormatText(source, sizeof source, "%s ", text);
    if (LoadFromString(source, 0)) {
        ApplySortSpec();
        if (listSource.SortSpec[0] == 0) ShowFromLine(before);
    }
    fileList.sortKey = -1;
}

void MoreFiles(ListsRun* run, const char* given) {
    char text[ANSWER_SIZE];
    if (!SourcesOrAsk(given, text, "Enter full path of directory.", 64)) return;
    ExamineOptions(run, text);
    LoadPathText(text);
}

// The list emptied and started again as at start-up; false when it could
// not be created (the shortage was reported).
bool StartNewList() {
    ClearFileList();
    BlankListArea();
    listSource.SubtreeMode = options.STARTUP == 'T' ? 1 : 0;
    listSource.RefreshString[0] = 0;
    size_t length = strnlen(options.DEFAULTSORT, SORT_SPEC_MAX);
    memcpy(listSource.SortSpec, options.DEFAULTSORT, length);
    listSource.SortSpec[length] = 0;
    return CreateFileList();
}

// The search path of a directory line loaded into the list as it stands.
void LoadDirectory(const char* path, int from) {
    SearchPath(path, 0);
    AppendRefresh(path);
    ShowFromLine(from);
    fileList.sortKey = -1;
    ApplySortSpec();
}

void ClearAndMore(ListsRun* run, const char* given) {
    if (!StartNewList()) return;
    if (run->haveNewDir) {
        LoadDirectory(run->newDir, 0);
        ChangeDrive(run->newDir);
        ChangeDir(run->newDir);
        return;
    }
    char text[ANSWER_SIZE];
    if (!SourcesOrAsk(given, text, "Enter full path of directory.", 64)) return;
    ExamineOptions(run, text);
    loader.changeToFlag = true;
    LoadPathText(text);
}

void ReadList(const char* given) {
    char name[ANSWER_SIZE];
    if (!ListNameOrAsk(given, name, "Enter filename to read list.", 75)) return;
    int before = fileList.lineCount;
    ReadListFile(name);
    char source[ANSWER_SIZE + 1];
    FormatText(source, sizeof source, "@%s", name);
    AppendRefresh(source);
    ShowFromLine(before);
    fileList.sortKey = -1;
    ApplySortSpec();
}

void WriteList(const char* given, bool exList) {
    char name[ANSWER_SIZE];
    if (!HasText(given) && SelectFiles() != 0) return;
    if (!ListNameOrAsk(given, name, "Enter filename to create list.", 75)) return;
    WriteListFile(name, exList);
    fileList.sortKey = -1;
}

void Unlist() {
    int kept = 0;
    for (int line = 0; line < fileList.lineCount; line++) {
        int entry = fileList.order[line];
        if (fileList.marks[entry] == MARK_BLANK) fileList.order[kept++] = entry;
    }
    SetLineCount(kept);
}

void AddDir(ListsRun* run) {
    char path[ANSWER_SIZE];
    run->haveNewDir = false;
    if (!DirectoryOfCurrentLine(path)) return;
    int before = fileList.lineCount;
    if (!SearchPath(path, 0)) return;
    AppendRefresh(path);
    ShowFromLine(before);
    fileList.sortKey = -1;
    ApplySortSpec();
}

void NewDir(ListsRun* run) {
    char path[ANSWER_SIZE];
    if (!DirectoryOfCurrentLine(path)) return;
    strcpy(run->newDir, path);
    run->haveNewDir = true;
    if (!StartNewList()) return;
    LoadDirectory(path, 0);
    ChangeDir(path);
}

}  // namespace

void BlankListArea() {
    int rows = video.rows - 8;
    if (rows > 0) FillCells(' ', rows * 80, Attr(DEFAULT), Pos(5, 0));
}

bool RunListsVariant(ListsRun* run, int variant, char* given) {
    switch (variant) {
        case LISTS_MORE_FILES: MoreFiles(run, given); break;
        case LISTS_CLEAR_MORE: ClearAndMore(run, given); break;
        case LISTS_READ: ReadList(given); break;
        case LISTS_WRITE: WriteList(given, false); break;
        case LISTS_UNLIST: Unlist(); break;
        case LISTS_DELDUP:
            RemoveDuplicates();
            fileList.topLine = 0;
            break;
        case LISTS_SPACE: DisketteSpace(575); break;
        case LISTS_ADDDIR: AddDir(run); break;
        case LISTS_NEWDIR: NewDir(run); break;
        case LISTS_EXLIST: WriteList(given, true); break;
        default: return false;
    }
    return true;
}

void ListsCommand(char* argument) {
    ListsRun run = {};
    char* text = argument;
    int variant = HasText(text) ? MenuChoiceFromText(&text, listsMenu) : -1;
    if (variant >= 0) {
        RunListsVariant(&run, variant, text);
    } else {
        for (;;) {
            variant = PullDownMenu(Pos(5, 30), listsMenu, 0);
            if (!RunListsVariant(&run, variant, nullptr) || options.MENUTOSTAY != 'Y') break;
            // The menu comes back over the list as the action left it.
            BlankListArea();
            DrawCurrentMenuBar();
            RedrawList(0, 1);
        }
    }
    BlankListArea();
}

int DirectoryOfCurrentLine(char* buffer) {
    if (fileList.lineCount <= 0) return 0;
    int entry = fileList.order[fileList.cursorLine];
    if (IsFileEntry(entry)) {
        KeyMessage("Banner line is not a directory!");
        return 0;
    }
    char path[FULL_NAME_SIZE];
    strcpy(path, fileList.paths[entry]);
    char name[FULL_NAME_SIZE];
    EntryFileName(name, entry);
    if (IsParentEntry(entry)) {
        // The parent entry: the last directory of the path comes off.
        size_t n = strlen(path);
        if (n > 3) {
            path[n - 1] = 0;
            char* cut = strrchr(path, '\\');
            if (cut != nullptr) cut[1] = 0;
        }
    } else {
        size_t n = strlen(name);
        if (n > 0 && name[n - 1] == '.') name[n - 1] = 0;
        strcat(path, name);
        strcat(path, "\\");
    }
    // A search path the loader cannot take is no directory to search.
    if (strlen(path) + 3 > static_cast<size_t>(MAX_PATH_LENGTH)) {
        KeyMessage("Path too long");
        return 0;
    }
    strcat(path, "*.*");
    strcpy(buffer, path);
    return 1;
}

void SetLineCount(int n) {
    fileList.lineCount = n;
    fileList.fileCount = 0;
    fileList.markedCount = 0;
    fileList.markedSize = 0;
    for (int line = 0; line < n; line++) {
        int entry = fileList.order[line];
        if (!IsFileEntry(entry)) continue;
        fileList.fileCount++;
        if (IsMarked(entry)) MarkEntry(entry);
    }
    fileList.windowSpan = ComputeWindowSpan(n);
    ResetView();
    RedrawList(0, 1);
}
