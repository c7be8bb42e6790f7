// COPY: the command word and the Copy button, the front end that asks for
// and checks the target, and the copy engine that walks the marked lines and
// copies file by file. SUBCOPY's front end calls the same engine with its own
// variant codes, so that every way of copying a marked file is in one place.
#pragma once

#include <cstdint>

#include "qenta/ui/screen.h"

// The engine's variant codes. COPY passes its menu position (0-4), SUBCOPY
// its position + 10; the engine itself turns any variant whose target is a
// device into COPY_DEVICE.
enum CopyVariant : int {
    COPY_NORMAL = 0, COPY_DATE, COPY_APPEND, COPY_CHANGE, COPY_UPDATE, COPY_DEVICE,
    COPY_QUIT = 5,  // COPY's menu position of Quit: copies nothing
    SUBCOPY_NORMAL = 10, SUBCOPY_DATE, SUBCOPY_BACKUP, SUBCOPY_RESTORE, SUBCOPY_CHANGE,
    SUBCOPY_UPDATE,
    COPY_VARIANT_LIMIT
};

// How a variant names the target of each file.
enum TargetForm : int {
    TARGET_NONE = 0,     // not a variant of the engine
    TARGET_INTO_DIR,     // target directory + the file's name
    TARGET_APPEND_FILE,  // the one file everything is appended to
    TARGET_NEW_NAME,     // the file's own directory + a name typed for it
    TARGET_DEVICE,       // the device
    TARGET_UNDER_PATH,   // target + the file's full path without "X:\"
    TARGET_TYPED_PATH,   // a full path typed for the file
};

// One row of the variant table.
struct CopyVariantRule {
    TargetForm form;
    bool dateFilter;     // only files dated on or after the given date
    bool updateFilter;   // only where the target is missing or older
    bool clearsArchive;  // the source's archive bit is cleared after its copy
    bool window;         // the progress window may be shown (not for a name asked per file)
};
extern const CopyVariantRule copyVariantRules[COPY_VARIANT_LIMIT];

// The COPY row of the command table: the first word of the argument picks
// the variant by the labels of the Copy menu, the rest is the target.
void CopyHandler(char* argument);
// The front end, and the Copy button's handler (argument empty).
void CopyCommand(int variant, char* argument);

// The engine. target: a writable buffer of TARGET_PATH_SIZE bytes; date:
// packed, for the Date variants; menuPosition: where the Bypass/Force/Quit
// menu of a readonly target opens; createPrompt: the run's ask-before-create
// flag, which the answer g clears; fromCommand: the first character of the
// target given with the command, 0 when it was asked for (then the final
// counts wait for a key).
void CopyMarkedFiles(int variant, char* target, uint32_t date, CellPosition menuPosition,
                     bool* createPrompt, char fromCommand);

// OpenTarget's answers besides a handle (a host descriptor, never negative).
constexpr int TARGET_NEW = -1;          // missing, in a directory that exists and may be written
constexpr int TARGET_CANNOT_OPEN = -0x8000;  // the run must end
constexpr int TARGET_TRY_AGAIN = -0x8001;    // put right, or may be readonly: open again after asking
// Opens an existing target to test it, without changing it (no truncation:
// the old file stays whole until the new data replaces it); a missing
// directory is created after AskCreatePath.
int OpenTarget(const char* target, bool* createPrompt);
// 1 when the target exists and is not older than the entry, else 0.
int TargetIsCurrent(int entry, const char* target);
