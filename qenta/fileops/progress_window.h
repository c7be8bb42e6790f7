// The progress window of the file operations that work through the marked
// files (COPY and SUBCOPY through the copy engine, MOVE): a thermometer of
// the files done and, for a target on a drive, one of the space used there
// with the free space and the size. The callers decide when it is drawn;
// the window itself keeps no counts.
//
// Also the watch over one long file: while the system copy runs, the window
// (or, without it, the end of row 2) shows how far the file has come, and
// Esc asks whether to stop.
#pragma once

#include <cstdint>

// The window's frame on the 80-column grid.
constexpr int PROGRESS_TOP = 6;
constexpr int PROGRESS_BOTTOM = 20;
constexpr int PROGRESS_LEFT_WITH_DISK = 27;
constexpr int PROGRESS_LEFT_WITHOUT_DISK = 33;
constexpr int PROGRESS_RIGHT = 50;
constexpr int FILE_THERMOMETER_COLUMN = 36;
constexpr int DISK_THERMOMETER_COLUMN = 28;

// Blanks the window (24 cells a row with the disk part, 18 without), writes
// the drive name and the disk size when diskPart is true, the labels, and the
// total: the run's number of files (the marked count when the run began,
// not as the run has lowered it since). drive: 1 for A:. No thermometer and
// no processed number: UpdateProgress follows. The window stays up (a
// resize draws it again with the last figures) until the menu bar is drawn.
void DrawProgressWindow(uint64_t diskSize, int drive, bool diskPart, uint64_t total);
// The figures a run's window was drawn with, for a step that puts it back
// after a question covered it.
struct ProgressWindowView {
    uint64_t diskSize;
    int drive;
    bool diskPart;
    uint64_t total;
};
// The file thermometer and the processed number; with diskPart also the free
// space and the disk thermometer. attribute is that of the numbers (THERMB).
void UpdateProgress(uint64_t processed, uint64_t total, uint64_t freeSpace, uint8_t attribute,
                    uint64_t diskSize, bool diskPart);

// The end of a run that began without a target in the command: the list
// window drawn again, the window over it with the final counts and the
// drive's free space now, and one key read, which the main loop takes as
// its next keystroke (an Esc there is dropped).
void ProgressFinalKey(uint64_t processed, uint64_t total, int drive, bool diskPart);
// The same with the numbers of the file system that holds targetPath (the
// target directory), falling back on the drive's.
void ProgressFinalKeyAt(const char* targetPath, uint64_t processed, uint64_t total, int drive,
                        bool diskPart);
// Size and free space where targetPath goes (a drive letter can span file
// systems), else of the drive (1 for A:); false when neither can be read.
// *unit, when asked for: the size of the blocks that files take space in
// there, 0 when only the drive's numbers could be read.
bool TargetSpace(const char* targetPath, int drive, uint64_t* diskSize, uint64_t* freeSpace,
                 uint64_t* unit = nullptr);

// The names a run over many files shows for each (the marked file's title,
// "Copying to" and the target): drawn for the first file of a run and then
// at most every RUN_TEXT_MS, so that a run of many small files does not
// spend its time drawing names nobody can read. Questions and messages draw
// their own. BeginRunText starts a run, EndRunText ends it (true when the
// names of the run's last file were not drawn: the caller draws them, so
// that the screen ends on the last file); NextRunFile
// tells whether the names of the file it begins are drawn, and
// RunTextShows says it again to the steps of that file (outside a run every
// name is drawn).
constexpr int RUN_TEXT_MS = 40;
void BeginRunText();
bool EndRunText();
bool NextRunFile();
bool RunTextShows();

// The watch over one file's copy. Begin before the system copy runs and End
// after it: in between a copy that takes longer than a moment shows its
// percentage, in the window (inWindow) or at the end of row 2, at least
// twice a second, and Esc asks "Stop copying this file? Y/N". A Y makes
// the copy stop (it then answers ERROR_COPY_STOPPED and leaves no partial
// target) and FileProgressStopped true until the next Begin.
void BeginFileProgress(bool inWindow);
void EndFileProgress();
bool FileProgressStopped();

// What the watch keeps while one file is copied.
struct FileProgressState {
    bool inWindow;          // the percentage goes into the window, else onto row 2
    bool stopped;           // the user asked to stop this copy
    bool shown;             // the percentage has been drawn for this file
    int64_t startedMs;      // steady clock when the copy began
    int64_t lastShownMs;    // when the percentage was last drawn (or keys last read)
    // A copy shorter than this shows nothing and reads no key, so that small
    // files cost no output and keys typed ahead stay for the questions that
    // follow. The tests set it to 0.
    int quietMs;
    int intervalMs;         // at most this long between two drawings
};
extern FileProgressState fileProgress;
