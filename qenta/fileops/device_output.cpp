// Copies to the printer devices and to CON. A printer that fails says why in
// its own words (the print command's first line) and ends the run, since the
// next file would meet the same printer; the files not printed keep their
// marks.
#include "qenta/fileops/device_output.h"

#include <cctype>
#include <cstring>

#include "common/os_errors.h"
#include "qenta/core/fs_service.h"
#include "qenta/fileops/file_steps.h"
#include "qenta/platform/host_copy.h"
#include "qenta/platform/host_print.h"
#include "qenta/platform/text_format.h"
#include "qenta/ui/critical_error.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"

namespace {

constexpr uint32_t CON_BLOCK = 64 * 1024;

void ShowPrinting(const char* device) {
    FillCells(' ', 77, Attr(INPUT), Pos(2, 2));
    WriteText("Copying to  ", 12, Attr(INPUT), Pos(2, 2));
    WriteText(device, static_cast<int>(strlen(device)), Attr(INPUT), Pos(2, 13));
    ScreenFlush();
}

// The result code of a print that answered rc, with its report.
StepResult PrintResult(int rc, const char* report, const char* device) {
    if (rc == NO_ERROR) return STEP_DONE;
    if (rc == ERROR_COPY_STOPPED) return STEP_CANCELLED;
    char title[200];
    if (report[0] != 0) {
        // What the print command wrote is host text, as names are (it
        // often names the file, in the user's language).
        char before[16];
        FormatText(before, sizeof before, "%s: ", device);
        ShowTitle(NameInText(title, sizeof title, before, report, ""));
    } else {
        FormatText(title, sizeof title, "%s: the file cannot be read (error %d)", device, rc);
        ShowTitle(title);
    }
    KeyMessage("Print error");
    return STEP_STOP;
}

StepResult PrintOne(FileRef source, const char* device) {
    ShowPrinting(device);
    char report[160];
    return PrintResult(PrintFile(source, report, sizeof report), report, device);
}

// The bytes of the open file from where it stands on the terminal below the
// full screen, then a key.
StepResult ShowHandleOnConsole(int handle) {
    static char block[CON_BLOCK];
    StepResult result = STEP_DONE;
    for (;;) {
        uint32_t got = 0;
        int rc = ReadFile(handle, block, CON_BLOCK, &got);
        if (rc != NO_ERROR) {
            if (CriticalErrorCheck() == CHECK_RETRY) continue;
            result = STEP_STOP;
            break;
        }
        if (got == 0) break;
        WriteStdoutBytes(block, got);
    }
    LastError = 0;
    WriteStdout("\nPress any key to continue...\n");
    GetKey();
    RedrawScreen();
    return result;
}

StepResult ShowOnConsole(FileRef source) {
    int handle = OpenOrReport(source, OPEN_READ, 0);
    if (handle < 0) return STEP_STOP;
    StepResult result = ShowHandleOnConsole(handle);
    CloseFile(handle);
    LastError = 0;
    return result;
}

}  // namespace

StepResult CopyToDevice(FileRef source, const char* device) {
    // Of the four device names only CON begins with C.
    if (toupper(static_cast<unsigned char>(device[0])) == 'C') return ShowOnConsole(source);
    return PrintOne(source, device);
}

StepResult HandleToDevice(int handle, const char* device) {
    if (toupper(static_cast<unsigned char>(device[0])) == 'C') {
        int64_t position = 0;
        SeekFile(handle, 0, 0, &position);
        return ShowHandleOnConsole(handle);
    }
    ShowPrinting(device);
    char report[160];
    return PrintResult(HostPrintHandle(handle, report, sizeof report), report, device);
}
