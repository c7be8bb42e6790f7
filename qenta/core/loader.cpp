// Loading the file list: source strings, the path-token language, making
// paths absolute through the file system's own current-directory handling,
// and the directory searches that add entries (a directory's own entries
// before those of its subdirectories, depth first). What the list stores is
// file_list.cpp's; the @list reader belongs to the LISTS commands.
#include "qenta/core/loader.h"

#include <cctype>
#include <cstring>

#include "common/os_errors.h"
#include "qenta/base/fatal_exit.h"
#include "qenta/base/text_scan.h"
#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "qenta/core/list_file.h"
#include "qenta/core/list_source.h"
#include "qenta/platform/drive_map.h"
#include "qenta/platform/host_time.h"
#include "qenta/platform/text_format.h"
#include "qenta/ui/critical_error.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"
#include "qenta/ui/shown_path.h"

LoaderState loader = {.searchPattern = "", .changeToFlag = true, .listFileReader = ReadListFile,
                      .passedOver = 0, .firstPassedOver = "", .lastPassedOver = "",
                      .stopped = false, .foundBefore = 0, .sinceCheck = 0, .nextProgress = 0,
                      .progressShown = false, .clock = HostMonotonicMs};

constexpr uint32_t ALL_ATTRIBUTES = 0x0037;
// A path and one more name below it, the largest text a search builds.
constexpr int SEARCH_NAME_SIZE = MAX_PATH_LENGTH + MAX_NAME_LENGTH + 8;

const char* AppendItem(char* target, const char* list, char separatorChar) {
    const char* end = strchr(list, separatorChar);
    size_t length = end != nullptr ? static_cast<size_t>(end - list) : strlen(list);
    size_t used = strlen(target);
    memcpy(target + used, list, length);
    target[used + length] = 0;
    return end != nullptr ? end + 1 : nullptr;
}

// Copies text into a PATH_BUFFER_SIZE buffer; false when it is longer than a
// built path may be.
static bool SetPath(char* path, const char* text) {
    if (strlen(text) > BUILT_PATH_MAX) return false;
    strcpy(path, text);
    return true;
}

static int DriveNumber(char letter) {
    return toupper(static_cast<unsigned char>(letter)) - 'A' + 1;
}

// X:\DIR of a drive's current directory ("X:\" at its root).
static bool CurrentDirOf(char letter, char* out) {
    char dir[MAX_PATH_LENGTH + 1];
    if (CurDir(dir, DriveNumber(letter)) == 0) return false;
    return FormatText(out, SEARCH_NAME_SIZE, "%c:\\%s", letter, dir) <= BUILT_PATH_MAX;
}

// ResolvePath.

static void ChangeBack(char letter, const char* saved) {
    char back[SEARCH_NAME_SIZE];
    FormatText(back, sizeof back, "%c:\\%s", letter, saved);
    HostSetCurrentDir(back);
}

int ResolvePath(char* path) {
    UpperCase(path);
    if (strlen(path) == 3) return 0;
    char* cut = strrchr(path, '\\');
    if (cut == nullptr || path[1] != ':') return 1;
    char dirPart[PATH_BUFFER_SIZE];
    size_t dirLength = static_cast<size_t>(cut - path);
    memcpy(dirPart, path, dirLength);
    dirPart[dirLength] = 0;
    if (dirLength == 2) FormatText(dirPart, sizeof dirPart, "%c:\\", path[0]);
    const char* lastName = cut + 1;
    char saved[MAX_PATH_LENGTH + 1];
    int drive = DriveNumber(path[0]);
    if (HostQueryCurrentDir(drive, saved, sizeof saved) != 0) return 1;
    if (HostSetCurrentDir(dirPart) != 0) {
        LastError = 0;
        return 1;
    }
    bool isDirectory = HostSetCurrentDir(path) == 0;
    char resolved[MAX_PATH_LENGTH + 1];
    int rc = HostQueryCurrentDir(drive, resolved, sizeof resolved);
    char result[SEARCH_NAME_SIZE];
    FormatText(result, sizeof result, "%c:\\%s", path[0], resolved);
    // Only . and .. are taken by the change itself; any other name that
    // begins with a dot is a file or pattern and stays, or a file named
    // .PROFILE would load its whole directory instead.
    bool consumed = isDirectory || strcmp(lastName, ".") == 0 || strcmp(lastName, "..") == 0;
    if (!consumed) {
        size_t length = strlen(result);
        if (result[length - 1] != '\\') strcat(result, "\\");
        strncat(result, lastName, sizeof result - strlen(result) - 1);
    }
    ChangeBack(path[0], saved);
    LastError = 0;
    if (rc != 0 || !SetPath(path, result)) return 1;
    return 0;
}

// MakeFullPath.

int MakeFullPath(char* path) {
    size_t blanks = strspn(path, " ");
    memmove(path, path + blanks, strlen(path + blanks) + 1);
    char drive = CurDrive();
    char built[2 * SEARCH_NAME_SIZE];
    if (path[0] == '.' && path[1] == '.') {
        FormatText(built, sizeof built, "%c:%s", drive, path);
        if (!SetPath(path, built)) return 1;
    }
    if (strcmp(path, "\\") == 0) {
        FormatText(path, PATH_BUFFER_SIZE, "%c:\\", drive);
    } else if (strcmp(path, ".") == 0) {
        if (!CurrentDirOf(drive, built) || !SetPath(path, built)) return 1;
    }
    // An empty path (a token such as ":" leaves one) is relative: reading its
    // second character would read past the end of the text.
    bool hasDrive = path[0] != 0 && path[1] == ':';
    if (!hasDrive || path[2] == '\\') {
        if (path[0] == '\\') {
            FormatText(built, sizeof built, "%c:%s", drive, path);
            if (!SetPath(path, built)) return 1;
        } else if (!hasDrive) {
            char current[SEARCH_NAME_SIZE];
            if (!CurrentDirOf(drive, current)) return 1;
            bool root = strlen(current) == 3;
            FormatText(built, sizeof built, "%s%s%s", current, root ? "" : "\\", path);
            if (!SetPath(path, built)) return 1;
        }
        return ResolvePath(path);
    }
    char current[SEARCH_NAME_SIZE];
    if (!CurrentDirOf(path[0], current)) return 1;
    bool endsInBackslash = current[strlen(current) - 1] == '\\';
    FormatText(built, sizeof built, "%s%s%s", current, endsInBackslash ? "" : "\\", path + 2);
    if (!SetPath(path, built)) return 1;
    return ResolvePath(path);
}

// Progress and stop.

// A quarter second between progress lines, and the clock read once per
// this many entries (a directory counts as several), so that a fast load
// pays nothing measurable for either.
constexpr uint64_t PROGRESS_INTERVAL_MS = 250;
constexpr uint32_t CHECK_WEIGHT = 256;
constexpr uint32_t DIRECTORY_WEIGHT = 16;

void BeginLoad() {
    loader.stopped = false;
    loader.foundBefore = fileList.entryCount;
    loader.sinceCheck = 0;
    loader.nextProgress = loader.clock() + PROGRESS_INTERVAL_MS;
    loader.progressShown = false;
}

void EndLoad() {
    FlushKbd();
    // The line goes with the redraw that follows every load; where nothing
    // is drawn over it (an empty list) it would stay, so it is blanked.
    if (loader.progressShown) FillCells(' ', 80, Attr(DEFAULT), Pos(video.rows - 1, 0));
    loader.progressShown = false;
}

static void ShowProgress() {
    char digits[24], grouped[40], text[81];
    FormatText(digits, sizeof digits, "%d", fileList.entryCount - loader.foundBefore);
    GroupThousands(grouped, digits);
    FormatText(text, sizeof text, "Loading: %s files found so far. Esc stops and shows them.",
               grouped);
    FillCells(' ', 80, Attr(INPUT), Pos(video.rows - 1, 0));
    WriteText(text, static_cast<int>(strlen(text)), Attr(INPUT), Pos(video.rows - 1, 0));
    ScreenFlush();
    loader.progressShown = true;
}

// False once the user has stopped the load. The keys typed meanwhile are
// taken here (they are dropped at the end in any case); Esc among them stops.
static bool LoadGoesOn(uint32_t weight) {
    loader.sinceCheck += weight;
    if (loader.sinceCheck < CHECK_WEIGHT || loader.stopped) return !loader.stopped;
    loader.sinceCheck = 0;
    uint64_t now = loader.clock();
    if (now < loader.nextProgress) return true;
    loader.nextProgress = now + PROGRESS_INTERVAL_MS;
    ShowProgress();
    for (KeyCode key; (key = PollKey()) != 0;)
        if (key == KEY_ESC) loader.stopped = true;
    return !loader.stopped;
}

// Searches.

// Always 1: the load goes on.
static int NotePassedOver(const char* dirPath) {
    if (loader.passedOver > 0 && strcmp(loader.lastPassedOver, dirPath) == 0) return 1;
    if (loader.passedOver++ == 0)
        FormatText(loader.firstPassedOver, sizeof loader.firstPassedOver, "%s", dirPath);
    FormatText(loader.lastPassedOver, sizeof loader.lastPassedOver, "%s", dirPath);
    return 1;
}

// A directory that cannot be read (no permission, gone since its parent was
// read, a name too long for the host) is passed over and the load goes on,
// as find does; a drive that fails still gets the critical-error dialog with
// Retry.
static bool PassOver(int rc, const char* searchName) {
    if (rc != ERROR_ACCESS_DENIED && rc != ERROR_PATH_NOT_FOUND && rc != ERROR_FILENAME_EXCED_RANGE)
        return false;
    LastError = 0;
    char dirPath[SEARCH_NAME_SIZE];
    FormatText(dirPath, sizeof dirPath, "%s", searchName);
    char* cut = strrchr(dirPath, '\\');
    if (cut != nullptr) *cut = 0;
    NotePassedOver(dirPath);
    return true;
}

// FindFirst with the critical-error check and its retry loop: 0 with the
// first entry, 1 when there is none (or the user went on, or the directory
// was passed over), -1 on a give-up. walk: the search is a level of a
// subtree search, which SearchDir ends.
static int FirstEntry(const char* searchName, FindRecord* record, bool walk = false) {
    // Every attribute is taken, so the hidden, system and archive bits
    // filter nothing here: they are read when something needs them.
    uint32_t mask = ALL_ATTRIBUTES | FIND_ATTRIB_LATER | (walk ? FIND_SUBTREE : 0);
    for (;;) {
        int rc = FindFirst(searchName, record, mask);
        if (PassOver(rc, searchName)) return 1;
        CheckAnswer answer = CriticalErrorCheck();
        if (answer == CHECK_RETRY) continue;
        if (answer == CHECK_GIVE_UP) return -1;
        return rc == 0 ? 0 : 1;
    }
}

int SplitPattern(char* path) {
    if (strlen(path) > 3) {
        FindRecord record;
        int found = FirstEntry(path, &record);
        if (found == -1) return 1;
        if (found == 0) FindClose();
        bool directory = found == 0 && (record.attributes & FILE_DIRECTORY) != 0;
        if (!directory && strchr(path, '*') == nullptr) strcat(path, "*");
    }
    loader.searchPattern[0] = 0;
    char* wild = strpbrk(path, "*?");
    if (wild == nullptr) return 0;
    char* backslash = wild;
    while (backslash > path && *backslash != '\\') backslash--;
    if (*backslash == '\\') {
        strcpy(loader.searchPattern, backslash);
        *backslash = 0;
        if (path[0] == 0) FormatText(path, PATH_BUFFER_SIZE, "%c:", CurDrive());
        return 0;
    }
    FormatText(loader.searchPattern, sizeof loader.searchPattern, "\\%s", path);
    char current[SEARCH_NAME_SIZE];
    if (!CurrentDirOf(CurDrive(), current)) return 1;
    if (strlen(current) == 3) current[2] = 0;  // the root: X: before the pattern's backslash
    strcpy(path, current);
    return 0;
}

// Names of one leading dot are the user's settings on a Linux system and
// stay out of the list, as a shell's glob leaves them out, unless the
// pattern itself begins with a dot (.*, .bash*): then they are listed, and a
// subtree search goes into directories of one leading dot as well.
static bool DotPattern() { return loader.searchPattern[0] == '\\' && loader.searchPattern[1] == '.'; }

// .profile, .config: not `.` or `..`, nor `..notes`.
static bool OneLeadingDot(const char* name) { return name[0] == '.' && name[1] != '.' && name[1] != 0; }

// . is never listed, .. is; names like .profile only for a dot pattern;
// directories only with SHOWDIRS.
static bool Listable(const FindRecord& record) {
    if (record.name[0] == '.' && record.name[1] == 0) return false;
    if (OneLeadingDot(record.name) && !DotPattern()) return false;
    return (record.attributes & FILE_DIRECTORY) == 0 || options.SHOWDIRS == 'Y';
}

static bool IsSubdirectory(const FindRecord& record);
static int SearchSubdirectory(const char* dirPath, const char* name);

// A host tree can go deeper than an OS/2 search name reaches; such a
// directory is passed over and counted, since the refused search would bring
// up a critical error and giving up there would end the whole load.
static bool FitsSearchName(const char* dirPath, const char* pattern) {
    return strlen(dirPath) + strlen(pattern) <= static_cast<size_t>(MAX_PATH_LENGTH);
}

static int SearchSubdirectories(const char* dirPath) {
    if (!FitsSearchName(dirPath, "\\*.*")) return NotePassedOver(dirPath);
    char searchName[SEARCH_NAME_SIZE];
    FormatText(searchName, sizeof searchName, "%s\\*.*", dirPath);
    FindRecord record;
    int found = FirstEntry(searchName, &record, listSource.SubtreeMode == 1);
    if (found == -1) return 0;
    for (int rc = found; rc == 0; rc = FindNext(&record)) {
        if (!IsSubdirectory(record)) continue;
        if (!SearchSubdirectory(dirPath, record.name)) {
            FindCloseFrom(fsService.searchDepth);
            return 0;
        }
    }
    return 1;
}

// The subdirectory names that the search of a directory met, kept for the
// descent when its pattern matched every name: the second search of the
// directory would return the same names in the same order.
struct SubdirNames {
    char* text;   // the names one after another, each with its NUL
    size_t used;  // bytes of text in use
    size_t size;  // bytes allocated
};

static bool KeepSubdir(SubdirNames* names, const char* name) {
    size_t length = strlen(name) + 1;
    if (names->used + length > names->size) {
        size_t size = names->size == 0 ? 1024 : names->size * 2;
        while (size < names->used + length) size *= 2;
        if (names->text == nullptr) {
            names->text = static_cast<char*>(AllocOrReport(size));
            if (names->text == nullptr) return false;
        } else if (!GrowArray(reinterpret_cast<void**>(&names->text), size)) {
            return false;
        }
        names->size = size;
    }
    memcpy(names->text + names->used, name, length);
    names->used += length;
    return true;
}

static bool MatchesEveryName(const char* pattern) {
    return pattern[0] == 0 || strcmp(pattern, "\\*") == 0 || strcmp(pattern, "\\*.*") == 0;
}

static int SearchSubdirectory(const char* dirPath, const char* name) {
    char subdirectory[SEARCH_NAME_SIZE];
    FormatText(subdirectory, sizeof subdirectory, "%s\\%s", dirPath, name);
    fsService.searchDepth++;
    int done = SearchDir(subdirectory);
    fsService.searchDepth--;
    return done;
}

static int SearchKeptSubdirectories(const char* dirPath, const SubdirNames& names) {
    for (size_t at = 0; at < names.used; at += strlen(names.text + at) + 1)
        if (!SearchSubdirectory(dirPath, names.text + at)) return 0;
    return 1;
}

static bool IsSubdirectory(const FindRecord& record) {
    // `.` and `..` are never descended into; `..notes` and `...` are
    // directories like any other, and names of one leading dot are for a
    // dot pattern, as they are in the list.
    if ((record.attributes & FILE_DIRECTORY) == 0) return false;
    if (strcmp(record.name, ".") == 0 || strcmp(record.name, "..") == 0) return false;
    return !OneLeadingDot(record.name) || DotPattern();
}

// The directory's own entries; with keep, also its subdirectories' names.
static int SearchEntries(const char* dirPath, SubdirNames* keep) {
    const char* pattern = loader.searchPattern[0] != 0 ? loader.searchPattern : "\\*";
    if (!FitsSearchName(dirPath, pattern)) return NotePassedOver(dirPath);
    char searchName[SEARCH_NAME_SIZE];
    FormatText(searchName, sizeof searchName, "%s%s", dirPath, pattern);
    FindRecord record;
    int found = FirstEntry(searchName, &record, listSource.SubtreeMode == 1);
    if (found == -1) return 0;
    // The directory as the search found it: its entries are reached there.
    DirSlot slot = {nullptr, nullptr};
    char hostDir[HOST_DIR_SIZE];
    DirIdentity id = {0, 0};
    bool identified = found == 0 && FindDirectory(hostDir, sizeof hostDir, &id);
    for (int rc = found; rc == 0; rc = FindNext(&record)) {
        bool kept = keep == nullptr || !IsSubdirectory(record) || KeepSubdir(keep, record.name);
        bool added = kept && (!Listable(record) || (identified ? AddFoundEntry(dirPath, hostDir, id, &record, &slot)
                                                      : AddEntry(dirPath, &record, &slot.path)));
        if (!kept || !added || !LoadGoesOn(1)) {
            FindCloseFrom(fsService.searchDepth);
            return 0;
        }
    }
    return 1;
}

int SearchDir(const char* dirPath) {
    if (!LoadGoesOn(DIRECTORY_WEIGHT)) return 0;
    bool subtree = listSource.SubtreeMode == 1;
    // Where the pattern matches every name, one search of the directory
    // serves both its entries and the descent: half the file-system calls.
    bool keep = subtree && MatchesEveryName(loader.searchPattern);
    SubdirNames names = {nullptr, 0, 0};
    int done = SearchEntries(dirPath, keep ? &names : nullptr);
    if (done && subtree)
        done = keep ? SearchKeptSubdirectories(dirPath, names) : SearchSubdirectories(dirPath);
    free(names.text);
    if (fsService.searchDepth == 0) FindEndWalk();
    return done;
}

static void NoFilesMessage(const char* path, int startFlag) {
    uint8_t input = Attr(INPUT);
    ClearScreen();
    DrawBox(0, 0, 3, 79, input);
    FillCells(' ', 78, input, Pos(2, 1));
    WriteHostName(path, 78, input, Pos(2, 1));
    ShowTitle(startFlag ? "No files!! press <ESC> to quit varodel, any other key to continue."
                        : "No files!! press any key to continue");
    KeyCode key = GetKey();
    if (key == KEY_ESC && startFlag) {
        ClearScreen();
        ExitProgram(-1);
    }
    DrawCurrentMenuBar();
}

bool ReportPassedOver() {
    if (loader.passedOver == 0) return false;
    char title[80];
    FormatText(title, sizeof title, "%d %s passed over (unreadable or too deep). Press any key.",
               loader.passedOver, loader.passedOver == 1 ? "directory" : "directories");
    ShowFramedTitle(title);
    // The first of them on the row below; a path longer than the row keeps
    // its end, where the name that could not be read is.
    constexpr int ROW_WIDTH = 77;
    char shown[sizeof loader.firstPassedOver + 4];
    ShownPath(shown, sizeof shown, loader.firstPassedOver, ROW_WIDTH);
    WriteHostName(shown, ROW_WIDTH, Attr(INPUT), Pos(2, 1));
    loader.passedOver = 0;
    GetKey();
    return true;
}

int SearchPath(const char* path, int startFlag) {
    char work[PATH_BUFFER_SIZE];
    if (!SetPath(work, path)) return 0;
    size_t length = strlen(work);
    if (length > 0 && work[length - 1] == '\\') work[length - 1] = 0;
    if (SplitPattern(work) != 0) return 0;
    int before = fileList.entryCount;
    SearchDir(work);
    if (fileList.entryCount > before) {
        fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
        ResetView();
        return 1;
    }
    NoFilesMessage(path, startFlag);
    return 0;
}

// ExpandPath.

// A path token taken apart into the lists it multiplies out.
struct TokenLists {
    char drives[PATH_BUFFER_SIZE];          // one letter each
    char directories[PATH_BUFFER_SIZE + 2];  // comma-separated; empty: none
    char names[PATH_BUFFER_SIZE];           // comma-separated
    char extensions[PATH_BUFFER_SIZE];      // dot-separated, without the first dot
    bool hasExtensions;                     // the name part had a dot
    bool twoDots;                           // the single extension ..
};

// The drive letters before the colons; returns the rest of the token.
static const char* TakeDrives(const char* token, TokenLists* lists) {
    const char* rest = token;
    for (bool first = true;; first = false) {
        const char* colon = strchr(rest, ':');
        if (colon == nullptr) return rest;
        size_t before = static_cast<size_t>(colon - rest);
        if (first && before <= 1 && (colon[1] == '\\' || colon[1] == ',')) return rest;
        strncat(lists->drives, rest, before);
        rest = colon + 1;
    }
}

static void SplitToken(const char* token, TokenLists* lists) {
    memset(lists, 0, sizeof *lists);
    const char* rest = TakeDrives(token, lists);
    const char* namePart = rest;
    const char* backslash = strrchr(rest, '\\');
    if (backslash != nullptr) {
        size_t length = static_cast<size_t>(backslash - rest) + 1;
        memcpy(lists->directories, rest, length);
        lists->directories[length] = 0;
        namePart = backslash + 1;
        if (backslash != token && backslash[-1] == ',' && strpbrk(namePart, "*.?") == nullptr) {
            strcat(lists->directories, namePart);
            namePart = "";
        }
    }
    const char* colon = strrchr(namePart, ':');
    if (colon != nullptr) {
        strncat(lists->directories, namePart, static_cast<size_t>(colon - namePart) + 1);
        namePart = colon + 1;
    }
    const char* dot = strchr(namePart, '.');
    size_t nameLength = dot != nullptr ? static_cast<size_t>(dot - namePart) : strlen(namePart);
    memcpy(lists->names, namePart, nameLength);
    lists->names[nameLength] = 0;
    if (dot != nullptr) {
        lists->hasExtensions = true;
        lists->twoDots = dot[1] == '.';
        strcpy(lists->extensions, dot + 1);
    }
}

// One combination: made absolute and searched; the first also becomes the
// current directory while the flag asks for it.
static int SearchCombination(const char* built, int startFlag) {
    if (loader.stopped) return 0;
    char path[PATH_BUFFER_SIZE];
    if (!SetPath(path, built)) return 0;
    int result = 0;
    bool resolved = MakeFullPath(path) == 0;
    if (resolved) result = SearchPath(path, startFlag);
    if (loader.changeToFlag) {
        loader.changeToFlag = false;
        if (path[0] != 0 && path[1] == ':') {
            ChangeDrive(path);
            ChangeDir(path);
        }
    }
    // A path named at start-up that leads nowhere gets the same end as one
    // that found nothing, rather than an empty screen.
    if (!resolved && startFlag) NoFilesMessage(path, startFlag);
    return result;
}

static int SearchExtensions(char* path, const TokenLists& lists, int startFlag) {
    size_t base = strlen(path);
    const char* item = lists.hasExtensions ? lists.extensions : nullptr;
    int result = 0;
    do {
        path[base] = 0;
        const char* next = nullptr;
        if (lists.twoDots) {
            strcat(path, "..");
        } else if (item != nullptr) {
            strcat(path, ".");
            next = AppendItem(path, item, '.');
        }
        result |= SearchCombination(path, startFlag);
        item = next;
    } while (item != nullptr);
    path[base] = 0;
    return result;
}

static int SearchNames(char* path, const TokenLists& lists, int startFlag) {
    size_t base = strlen(path);
    const char* item = lists.names[0] != 0 ? lists.names : nullptr;
    int result = 0;
    do {
        path[base] = 0;
        const char* next = item != nullptr ? AppendItem(path, item, ',') : nullptr;
        result |= SearchExtensions(path, lists, startFlag);
        item = next;
    } while (item != nullptr);
    path[base] = 0;
    return result;
}

static int SearchDirectories(char* path, const TokenLists& lists, int startFlag) {
    size_t base = strlen(path);
    const char* item = lists.directories[0] != 0 ? lists.directories : nullptr;
    int result = 0;
    do {
        path[base] = 0;
        const char* next = nullptr;
        if (item != nullptr) {
            next = AppendItem(path, item, ',');
            size_t length = strlen(path);
            if (length > 2 && path[length - 1] != '\\') strcat(path, "\\");
        }
        result |= SearchNames(path, lists, startFlag);
        item = next;
    } while (item != nullptr);
    path[base] = 0;
    return result;
}

int ExpandPath(const char* token, int startFlag) {
    TokenLists lists;
    SplitToken(token, &lists);
    // Each list holds at most the token's 259 characters, so a path of one
    // item from each fits; SearchCombination refuses one that is too long.
    char path[4 * PATH_BUFFER_SIZE + 8] = "";
    size_t driveCount = strlen(lists.drives);
    int result = 0;
    for (size_t d = 0; d < (driveCount > 0 ? driveCount : 1); d++) {
        path[0] = 0;
        if (driveCount > 0) FormatText(path, sizeof path, "%c:", lists.drives[d]);
        // Any search that added entries makes the token a loaded source.
        result |= SearchDirectories(path, lists, startFlag);
    }
    return result;
}

// LoadFromString.

int LoadFromString(const char* sourceString, int mode) {
    bool loaded = false, sources = false;
    const char* p = sourceString;
    BeginLoad();
    for (const char* blank; (blank = strchr(p, ' ')) != nullptr && !loader.stopped; p = blank + 1) {
        size_t length = static_cast<size_t>(blank - p);
        if (length == 0) continue;
        bool option = p[0] == '/';
        sources = sources || !option;
        if (length > SOURCE_PIECE_MAX) continue;  // no path is that long
        char piece[SOURCE_PIECE_MAX + 1];
        memcpy(piece, p, length);
        piece[length] = 0;
        bool done;
        if (option) {
            OptionLetter(piece + 1);
            done = true;
        } else if (piece[0] == '@') {
            done = loader.listFileReader != nullptr && loader.listFileReader(piece + 1) != 0;
        } else {
            done = ExpandPath(piece, mode == 1) != 0;
        }
        if (done && !option) loaded = true;
        if (done && mode == 0) AppendRefresh(piece);
    }
    EndLoad();
    if (mode == 1) return (loaded ? 1 : 0) + (sources ? 1 : 0);
    return loaded ? 1 : 0;
}
