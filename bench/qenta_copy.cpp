// COPY NORMAL of every file of one host directory into another, through the
// real engine with the progress window (THERMO and DISKSPACE 'Y'), timed and
// with the terminal output counted. The drawing side runs the terminal
// backend in a child process on a pseudo-terminal of 80 x 25
// (TERM=xterm-256color); the parent counts what arrives on the master side,
// as the redraw benchmark does. With "memory" as third argument the copy
// runs on the in-memory console instead, which gives the time without a
// terminal.
//
// Usage: bench_qenta_copy SOURCE_DIR TARGET_DIR [memory]
// Prints: files=N seconds=S bytes=B bytes_per_file=P
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/pty_counter.h"
#include "qenta/app/startup.h"
#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/list_display.h"
#include "qenta/core/loader.h"
#include "qenta/fileops/copy.h"
#include "qenta/listcmds/mark.h"
#include "qenta/platform/console.h"
#include "qenta/platform/drive_map.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/screen.h"
#include "tests/support/console_memory.h"
#include "tests/support/state_reset.h"

namespace {

using pty_counter::TerminalBytes;

int RunCopy(const char* source, const char* target, bool terminal, FILE* report) {
    // The drive map wants whole paths: the program changes its directory.
    char* sourceDir = realpath(source, nullptr);
    char* targetDir = realpath(target, nullptr);
    if (sourceDir == nullptr || targetDir == nullptr) return 2;
    setenv("QENTA_DRIVES", (std::string("C=") + sourceDir + ";D=" + targetDir).c_str(), 1);
    free(sourceDir);
    free(targetDir);
    DriveMapInit();
    ResetGlobalState();
    if (terminal) {
        setenv("TERM", "xterm-256color", 1);
        unsetenv("NO_COLOR");
        console = &terminalConsole;
    } else {
        MemConsoleInstall(80, 25, true);
    }
    VideoInit();
    AllocRowTexts(video.rows);
    options.THERMO = 'Y';
    options.DISKSPACE = 'Y';
    options.CREATEDIRS = 'N';
    options.SAFEMARK = 'Y';
    LayoutMenuBar(menuBarButtons, MENU_BAR_BUTTON_COUNT);
    if (!CreateFileList()) return 1;
    listSource.RefreshString[0] = 0;
    if (LoadFromString("C:\\*.* ", 0) != 1) return 1;
    for (int line = 0; line < fileList.lineCount; line++) MarkEntry(fileList.order[line]);
    int files = fileList.markedCount;
    fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
    ResetView();
    ClearScreen();
    DrawMenuBar(menuBarButtons, MENU_BAR_BUTTON_COUNT);
    RedrawList(0, 1);
    TerminalBytes();

    char targetBuffer[260] = "D:\\";
    bool createPrompt = false;
    auto started = std::chrono::steady_clock::now();
    CopyMarkedFiles(COPY_NORMAL, targetBuffer, 0, Pos(5, 3), &createPrompt, 'D');
    ScreenFlush();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    long long bytes = TerminalBytes();
    if (terminal) console->close();
    fprintf(report, "files=%d copied=%d seconds=%.3f bytes=%lld bytes_per_file=%.1f\n", files,
            files - fileList.markedCount, seconds, bytes, files > 0 ? double(bytes) / files : 0.0);
    fflush(report);
    return fileList.markedCount == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s SOURCE_DIR TARGET_DIR [memory]\n", argv[0]);
        return 2;
    }
    SnapshotGlobalState();
    if (argc > 3 && strcmp(argv[3], "memory") == 0) return RunCopy(argv[1], argv[2], false, stdout);
    return pty_counter::RunCounted([&](int reportFd) {
        FILE* report = fdopen(reportFd, "w");
        return RunCopy(argv[1], argv[2], true, report);
    });
}
