// The per-file steps shared by COPY, SUBCOPY, MOVE, ERASE, ATTRIBUTE and
// LISTS. Each call to the file system is followed by the critical-error
// check, and a call is repeated only on its answer CHECK_RETRY:
// CHECK_NOT_FOUND ends a repetition, so a file that stays missing cannot
// keep a step turning.
#include "qenta/fileops/file_steps.h"

#include <cstring>

#include "common/os_errors.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/fileops/progress_window.h"
#include "qenta/fileops/target_path.h"
#include "qenta/platform/host_copy.h"
#include "qenta/platform/host_link.h"
#include "qenta/platform/listed_file.h"
#include "qenta/ui/critical_error.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/message.h"
#include "qenta/ui/shown_path.h"

namespace {


constexpr uint32_t READONLY = 0x0001;
constexpr CellPosition FULL_MENU_POSITION = Pos(12, 35);

// Row 2 of the message area holds the progress text from column 2 and the
// target from column 13 to the frame at column 79.
constexpr int PROGRESS_CELLS = 77;
constexpr int TARGET_COLUMN = 13;
constexpr size_t TARGET_ROOM = 79 - TARGET_COLUMN;

// The title row holds 77 cells between the frame's sides.
constexpr size_t TITLE_ROOM = 77;

// A shortened path: as large as the path it comes from, whose characters
// can take several bytes each.
constexpr size_t SHOWN_SIZE = FULL_NAME_SIZE + TARGET_PATH_SIZE;

}  // namespace

void ShowCopyProgress(const char* target, bool copying) {
    uint8_t input = Attr(INPUT);
    FillCells(' ', PROGRESS_CELLS, input, Pos(2, 2));
    const char* text = copying ? "Copying to  " : " Moving to  ";
    WriteText(text, int(strlen(text)), input, Pos(2, 2));
    char shown[SHOWN_SIZE];
    ShownPath(shown, sizeof shown, target, TARGET_ROOM);
    WriteHostName(shown, int(TARGET_ROOM), input, Pos(2, TARGET_COLUMN));
}

namespace {

// path + text as a title, the path shortened so the text stays whole.
void ShowPathTitle(const char* path, const char* text) {
    size_t textLength = strlen(text);
    size_t room = textLength < TITLE_ROOM ? TITLE_ROOM - textLength : 0;
    char shown[SHOWN_SIZE];
    ShownPath(shown, sizeof shown, path, room);
    char title[SHOWN_SIZE + 2 * TITLE_ROOM];
    ShowTitle(NameInText(title, sizeof title, "", shown, text));
}

}  // namespace

StepResult CopyOneFile(FileRef source, const char* target, bool append, bool copying) {
    if (RunTextShows()) ShowCopyProgress(target, copying);
    int rc = SystemCopy(source, target, append ? 1 : 0);
    if (rc == NO_ERROR) return STEP_DONE;
    // The user asked to stop: that is an answer, not an error to report.
    if (rc == ERROR_COPY_STOPPED) return STEP_CANCELLED;
    if (rc == ERROR_DISK_FULL) {
        // The system copy has already put the target back as it was (the
        // old file, or the append file at its old length): there is no
        // partly written file to delete, and deleting by name would take the
        // user's old target with it.
        LastError = 0;
        return EscPrompt("Diskette is Full, change diskettes") ? STEP_SKIP : STEP_AGAIN;
    }
    LastError = rc;
    CheckAnswer answer = CriticalErrorCheck();
    if (answer == CHECK_GIVE_UP) return STEP_STOP;
    // Retry (or a freshly formatted diskette) means this file once more.
    if (answer == CHECK_RETRY) return STEP_AGAIN;
    KeyMessage("Write error");
    return STEP_SKIP;
}

FreeSpaceAnswer CheckFreeSpace(uint64_t freeSpace, uint64_t size, const char* target) {
    if (freeSpace >= size) return FITS;
    ShowPathTitle(target, " will not fit, disk is near full!");
    return FreeSpaceAnswer(PullDownMenu(FULL_MENU_POSITION, targetFullMenu, 0));
}

StepResult FreeSpaceQuestion(uint64_t freeSpace, uint64_t size, const char* target,
                             const ProgressWindowView* window) {
    FreeSpaceAnswer answer = CheckFreeSpace(freeSpace, size, target);
    if (answer == FITS) return STEP_DONE;
    bool goesOn = answer == SPACE_RETRY || answer == SPACE_CONTINUE;
    if (window != nullptr && goesOn) {
        DrawProgressWindow(window->diskSize, window->drive, window->diskPart, window->total);
    }
    if (answer == SPACE_RETRY) return STEP_AGAIN;
    return answer == SPACE_CONTINUE ? STEP_SKIP : STEP_STOP;
}

// Force: the word with its readonly bit inverted goes onto the path, with
// the check's retry; 0 when it is there, else the step's answer.
static StepResult ForceAttributes(FileRef path, int32_t attributes) {
    for (;;) {
        int rc = PutAttrib(path, uint32_t(attributes) ^ READONLY);
        if (rc == NO_ERROR) return STEP_DONE;
        CheckAnswer answer = CriticalErrorCheck();
        if (answer == CHECK_RETRY) continue;
        // A file that has gone in the meantime is simply not handled.
        if (answer == CHECK_NOT_FOUND) return STEP_SKIP;
        return STEP_STOP;
    }
}

StepResult ConfirmReadonly(int32_t attributeWord, FileRef path, CellPosition menuPosition,
                           const int32_t* choices, const char* message) {
    int32_t attributes = attributeWord != 0 ? attributeWord : GetAttrib(path);
    if (attributes == -1 || (uint32_t(attributes) & READONLY) == 0) return STEP_DONE;
    StepResult choice = AskAboutFile(path.path, menuPosition, choices, message);
    return choice == STEP_DONE ? ForceAttributes(path, attributes) : choice;
}

StepResult AskAboutFile(const char* path, CellPosition menuPosition, const int32_t* choices, const char* message) {
    ErrorBeep();
    ShowPathTitle(path, message);
    switch (PullDownMenu(menuPosition, choices, 0)) {
        case 0: return STEP_SKIP;
        case 1: return STEP_DONE;
        default: return STEP_STOP;
    }
}

int OpenOrReport(FileRef path, int flags, int mode) {
    int handle = -1;
    int rc;
    CheckAnswer answer;
    do {
        rc = OpenFile(path, flags, mode, &handle);
        answer = CriticalErrorCheck();
    } while (answer == CHECK_RETRY);
    if (answer == CHECK_GIVE_UP) return -1;
    if (rc != NO_ERROR) {
        KeyMessage("Error, opening a file");
        return -1;
    }
    return handle;
}

int DeleteWithRetry(FileRef path, int* result) {
    CheckAnswer answer;
    int rc;
    do {
        // DeleteFile records a file in use (32) and leaves a missing file
        // and a refused delete unrecorded: those end here without a word.
        rc = DeleteFile(path);
        answer = CriticalErrorCheck();
    } while (answer == CHECK_RETRY);
    if (result != nullptr) *result = rc;
    return answer == CHECK_GIVE_UP ? 1 : 0;
}

void ReportNotListed(const char* path, int rc) {
    ShowTitle(NameText(path));
    KeyMessage(rc == ERROR_PATH_NOT_FOUND ? "Path not found" : "File not found");
}

int LinkStatus(FileRef path) {
    if (path.listed == nullptr) return HostIsSymbolicLink(path.path);
    ListedInfo info;
    int rc = ListedQuery(*path.listed, &info);
    if (rc != NO_ERROR) return -rc;
    return info.symbolicLink ? 1 : 0;
}

int WhyGone(FileRef file) {
    if (file.listed == nullptr) return ERROR_FILE_NOT_FOUND;
    ListedInfo info;
    int rc = ListedQuery(*file.listed, &info);
    return rc == ERROR_PATH_NOT_FOUND ? rc : ERROR_FILE_NOT_FOUND;
}

bool NotListedAnyMore(FileRef file, int rc) {
    return file.listed != nullptr && (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND);
}
