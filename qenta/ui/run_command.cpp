// RunCommandLine: the one way a command line reaches the command processor.
// The keyboard and the hard-error mode are the program's own again on every
// path, and a processor that cannot start is reported in the message box.
#include "qenta/platform/console.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"

namespace {

struct StartMessage {
    int failure;       // ChildStart
    const char* text;  // shown with the message box; the trailing blanks belong to it
};

const StartMessage startMessages[] = {
    {CHILD_NOT_FOUND, "ERROR, CMD.EXE can not be found for syscall               "},
    {CHILD_NO_MEMORY, "ERROR, not enough memory is available for syscall         "},
    {CHILD_SYSTEM_ERROR, "ERROR, an OS/2 system error occurred                      "},
};

}  // namespace

int RunCommandLine(const char* command) {
    HardErrorsOn();
    RestoreKbd();
    console->suspend();
    int started = RunCommandProcessor(command);
    int columns, rows;
    bool colour;
    console->resume(&columns, &rows, &colour);
    HardErrorsOff();
    SetKbd();
    if (started == CHILD_RAN) return 1;
    for (const StartMessage& message : startMessages) {
        if (message.failure != started) continue;
        MessageBox(message.text);
        return 0;
    }
    return 1;
}
