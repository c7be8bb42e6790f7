// The list commands on large lists, three figures:
//  - REFRESH of a tree (mapped as C:) against the first load of the same
//    source with its default sort (best of five each, warm cache);
//  - Deldup of 100,000 and 1,000,000 lines, half of them duplicates (best
//    of three each);
//  - the marked-files run of COMMAND over 1,000 files: the command processor
//    of each call records its parent, which must be this program for every
//    call (one fork and exec per command), and the time per command is
//    set beside starting the same processor directly.
// Prints a table and exits 1 when REFRESH costs more than 1.1 times the
// load, 1,000,000 lines of Deldup more than 13 times 100,000, or a command
// was not started directly.
// Usage: bench_qenta_list_commands TREE
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <spawn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "qenta/app/startup.h"
#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/list_display.h"
#include "qenta/core/loader.h"
#include "qenta/listcmds/command.h"
#include "qenta/listcmds/lists.h"
#include "qenta/listcmds/mark.h"
#include "qenta/listcmds/shell_refresh.h"
#include "qenta/listcmds/sort.h"
#include "qenta/platform/drive_map.h"
#include "qenta/ui/screen.h"
#include "tests/support/console_memory.h"

extern char** environ;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double FirstLoad() {
    ClearFileList();
    CreateFileList();
    listSource.RefreshString[0] = 0;
    auto start = std::chrono::steady_clock::now();
    LoadFromString("C:\\ ", 0);  // records its source, as start-up does
    ApplySortSpec();
    return Seconds(start);
}

double Refresh() {
    auto start = std::chrono::steady_clock::now();
    RefreshCommand(nullptr);
    return Seconds(start);
}

// n lines, every name twice (the second copy later in the list).
double Deldup(int n) {
    ClearFileList();
    CreateFileList();
    std::mt19937 random(7);
    char* slot = nullptr;
    FindRecord record{};
    for (int i = 0; i < n; i++) {
        int k = i % (n / 2);
        if (i % 500 == 0) slot = nullptr;
        record.nameLength = static_cast<uint8_t>(snprintf(record.name, sizeof record.name, "F%07d.DAT", k));
        record.size = static_cast<uint64_t>(random() % 100000);
        char dir[32];
        snprintf(dir, sizeof dir, "C:\\DIR%04d", k / 500);
        AddEntry(dir, &record, &slot);
    }
    auto start = std::chrono::steady_clock::now();
    RemoveDuplicates();
    double seconds = Seconds(start);
    if (fileList.lineCount != n / 2) fprintf(stderr, "Deldup kept %d of %d lines\n", fileList.lineCount, n);
    return seconds;
}

// The marked-files run over count files; false when a command processor
// was not started by this program itself.
bool MarkedRun(const std::string& work, int count, double* perCommand, double* direct) {
    std::string dir = work + "/run";
    mkdir(dir.c_str(), 0755);
    for (int i = 0; i < count; i++) std::ofstream(dir + "/F" + std::to_string(i) + ".TXT") << "x";
    std::string processor = work + "/sh-parent", log = work + "/parents";
    std::ofstream(processor) << "#!/bin/sh\necho $PPID >>'" << log << "'\nexec /bin/sh \"$@\"\n";
    chmod(processor.c_str(), 0755);
    std::string map = "C=" + work;
    setenv("QENTA_DRIVES", map.c_str(), 1);
    DriveMapInit();
    ClearFileList();
    CreateFileList();
    LoadFromString("C:\\RUN\\*.* ", 0);
    for (int line = 0; line < fileList.lineCount; line++) MarkEntry(fileList.order[line]);
    setenv("COMSPEC", processor.c_str(), 1);
    options.QUICKDOS = 'Y';
    options.MARKBEFORE = 'Y';
    auto start = std::chrono::steady_clock::now();
    RunCommandText("+true /");
    *perCommand = Seconds(start) / count;
    // The same processor started directly, as often.
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; i++) {
        char* argv[] = {const_cast<char*>(processor.c_str()), const_cast<char*>("-c"),
                        const_cast<char*>("true"), nullptr};
        pid_t pid;
        if (posix_spawn(&pid, processor.c_str(), nullptr, nullptr, argv, environ) == 0) {
            int status;
            waitpid(pid, &status, 0);
        }
    }
    *direct = Seconds(start) / count;
    std::ifstream parents(log);
    std::string me = std::to_string(getpid()), parent;
    int lines = 0;
    bool direct_child = true;
    while (parents >> parent) {
        lines++;
        direct_child = direct_child && parent == me;
    }
    return direct_child && lines == 2 * count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s TREE\n", argv[0]);
        return 2;
    }
    MemConsoleInstall(80, 25, true);
    VideoInit();
    AllocRowTexts(video.rows);
    options.THERMO = 'N';
    options.SHOWDIRS = 'N';
    strcpy(listSource.SortSpec, "NA");
    listSource.SubtreeMode = 1;
    std::string map = std::string("C=") + argv[1];
    setenv("QENTA_DRIVES", map.c_str(), 1);
    DriveMapInit();

    FirstLoad();  // warms the cache
    double load = 1e9, refresh = 1e9;
    for (int r = 0; r < 5; r++) {
        double l = FirstLoad();
        if (l < load) load = l;
        double f = Refresh();
        if (f < refresh) refresh = f;
    }
    int entries = fileList.entryCount;
    double small = 1e9, large = 1e9;
    for (int r = 0; r < 3; r++) {
        small = std::min(small, Deldup(100000));
        large = std::min(large, Deldup(1000000));
    }

    char work[] = "/tmp/qenta-bench-run-XXXXXX";
    if (mkdtemp(work) == nullptr) return 2;
    double perCommand = 0, direct = 0;
    bool oneSpawn = MarkedRun(work, 1000, &perCommand, &direct);
    std::string remove = std::string("rm -rf '") + work + "'";
    if (system(remove.c_str()) != 0) return 2;

    printf("REFRESH of %d entries: load+sort %.3f s, refresh %.3f s, ratio %.2f (limit 1.10)\n", entries,
           load, refresh, refresh / load);
    printf("Deldup: 100,000 lines %.3f s, 1,000,000 lines %.3f s, ratio %.1f (limit 13)\n", small, large,
           large / small);
    printf("Marked-files run: %.2f ms per command, the processor alone %.2f ms; every processor a child of "
           "the program: %s\n",
           perCommand * 1000, direct * 1000, oneSpawn ? "yes" : "NO");
    bool ok = refresh / load <= 1.10 && large / small <= 13 && oneSpawn;
    return ok ? 0 : 1;
}
