// Loading speed and memory: loads a whole directory tree (mapped as drive C:)
// into the file list with its subdirectories, several times, and prints the
// best time, the entry count and the bytes of heap per entry. load_vs_ls.sh
// runs it beside ls -lR and find on the same tree.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qenta/app/startup.h"
#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/loader.h"
#include "tests/support/console_memory.h"
#include "qenta/platform/drive_map.h"
#include "qenta/ui/screen.h"

static size_t HeapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // large arrays are mapped apart
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s TREE [repetitions]\n", argv[0]);
        return 2;
    }
    int repetitions = argc > 2 ? atoi(argv[2]) : 5;
    std::string map = std::string("C=") + argv[1];
    setenv("QENTA_DRIVES", map.c_str(), 1);
    DriveMapInit();
    MemConsoleInstall(80, 25, true);
    VideoInit();
    listSource.SubtreeMode = 1;
    double best = 1e9;
    size_t bytesPerEntry = 0;
    int entries = 0;
    for (int r = 0; r < repetitions; r++) {
        ClearFileList();
        size_t before = HeapInUse();
        if (!CreateFileList()) return 1;
        auto start = std::chrono::steady_clock::now();
        LoadFromString("C:\\ ", 2);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds < best) best = seconds;
        entries = fileList.entryCount;
        if (entries > 0) bytesPerEntry = (HeapInUse() - before) / static_cast<size_t>(entries);
    }
    printf("seconds %.4f entries %d bytes_per_entry %zu\n", best, entries, bytesPerEntry);
    return entries > 0 ? 0 : 1;
}
