// Target paths: the device test, the forms a typed target is brought into,
// the existence test by a change of directory, and the creation of missing
// directories one level at a time with the question before it.
//
// The full path of a target is made by the loader's MakeFullPath, which
// upper-cases it; the components the user typed get their case back here,
// since a directory made from them must carry the case typed.
#include "qenta/fileops/target_path.h"

#include <cctype>
#include <cstring>

#include "common/os_errors.h"
#include "qenta/config/options_block.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/loader.h"
#include "qenta/platform/drive_map.h"
#include "qenta/platform/path_resolve.h"
#include "qenta/platform/text_format.h"
#include "qenta/ui/critical_error.h"
#include "qenta/ui/message.h"
#include "qenta/ui/shown_path.h"

static_assert(TARGET_PATH_SIZE <= PATH_BUFFER_SIZE, "targets go through MakeFullPath");

namespace {


// A directory is made only where at least this much is free; below it the
// diskette counts as full.
constexpr uint64_t DIRECTORY_ROOM = 2048;

// "Path for " and " does not exist.  Create y/n/g? " around the path, in
// the 77 cells of the title row.
constexpr size_t QUESTION_PATH_ROOM = 77 - 9 - 32;

const char* const deviceNames[] = {"prn:", "con:", "lpt1:", "lpt2:"};

char UpperLetter(char c) { return static_cast<char>(toupper(static_cast<unsigned char>(c))); }

bool IsDriveLetter(char c) {
    char upper = UpperLetter(c);
    return upper >= 'A' && upper <= 'Z';
}

// The OS/2 drive number of a path (1 for A:); the current drive (0) for a
// path without a drive; a number no drive has for anything else.
int DriveNumberOf(const char* path) {
    if (path[0] == 0 || path[1] != ':') return 0;
    return IsDriveLetter(path[0]) ? UpperLetter(path[0]) - 'A' + 1 : DRIVE_COUNT + 1;
}

bool Append(char* text, const char* tail) {
    size_t length = strlen(text);
    size_t more = strlen(tail);
    if (length + more >= size_t(TARGET_PATH_SIZE)) return false;
    memcpy(text + length, tail, more + 1);
    return true;
}

bool EndsIn(const char* text, char c) {
    size_t length = strlen(text);
    return length > 0 && text[length - 1] == c;
}

// Gives the components of full that came from typed their typed case back:
// the longest common end of both (compared without case), from a component
// boundary on.
void KeepTypedCase(char* full, const char* typed) {
    const char* tail = typed[0] != 0 && typed[1] == ':' ? typed + 2 : typed;
    size_t i = strlen(full);
    size_t j = strlen(tail);
    // A final backslash that one side has and the other lost.
    while (i > 0 && full[i - 1] == '\\') i--;
    while (j > 0 && tail[j - 1] == '\\') j--;
    size_t end = i;
    while (i > 0 && j > 0 && UpperLetter(full[i - 1]) == UpperLetter(tail[j - 1])) {
        i--;
        j--;
    }
    while (i < end && !(i == 0 || full[i - 1] == '\\' || full[i] == '\\')) {
        i++;
        j++;
    }
    memcpy(full + i, tail + j, end - i);
}

// Whether path is a directory, tested by making it current on its drive;
// the drive's current directory is put back. Nothing is recorded.
bool DirectoryExists(const char* path) {
    int drive = DriveNumberOf(path);
    char saved[TARGET_PATH_SIZE];
    if (HostQueryCurrentDir(drive, saved, sizeof saved) != NO_ERROR) return false;
    bool exists = HostSetCurrentDir(path) == NO_ERROR;
    char back[TARGET_PATH_SIZE + 3];
    if (drive == 0) {
        FormatText(back, sizeof back, "\\%s", saved);
    } else {
        FormatText(back, sizeof back, "%c:\\%s", 'A' + drive - 1, saved);
    }
    HostSetCurrentDir(back);
    return exists;
}

// Puts the drive's saved directory (X:\DIR\, as DriveCurrentDir gives it)
// back as its current directory.
void RestoreCurrentDir(const char* saved) {
    char back[TARGET_PATH_SIZE];
    strcpy(back, saved);
    size_t length = strlen(back);
    if (length > 3 && back[length - 1] == '\\') back[length - 1] = 0;
    SetCurDir(back);
    // Putting back what was there a moment ago leaves nothing to report.
    LastError = 0;
}

}  // namespace

bool CreateDirsAsk() { return options.CREATEDIRS == 'P'; }

bool IsDeviceName(char* name) {
    for (const char* device : deviceNames) {
        if (SameNameIgnoringCase(name, device)) {
            name[strlen(name) - 1] = 0;
            return true;
        }
    }
    return false;
}

void NormalizeTarget(char* target) {
    size_t length = strlen(target);
    if (length <= 1 || target[length - 1] == ':' || target[length - 1] == '\\') return;
    if (!Append(target, ":")) return;
    if (IsDeviceName(target)) {
        Append(target, ":");
    } else {
        target[length] = '\\';
    }
}

bool DriveCurrentDir(char* buffer, char drive) {
    int number = IsDriveLetter(drive) ? UpperLetter(drive) - 'A' + 1 : DRIVE_COUNT + 1;
    char dir[TARGET_PATH_SIZE] = "";
    int ok = CurDir(dir, number);
    CheckAnswer answer;
    while ((answer = CriticalErrorCheck()) == CHECK_RETRY) ok = CurDir(dir, number);
    if (!ok || answer == CHECK_GIVE_UP) {
        KeyMessage("Drive does not exist");
        return false;
    }
    FormatText(buffer, TARGET_PATH_SIZE, "%c:\\%s", UpperLetter(drive), dir);
    if (!EndsIn(buffer, '\\')) Append(buffer, "\\");
    return true;
}

bool CheckTargetPath(char* target, bool* createPrompt) {
    if (IsDeviceName(target)) {
        Append(target, ":");
        return true;
    }
    // A letter alone, or a letter and its colon, is that drive's root.
    size_t length = strlen(target);
    if ((length == 1 && IsDriveLetter(target[0])) || (length == 2 && target[1] == ':')) {
        FormatText(target, TARGET_PATH_SIZE, "%c:\\", target[0]);
    }
    char typed[TARGET_PATH_SIZE];
    strcpy(typed, target);
    char full[PATH_BUFFER_SIZE];
    strcpy(full, typed);
    while (MakeFullPath(full) != 0) {
        // Not resolved: a missing directory on a drive that answers goes
        // on to the question. A drive that does not answer is reported, so
        // that the user can put the diskette in and retry, rather than
        // seeing the run refused without a reason.
        // A path left without its drive (the current drive itself failed)
        // has no drive to probe: its first letter would name another one.
        if (!IsDriveLetter(full[0]) || full[1] != ':') return false;
        char probe[] = {full[0], ':', '.', 0};
        if (SetCurDir(probe) == NO_ERROR) break;
        if (CriticalErrorCheck() != CHECK_RETRY) return false;
        strcpy(full, typed);
    }
    // A relative target made longer than a path can be names nothing.
    if (strlen(full) >= size_t(TARGET_PATH_SIZE)) return false;
    strcpy(target, full);
    KeepTypedCase(target, typed);
    if (IsDriveLetter(target[0]) && target[1] == ':') target[0] = UpperLetter(target[0]);

    char saved[TARGET_PATH_SIZE];
    char dir[TARGET_PATH_SIZE] = "";
    if (!CurDir(dir, DriveNumberOf(target))) return false;
    FormatText(saved, sizeof saved, "%c:\\%s", target[0], dir);

    length = strlen(target);
    if (length > 3 && target[length - 1] == '\\') target[length - 1] = 0;
    int rc;
    CheckAnswer answer;
    do {
        rc = SetCurDir(target);
        answer = CriticalErrorCheck();
    } while (answer == CHECK_RETRY);
    RestoreCurrentDir(saved);
    if (answer == CHECK_GIVE_UP) return false;
    if (!EndsIn(target, '\\') && !Append(target, "\\")) return false;
    if (rc != NO_ERROR) return AskCreatePath(target, createPrompt);
    return true;
}

bool AskCreatePath(char* path, bool* createPrompt) {
    bool yes = true;
    if (*createPrompt) {
        char shown[TARGET_PATH_SIZE];
        ShownPath(shown, sizeof shown, path, QUESTION_PATH_ROOM);
        char text[TARGET_PATH_SIZE + 48];
        NamedText question =
            NameInText(text, sizeof text, "Path for ", shown, " does not exist.  Create y/n/g? ");
        char answer[4] = "";
        Prompt(answer, question, 1, 1);
        if (answer[0] == 'G') {
            *createPrompt = false;
        } else if (answer[0] == 'N') {
            yes = false;
        }
    }
    if (yes) CreatePath(path);
    return yes;
}

bool CreatePath(char* path) {
    char saved[TARGET_PATH_SIZE];
    char drive = path[0] != 0 && path[1] == ':' ? path[0] : CurDrive();
    bool savedOk = DriveCurrentDir(saved, drive);

    const char* first = strchr(path, '\\');
    size_t start = first != nullptr ? size_t(first - path) : strlen(path);
    size_t i = start;
    bool stopped = false;
    while (path[i] != 0 && !stopped) {
        char* next = strchr(path + i + 1, '\\');
        if (next == nullptr) break;
        i = size_t(next - path);
        path[i] = 0;
        int result = MakeOneDir(path);
        path[i] = '\\';
        if (result == 0) {
            i = start;
        } else if (result < 0) {
            stopped = true;
        }
    }
    if (savedOk) RestoreCurrentDir(saved);
    return !stopped;
}

int MakeOneDir(const char* path) {
    int rc = MakeDir(path);
    if (rc == NO_ERROR) return 1;
    CheckAnswer answer = CriticalErrorCheck();
    if (answer == CHECK_RETRY) return 0;
    if (answer == CHECK_GIVE_UP) return -1;
    // Before the free space: a level that is there already needs no room,
    // and asking for another diskette for it would never end.
    if (DirectoryExists(path)) return 1;
    uint64_t free = 0;
    int spaceRc = DiskFree(DriveNumberOf(path), &free);
    if (rc == ERROR_DISK_FULL || (spaceRc == NO_ERROR && free < DIRECTORY_ROOM)) {
        return EscPrompt("Diskette is Full  -  change diskettes  ") ? -1 : 0;
    }
    KeyMessage("Error Creating Directory");
    return -1;
}
