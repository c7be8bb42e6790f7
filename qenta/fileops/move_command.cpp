// MOVE. Nothing here deletes a file the user still needs:
// - an existing target that the user chose to replace (Replace, or Force at
//   the Normal question) is replaced by the one rename that brings the new
//   file in, never deleted first;
// - across file systems the copy is whole before it takes the target's name
//   (the system copy writes it under another name), and the source is
//   deleted only after its copy is complete and closed;
// - a move that fails or is stopped leaves the source where it was and no
//   partial file at the target.
// Every move is tried as a rename first, whatever the drive letters say: two
// letters can map to one file system, and one letter can span several (a
// mount point below it), which the rename's cross-device answer shows.
#include "qenta/fileops/move_command.h"

#include <cstdlib>
#include <cstring>

#include "qenta/base/text_scan.h"
#include "qenta/config/options_block.h"
#include "qenta/core/entry_file.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/marks.h"
#include "qenta/core/typed_path.h"
#include "qenta/fileops/file_steps.h"
#include "qenta/fileops/progress_window.h"
#include "qenta/fileops/target_path.h"
#include "qenta/platform/find_record.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_file.h"
#include "qenta/platform/host_link.h"
#include "qenta/platform/path_resolve.h"
#include "qenta/platform/text_format.h"
#include "qenta/ui/critical_error.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"

namespace {

// What one marked line comes to.
enum MoveStep : int {
    MOVE_NEXT = 0,  // not moved; the next line
    MOVE_AGAIN,     // the same line again (a diskette was changed)
    MOVE_END,       // MOVE ends, with the final window
    MOVE_END_NOW,   // MOVE ends at once (Quit at a question)
    MOVE_DONE       // moved
};

// One MOVE run.
struct MoveRun {
    int variant;
    char target[TARGET_PATH_SIZE];  // the target directory, ending in a backslash
    int drive;                      // its drive number (A = 1)
    char* sharedDir;                // the moved entries' new path string
    ListedDir* sharedFound;         // and their new directory, null when it cannot be told
    int lastEntry;                  // the entry handled last, whose names the screen ends on; -1
    bool thermometer;               // THERMO is 'Y'
    bool diskPart;                  // DISKSPACE is 'Y'
    bool redraw;                    // the progress window is drawn anew before the next line
    uint64_t total;
    uint64_t processed;             // since the window was last drawn anew
    int moved;                      // in the whole run
    uint64_t diskSize;
    uint64_t freeSpace;
};

CellPosition MenuPosition(int variant) {
    return CellPosition(menuBarButtons[MOVE_BUTTON].column + 400 + 80 * variant);
}

void ReadFree(MoveRun& run) {
    uint64_t bytes = 0;
    if (DiskFree(run.drive, &bytes) == 0) run.freeSpace = bytes;
}

void ShowProgress(MoveRun& run) {
    UpdateProgress(run.processed, run.total, run.freeSpace, Attr(THERMB), run.diskSize,
                   run.diskPart);
}

// A failed rename that is no cross-device answer: a drive error is reported
// (Retry repeats the rename), anything else is shown. MOVE_AGAIN, MOVE_NEXT
// or MOVE_END.
int RenameFailed(int rc, FileRef source) {
    CheckAnswer check = CriticalErrorCheck();
    if (check == CHECK_RETRY) return MOVE_AGAIN;
    if (check == CHECK_GIVE_UP) return MOVE_END;
    // Not a failure a copy could cure (the directory may not be written, the
    // file has gone): the file stays where it was, and the user is told.
    if (NotListedAnyMore(source, rc)) {
        ReportNotListed(source.path, rc);
        return MOVE_NEXT;
    }
    ShowTitle(NameText(source.path));
    KeyMessage(rc == ERROR_FILE_NOT_FOUND ? "File not found" : "Access Denied, file not moved");
    return MOVE_NEXT;
}

// The source once more before its data is copied: it must be there and be a
// file, not a device or a pipe.
bool SourceIsFile(FileRef source) {
    int handle = OpenOrReport(source, OPEN_READ | OPEN_BINARY, 0);
    if (handle < 0) return false;
    if (CheckDevice(handle, source.path, nullptr) != 0) return false;
    CloseFile(handle);
    LastError = 0;
    return true;
}

// Across file systems: the free-space question, the copy, then the delete of
// the source.
int CopyAndDelete(MoveRun& run, int entry, FileRef source, const char* targetName) {
    ReadFree(run);
    ProgressWindowView view = {.diskSize = run.diskSize, .drive = run.drive,
                               .diskPart = run.diskPart, .total = run.total};
    StepResult step = FreeSpaceQuestion(run.freeSpace, EntrySize(entry), targetName,
                                        run.thermometer ? &view : nullptr);
    if (step == STEP_AGAIN) {
        run.redraw = true;
        return MOVE_AGAIN;
    }
    if (step != STEP_DONE) return step == STEP_SKIP ? MOVE_NEXT : MOVE_END_NOW;
    if (!SourceIsFile(source)) return MOVE_END;
    BeginFileProgress(run.thermometer);
    StepResult result = CopyOneFile(source, targetName, false, false);
    EndFileProgress();
    if (result == STEP_AGAIN) {
        run.redraw = true;
        return MOVE_AGAIN;
    }
    // Whatever went wrong, the target is as it was and the source is there.
    if (result != STEP_DONE) return MOVE_END;
    int deleted = NO_ERROR;
    if (DeleteWithRetry(source, &deleted) != 0) return MOVE_END;
    // Told by the delete itself; a path (no listed file) that is gone is
    // gone, whatever its delete said.
    bool kept = deleted != NO_ERROR && (source.listed != nullptr || GetAttrib(source) >= 0);
    if (kept) {
        // The copy is there but the source could not go: the file is not
        // moved (it is in both places), and the user is told.
        ShowTitle(NameText(source.path));
        KeyMessage("Access Denied, the source was not deleted");
        return MOVE_END;
    }
    return MOVE_DONE;
}

// A link made anew at the target: the old one goes. Should it stay, the
// link is in both places and the user is told, as for a file.
int DeleteMovedLink(FileRef source) {
    int deleted = NO_ERROR;
    if (DeleteWithRetry(source, &deleted) != 0) return MOVE_END;
    // Told by the delete itself for a listed link; a path is looked at.
    bool kept = source.listed != nullptr ? deleted != NO_ERROR : LinkStatus(source) == 1;
    if (kept) {
        ShowTitle(NameText(source.path));
        KeyMessage("Access Denied, the source was not deleted");
        return MOVE_END;
    }
    return MOVE_DONE;
}

// Puts back the readonly bit that a Force at the source question cleared.
void RestoreSource(int entry, FileRef source) {
    if ((EntryAttrib(entry) & FILE_READONLY) == 0) return;
    PutAttrib(source, EntryAttrib(entry));
    LastError = 0;
}

// The questions about a target that is there; MOVE_DONE to go ahead and
// replace it.
int AskAboutTarget(MoveRun& run, int entry, FileRef source, const char* targetName) {
    StepResult answer = run.variant == MOVE_NORMAL
        ? ConfirmReadonly(1, targetName, MenuPosition(run.variant), targetExistsMenu,
                          " - File has a target with same name!!")
        : ConfirmReadonly(0, targetName, MenuPosition(run.variant), targetReadOnlyMenu,
                          " - Target file exists and is ReadOnly!!");
    if (answer == STEP_DONE) return MOVE_DONE;
    RestoreSource(entry, source);
    return answer == STEP_SKIP ? MOVE_NEXT : MOVE_END_NOW;
}

// The names of one file on the message rows.
void ShowMoveNames(const char* targetName, const char* source) {
    FillCells(' ', 77, Attr(INPUT), Pos(2, 2));
    WriteHostName(targetName, 77, Attr(INPUT), Pos(2, 2));
    char title[FULL_NAME_SIZE + 16];
    ShowTitle(NameInText(title, sizeof title, "", source, " (marked file)"));
}

// The names of the run's last file, where the run drew them for fewer.
void ShowLastFile(const MoveRun& run) {
    char targetName[FULL_NAME_SIZE + TARGET_PATH_SIZE], source[FULL_NAME_SIZE];
    FormatText(targetName, sizeof targetName, "%s", run.target);
    EntryFileName(targetName + strlen(targetName), run.lastEntry);
    EntryFullName(source, run.lastEntry);
    ShowMoveNames(targetName, source);
}

// One marked entry. The rename that never replaces comes first: where the
// target is not there (the common case) it is all the work, and its refusal
// is what tells of a target that is there, which the questions are about.
int MoveOne(MoveRun& run, int entry) {
    if (run.thermometer) {
        ReadFree(run);
        ShowProgress(run);
    }
    char targetName[FULL_NAME_SIZE + TARGET_PATH_SIZE];
    FormatText(targetName, sizeof targetName, "%s", run.target);
    EntryFileName(targetName + strlen(targetName), entry);
    // The source is reached where it was listed, by its exact name.
    EntryFile file;
    FileRef source = EntryRef(entry, &file);
    run.lastEntry = entry;
    if (NextRunFile()) ShowMoveNames(targetName, source.path);
    if (SameNameIgnoringCase(source.path, targetName)) return MOVE_END;
    // The readonly bit is the mode's and known from loading; the other bits
    // (read from the disk only when asked for) are not needed here.
    if ((fileList.attributes[entry] & FILE_READONLY) != 0) {
        StepResult answer = ConfirmReadonly(0, source, MenuPosition(run.variant),
                                            readOnlyMoveMenu, " - Marked file is Readonly!!");
        if (answer == STEP_SKIP) return MOVE_NEXT;
        if (answer == STEP_STOP) return MOVE_END_NOW;
    }
    bool replace = false;
    for (;;) {
        // The common case first: no name of any case there, one rename
        // between the two directories held for the run.
        bool tried = false;
        int rc = replace || run.sharedFound == nullptr
            ? NO_ERROR
            : MoveFileInto(source, run.sharedFound->hostPath, run.sharedFound->id, &tried);
        if (!tried) rc = replace ? MoveFileReplacing(source, targetName) : MoveFile(source, targetName);
        if (rc == 0) return MOVE_DONE;
        if (rc == ERROR_NOT_SAME_DEVICE) {
            if (LinkStatus(source) != 1) return CopyAndDelete(run, entry, source, targetName);
            rc = HostCopyLink(source.path, targetName, replace);
            if (rc == 0) return DeleteMovedLink(source);
        }
        if (!replace && rc == ERROR_ACCESS_DENIED && GetAttrib(targetName) >= 0) {
            // Onto itself by another path (a hard link, one directory under
            // two letters) ends MOVE, as the same name does.
            if (SameFile(source, targetName)) {
                LastError = 0;
                return MOVE_END;
            }
            int step = AskAboutTarget(run, entry, source, targetName);
            if (step != MOVE_DONE) return step;
            replace = true;
            continue;
        }
        int step = RenameFailed(rc, source);
        if (step != MOVE_AGAIN) return step;
    }
}

// The target from the argument or the question, checked (and created) as
// every target is; false when MOVE must not start.
bool TakeTarget(MoveRun& run, const char* argument) {
    char typed[PROMPT_FIELD_MAX + 2] = "";
    const char* text = argument;
    if (*text == 0) {
        // Typed as the user wants it: a directory created from it keeps
        // that letter case.
        if (Prompt(typed, "Move marked files to?", 75, 0) == 0) return false;
        text = typed;
    }
    FormatText(run.target, sizeof run.target, "%s", text);
    // The field keeps a blank behind the text.
    CutTrailingBlanks(run.target);
    size_t length = strlen(run.target);
    if (length == 0) return false;
    if (!TakeTypedPath(run.target, sizeof run.target)) return false;
    length = strlen(run.target);
    if (length == 2 && run.target[1] == ':') {
        if (!DriveCurrentDir(run.target, run.target[0])) return false;
    }
    bool createPrompt = CreateDirsAsk();
    if (!CheckTargetPath(run.target, &createPrompt)) return false;
    run.drive = (run.target[0] & ~0x20) - 64;
    char directory[TARGET_PATH_SIZE];
    FormatText(directory, sizeof directory, "%s", run.target);
    length = strlen(directory);
    if (length > 0 && directory[length - 1] == '\\') directory[length - 1] = 0;
    if (!ShareDirPath(directory, &run.sharedDir)) return false;
    char hostDir[HOST_DIR_SIZE];
    DirIdentity id = {0, 0};
    if (DirectoryIdentity(directory, hostDir, sizeof hostDir, &id) == NO_ERROR)
        run.sharedFound = NewListedDir(hostDir, id);
    return true;
}

void EntryMoved(MoveRun& run, int entry) {
    fileList.marks[entry] = MARK_ERASED;
    UncountEntry(entry);
    fileList.paths[entry] = run.sharedDir;
    fileList.dirs[entry] = run.sharedFound;
    run.processed++;
    run.moved++;
}

}  // namespace

static void MoveMarkedRun(int variant, char* argument) {
    if (variant != MOVE_NORMAL && variant != MOVE_REPLACE) return;
    MoveRun run{};
    run.variant = variant;
    bool fromMenu = *argument == 0;
    if (!TakeTarget(run, argument)) return;
    run.thermometer = options.THERMO == 'Y';
    run.diskPart = options.DISKSPACE == 'Y';
    run.redraw = true;
    bool endNow = false;
    run.lastEntry = -1;
    BeginRunText();
    for (int line = 0; line < fileList.lineCount;) {
        if (run.thermometer && run.redraw) {
            if (run.diskPart) DiskSize(run.drive, &run.diskSize);
            run.total = uint64_t(fileList.markedCount);
            run.processed = 0;
            run.redraw = false;
            DrawProgressWindow(run.diskSize, run.drive, run.diskPart, run.total);
        }
        int entry = fileList.order[line];
        if (!IsMarked(entry)) {
            line++;
            continue;
        }
        int step = MoveOne(run, entry);
        if (step == MOVE_DONE) EntryMoved(run, entry);
        if (step == MOVE_END || step == MOVE_END_NOW) {
            endNow = step == MOVE_END_NOW;
            break;
        }
        if (step != MOVE_AGAIN) line++;
    }
    if (EndRunText() && run.lastEntry >= 0) ShowLastFile(run);
    // The shared string is the list's once an entry points at it.
    if (run.moved == 0) {
        free(run.sharedDir);
        free(run.sharedFound);
    }
    if (endNow || !fromMenu || !run.thermometer || run.total == 0) return;
    ProgressFinalKey(run.processed, run.total, run.drive, run.diskPart);
}

void MoveCommand(char* argument) {
    if (*argument == 0) return;
    int variant = MenuChoiceFromText(&argument, moveMenu);
    if (variant < 0) return;
    MoveMarked(variant, argument);
}

void MoveMarked(int variant, char* argument) {
    MoveMarkedRun(variant, argument);
    EndEntryRun();
}
