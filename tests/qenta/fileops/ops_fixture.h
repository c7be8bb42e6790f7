// Shared set-up of the tests of MOVE, ERASE, RENAME, ATTRIBUTE and SUBCOPY:
// the drives C: and D: of the file-system fixture (one file system), a third
// drive E: on a file system of its own where a test mounts one, the list
// loaded from those drives by the real loader and marked, the menu bar laid
// out, the acting console of fileops_fixture.h, and helpers that find the files, entries and questions of a run.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "qenta/app/main_loop.h"
#include "qenta/app/startup.h"
#include "qenta/base/key_codes.h"
#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "qenta/core/loader.h"
#include "fileops_fixture.h"
#include "qenta/core/fs/fs_fixture.h"
#include "qenta/listcmds/mark.h"
#include "qenta/platform/drive_map.h"
#include "qenta/platform/host_faults.h"
#include "qenta/ui/menu.h"
#include "tests/support/console_memory.h"
#include "tests/support/small_fs.h"

inline const OptionOverride OPS_OPTIONS[] = {
    {&OptionsBlock::SHOWDIRS, 'N'},   {&OptionsBlock::SAFEMARK, 'Y'},
    {&OptionsBlock::THERMO, 'N'},     {&OptionsBlock::DISKSPACE, 'N'},
    {&OptionsBlock::CREATEDIRS, 'P'}, {&OptionsBlock::WINDOW, 'A'},
};

class OpsTest : public DriveFixture {
protected:
    OpsTest() : DriveFixture(OPS_OPTIONS) {}

    SmallFs other;  // E: when a test mounts it

    void SetUp() override {
        DriveFixture::SetUp();
        // The console of the per-file steps' tests: OnKey runs an action as
        // a chosen key is read (a fault that strikes once, a file that
        // changes while a question waits).
        InstallConsole();
        keyAction = KeyAction{};
        HostSetDefaultDisk(3);
        ASSERT_TRUE(AllocRowTexts(video.rows));
        listSource.SubtreeMode = 0;
        ASSERT_TRUE(CreateFileList());
        LayoutMenuBar(menuBarButtons, MENU_BAR_BUTTON_COUNT);
        MemClearRecords();
    }

    void TearDown() override {
        EXPECT_EQ(LastError, 0) << "an error was left pending";
        keyAction = KeyAction{};
        // The process may stand in a directory of E: (a search went there).
        if (chdir("/") != 0) ADD_FAILURE() << "chdir /";
        UnmountSmallFs(&other);
        DriveFixture::TearDown();
    }

    // E: on a file system of its own: a tmpfs of sizeKiB, or a ramfs (no
    // user extended attributes) for sizeKiB 0. False when none can be had.
    bool MountE(int sizeKiB) {
        SmallFsKind kind = sizeKiB == 0 ? SmallFsKind::RAMFS : SmallFsKind::TMPFS;
        if (!MountSmallFs(kind, sizeKiB, root + "/e", &other)) return false;
        setenv("QENTA_DRIVES", ("C=" + cRoot + ";D=" + dRoot + ";E=" + other.dir).c_str(), 1);
        DriveMapInit();
        HostSetDefaultDisk(3);
        return true;
    }

    // A file below root ("c/DATA/A.TXT" is C:\DATA\A.TXT), its directories
    // made on the way.
    std::string Put(const std::string& relative, const std::string& content = "x") {
        std::string path = root + "/" + relative;
        for (size_t slash = path.find('/', root.size() + 1); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            mkdir(path.substr(0, slash).c_str(), 0755);
        }
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Loads the sources (OS/2 paths, blank-separated) into the list and marks
    // every file in it.
    void LoadAndMark(const std::string& sources) {
        ASSERT_EQ(LoadFromString((sources + " ").c_str(), 0), 1) << sources;
        fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
        ResetView();
        MarkAll();
        MemClearRecords();
    }

    // The entry whose file name (as EntryFileName gives it) is name; -1.
    int EntryOf(const std::string& name) {
        char buffer[FULL_NAME_SIZE];
        for (int line = 0; line < fileList.lineCount; line++) {
            if (name == EntryFileName(buffer, fileList.order[line])) return fileList.order[line];
        }
        return -1;
    }
    uint8_t MarkOf(const std::string& name) {
        int entry = EntryOf(name);
        return entry < 0 ? 0 : fileList.marks[entry];
    }
    std::string FullNameOf(const std::string& name) {
        char buffer[FULL_NAME_SIZE];
        int entry = EntryOf(name);
        if (entry < 0) return "<none>";
        EntryFullName(buffer, entry);
        return buffer;
    }
    static uint8_t Marked() { return uint8_t(options.SETMARK); }
    static uint8_t Safe() { return uint8_t(options.SAFECHAR); }

    // An operation as a command runs it: the variant and the words after it,
    // in a buffer the operation may change.
    static void RunOperation(void (*operation)(int variant, char* argument), int variant,
                             const std::string& words) {
        char argument[300];
        snprintf(argument, sizeof argument, "%s", words.c_str());
        operation(variant, argument);
    }

    // Typed text, then Enter; a single key; a letter.
    static void Type(const std::string& text) {
        for (unsigned char c : text) MemPushKey(c);
        MemPushKey(KEY_ENTER);
    }
    static void Key(KeyCode key) { MemPushKey(key); }
    static void Letter(char c) { MemPushKey(uint8_t(c)); }

    // True when the screen held the text as some key was read: a question
    // or message that was answered.
    static bool Asked(const std::string& text) {
        for (const std::string& screen : MemKeyScreens()) {
            if (screen.find(text) != std::string::npos) return true;
        }
        return false;
    }
};
