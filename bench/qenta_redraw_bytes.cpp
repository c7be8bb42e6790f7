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

#include "bench/pty_counter.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "qenta/platform/console.h"
#include "qenta/ui/screen.h"

namespace {

using pty_counter::TerminalBytes;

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
    return pty_counter::RunCounted([&](int reportFd) { return RunDrawingSide(argc, argv, reportFd); });
}
