// Bytes that the terminal backend sends for the list display's redraws:
// one cursor step inside the window, one step that scrolls the window, and a
// full redraw. The drawing side runs the real backend in a child process on
// a pseudo-terminal of 80 x 25 (TERM=xterm-256color), which is its
// controlling terminal and its standard input and output; the parent counts
// what arrives on the master side. The figures are bytes per operation; the
// times are of no interest, since every measurement waits for the output to
// settle.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "qenta/platform/console.h"
#include "qenta/ui/screen.h"

namespace {

constexpr int QUIET_MS = 40;  // no output for this long: the terminal is done

int toCounter = -1;    // drawing side: asks the counter for a reading
int fromCounter = -1;  // drawing side: the counter's answer

// --- counting side (parent) ---

// Reads the master side until it has been quiet for QUIET_MS; returns the
// bytes read. A query of the backend (if any) gets no answer and times out.
long long Drain(int master) {
    char buffer[65536];
    long long total = 0;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, QUIET_MS) <= 0)
            return total;
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            return total;
        total += n;
    }
}

// Each request byte from the drawing side is answered with the bytes the
// terminal received since the previous request, once the output settled.
void CountBytes(int master, int requests, int answers) {
    long long received = 0;
    for (;;) {
        pollfd p[2] = {{master, POLLIN, 0}, {requests, POLLIN, 0}};
        if (poll(p, 2, -1) <= 0)
            continue;
        if (p[0].revents & POLLIN)
            received += Drain(master);
        else if (p[0].revents & (POLLHUP | POLLERR))
            p[0].fd = -1;
        if (p[1].revents & (POLLIN | POLLHUP)) {
            char request;
            if (read(requests, &request, 1) != 1)
                return;
            received += Drain(master);
            if (write(answers, &received, sizeof received) != sizeof received)
                return;
            received = 0;
        }
    }
}

// --- drawing side (child) ---

long long TerminalBytes() {
    ScreenFlush();
    char request = 'R';
    long long bytes = 0;
    if (write(toCounter, &request, 1) != 1 || read(fromCounter, &bytes, sizeof bytes) != sizeof bytes)
        abort();
    return bytes;
}

void FillList(int count) {
    char* pathSlot = nullptr;
    for (int i = 0; i < count; i++) {
        FindRecord record{};
        snprintf(record.name, sizeof record.name, "FILE%04d.DAT", i);
        record.nameLength = static_cast<uint8_t>(strlen(record.name));
        record.size = 1000u + 37u * i;
        record.attributes = 0x20;
        record.date = 15 | 6 << 5 | 44 << 9;
        record.time = 30 << 5 | 14 << 11;
        AddEntry("C:\\BENCH\\DATA", &record, &pathSlot);
    }
    fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
    ResetView();
}

// The view with the cursor on the given window row, drawn in full; the
// bytes of this set-up are not counted. FullRedraw then repaints the same
// picture after a clear, which the backend's diffing mostly spares.
void ShowCursorOnRow(int top, int row) {
    fileList.topLine = top;
    fileList.bottomLine = top + fileList.windowSpan;
    fileList.cursorLine = top + row;
    RedrawList(0, 1);
    TerminalBytes();
}

template <typename Operation>
void Measure(benchmark::State& state, int cursorRow, Operation operation) {
    long long total = 0;
    for (auto _ : state) {
        ShowCursorOnRow(10, cursorRow);
        operation();
        total += TerminalBytes();
    }
    state.counters["bytes"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
}

void StepInsideWindow(benchmark::State& state) {
    Measure(state, 5, [] { RedrawList(1, 0); });
}

void StepThatScrolls(benchmark::State& state) {
    Measure(state, fileList.windowSpan, [] { RedrawList(1, 0); });
}

void FullRedraw(benchmark::State& state) {
    Measure(state, 5, [] {
        ClearScreen();
        RedrawList(0, 1);
        ShowLabels(0);
    });
}

// The window redraw after a page move: every line is new, the header,
// footer template and labels stay.
void PageRedraw(benchmark::State& state) {
    Measure(state, 5, [] {
        fileList.topLine += fileList.windowSpan + 1;
        fileList.bottomLine += fileList.windowSpan + 1;
        fileList.cursorLine += fileList.windowSpan + 1;
        RedrawList(0, 0);
    });
}

BENCHMARK(StepInsideWindow)->Iterations(8);
BENCHMARK(StepThatScrolls)->Iterations(8);
BENCHMARK(FullRedraw)->Iterations(8);
BENCHMARK(PageRedraw)->Iterations(8);

int RunDrawingSide(int argc, char** argv, int reportFd) {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("NO_COLOR");
    fsService.countryInfo = CountryInfo{'.', ':', ',', '1', '1'};
    console = &terminalConsole;
    VideoInit();
    AllocRowTexts(video.rows);
    if (!CreateFileList())
        return 1;
    FillList(200);
    ClearScreen();
    ShowLabels(0);
    TerminalBytes();

    // The report must not go to the terminal that is being measured.
    std::ofstream report("/proc/self/fd/" + std::to_string(reportFd));
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    reporter.SetOutputStream(&report);
    reporter.SetErrorStream(&report);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report.flush();
    console->close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int requests[2], answers[2];
    if (pipe(requests) != 0 || pipe(answers) != 0) {
        perror("pipe");
        return 1;
    }
    int reportFd = dup(STDOUT_FILENO);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) {
        perror("forkpty");
        return 1;
    }
    if (child == 0) {
        toCounter = requests[1];
        fromCounter = answers[0];
        close(requests[0]);
        close(answers[1]);
        _exit(RunDrawingSide(argc, argv, reportFd));
    }
    close(requests[1]);
    close(answers[0]);
    CountBytes(master, requests[0], answers[1]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
