// ATTRIBUTE and its Date variant. The bits are read from the disk for each
// file (never taken from the list) and written back with the variant's bits
// changed, so that bits another program changed since loading survive. A
// file system that keeps no user extended attributes cannot take hidden,
// system or archive: the change fails with error 50, which the critical-error
// report shows, and the file is left as it was.
#include "qenta/fileops/attribute_command.h"

#include "qenta/config/options_block.h"
#include "qenta/core/entry_file.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/marks.h"
#include "qenta/fileops/date_entry.h"
#include "qenta/fileops/file_steps.h"
#include "qenta/platform/find_record.h"
#include "qenta/platform/host_file.h"
#include "qenta/ui/critical_error.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"

namespace {

constexpr uint32_t EVERY_BITS = FILE_ARCHIVED | FILE_HIDDEN | FILE_READONLY | FILE_SYSTEM;
enum SetClear : int { SET_BITS = 0, CLEAR_BITS = 1 };

// The row above the set-or-clear menu, which the variant menu's frame left
// covered, drawn again in the style of the bar.
void RedrawRowAboveMenu() {
    if (options.WINDOW == 'A') {
        FillCells(' ', 80, Attr(DEFAULT), Pos(3, 0));
    } else if (options.WINDOW == 'B') {
        DrawBox(0, 0, 3, 79, Attr(WINDA));
    } else {
        FillCells(' ', 80, Attr(MENUBARS), Pos(3, 0));
    }
}

CellPosition MenuPositionFor(int variant) {
    return CellPosition(menuBarButtons[ATTRIBUTE_BUTTON].column + 400 + 80 * variant);
}

// The attribute word put on the path with the critical-error check; false
// when the user gave ATTRIBUTE up; *gone when the file is not there.
bool PutWithCheck(FileRef path, uint32_t word, bool* gone) {
    *gone = false;
    for (;;) {
        if (PutAttrib(path, word) == 0) return true;
        CheckAnswer check = CriticalErrorCheck();
        if (check == CHECK_RETRY) continue;
        *gone = check == CHECK_NOT_FOUND;
        return check != CHECK_GIVE_UP;
    }
}

// One marked file's new word; false when ATTRIBUTE ends.
bool ChangeOneFile(int entry, uint32_t bits, int setOrClear) {
    EntryFile file;
    FileRef path = EntryRef(entry, &file);
    int32_t current = GetAttrib(path);
    bool gone = current < 0;
    uint32_t word = 0;
    if (!gone) {
        word = setOrClear == SET_BITS ? uint32_t(current) | bits : uint32_t(current) & ~bits;
        if (!PutWithCheck(path, word, &gone)) return false;
    }
    if (gone) {
        // A file that went away since loading: told, and it keeps its mark,
        // as every file not handled does.
        ReportNotListed(path.path, WhyGone(path));
        return true;
    }
    fileList.attributes[entry] = word;
    SafeMarkDone(entry);
    return true;
}

void ChangeBits(int variant, char* argument) {
    int answer = *argument != 0 ? MenuChoiceFromText(&argument, setClearMenu) : -1;
    if (answer < 0) {
        RedrawRowAboveMenu();
        answer = PullDownMenu(MenuPositionFor(variant), setClearMenu, 0);
    }
    if (answer != SET_BITS && answer != CLEAR_BITS) return;
    uint32_t bits = AttributeVariantBits(variant);
    for (int line = 0; line < fileList.lineCount; line++) {
        int entry = fileList.order[line];
        if (!IsMarked(entry)) continue;
        if (!ChangeOneFile(entry, bits, answer)) return;
    }
}

// The date and time of one file; false when ATTRIBUTE ends.
bool RedateOneFile(int entry, uint32_t date, uint32_t time) {
    EntryFile file;
    FileRef path = EntryRef(entry, &file);
    // A readonly file refuses the open for writing on the system this was
    // written for; on Linux the superuser's open would not, and the readonly
    // attribute must mean the same whoever runs the program.
    int32_t word = GetAttrib(path);
    if (word >= 0 && (word & FILE_READONLY) != 0) {
        KeyMessage("Error, opening a file");
        return false;
    }
    // The bits as the list holds them, read before the new time is set: a
    // list that has not read them yet would find the archive record no
    // longer matching and take the bit as set.
    uint32_t recorded = EntryAttrib(entry);
    int handle = OpenOrReport(path, OPEN_READWRITE | OPEN_BINARY, 0);
    if (handle < 0) return false;
    if (CheckDevice(handle, path.path, nullptr) != 0) return false;
    fileList.dates[entry] = date;
    fileList.times[entry] = time;
    SafeMarkDone(entry);
    SetTD(handle, time, date);
    CloseFile(handle);
    LastError = 0;
    // The recorded bits go back on. Here a new modification time would also
    // read as a change of the data (the archive record no longer matches),
    // which a date change is not: the write records the new time.
    bool gone = false;
    return PutWithCheck(path, recorded, &gone);
}

void ChangeDates() {
    uint32_t date = 0, time = 0;
    if (!AskDateTime(&date, &time)) return;
    for (int line = 0; line < fileList.lineCount; line++) {
        int entry = fileList.order[line];
        if (!IsMarked(entry)) continue;
        if (!RedateOneFile(entry, date, time)) return;
    }
}

}  // namespace

uint32_t AttributeVariantBits(int variant) {
    switch (variant) {
    case ATTRIBUTE_ARCHIVE: return FILE_ARCHIVED;
    case ATTRIBUTE_HIDDEN: return FILE_HIDDEN;
    case ATTRIBUTE_READONLY: return FILE_READONLY;
    case ATTRIBUTE_SYSTEM: return FILE_SYSTEM;
    case ATTRIBUTE_EVERY: return EVERY_BITS;
    default: return 0;
    }
}

static void ChangeAttributesRun(int variant, char* argument) {
    if (variant == ATTRIBUTE_DATE) {
        ChangeDates();
        return;
    }
    if (variant < ATTRIBUTE_ARCHIVE || variant > ATTRIBUTE_EVERY) return;
    ChangeBits(variant, argument);
}

void AttributeCommand(char* argument) {
    if (*argument == 0) return;
    int variant = MenuChoiceFromText(&argument, attributeMenu);
    if (variant < 0) return;
    ChangeAttributes(variant, argument);
}

void ChangeAttributes(int variant, char* argument) {
    ChangeAttributesRun(variant, argument);
    EndEntryRun();
}
