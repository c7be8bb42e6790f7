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

#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/list_display.h"
#include "qenta/core/loader.h"
#include "qenta/core/startup.h"
#include "qenta/fileops/copy.h"
#include "qenta/listcmds/mark.h"
#include "qenta/platform/console.h"
#include "qenta/platform/drive_map.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/screen.h"
#include "tests/support/console_memory.h"
#include "tests/support/state_reset.h"

namespace {

constexpr int QUIET_MS = 40;

long long Drain(int master) {
    char buffer[65536];
    long long total = 0;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, QUIET_MS) <= 0) return total;
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return total;
        total += n;
    }
}

// Answers each request byte with the bytes received since the last one.
void CountBytes(int master, int requests, int answers) {
    long long received = 0;
    bool masterOpen = true;
    for (;;) {
        pollfd p[2] = {{masterOpen ? master : -1, POLLIN, 0}, {requests, POLLIN, 0}};
        if (poll(p, 2, -1) <= 0) continue;
        if (p[0].revents & POLLIN) {
            char buffer[65536];
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) received += n;
            if (n <= 0) masterOpen = false;
        } else if (p[0].revents & (POLLHUP | POLLERR)) {
            masterOpen = false;
        }
        if (p[1].revents & (POLLIN | POLLHUP)) {
            char request;
            if (read(requests, &request, 1) != 1) return;
            if (masterOpen) received += Drain(master);
            if (write(answers, &received, sizeof received) != sizeof received) return;
            received = 0;
        }
    }
}

int toCounter = -1, fromCounter = -1;

long long TerminalBytes() {
    if (toCounter < 0) return 0;
    ScreenFlush();
    char request = 'R';
    long long bytes = 0;
    if (write(toCounter, &request, 1) != 1 || read(fromCounter, &bytes, sizeof bytes) != sizeof bytes) abort();
    return bytes;
}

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
    startup.RefreshString[0] = 0;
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
    int requests[2], answers[2];
    if (pipe(requests) != 0 || pipe(answers) != 0) return 1;
    int reportFd = dup(STDOUT_FILENO);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) return 1;
    if (child == 0) {
        close(requests[0]);
        close(answers[1]);
        toCounter = requests[1];
        fromCounter = answers[0];
        FILE* report = fdopen(reportFd, "w");
        _exit(RunCopy(argv[1], argv[2], true, report));
    }
    close(requests[1]);
    close(answers[0]);
    close(reportFd);
    CountBytes(master, requests[0], answers[1]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
