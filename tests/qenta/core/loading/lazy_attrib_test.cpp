// The hidden, system and archive bits that the load leaves unread: nothing
// is read while loading, and each place that shows or uses the bits (the
// rows drawn, SORT and MARK by attribute, EntryAttrib for the commands that
// work on entries) gets the bits stored on disk, or the default where the
// file system keeps none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

#include "qenta/app/startup.h"
#include "qenta/config/options_block.h"
#include "qenta/core/entry_attrib.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "qenta/core/loader.h"
#include "qenta/core/fs/fs_fixture.h"
#include "qenta/listcmds/mark.h"
#include "qenta/listcmds/sort.h"
#include "qenta/platform/dos_attrib.h"
#include "qenta/platform/host_faults.h"
#include "qenta/platform/host_find.h"

namespace {

constexpr uint32_t A = FILE_ARCHIVED, S = FILE_SYSTEM, H = FILE_HIDDEN, R = FILE_READONLY,
                   D = FILE_DIRECTORY;

class LazyAttribTest : public DriveFixture {
protected:
    // C:  plain  HIDDEN.TXT (H A)  system.sys (S)  ro.txt (R, none stored)
    //     Sub\ (H, a directory)  a long file name.text (S H A)  plain2 (S A)
    // The words the files must show, read-only from the mode.
    std::map<std::string, uint32_t> expected;

    void SetUp() override {
        DriveFixture::SetUp();
        savedOptions = options;
        savedCountry = fsService.countryInfo;
        options.SHOWDIRS = 'Y';
        options.THERMO = 'N';
        options.SETMARK = 0x10;
        listSource.SubtreeMode = 1;
        fsService.countryInfo = CountryInfo{'.', ':', ',', '1', '1'};
        Stored(MakeFile("plain"), nullptr, A);
        Stored(MakeFile("HIDDEN.TXT"), "0x22", H | A);
        Stored(MakeFile("system.sys"), "0x4", S);
        Stored(MakeFile("ro.txt"), "0x0", R);
        chmod((cRoot + "/ro.txt").c_str(), 0444);
        Stored(MakeDir("Sub"), "0x2", D | H);
        Stored(MakeFile("Sub/a long file name.text"), "0x26", S | H | A);
        Stored(MakeFile("Sub/plain2"), "0x24", S | A);
        expected[".."] = D | A;  // the drive's root directory, nothing stored
    }
    void TearDown() override {
        EXPECT_EQ(HostOpenSearches(), 0);
        EXPECT_EQ(HostWalkDirectories(), 0);
        ClearFileList();
        options = savedOptions;
        fsService.countryInfo = savedCountry;
        listSource.SubtreeMode = 0;
        HostFaultsClear();
        HostDosAttribForget();
        DriveFixture::TearDown();
    }

    void Stored(const std::string& path, const char* text, uint32_t word) {
        if (text != nullptr) {
            ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", text, strlen(text), 0), 0);
        }
        expected[path.substr(path.rfind('/') + 1)] = word;
    }

    // Loads C:\ with its subtree; every entry must come in unread and the
    // load must not have asked the file system for a single attribute.
    void Load() {
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        long before = hostFaults.callCount[CALL_GETXATTR];
        LoadFromString("C:\\ ", 2);
        ASSERT_EQ(fileList.entryCount, 8);  // ".." of Sub included
        for (int e = 0; e < fileList.entryCount; e++) EXPECT_FALSE(EntryAttributesRead(e)) << NameOf(e);
        EXPECT_EQ(hostFaults.callCount[CALL_GETXATTR], before);
    }

    static std::string NameOf(int entry) {
        char name[FULL_NAME_SIZE];
        return EntryFileName(name, entry);
    }

    std::vector<std::string> LineNames() {
        std::vector<std::string> names;
        for (int line = 0; line < fileList.lineCount; line++) names.push_back(NameOf(fileList.order[line]));
        return names;
    }

    std::vector<std::string> MarkedNames() {
        std::vector<std::string> names;
        for (int e = 0; e < fileList.entryCount; e++)
            if (IsMarked(e)) names.push_back(NameOf(e));
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string Letters(uint32_t word) {
        char letters[5];
        return FormatAttributes(letters, word);
    }

    OptionsBlock savedOptions;
    CountryInfo savedCountry;
};

TEST_F(LazyAttribTest, EntryAttribReadsTheStoredBitsOfEveryEntry) {
    Load();
    for (int e = 0; e < fileList.entryCount; e++) {
        EXPECT_EQ(EntryAttrib(e), expected[NameOf(e)]) << NameOf(e);
        EXPECT_TRUE(EntryAttributesRead(e));
    }
}

TEST_F(LazyAttribTest, RowsDrawnShowTheirLettersAndOnlyTheyAreRead) {
    for (int i = 0; i < 30; i++) {
        std::string name = "many" + std::to_string(100 + i);
        Stored(MakeFile("Sub/" + name), i % 2 ? "0x2" : "0x20", i % 2 ? H : A);
    }
    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    LoadFromString("C:\\ ", 2);
    ASSERT_EQ(fileList.entryCount, 38);
    fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
    ResetView();
    RedrawList(0, 1);
    int shown = fileList.windowSpan + 1;
    ASSERT_LT(shown, fileList.lineCount);
    for (int row = 0; row < shown; row++) {
        int entry = fileList.order[row];
        EXPECT_EQ(MemRowText(LIST_FIRST_ROW + row, 76, 4), Letters(expected[NameOf(entry)])) << NameOf(entry);
    }
    for (int line = shown; line < fileList.lineCount; line++)
        EXPECT_FALSE(EntryAttributesRead(fileList.order[line])) << "line " << line;
    // The line that scrolls in is read as it comes.
    for (int step = 0; step < shown; step++) RedrawList(1, 0);
    int last = fileList.bottomLine;
    EXPECT_EQ(MemRowText(LIST_FIRST_ROW + last - fileList.topLine, 76, 4),
              Letters(expected[NameOf(fileList.order[last])]));
}

// Ascending by the word: R 0x01, S 0x04, D H 0x12, A 0x20, H A 0x22, S A
// 0x24, S H A 0x26, D A 0x30.
TEST_F(LazyAttribTest, SortByAttributeUsesTheStoredBits) {
    Load();
    sortState.SortDirection = 1;
    ASSERT_TRUE(SortLines(fileList.order, fileList.lineCount, 4, sortComparators[SORT_ATTRIBUTE], "Attribute", 1));
    EXPECT_EQ(LineNames(), (std::vector<std::string>{"ro.txt", "system.sys", "Sub", "plain", "HIDDEN.TXT",
                                                     "plain2", "a long file name.text", ".."}));
}

TEST_F(LazyAttribTest, MarkByAttributeFindsTheStoredBits) {
    struct Case {
        uint32_t bit;
        std::vector<std::string> marked;  // files only: MARK leaves directories alone
    } cases[] = {
        {H, {"HIDDEN.TXT", "a long file name.text"}},
        {S, {"a long file name.text", "plain2", "system.sys"}},
        {A, {"HIDDEN.TXT", "a long file name.text", "plain", "plain2"}},
        {R, {"ro.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        Load();
        MarkByAttribute(c.bit);
        EXPECT_EQ(MarkedNames(), c.marked);
    }
}

// On a file system that keeps no user extended attributes every entry shows
// the default, read-only still from the mode, and the file system is asked
// once for the whole list, not once per file.
TEST_F(LazyAttribTest, FileSystemWithoutExtendedAttributesShowsTheDefaults) {
    Load();
    hostFaults.callErrno[CALL_GETXATTR] = ENOTSUP;
    long before = hostFaults.callCount[CALL_GETXATTR];
    fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
    ResetView();
    RedrawList(0, 1);
    for (int row = 0; row < fileList.lineCount; row++) {
        int entry = fileList.order[row];
        uint32_t word = (expected[NameOf(entry)] & (R | D)) | A;
        EXPECT_EQ(MemRowText(LIST_FIRST_ROW + row, 76, 4), Letters(word)) << NameOf(entry);
        EXPECT_EQ(EntryAttrib(entry), word) << NameOf(entry);
    }
    EXPECT_EQ(hostFaults.callCount[CALL_GETXATTR] - before, 1);
    MarkByAttribute(H);
    EXPECT_TRUE(MarkedNames().empty());
}

}  // namespace
