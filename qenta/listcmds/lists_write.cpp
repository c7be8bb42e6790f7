// Write list and ExList: one line per marked entry in display order, the
// full name and CR LF; ExList puts the 31-character information part of the
// display and a blank in front. Every name a line can hold is written; one
// holding a line end is named on the screen and left out. A line that is not written whole stops the
// writing; the lines before it stay in the file.
#include <cstring>

#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "qenta/fileops/device_output.h"
#include "qenta/fileops/file_steps.h"
#include "qenta/fileops/target_path.h"
#include "qenta/listcmds/lists.h"
#include "qenta/platform/host_file.h"
#include "qenta/ui/critical_error.h"
#include "qenta/ui/message.h"

namespace {

// An unnamed file that a list for a device is written to first, with the
// check's Retry; the handle, or -1 after the report.
int OpenScratchOrReport() {
    for (;;) {
        int handle = -1;
        LastError = HostOpenScratch(&handle);
        if (LastError == 0) return handle;
        CheckAnswer answer = CriticalErrorCheck();
        if (answer == CHECK_RETRY) continue;
        if (answer == CHECK_NOTHING) KeyMessage("Error, opening a file");
        return -1;
    }
}

// One line of the list into out (FULL_NAME_SIZE + 40 bytes); its length.
size_t ListLine(char* out, int line, bool exList) {
    size_t used = 0;
    if (exList) {
        BuildRowText(out, line);
        used = strlen(out);
        out[used++] = ' ';
    }
    EntryFullName(out + used, fileList.order[line]);
    used += strlen(out + used);
    out[used++] = '\r';
    out[used++] = '\n';
    return used;
}

// A name holding CR or LF cannot be a line of a list: it is named and left
// out, never written cut (the cut name could be another file's).
bool HoldsLineEnd(int entry) {
    char name[FULL_NAME_SIZE];
    EntryFileName(name, entry);
    if (strpbrk(name, "\r\n") == nullptr) return false;
    char full[FULL_NAME_SIZE];
    EntryFullName(full, entry);
    ShowTitle(NameText(full));
    KeyMessage("The name holds a line end, left out of the list");
    return true;
}

}  // namespace

void WriteListFile(const char* given, bool exList) {
    char name[FULL_NAME_SIZE];
    strncpy(name, given, sizeof name - 1);
    name[sizeof name - 1] = 0;
    // A device (prn:, con:, lpt1:, lpt2:, with or without the colon) gets
    // the list through the copy's device output, from an unnamed file.
    bool device = IsDeviceName(name) || IsReservedDevice(name);
    int handle = device ? OpenScratchOrReport()
                        : OpenOrReport(name, OPEN_READWRITE | OPEN_CREATE | OPEN_TRUNCATE, CREATE_READ_WRITE);
    if (handle < 0) return;
    if (!device && CheckDevice(handle, name, nullptr) != 0) return;
    for (int line = 0; line < fileList.lineCount; line++) {
        if (!IsMarked(fileList.order[line])) continue;
        if (HoldsLineEnd(fileList.order[line])) continue;
        char text[FULL_NAME_SIZE + 40];
        uint32_t length = static_cast<uint32_t>(ListLine(text, line, exList));
        uint32_t written = 0;
        int rc = WriteFile(handle, text, length, &written);
        if (rc == 0 && written == length) continue;
        if (CriticalErrorCheck() == CHECK_NOTHING) KeyMessage("List write error");
        LastError = 0;
        break;
    }
    if (device) HandleToDevice(handle, name);
    CloseFile(handle);
}
