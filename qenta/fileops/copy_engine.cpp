// The copy engine: every variant of COPY and SUBCOPY walks the marked lines
// in display order and copies file by file through the shared steps. The
// variant table says what a variant does; the walk is the same for all.
//
// Nothing here changes a target before its new data is whole: the target is
// opened only to test it (never created or truncated), the system copy
// writes the data under a temporary name and renames it into place, and a
// file that does not fit or fails leaves the old target as it was. The
// same-file test compares the two files' identity instead of writing to
// them.
#include <cstring>

#include "common/os_errors.h"
#include "qenta/base/text_scan.h"
#include "qenta/config/options_block.h"
#include "qenta/core/entry_file.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/loader.h"
#include "qenta/core/marks.h"
#include "qenta/core/typed_path.h"
#include "qenta/fileops/copy.h"
#include "qenta/fileops/device_output.h"
#include "qenta/fileops/file_steps.h"
#include "qenta/fileops/progress_window.h"
#include "qenta/fileops/target_path.h"
#include "qenta/platform/text_format.h"
#include "qenta/ui/critical_error.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"

// By variant code; the codes between COPY's and SUBCOPY's are no variants.
const CopyVariantRule copyVariantRules[COPY_VARIANT_LIMIT] = {
    // 0 COPY Normal
    {.form = TARGET_INTO_DIR, .dateFilter = false, .updateFilter = false, .clearsArchive = false,
     .window = true},
    // 1 COPY Date
    {.form = TARGET_INTO_DIR, .dateFilter = true, .updateFilter = false, .clearsArchive = false,
     .window = true},
    // 2 COPY Append
    {.form = TARGET_APPEND_FILE, .dateFilter = false, .updateFilter = false, .clearsArchive = false,
     .window = true},
    // 3 COPY Change
    {.form = TARGET_NEW_NAME, .dateFilter = false, .updateFilter = false, .clearsArchive = false,
     .window = false},
    // 4 COPY Update
    {.form = TARGET_INTO_DIR, .dateFilter = false, .updateFilter = true, .clearsArchive = false,
     .window = true},
    // 5 any variant to a device
    {.form = TARGET_DEVICE, .dateFilter = false, .updateFilter = false, .clearsArchive = false,
     .window = true},
    {}, {}, {}, {},
    // 10 SUBCOPY Normal
    {.form = TARGET_UNDER_PATH, .dateFilter = false, .updateFilter = false, .clearsArchive = false,
     .window = true},
    // 11 SUBCOPY Date
    {.form = TARGET_UNDER_PATH, .dateFilter = true, .updateFilter = false, .clearsArchive = false,
     .window = true},
    // 12 SUBCOPY Backup
    {.form = TARGET_UNDER_PATH, .dateFilter = false, .updateFilter = false, .clearsArchive = true,
     .window = true},
    // 13 SUBCOPY Restore
    {.form = TARGET_UNDER_PATH, .dateFilter = false, .updateFilter = false, .clearsArchive = false,
     .window = true},
    // 14 SUBCOPY Change
    {.form = TARGET_TYPED_PATH, .dateFilter = false, .updateFilter = false, .clearsArchive = false,
     .window = false},
    // 15 SUBCOPY Update
    {.form = TARGET_UNDER_PATH, .dateFilter = false, .updateFilter = true, .clearsArchive = false,
     .window = true},
};

namespace {

constexpr int TYPED_LENGTH = 75;
constexpr uint32_t ARCHIVE_BIT = 0x0020;
// The open's classes that have no name in the shared table.
constexpr int ERROR_SHARING_BUFFER_EXCEEDED = 36;
constexpr int ERROR_DEVICE_IN_USE = 99;
constexpr char readonlyTargetText[] = " - Target exists and is READONLY!!";

// One run of CopyMarkedFiles.
struct CopyRun {
    int variant;                  // switched to COPY_DEVICE for a device target
    const CopyVariantRule* rule;  // the variant's row
    const char* target;           // normalised: a directory ending in '\', the append file, the device
    uint32_t date;                // the Date variants' first day
    CellPosition menuPosition;    // of the readonly question's menu
    bool* createPrompt;           // ask before creating a missing directory
    int drive;                    // of the target, 1 for A:: the one the window shows
    bool window;                  // the progress window is up
    bool diskPart;                // with the disk thermometer and numbers
    bool redraw;                  // the window is to be drawn afresh before the next line
    uint64_t total;               // markedCount when the window was last drawn
    uint64_t processed;           // files copied since then
    uint64_t diskSize;            // of the drive, when the window was last drawn
    // The free space where the target directory is, read once and then
    // less each file copied there (in whole blocks of freeUnit), as the
    // window shows it and the free-space test takes it. It is read again
    // when it says a file will not fit, when the window is drawn anew, and
    // after any line that did not simply copy its file: a question or a
    // message gives the user time to make room or change the diskette.
    bool freeKnown;
    uint64_t freeSpace;
    uint64_t freeUnit;            // 0: only the drive's numbers could be read
    // The file handled last and its target, whose names the screen shows
    // at the end of the run even where the run drew them for fewer files.
    int lastEntry;                // -1 before the first
    char lastTarget[FULL_NAME_SIZE];
};

// What to do with the line after one file.
enum LineOutcome { LINE_NEXT, LINE_AGAIN, LINE_END };

// The per-file status of the walk.
constexpr int STATUS_GO = 0, STATUS_SKIP = 1, STATUS_END = -1;

int DriveOf(const char* path) {
    int letter = static_cast<unsigned char>(path[0]);
    if (letter >= 'a' && letter <= 'z') letter -= 'a' - 'A';
    return letter - 64;
}

// Qualifies what the user typed and gives the trailing part the case it
// was typed in again: MakeFullPath raises every name it builds, and the
// part of a target that does not exist yet (an append file, say) is created
// from this text. The drive letter stays upper case.
void QualifyKeepingCase(char* target) {
    char typed[TARGET_PATH_SIZE];
    FormatText(typed, sizeof typed, "%s", target);
    MakeFullPath(target);
    LastError = 0;
    size_t full = strlen(target), given = strlen(typed);
    while (full > 2 && given > 0) {
        char a = target[full - 1], b = typed[given - 1];
        if (a != b && (a < 'A' || a > 'Z' || b != a + ('a' - 'A'))) break;
        target[--full] = b;
        given--;
    }
}

// A file that goes straight into the target directory (or the append file)
// takes its space where the run measures; one under other directories may
// go to another file system.
bool IntoTargetDirectory(const CopyRun& run) {
    return run.rule->form == TARGET_INTO_DIR || run.rule->form == TARGET_APPEND_FILE;
}

void ReadTargetSpace(CopyRun& run) {
    uint64_t diskSize = 0;
    run.freeKnown = TargetSpace(run.target, run.drive, &diskSize, &run.freeSpace, &run.freeUnit);
    if (run.diskPart) run.diskSize = diskSize;
}

// After a file was copied: the space it took, as far as the run can tell
// without asking (an old target it replaced only gives space back).
void CountSpaceUsed(CopyRun& run, int e) {
    if (!run.freeKnown) return;
    if (run.freeUnit == 0 || !IntoTargetDirectory(run)) {
        run.freeKnown = false;
        return;
    }
    uint64_t used = (EntrySize(e) + run.freeUnit - 1) / run.freeUnit * run.freeUnit;
    run.freeSpace = used < run.freeSpace ? run.freeSpace - used : 0;
}

void DrawWindow(CopyRun& run) {
    run.diskSize = 0;
    if (run.diskPart) ReadTargetSpace(run);
    run.total = static_cast<uint64_t>(fileList.markedCount);
    run.processed = 0;
    run.redraw = false;
    DrawProgressWindow(run.diskSize, run.drive, run.diskPart, run.total);
}

// Shows the question over the window's top: the name asked for one file.
// False when the run ends (Esc, empty, or a Change name with a path).
bool AskNewName(const CopyRun& run, const char* source, char* targetName) {
    char text[FULL_NAME_SIZE + 32];
    char answer[PROMPT_FIELD_MAX + 2] = "";
    bool fullPath = run.rule->form == TARGET_TYPED_PATH;
    NamedText question = NameInText(text, sizeof text, "", source,
                                    fullPath ? " (change fullpath name)" : " (change filename)");
    if (Prompt(answer, question, TYPED_LENGTH, 0) != 1) return false;
    CutTrailingBlanks(answer);
    if (answer[0] == 0) return false;
    if (fullPath) {
        if (!TakeTypedPath(answer, sizeof answer)) return false;
        FormatText(targetName, FULL_NAME_SIZE, "%s", answer);
        return true;
    }
    if (strchr(answer, '\\') != nullptr || strchr(answer, ':') != nullptr) {
        KeyMessage("You must specify a filename only");
        return false;
    }
    const char* slash = strrchr(source, '\\');
    int dirLength = slash == nullptr ? 0 : static_cast<int>(slash - source) + 1;
    FormatText(targetName, FULL_NAME_SIZE, "%.*s%s", dirLength, source, answer);
    return true;
}

// The target of entry e under the variant's form.
void BuildTargetName(const CopyRun& run, int e, const char* source, char* targetName) {
    char name[FULL_NAME_SIZE];
    switch (run.rule->form) {
        case TARGET_INTO_DIR:
            FormatText(targetName, FULL_NAME_SIZE, "%s%s", run.target, EntryFileName(name, e));
            break;
        case TARGET_UNDER_PATH:
            FormatText(targetName, FULL_NAME_SIZE, "%s%s", run.target,
                       strlen(source) > 3 ? source + 3 : "");
            break;
        case TARGET_APPEND_FILE:
        case TARGET_DEVICE:
            FormatText(targetName, FULL_NAME_SIZE, "%s", run.target);
            break;
        default:
            break;  // the name asked for is in place already
    }
}

// The identity test; false when the user gave the run up at a drive error.
bool IsSameFile(FileRef source, const char* targetName, bool* same) {
    for (;;) {
        *same = SameFile(source, targetName) != 0;
        CheckAnswer check = CriticalErrorCheck();
        if (check == CHECK_RETRY) continue;
        return check != CHECK_GIVE_UP;
    }
}

// OpenTarget, also telling whether something of the target's name is there.
int OpenTargetTelling(const char* target, bool* createPrompt, bool* exists) {
    int handle = -1;
    int rc;
    for (;;) {
        rc = OpenCopyTarget(target, &handle, exists);
        CheckAnswer check = CriticalErrorCheck();
        if (check == CHECK_RETRY) continue;
        if (check == CHECK_GIVE_UP) return TARGET_CANNOT_OPEN;
        if (rc == NO_ERROR) return handle >= 0 ? handle : TARGET_NEW;
        switch (rc) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_INVALID_NAME: {
                char path[FULL_NAME_SIZE];
                FormatText(path, sizeof path, "%s", target);
                return AskCreatePath(path, createPrompt) ? TARGET_TRY_AGAIN : TARGET_CANNOT_OPEN;
            }
            case ERROR_ACCESS_DENIED:
            case ERROR_SHARING_VIOLATION:
            case ERROR_SHARING_BUFFER_EXCEEDED:
            case ERROR_DEVICE_IN_USE:
            case ERROR_DISK_FULL:
                if (*exists) return TARGET_TRY_AGAIN;
                if (IsRemove(DriveOf(target) - 1)) {
                    return EscPrompt("Directory is full, change diskettes") ? TARGET_CANNOT_OPEN
                                                                           : TARGET_TRY_AGAIN;
                }
                // A directory that may not be written: the user hears it.
                LastError = rc;
                if (CriticalErrorCheck() == CHECK_RETRY) continue;
                return TARGET_CANNOT_OPEN;
            default:
                return TARGET_CANNOT_OPEN;
        }
    }
}

// Step of the readonly question and the second open. STATUS_*.
int OpenAfterQuestion(const CopyRun& run, const char* targetName, int* targetHandle) {
    StepResult answer = ConfirmReadonly(0, targetName, run.menuPosition, targetReadOnlyMenu,
                                        readonlyTargetText);
    if (answer == STEP_SKIP) return STATUS_SKIP;
    if (answer == STEP_STOP) return STATUS_END;
    for (;;) {
        bool exists = false;
        int r = OpenTargetTelling(targetName, run.createPrompt, &exists);
        if (r >= 0 || r == TARGET_NEW) {
            *targetHandle = r;
            return STATUS_GO;
        }
        if (r == TARGET_CANNOT_OPEN) return STATUS_END;
        // Still refused after the question: a file that is not readonly by
        // its attribute but may not be written (another user's, say). The
        // user hears why instead of seeing the run end without a word.
        if (!exists) return STATUS_END;  // a directory that could not be made: said so
        LastError = ERROR_ACCESS_DENIED;
        if (CriticalErrorCheck() != CHECK_RETRY) return STATUS_END;
    }
}

constexpr const char* SAME_FILE_TEXT = "Can not copy file to itself";

// Same file: "Can not copy file to itself" and STATUS_SKIP; STATUS_END when
// the user gave the run up at a drive error; else STATUS_GO.
int SameFileStep(FileRef source, const char* targetName) {
    bool same = false;
    if (!IsSameFile(source, targetName, &same)) return STATUS_END;
    if (!same) return STATUS_GO;
    KeyMessage(SAME_FILE_TEXT);
    return STATUS_SKIP;
}

// Opens and tests the target of one file. STATUS_*. Only a target that is
// there can be the source under another name, and that is asked before
// the readonly question, which would offer to change the source.
int OpenTargetStep(CopyRun& run, FileRef source, const char* targetName, int* targetHandle) {
    bool exists = false;
    int r = OpenTargetTelling(targetName, run.createPrompt, &exists);
    if (r == TARGET_CANNOT_OPEN) return STATUS_END;
    if (exists) {
        int status = SameFileStep(source, targetName);
        if (status != STATUS_GO) {
            if (r >= 0) CloseFile(r);
            return status;
        }
    }
    if (r == TARGET_TRY_AGAIN) {
        run.freeKnown = false;
        int status = OpenAfterQuestion(run, targetName, targetHandle);
        if (status != STATUS_GO) return status;
        r = *targetHandle;
    }
    *targetHandle = r;
    if (r >= 0 && CheckDevice(r, targetName, nullptr) != 0) {
        *targetHandle = -1;  // CheckDevice closed it
        return STATUS_SKIP;
    }
    return STATUS_GO;
}

// The free-space question for one file. STATUS_*, and LINE_AGAIN in *again
// for Retry.
int FreeSpaceStep(CopyRun& run, int e, const char* targetName, bool* again) {
    uint64_t freeSpace = 0, diskSize = 0, size = EntrySize(e);
    // Unknown free space is taken to fit: the copy itself meets a full disk.
    if (IntoTargetDirectory(run)) {
        // The run's figure only ever says less than there is, until other
        // programs write: one that says the file will not fit is read anew
        // before the user is asked.
        if (!run.freeKnown || run.freeSpace < size) ReadTargetSpace(run);
        if (!run.freeKnown) return STATUS_GO;
        freeSpace = run.freeSpace;
    } else if (!TargetSpace(targetName, DriveOf(targetName), &diskSize, &freeSpace)) {
        return STATUS_GO;
    }
    ProgressWindowView view = {.diskSize = run.diskSize, .drive = run.drive,
                               .diskPart = run.diskPart, .total = run.total};
    StepResult step = FreeSpaceQuestion(freeSpace, size, targetName, run.window ? &view : nullptr);
    if (step == STEP_DONE) return STATUS_GO;
    if (step == STEP_AGAIN) {
        *again = true;
        run.redraw = true;
        return STATUS_SKIP;
    }
    return step == STEP_SKIP ? STATUS_SKIP : STATUS_END;
}

// The copy itself. STATUS_*.
int CopyStep(CopyRun& run, FileRef source, const char* targetName, bool* again) {
    StepResult result;
    BeginFileProgress(run.window);
    if (run.variant == COPY_DEVICE) {
        result = CopyToDevice(source, targetName);
    } else {
        result = CopyOneFile(source, targetName, run.variant == COPY_APPEND, true);
    }
    EndFileProgress();
    // CON had the terminal: the window comes back over the list.
    if (run.variant == COPY_DEVICE && run.window && result != STEP_CANCELLED) {
        DrawProgressWindow(run.diskSize, run.drive, run.diskPart, run.total);
    }
    if (result == STEP_AGAIN) {
        *again = true;
        run.redraw = true;
        return STATUS_SKIP;
    }
    if (result == STEP_CANCELLED) return STATUS_END;
    if (result == STEP_DONE) return STATUS_GO;
    return result == STEP_SKIP ? STATUS_SKIP : STATUS_END;
}

// After a file was copied: its mark, and for Backup its archive bit, in the
// list only once the disk has it.
void AfterCopy(CopyRun& run, int e, FileRef source) {
    run.processed++;
    SafeMarkDone(e);
    if (!run.rule->clearsArchive) return;
    int32_t attributes = GetAttrib(source);
    if (attributes == -1) return;
    uint32_t cleared = static_cast<uint32_t>(attributes) & ~ARCHIVE_BIT;
    for (;;) {
        int rc = PutAttrib(source, cleared);
        if (rc == NO_ERROR) {
            fileList.attributes[e] = cleared;
            return;
        }
        if (CriticalErrorCheck() != CHECK_RETRY) return;
    }
}

// The source, looked at before anything is done for it; STATUS_*. A
// look, not an open: a copy of many small files makes this test for each,
// and the system copy opens the file itself.
int SourceStep(FileRef source) {
    bool regular = false;
    int rc;
    for (;;) {
        rc = CopySourceKind(source, &regular);
        CheckAnswer check = CriticalErrorCheck();
        if (check == CHECK_RETRY) continue;
        if (check == CHECK_GIVE_UP) return STATUS_END;
        break;
    }
    if (NotListedAnyMore(source, rc)) {
        // Not where it was listed: nothing of another name is copied in its
        // place, and the entry keeps its mark.
        ReportNotListed(source.path, rc);
        return STATUS_SKIP;
    }
    if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) {
        // Gone since the list was loaded.
        KeyMessage("Error, opening a file");
        return STATUS_END;
    }
    if (rc != NO_ERROR) return STATUS_END;
    if (regular) return STATUS_GO;
    // A FIFO or device in the list has no data to copy: it is named and
    // passed over, so that nothing waits for a writer that never comes.
    ShowTitle(NameText(source.path));
    KeyMessage("Filename is an installed driver");
    return STATUS_SKIP;
}

void CloseHandle(int handle) {
    if (handle >= 0) CloseFile(handle);
    LastError = 0;
}

// The names of the file handled last, where the run drew them for fewer
// files than it handled.
void ShowLastFile(const CopyRun& run) {
    char source[FULL_NAME_SIZE], title[FULL_NAME_SIZE + 16];
    EntryFullName(source, run.lastEntry);
    ShowTitle(NameInText(title, sizeof title, "", source, " (marked file)"));
    ShowCopyProgress(run.lastTarget, true);
}

// One marked line. LINE_END also ends the run without the end-of-run steps
// when *abandon is set (an append file that cannot be opened).
LineOutcome CopyLine(CopyRun& run, int e, bool* abandon) {
    if (run.window) {
        if (run.diskPart && !run.freeKnown) ReadTargetSpace(run);
        UpdateProgress(run.processed, run.total, run.freeSpace, Attr(THERMB), run.diskSize, run.diskPart);
    }
    bool device = run.variant == COPY_DEVICE;
    if (run.rule->dateFilter && !device && run.date > EntryDate(e)) return LINE_NEXT;
    // The source is reached where it was listed, by its exact name; its
    // OS/2 full name is what the user sees and what targets are built from.
    EntryFile file;
    FileRef listed = EntryRef(e, &file);
    const char* source = file.path;
    char targetName[FULL_NAME_SIZE] = "";
    bool shown = NextRunFile();
    if (run.rule->form == TARGET_NEW_NAME || run.rule->form == TARGET_TYPED_PATH) {
        if (!AskNewName(run, source, targetName)) return LINE_END;
    } else if (shown) {
        char title[FULL_NAME_SIZE + 16];
        ShowTitle(NameInText(title, sizeof title, "", source, " (marked file)"));
        FillCells(' ', 77, Attr(INPUT), Pos(2, 2));
    }
    BuildTargetName(run, e, source, targetName);
    run.lastEntry = e;
    memcpy(run.lastTarget, targetName, sizeof run.lastTarget);
    TargetForm form = run.rule->form;
    if (form != TARGET_APPEND_FILE && !device && strcmp(targetName, source) == 0) {
        // Nothing to copy; the user is told why rather than left with a
        // blank message row and a file still marked.
        KeyMessage(SAME_FILE_TEXT);
        run.freeKnown = false;  // a key awaited: other programs may have written
        return LINE_NEXT;
    }
    if (run.rule->updateFilter && !device && TargetIsCurrent(e, targetName)) return LINE_NEXT;
    int targetHandle = -1;
    if (run.variant == COPY_APPEND) {
        int status = SameFileStep(listed, targetName);
        if (status != STATUS_GO) run.freeKnown = false;  // told, and a key awaited
        if (status == STATUS_END) return LINE_END;
        if (status == STATUS_SKIP) return LINE_NEXT;
        targetHandle = OpenOrReport(targetName, OPEN_READWRITE | OPEN_CREATE, CREATE_READ_WRITE);
        if (targetHandle < 0 || CheckDevice(targetHandle, targetName, nullptr) != 0) {
            *abandon = true;
            return LINE_END;
        }
    }
    int status = SourceStep(listed);
    if (status == STATUS_GO && run.variant != COPY_APPEND && !device) {
        status = OpenTargetStep(run, listed, targetName, &targetHandle);
    }
    bool again = false;
    if (status == STATUS_GO && !device) status = FreeSpaceStep(run, e, targetName, &again);
    CloseHandle(targetHandle);
    if (status == STATUS_GO) status = CopyStep(run, listed, targetName, &again);
    if (status == STATUS_GO) {
        CountSpaceUsed(run, e);
        AfterCopy(run, e, listed);
    } else {
        run.freeKnown = false;
    }
    if (status == STATUS_END) return LINE_END;
    return again ? LINE_AGAIN : LINE_NEXT;
}

}  // namespace

static void CopyMarkedRun(int variant, char* target, uint32_t date, CellPosition menuPosition,
                          bool* createPrompt, char fromCommand);

void CopyMarkedFiles(int variant, char* target, uint32_t date, CellPosition menuPosition,
                     bool* createPrompt, char fromCommand) {
    CopyMarkedRun(variant, target, date, menuPosition, createPrompt, fromCommand);
    EndEntryRun();
}

static void CopyMarkedRun(int variant, char* target, uint32_t date, CellPosition menuPosition,
                          bool* createPrompt, char fromCommand) {
    if (variant < 0 || variant >= COPY_VARIANT_LIMIT) return;
    if (copyVariantRules[variant].form == TARGET_NONE) return;
    CopyRun run{};
    run.window = options.THERMO == 'Y' && copyVariantRules[variant].window;
    if (IsDeviceName(target)) {
        variant = COPY_DEVICE;
    } else {
        QualifyKeepingCase(target);
        size_t length = strlen(target);
        if ((length == 0 || target[length - 1] != '\\') && length < TARGET_PATH_SIZE - 1) {
            strcat(target, "\\");
        }
        if (variant == COPY_APPEND) target[strlen(target) - 1] = 0;
    }
    run.variant = variant;
    run.rule = &copyVariantRules[variant];
    run.target = target;
    run.date = date;
    run.menuPosition = menuPosition;
    run.createPrompt = createPrompt;
    run.diskPart = options.DISKSPACE == 'Y' && variant != COPY_DEVICE;
    run.drive = DriveOf(target);
    run.redraw = true;
    run.lastEntry = -1;
    BeginRunText();
    bool abandon = false;
    for (int line = 0; line < fileList.lineCount && !abandon;) {
        if (run.window && run.redraw) DrawWindow(run);
        int e = fileList.order[line];
        if (!IsMarked(e)) {
            line++;
            continue;
        }
        LineOutcome outcome = CopyLine(run, e, &abandon);
        if (abandon || outcome == LINE_END) break;
        if (outcome == LINE_NEXT) line++;
    }
    if (EndRunText() && run.lastEntry >= 0) ShowLastFile(run);
    if (abandon) return;
    if (fromCommand == 0 && run.window && run.total != 0) {
        ProgressFinalKeyAt(run.target, run.processed, run.total, run.drive, run.diskPart);
    }
}

int OpenTarget(const char* target, bool* createPrompt) {
    bool existed = false;
    return OpenTargetTelling(target, createPrompt, &existed);
}

int TargetIsCurrent(int entry, const char* target) {
    int handle = -1;
    if (OpenFile(target, OPEN_READ, 0, &handle) != NO_ERROR) {
        // Missing or not readable: copy it; a drive error is met again,
        // and reported, when the target is opened for the copy.
        LastError = 0;
        return 0;
    }
    uint32_t time = 0, date = 0;
    GetTD(handle, &time, &date);
    CloseFile(handle);
    LastError = 0;
    if (date != EntryDate(entry)) return date > EntryDate(entry) ? 1 : 0;
    return time >= EntryTime(entry) ? 1 : 0;
}
