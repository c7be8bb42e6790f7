// See fuzz_fixture.h.
#include "fuzz_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/platform/drive_map.h"
#include "qenta/ui/screen.h"
#include "tests/support/console_memory.h"
#include "tests/support/state_reset.h"

namespace {

std::string root;

void RemoveTree() {
    if (root.empty()) return;
    std::string command = "rm -rf '" + root + "'";
    if (system(command.c_str()) != 0) return;
}

void MakeFile(const std::string& relative) {
    std::string path = root + "/c/" + relative;
    for (size_t slash = root.size() + 1; (slash = path.find('/', slash)) != std::string::npos; slash++)
        mkdir(path.substr(0, slash).c_str(), 0755);
    std::ofstream(path) << "x";
}

void MakeTree() {
    char pattern[] = "/tmp/qenta-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) abort();
    root = pattern;
    atexit(RemoveTree);
    for (const char* file : {"ROOT.TXT", "README", "OS2/CMD.EXE", "OS2/HELP.COM", "OS2/SUB/DEEP.EXE",
                             "BIN/TOOL.EXE", "WORK/A.TXT", "WORK/lower.txt", "..dots/IN.TXT"})
        MakeFile(file);
    // Every letter is a drive (the others share C:'s tree), so that a path
    // on an unknown drive, whose search ends the program by design, is not
    // taken for a failure of the harness.
    std::string map;
    for (char letter = 'A'; letter <= 'Z'; letter++)
        map += std::string(map.empty() ? "" : ";") + letter + "=" + root + "/c";
    setenv("QENTA_DRIVES", map.c_str(), 1);
    DriveMapInit();
    HostSetDefaultDisk(3);
    MemConsoleInstall(80, 25, true);
    VideoInit();
    SnapshotGlobalState();
}

}  // namespace

const std::string& FuzzDriveRoot() {
    if (root.empty()) MakeTree();
    return root;
}

void FuzzFreshList() {
    FuzzDriveRoot();
    ResetGlobalState();
    options.LISTCHECK = 'Y';
    ClearFileList();
    CreateFileList();
    MemClearRecords();
    for (int i = 0; i < 8; i++) MemPushKey(0x1C0D);  // Enter
}
