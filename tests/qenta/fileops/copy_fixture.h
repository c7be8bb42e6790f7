// The copy tests: drives C: and D: over temporary directories and E: over
// C:'s directory again (one directory under two letters), a file list loaded
// from them with the marks set, the menu bar laid out, and a record of what
// the message area said each time a key was read, so that a test can ask
// whether the user was told.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <vector>

#include "fileops_fixture.h"
#include "qenta/app/main_loop.h"
#include "qenta/app/startup.h"
#include "qenta/core/list_display.h"
#include "qenta/core/loader.h"
#include "qenta/fileops/copy.h"
#include "qenta/fileops/progress_window.h"
#include "qenta/fileops/target_path.h"
#include "qenta/listcmds/mark.h"
#include "qenta/platform/drive_map.h"
#include "qenta/ui/menu.h"

// What rows 1 and 2 said at each waiting key read.
inline std::vector<std::string> heard;
// Run at each read that does not wait (the copy's look for Esc).
inline std::function<void()> onPoll;
inline ConsoleBackend recordingConsole;
inline int RecordingReadKey(ConsoleKey* key, bool wait) {
    if (wait) {
        heard.push_back(Trimmed(1) + " | " + Trimmed(2));
    } else if (onPoll) {
        onPoll();
    }
    return ActingReadKey(key, wait);
}

// Keys for a line field: the text, then Enter.
inline void TypeLine(const std::string& text) {
    for (char c : text) MemPushKey(Key(c));
    MemPushKey(KEY_ENTER);
}

inline const OptionOverride COPY_OPTIONS[] = {
    {&OptionsBlock::THERMO, 'Y'},     {&OptionsBlock::DISKSPACE, 'Y'},
    {&OptionsBlock::SAFEMARK, 'Y'},   {&OptionsBlock::SETMARK, 0x10},
    {&OptionsBlock::SAFECHAR, static_cast<char>(0xF1)}, {&OptionsBlock::CREATEDIRS, 'N'},
    {&OptionsBlock::MARKBEFORE, 'Y'},
};

class CopyTest : public FileOpsTest {
protected:
    CopyTest() : FileOpsTest(COPY_OPTIONS) {}

    void SetUp() override {
        FileOpsTest::SetUp();
        setenv("QENTA_DRIVES", ("C=" + cRoot + ";D=" + dRoot + ";E=" + cRoot).c_str(), 1);
        DriveMapInit();
        recordingConsole = actingConsole;
        recordingConsole.readKey = RecordingReadKey;
        console = &recordingConsole;
        heard.clear();
        onPoll = nullptr;
        ASSERT_TRUE(AllocRowTexts(video.rows));
        LayoutMenuBar(menuBarButtons, MENU_BAR_BUTTON_COUNT);
        // No watch over single files unless a test asks for it: its look
        // for Esc would take the keys scripted for the questions.
        fileProgress.quietMs = INT_MAX;
        fsService.countryInfo.dateFormat = '0';  // month, day, year
        setenv("QENTA_PRINTER", ("cat >> '" + root + "/printed'").c_str(), 1);
        createPrompt = false;
    }
    void TearDown() override {
        onPoll = nullptr;
        unsetenv("QENTA_PRINTER");
        FileOpsTest::TearDown();
    }

    // Loads the blank-separated OS/2 names and marks every line.
    void LoadMarked(const std::string& names) {
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        listSource.RefreshString[0] = 0;  // each load would add its names to it
        ASSERT_EQ(LoadFromString((names + " ").c_str(), 0), 1) << names;
        for (int line = 0; line < fileList.lineCount; line++) MarkEntry(fileList.order[line]);
        fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
        ResetView();
        MemClearRecords();
    }
    // The marks in line order: M marked, S safe-marked, . blank.
    static std::string Marks() {
        std::string marks;
        for (int line = 0; line < fileList.lineCount; line++) {
            uint8_t mark = fileList.marks[fileList.order[line]];
            marks += mark == uint8_t(options.SETMARK) ? 'M' : mark == uint8_t(options.SAFECHAR) ? 'S' : '.';
        }
        return marks;
    }
    // The engine on a target given as in a command (no final key).
    void Run(int variant, const std::string& target, uint32_t date = 0) {
        snprintf(targetBuffer, sizeof targetBuffer, "%s", target.c_str());
        CopyMarkedFiles(variant, targetBuffer, date, Pos(5, 3), &createPrompt, 'X');
    }
    // True when some key was read while the message area held text.
    static bool Heard(const std::string& text) {
        for (const std::string& line : heard) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::string D(const std::string& relative) { return dRoot + "/" + relative; }
    std::string C(const std::string& relative) { return cRoot + "/" + relative; }
    static void SetTime(const std::string& path, time_t when) {
        struct timeval times[2] = {{when, 0}, {when, 0}};
        utimes(path.c_str(), times);
    }

    char targetBuffer[TARGET_PATH_SIZE];
    bool createPrompt;
};
