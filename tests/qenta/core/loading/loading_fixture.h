// Shared set-up of the loading tests: a small tree on two temporary drives
// (C: and D:, mapped through QENTA_DRIVES), the current directory C:\WORK
// (and D:\WORK on D:), an empty file list on the in-memory console, and
// helpers that load a source string and read the list back in line order.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "qenta/app/startup.h"
#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_file.h"
#include "qenta/core/loader.h"
#include "tests/support/fixture_base.h"
#include "tests/support/list_lines.h"
#include "qenta/platform/host_find.h"
#include "qenta/ui/screen.h"

inline const OptionOverride LOADING_OPTIONS[] = {{&OptionsBlock::SHOWDIRS, 'N'}};

class LoadingTest : public QentaTest {
protected:
    LoadingTest() : QentaTest({.options = LOADING_OPTIONS, .drives = "CD"}) {}

    void SetUp() override {
        QentaTest::SetUp();
        BuildTree();
        ASSERT_EQ(0, HostSetDefaultDisk(3));
        ASSERT_EQ(0, HostSetCurrentDir("C:\\WORK"));
        ASSERT_EQ(0, HostSetCurrentDir("D:\\WORK"));
        listSource.SubtreeMode = 0;
        strcpy(listSource.SortSpec, "DD");
        loader.changeToFlag = false;
        ASSERT_TRUE(CreateFileList());
        MemClearRecords();
    }
    void TearDown() override {
        EXPECT_EQ(0, HostOpenSearches());
        EXPECT_EQ(0, HostWalkDirectories());  // a load lets its directories go, however it ended
        EXPECT_EQ(0, fsService.searchDepth);
        QentaTest::TearDown();
    }

    // C:  ROOT.TXT README .HIDDEN
    //     OS2\  CMD.EXE CMDX.TXT HELP.COM  SUB\ DEEP.EXE  SUB\INNER\ Z.EXE
    //     BIN\  TOOL.EXE TOOL.COM
    //     WORK\ A.TXT B.TXT lower.txt  OS\SUB\ F.TXT
    //     Mixed\ m.txt
    // D:  OS2\ D.EXE   BIN\ X.COM   WORK\ NOTE.TXT
    void BuildTree() {
        for (const char* file :
             {"c/ROOT.TXT", "c/README", "c/.HIDDEN", "c/OS2/CMD.EXE", "c/OS2/CMDX.TXT",
              "c/OS2/HELP.COM", "c/OS2/SUB/DEEP.EXE", "c/OS2/SUB/INNER/Z.EXE", "c/BIN/TOOL.EXE",
              "c/BIN/TOOL.COM", "c/WORK/A.TXT", "c/WORK/B.TXT", "c/WORK/lower.txt",
              "c/WORK/OS/SUB/F.TXT", "c/Mixed/m.txt", "d/OS2/D.EXE", "d/BIN/X.COM",
              "d/WORK/NOTE.TXT"})
            MakeFile(file);
    }

    void MakeFile(const std::string& relative, const std::string& content = "x") {
        std::string path = root + "/" + relative;
        for (size_t slash = root.size() + 1; (slash = path.find('/', slash)) != std::string::npos;
             slash++)
            mkdir(path.substr(0, slash).c_str(), 0755);
        std::ofstream(path) << content;
    }

    // The list's full names in line order.
    static std::vector<std::string> Lines() { return ListedFullNames(); }
    static std::vector<std::string> SortedLines() {
        std::vector<std::string> lines = Lines();
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    static int Load(const std::string& source, int mode) {
        return LoadFromString((source + " ").c_str(), mode);
    }
    static bool NoFilesShown() {
        return MemRowText(1).find("No files!!") != std::string::npos;
    }
};
