// Shared set-up of the list-command tests: a temporary drive C: (mapped
// through QENTA_DRIVES, current directory C:\), the in-memory console at
// 80 x 25 with the menu bar laid out, an empty file list, /bin/sh as the
// command processor, and helpers to make files, load sources, read the list
// back and find texts on the screen.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qenta/app/main_loop.h"
#include "qenta/app/startup.h"
#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "qenta/core/list_file.h"
#include "qenta/core/loader.h"
#include "qenta/listcmds/mark.h"
#include "tests/support/fixture_base.h"
#include "tests/support/list_lines.h"
#include "qenta/platform/host_find.h"
#include "qenta/ui/input_history.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"

inline void Type(const std::string& text) {
    for (char c : text) MemPushKey(static_cast<KeyCode>(0x1E00 | static_cast<uint8_t>(c)));
}

// An environment variable set for one test and put back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

inline const OptionOverride LIST_COMMAND_OPTIONS[] = {
    {&OptionsBlock::SHOWDIRS, 'N'},   {&OptionsBlock::LISTCHECK, 'N'},
    {&OptionsBlock::MARKBEFORE, 'Y'}, {&OptionsBlock::MENUTOSTAY, 'N'},
    {&OptionsBlock::QUICKDOS, 'N'},   {&OptionsBlock::SAFEMARK, 'Y'},
    {&OptionsBlock::THERMO, 'N'},
};

class ListCommandTest : public QentaTest {
protected:
    ListCommandTest() : QentaTest({.options = LIST_COMMAND_OPTIONS, .drives = "C"}) {}

    void SetUp() override {
        QentaTest::SetUp();
        ASSERT_EQ(0, HostSetDefaultDisk(3));
        ASSERT_EQ(0, HostSetCurrentDir("C:\\"));
        ASSERT_TRUE(AllocRowTexts(video.rows));
        // Month-day-year and a 24-hour clock, as the list shows them.
        fsService.countryInfo = {'/', ':', ',', '1', '0'};
        listSource.SubtreeMode = 0;
        listSource.SortSpec[0] = 0;
        listSource.RefreshString[0] = 0;
        loader.changeToFlag = false;
        messageState.CommandQuiet = false;
        LastError = 0;
        HistoryClear();
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        LayoutMenuBar(menuBarButtons, MENU_BAR_BUTTON_COUNT);
        MemClearRecords();
    }
    void TearDown() override {
        EXPECT_EQ(0, HostOpenSearches());
        EXPECT_EQ(0, HostWalkDirectories());
        QentaTest::TearDown();
    }

    // The host path of a name on C:.
    std::string Host(const std::string& relative) const { return root + "/c/" + relative; }

    void MakeFile(const std::string& relative, const std::string& content = "x") {
        std::string path = Host(relative);
        for (size_t slash = root.size() + 1; (slash = path.find('/', slash)) != std::string::npos;
             slash++)
            mkdir(path.substr(0, slash).c_str(), 0755);
        std::ofstream(path, std::ios::binary) << content;
    }

    // Loads a source string as LISTS does (appending to RefreshString).
    static int Load(const std::string& source) {
        int loaded = LoadFromString((source + " ").c_str(), 0);
        fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
        ResetView();
        return loaded;
    }
    // The list's full names in line order.
    static std::vector<std::string> Lines() { return ListedFullNames(); }
    // The line whose entry has this file name, or -1.
    static int LineOf(const std::string& name) {
        for (int line = 0; line < fileList.lineCount; line++) {
            char text[FULL_NAME_SIZE];
            EntryFileName(text, fileList.order[line]);
            if (name == text) return line;
        }
        return -1;
    }
    static void MarkLine(int line) { MarkEntry(fileList.order[line]); }
    static bool ScreenShows(const std::string& text) {
        for (int row = 0; row < video.rows; row++)
            if (MemRowText(row).find(text) != std::string::npos) return true;
        return false;
    }
};
