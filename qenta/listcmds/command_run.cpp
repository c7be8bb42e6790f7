// The COMMAND handler and its two runs: once for the cursor's file, or once
// for every marked file in display order (with /+ taking further files into
// one line). Each command line goes to the command processor as one line;
// what the command did to its file shows in the entry afterwards.
//
// A command that fails, one whose line is refused, and a command processor
// that cannot start are told on the screen the command left; the pause
// after the run then waits even when the run is quiet, so the report can be
// read.
#include <cstring>

#include "qenta/config/options_block.h"
#include "qenta/core/entry_file.h"
#include "qenta/core/file_list.h"
#include "qenta/core/file_selection.h"
#include "qenta/core/fs_service.h"
#include "qenta/listcmds/command.h"
#include "qenta/listcmds/mark.h"
#include "qenta/platform/console.h"
#include "qenta/platform/text_format.h"
#include "qenta/ui/message.h"

CommandState commandState;

namespace {

constexpr uint32_t ALL_ATTRIBUTES = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY |
                                    FILE_ARCHIVED;

void LastRow() { SetCursor(Pos(video.rows - 1, 0), video.cursors[0], 0, 0); }

// The length of the UTF-8 sequence of a printable character at text, or 0:
// a byte that starts no valid sequence, or a C1 control (U+0080-U+009F),
// which some terminals act on as they do on ESC.
int PrintableSequence(const unsigned char* text) {
    int length = text[0] >= 0xF0 ? 4 : text[0] >= 0xE0 ? 3 : text[0] >= 0xC2 ? 2 : 0;
    if (length == 0 || text[0] > 0xF4) return 0;
    for (int i = 1; i < length; i++)
        if ((text[i] & 0xC0) != 0x80) return 0;
    if (text[0] == 0xC2 && text[1] < 0xA0) return 0;
    return length;
}

// The line as the user may see it: control bytes of hostile names (an
// escape sequence, a newline, a lone byte that is no UTF-8) would act on
// the terminal, so they show as ?.
void Echo(const char* line) {
    std::string shown;
    const unsigned char* c = reinterpret_cast<const unsigned char*>(line);
    while (*c) {
        if (*c >= 0x20 && *c < 0x7F) {
            shown += static_cast<char>(*c++);
            continue;
        }
        int length = *c >= 0x80 ? PrintableSequence(c) : 0;
        if (length == 0) {
            shown += '?';
            c++;
            continue;
        }
        shown.append(reinterpret_cast<const char*>(c), static_cast<size_t>(length));
        c += length;
    }
    shown += '\n';
    WriteStdout(shown.c_str());
}

void Failed(const char* text) {
    WriteStdout(text);
    commandState.failed = true;
}

// Runs the built line; reports how it failed.
void Run(const char* line) {
    if (RunCommandLine(line) == 0) {
        commandState.failed = true;  // the message box has told it
        return;
    }
    ChildEnd end = LastChildEnd();
    char text[96];
    if (end.signalled) {
        FormatText(text, sizeof text, "The command was ended by signal %d\n", end.code);
        Failed(text);
    } else if (end.code != 0) {
        FormatText(text, sizeof text, "The command ended with exit code %d\n", end.code);
        Failed(text);
    }
}

void Refused() { Failed(commandState.refusal); }

void CurrentFileRun(const char* text) {
    int line = fileList.cursorLine;
    char* end = BuildCommandLine(text, commandState.line, sizeof commandState.line, &line, false);
    ClearScreen();
    if (end == nullptr) {
        LastRow();
        Refused();
        return;
    }
    if (!messageState.CommandQuiet) {
        LastRow();
        Echo(commandState.line);
    }
    Run(commandState.line);
    RefreshEntry(fileList.order[fileList.cursorLine]);
}

// Marks again what /+ took in for a line that was not run (and only that:
// a line in between that was safe-marked before the run stays so).
void GiveMarksBack() {
    for (int i = 0; i < commandState.takenCount; i++) {
        int entry = commandState.taken[i];
        if (fileList.marks[entry] == static_cast<uint8_t>(options.SAFECHAR)) MarkEntry(entry);
    }
}

void MarkedFilesRun(const char* text) {
    if (SelectFiles() != 0) return;
    ClearScreen();
    bool first = true;
    for (int line = 0; line < fileList.lineCount; line++) {
        int entry = fileList.order[line];
        if (!IsMarked(entry)) continue;
        char* end = BuildCommandLine(text, commandState.line, sizeof commandState.line, &line, true);
        if (first && !messageState.CommandQuiet) {
            LastRow();
            WriteStdout("\nExecuting command on marked files...\n\n");
        }
        first = false;
        if (end == nullptr) {
            GiveMarksBack();
            Refused();
            continue;
        }
        if (!messageState.CommandQuiet) Echo(commandState.line);
        SafeMarkDone(entry);
        Run(commandState.line);
        RefreshEntry(entry);
    }
}

}  // namespace

static void TakeRecord(int entry, const FindRecord& record) {
    // A marked file that stays marked keeps the footer's total right.
    if (IsMarked(entry)) fileList.markedSize += record.size - fileList.sizes[entry];
    fileList.sizes[entry] = record.size;
    fileList.attributes[entry] = record.attributes;
    fileList.dates[entry] = record.date;
    fileList.times[entry] = record.time;
}

// The entry's values as they are now where it was listed; false when the
// file is not there.
static bool ReadListedAgain(const ListedFile& file, FindRecord* record) {
    ListedInfo info;
    if (ListedQuery(file, &info) != 0) return false;
    record->size = info.size;
    record->attributes = info.attributes;
    record->date = info.date;
    record->time = info.time;
    return true;
}

void RefreshEntry(int entry) {
    ListedFile listed;
    char exact[MAX_NAME_LENGTH + 1];
    FindRecord record;
    if (EntryListedFile(entry, &listed, exact)) {
        if (ReadListedAgain(listed, &record)) TakeRecord(entry, record);
        // A command runs between two files: nothing is kept open for it.
        EndEntryRun();
        return;
    }
    char full[FULL_NAME_SIZE], name[FULL_NAME_SIZE];
    EntryFullName(full, entry);
    EntryFileName(name, entry);
    // A name with wild-card characters matches other files too: only the
    // entry's own file counts.
    int rc = FindFirst(full, &record, ALL_ATTRIBUTES);
    bool found = false;
    while (rc == 0) {
        if (strcmp(record.name, name) == 0) {
            found = true;
            break;
        }
        rc = FindNext(&record);
    }
    if (rc == 0) FindClose();
    LastError = 0;
    if (found) TakeRecord(entry, record);
}

static void RunCommandTextRun(const char* text) {
    if (text[0] == '+') {
        MarkedFilesRun(text + 1);
    } else if (fileList.lineCount > 0) {
        CurrentFileRun(text);
    }
    if (commandState.failed) messageState.CommandQuiet = false;
    commandState.failed = false;
}

int RunAltCommandText(const char* text) {
    RunCommandText(text);
    return 0;
}

void CommandCommand(char* argument) {
    char asked[264];
    const char* text = argument;
    while (text != nullptr && *text == ' ') text++;
    if (text == nullptr || *text == 0) {
        if (Prompt(asked, "Command to execute against marked files (/o /e /n /f /p /s /d /q /l /+ / //)", 75,
                   0) != 1)
            return;
        text = asked;
    }
    RunCommandText(text);
    CommandPause();
}

void RunCommandText(const char* text) {
    RunCommandTextRun(text);
    EndEntryRun();
}
