// The steps that every file operation takes with one file: copy it, test
// that it fits, ask about a readonly file, open with retry, delete with
// retry. Each step shows its own messages and questions and answers with a
// small code; the operation decides what that means for its run. Every
// file-system call here is followed by the critical-error check.
//
// Nothing here destroys data the user still has: the copy writes a
// replaced target under another name and renames it into place only when
// it is whole (the platform's system copy), so no step deletes a target
// after a failure; there is never a partial one to remove.
#pragma once

#include <cstdint>

#include "qenta/core/fs_service.h"
#include "qenta/fileops/progress_window.h"
#include "qenta/ui/screen.h"

// What one file's step tells the operation.
enum StepResult : int {
    STEP_STOP = -1,      // end the operation
    STEP_DONE = 0,       // done, go on with the next file
    STEP_SKIP = 1,       // skip this file (it keeps its mark)
    STEP_AGAIN = 2,      // handle the same file again
    STEP_CANCELLED = 3,  // CopyOneFile: the user stopped the copy of this file
};

// Row 2 of a copy or move: "Copying to  " (copying) or " Moving to  " and
// the target.
void ShowCopyProgress(const char* target, bool copying);

// Copies source to target, replacing it, or appends source to target.
// `copying` chooses the text on row 2: "Copying to  " (COPY, SUBCOPY) or
// " Moving to  " (MOVE).
//   STEP_DONE       copied.
//   STEP_AGAIN      disk full and the user changed the diskette; or an error
//                   reported by the critical-error check and answered with
//                   Retry or Format.
//   STEP_SKIP       disk full and Esc; or an error the check did not report
//                   (nothing pending, file not found), then "Write error".
//   STEP_STOP       Continue in the critical-error report.
//   STEP_CANCELLED  the progress hook stopped the copy (ERROR_COPY_STOPPED):
//                   no report, no message; the caller ends its run or file.
// In every case but STEP_DONE the target is as it was before the call (a
// replaced file keeps its old data, an append file its old length) and no
// temporary file is left.
StepResult CopyOneFile(FileRef source, const char* target, bool append, bool copying);

// The free-space test before a copy or move: FITS when size fits in
// freeSpace (equal fits); else the question target + " will not fit, disk is
// near full!" with Retry/Continue/Quit at row 12, column 35, and the choice.
// Deletes nothing: the engine creates no empty target before the copy, and a
// target of that name is the user's old file (or the append file).
enum FreeSpaceAnswer : int {
    SPACE_ESC = -1,
    SPACE_RETRY = 0,
    SPACE_CONTINUE = 1,
    SPACE_QUIT = 2,
    FITS = 3,
};
FreeSpaceAnswer CheckFreeSpace(uint64_t freeSpace, uint64_t size, const char* target);
// The same test with what COPY and MOVE do with its answer: STEP_DONE when
// the file fits; else STEP_AGAIN for Retry (the user made room or changed
// the diskette: the operation draws its screen afresh and takes the file
// again), STEP_SKIP for Continue, STEP_STOP for Quit or Esc. window: the
// progress window under the question, drawn again after Retry and Continue,
// where the run goes on; null when there is none.
StepResult FreeSpaceQuestion(uint64_t freeSpace, uint64_t size, const char* target,
                             const ProgressWindowView* window);

// The readonly question. attributeWord is the path's attribute word, or 0 to
// read it here (GetAttrib). Not readonly, or not there: 0 without a
// question. Readonly: a beep, path + message as the title, the three-item
// menu `choices` at menuPosition: Bypass STEP_SKIP; Force STEP_DONE after
// the readonly bit was inverted in the word and the word put on the path;
// Quit or Esc STEP_STOP. A Force that cannot change the attributes goes
// through the check: Retry tries again, Continue answers STEP_STOP, a file
// that has gone answers STEP_SKIP.
StepResult ConfirmReadonly(int32_t attributeWord, FileRef path, CellPosition menuPosition,
                           const int32_t* choices, const char* message);

// The question of ConfirmReadonly for another reason: a beep, path +
// message, the menu; Bypass 1, Force 0, Quit or Esc -1. Nothing is changed.
StepResult AskAboutFile(const char* path, CellPosition menuPosition, const int32_t* choices, const char* message);

// Opens path with OPEN_* flags (host_file.h) and, for a file it creates,
// permission mode; repeats while the check says Retry. The handle, or -1:
// after Continue in the report without a further message, after any other
// failure with "Error, opening a file".
int OpenOrReport(FileRef path, int flags, int mode);

// Deletes path; a file in use is reported ("Sharing Violation, file is in
// use") and Retry deletes again. 1 when the user gave up (Continue), else 0
// (deleted, or not there, or access denied: no message). *result, when
// asked for, the delete's own answer: 0 only when it removed the name.
int DeleteWithRetry(FileRef path, int* result = nullptr);

// A listed file that is no longer where it was listed: the path over "File
// not found" (2, the name is gone) or "Path not found" (3, the directory is
// no longer the one listed), and a key.
void ReportNotListed(const char* path, int rc);
// 1 when the name is a symbolic link, 0 when it is something else, or a
// negative OS/2 code (-2, -3) when nothing is there (for a listed file: not
// where it was listed).
int LinkStatus(FileRef path);
// Why a file is not there: 3 for a listed file whose directory is no longer
// the one listed, else 2.
int WhyGone(FileRef file);
// Whether rc tells that a listed file is no longer where it was listed.
bool NotListedAnyMore(FileRef file, int rc);
