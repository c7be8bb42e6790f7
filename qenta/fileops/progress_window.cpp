// The progress window: its fixed cells, the two thermometers, the counts,
// the final key of a run, and the watch that keeps a long copy of one file
// visible and stoppable. Draws only through qenta/ui/screen.h.
#include "qenta/fileops/progress_window.h"

#include <cstring>

#include "common/os_errors.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "qenta/platform/host_copy.h"
#include "qenta/platform/host_time.h"
#include "qenta/platform/text_format.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"
#include "qenta/ui/thermometer.h"

FileProgressState fileProgress = {.inWindow = false, .stopped = false, .shown = false,
                                   .startedMs = 0, .lastShownMs = 0, .quietMs = 250,
                                   .intervalMs = 250};

namespace {

// The tubes as last drawn since the window was: a run of thousands of small
// files redraws a tube only when its level moves.
struct ShownLevels {
    int files;  // half-rows of the file thermometer, -1 when not drawn
    int disk;   // of the disk thermometer
};
ShownLevels shownLevels = {.files = -1, .disk = -1};

void DrawTube(uint64_t value, uint64_t maximum, int column, int* shown) {
    int level = ThermometerLevel(value, maximum);
    if (level == *shown) return;
    *shown = level;
    DrawThermometer(value, maximum, column);
}

constexpr int NUMBER_COLUMN = 40;
// A number ends before the window's right column, so that it never touches
// what the list shows beside the window.
constexpr int NUMBER_CELLS = PROGRESS_RIGHT - NUMBER_COLUMN;
constexpr int FREE_SPACE_ROW = 8;
constexpr int DISK_SIZE_ROW = 11;
constexpr int THIS_FILE_ROW = 12;
constexpr int TOTAL_ROW = 16;
constexpr int PROCESSED_ROW = 19;
// Without the window the percentage ends row 2, inside the frame.
constexpr int ROW2_PERCENT_COLUMN = 75;

void WriteAt(const char* text, int row, int column, uint8_t attribute) {
    WriteText(text, static_cast<int>(strlen(text)), attribute, Pos(row, column));
}

// A byte count with the country's separators, stepped to K, M, G ... where
// the digits would not fit the cells (a terabyte disk has 17 of them).
void WriteBytes(uint64_t bytes, int row, uint8_t attribute) {
    char text[40];
    FitNumber(text, bytes, NUMBER_CELLS, 1024, true);
    WriteAt(text, row, NUMBER_COLUMN, attribute);
}

// A count of files, stepped to thousands the same way.
void WriteCount(uint64_t count, int row, uint8_t attribute) {
    char text[40];
    FitNumber(text, count, NUMBER_CELLS, 1000, false);
    WriteAt(text, row, NUMBER_COLUMN, attribute);
}

// The window as last drawn, so that a resize during the run draws it again
// over the new screen with the same figures.
struct ShownWindow {
    uint64_t diskSize;
    int drive;
    bool diskPart;
    uint64_t total;
    uint64_t processed;
    uint64_t freeSpace;
    bool updated;  // UpdateProgress has drawn processed and freeSpace
};
ShownWindow shownWindow = {};

void DrawWindowAgain() {
    ShownWindow shown = shownWindow;
    DrawProgressWindow(shown.diskSize, shown.drive, shown.diskPart, shown.total);
    if (shown.updated)
        UpdateProgress(shown.processed, shown.total, shown.freeSpace, Attr(THERMB), shown.diskSize,
                       shown.diskPart);
}

int64_t NowMs() {
    return static_cast<int64_t>(HostMonotonicMs());
}

void ShowPercent(uint64_t done, uint64_t total) {
    unsigned percent = total == 0 ? 100u
                                  : static_cast<unsigned>(static_cast<unsigned __int128>(done) * 100 / total);
    char text[8];
    FormatText(text, sizeof text, "%3u%%", percent);
    uint8_t attribute = fileProgress.inWindow ? Attr(THERMB) : Attr(INPUT);
    if (fileProgress.inWindow) {
        WriteAt("This File", THIS_FILE_ROW, NUMBER_COLUMN, attribute);
        WriteAt(text, THIS_FILE_ROW + 1, NUMBER_COLUMN, attribute);
    } else {
        WriteAt(text, 2, ROW2_PERCENT_COLUMN, attribute);
    }
    fileProgress.shown = true;
    ScreenFlush();
}

// Esc during a copy: the question in the message area, which the window
// does not share; row 1 and 2 are drawn again by the next file's texts.
bool AskStop() {
    char answer[4] = "";
    Prompt(answer, "Stop copying this file? Y/N", 1, 1);
    return answer[0] == 'Y';
}

bool ProgressHook(uint64_t done, uint64_t total) {
    int64_t now = NowMs();
    if (now - fileProgress.startedMs < fileProgress.quietMs) return true;
    if (fileProgress.shown && now - fileProgress.lastShownMs < fileProgress.intervalMs) return true;
    fileProgress.lastShownMs = now;
    TakeResize();
    // Keys other than Esc have nothing to act on while the data moves.
    for (KeyCode key = PollKey(); key != 0; key = PollKey()) {
        if (key == KEY_ESC && AskStop()) {
            fileProgress.stopped = true;
            return false;
        }
    }
    ShowPercent(done, total);
    return true;
}

}  // namespace

void DrawProgressWindow(uint64_t diskSize, int drive, bool diskPart, uint64_t total) {
    uint8_t attribute = Attr(THERMB);
    shownWindow = {diskSize, drive, diskPart, total, 0, 0, false};
    screenHooks.redrawWindow = DrawWindowAgain;
    shownLevels = {-1, -1};  // blanked below: drawn afresh
    int left = diskPart ? PROGRESS_LEFT_WITH_DISK : PROGRESS_LEFT_WITHOUT_DISK;
    for (int row = PROGRESS_TOP; row <= PROGRESS_BOTTOM; row++)
        FillCells(' ', PROGRESS_RIGHT - left + 1, attribute, Pos(row, left));
    if (diskPart) {
        char name[8];
        FormatText(name, sizeof name, "%c:", drive + 64);
        WriteAt(name, PROGRESS_TOP, 37, attribute);
        WriteAt("Disk", PROGRESS_BOTTOM, 28, attribute);
        WriteAt("Free Space", 7, NUMBER_COLUMN, attribute);
        WriteAt("Disk Size", 10, NUMBER_COLUMN, attribute);
        WriteBytes(diskSize, DISK_SIZE_ROW, attribute);
    }
    WriteAt("Files", PROGRESS_BOTTOM, 35, attribute);
    WriteAt("Total Files", 15, NUMBER_COLUMN, attribute);
    WriteCount(total, TOTAL_ROW, attribute);
    WriteAt("Processed", 18, NUMBER_COLUMN, attribute);
}

void UpdateProgress(uint64_t processed, uint64_t total, uint64_t freeSpace, uint8_t attribute,
                    uint64_t diskSize, bool diskPart) {
    // Drawn before every file: a resize since the last one is drawn now.
    TakeResize();
    shownWindow.processed = processed;
    shownWindow.freeSpace = freeSpace;
    shownWindow.updated = true;
    DrawTube(processed, total, FILE_THERMOMETER_COLUMN, &shownLevels.files);
    WriteCount(processed, PROCESSED_ROW, attribute);
    if (diskPart) {
        FillCells(' ', NUMBER_CELLS, attribute, Pos(FREE_SPACE_ROW, NUMBER_COLUMN));
        WriteBytes(freeSpace, FREE_SPACE_ROW, attribute);
        uint64_t used = freeSpace < diskSize ? diskSize - freeSpace : 0;
        DrawTube(used, diskSize, DISK_THERMOMETER_COLUMN, &shownLevels.disk);
    }
    // No flush of its own: drawn before every file of a run of thousands,
    // it shows with the console's next flush, which comes often enough.
}

void ProgressFinalKey(uint64_t processed, uint64_t total, int drive, bool diskPart) {
    ProgressFinalKeyAt(nullptr, processed, total, drive, diskPart);
}

void ProgressFinalKeyAt(const char* targetPath, uint64_t processed, uint64_t total, int drive,
                        bool diskPart) {
    RedrawList(0, 1);
    // The run is over: what its last file or question left in the message
    // area is no longer true.
    FillCells(' ', 78, Attr(INPUT), Pos(1, 1));
    FillCells(' ', 78, Attr(INPUT), Pos(2, 1));
    uint64_t diskSize = 0, freeSpace = 0;
    if (diskPart) TargetSpace(targetPath, drive, &diskSize, &freeSpace);
    DrawProgressWindow(diskSize, drive, diskPart, total);
    UpdateProgress(processed, total, freeSpace, Attr(THERMB), diskSize, diskPart);
    screenState.pendingKey = GetKey();
}

bool TargetSpace(const char* targetPath, int drive, uint64_t* diskSize, uint64_t* freeSpace,
                 uint64_t* unit) {
    *diskSize = 0;
    *freeSpace = 0;
    if (unit != nullptr) *unit = 0;
    bool read = targetPath != nullptr && PathSpace(targetPath, diskSize, freeSpace, unit) == NO_ERROR;
    if (!read) read = DiskSize(drive, diskSize) == NO_ERROR && DiskFree(drive, freeSpace) == NO_ERROR;
    LastError = 0;
    return read;
}

void BeginFileProgress(bool inWindow) {
    fileProgress.inWindow = inWindow;
    fileProgress.stopped = false;
    fileProgress.shown = false;
    fileProgress.startedMs = NowMs();
    fileProgress.lastShownMs = fileProgress.startedMs;
    hostCopyProgress = ProgressHook;
}

void EndFileProgress() {
    hostCopyProgress = nullptr;
    if (!fileProgress.shown) return;
    if (fileProgress.inWindow) {
        uint8_t attribute = Attr(THERMB);
        FillCells(' ', NUMBER_CELLS, attribute, Pos(THIS_FILE_ROW, NUMBER_COLUMN));
        FillCells(' ', NUMBER_CELLS, attribute, Pos(THIS_FILE_ROW + 1, NUMBER_COLUMN));
    }
    fileProgress.shown = false;
}

bool FileProgressStopped() { return fileProgress.stopped; }

namespace {

struct RunText {
    bool active;     // a run is on
    bool drawnOnce;  // its first names were drawn
    bool shows;      // the names of the file now are drawn
    int64_t lastMs;  // when they were drawn last
};
RunText runText = {false, false, true, 0};

}  // namespace

void BeginRunText() {
    runText = RunText{true, false, true, 0};
}

bool EndRunText() {
    bool lastHidden = runText.active && !runText.shows;
    runText.active = false;
    runText.shows = true;
    return lastHidden;
}

bool NextRunFile() {
    if (!runText.active) return true;
    int64_t now = NowMs();
    runText.shows = !runText.drawnOnce || now - runText.lastMs >= RUN_TEXT_MS;
    if (runText.shows) {
        runText.drawnOnce = true;
        runText.lastMs = now;
    }
    return runText.shows;
}

bool RunTextShows() {
    return !runText.active || runText.shows;
}
