// The file list's storage: growth at the last free slot with earlier entries
// intact, failed growth leaving the list as it was, shared path strings
// freed once, the name records and the real names kept beside them, and the
// view after the list was emptied.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "tests/support/console_memory.h"
#include "tests/support/fixture_base.h"
#include "qenta/ui/screen.h"
#include "tests/support/state_reset.h"

namespace {

// Builds the search result that AddEntry takes in. The name is copied with strcpy, so it must fit
// the record's name array with its NUL, and its length must fit in 8 bits: 255, the longest name
// used here, just does.
FindRecord Record(const char* name, uint32_t attributes = FILE_ARCHIVED, uint64_t size = 0) {
    FindRecord record{};
    record.attributes = attributes;
    record.size = size;
    // Day 1, month 1, year 40 after 1980: 1 January 2020.
    record.date = 1 | 1 << 5 | 40 << 9;
    record.time = 0;
    record.nameLength = static_cast<uint8_t>(strlen(name));
    strcpy(record.name, name);
    return record;
}

// The name an entry really has, long or short. The text is copied into a std::string before the
// local buffer goes out of scope.
std::string FileName(int entry) {
    char buffer[FULL_NAME_SIZE];
    return EntryFileName(buffer, entry);
}

// The name as rebuilt from the fixed-width record alone, even where the real name is kept beside
// it; the two differ when the record had to cut or change something.
std::string RecordName(int entry) {
    char buffer[FULL_NAME_SIZE];
    return EntryRecordName(buffer, entry);
}

class FileListTest : public QentaTest {
protected:
    void SetUp() override {
        QentaTest::SetUp();
        ASSERT_TRUE(CreateFileList());
        MemClearRecords();
    }

    // count entries NAME0000.DAT ... from one directory search.
    void AddNumbered(int count, const char* dir = "C:\\DATA") {
        // Starts at null, so each call makes its own path string, even for a directory added
        // before.
        char* slot = nullptr;
        for (int i = 0; i < count; i++) {
            char name[16];
            // Numbered by the entry's index, not by i, so a later call carries on: after 511
            // entries the next is NAME0511.DAT with size 511.
            snprintf(name, sizeof name, "NAME%04d.DAT", fileList.entryCount);
            FindRecord record = Record(name, FILE_ARCHIVED, fileList.entryCount);
            // A failed assertion leaves this helper, not the test that called it.
            ASSERT_TRUE(AddEntry(dir, &record, &slot));
        }
    }

    // Holds for a list filled from empty by AddNumbered with its default directory: name, size and
    // order of entry e all follow from e, and the path has gained a closing backslash.
    void ExpectNumberedIntact(int count) {
        for (int e = 0; e < count; e++) {
            char name[16];
            snprintf(name, sizeof name, "NAME%04d.DAT", e);
            ASSERT_EQ(name, FileName(e)) << e;
            ASSERT_STREQ("C:\\DATA\\", fileList.paths[e]) << e;
            ASSERT_EQ(static_cast<uint64_t>(e), fileList.sizes[e]) << e;
            ASSERT_EQ(e, fileList.order[e]) << e;
        }
    }

    // The second row is compared over exactly the 50 cells of the message, starting at column 2.
    static bool NoMemoryShown() {
        return MemRowText(1).find("Request canceled") != std::string::npos &&
               MemRowText(2, 2, 50) == "Not enough memory, type any key to abort/continue.";
    }
};

// Growth comes when the last free slot, index 511, is to be filled, not when the arrays are
// already full. So one slot past the last entry stays free, and its path is null.
TEST_F(FileListTest, EntryFiveHundredElevenGrowsTheArraysBeforeItIsCounted) {
    AddNumbered(511);
    EXPECT_EQ(512, fileList.capacity);
    AddNumbered(1);
    EXPECT_EQ(1024, fileList.capacity);
    EXPECT_EQ(512, fileList.entryCount);
    EXPECT_EQ(512, fileList.lineCount);
    EXPECT_EQ(512, fileList.fileCount);
    EXPECT_EQ(nullptr, fileList.paths[512]);
    // A block holds eight names, so entry 512 belongs to block 512 / 8 = 64, which is obtained
    // before that entry exists.
    EXPECT_NE(nullptr, fileList.nameBlocks[64]);  // the block for entry 512
    EXPECT_EQ(nullptr, fileList.nameBlocks[65]);
    ExpectNumberedIntact(512);
    AddNumbered(1000);
    ExpectNumberedIntact(1512);
}

// Growth fails at each of its resizes in turn: the list stays exactly as it
// was, the shortage is reported, and the same entry goes in once memory is
// there again.
TEST_F(FileListTest, FailedGrowthLeavesTheListAsItWas) {
    // Each round fails one resize later: with allowed at 0 the first fails, with 9 the tenth.
    for (int allowed = 0; allowed < 10; allowed++) {
        SCOPED_TRACE(allowed);
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        AddNumbered(511);
        char* slot = nullptr;  // a new directory: its path string is made here
        FindRecord record = Record("LAST.DAT");
        MemClearRecords();
        // Waits in the key queue to answer the prompt of the shortage message.
        MemPushKey(0x1C0D);
        allocator.allocationsBeforeFailure = allowed + 1;  // the path string, then the resizes
        EXPECT_FALSE(AddEntry("D:\\NEW", &record, &slot));
        // Lifts the limit; until then further allocations go on failing.
        allocator.allocationsBeforeFailure = -1;
        EXPECT_TRUE(NoMemoryShown());
        EXPECT_EQ(512, fileList.capacity);
        EXPECT_EQ(511, fileList.entryCount);
        EXPECT_EQ(511, fileList.lineCount);
        EXPECT_EQ(511, fileList.fileCount);
        EXPECT_EQ(nullptr, fileList.paths[511]);
        // The failed call leaves no path string with the caller, so the retry below makes it
        // again.
        EXPECT_EQ(nullptr, slot);
        ExpectNumberedIntact(511);
        ASSERT_TRUE(AddEntry("D:\\NEW", &record, &slot));
        EXPECT_EQ(1024, fileList.capacity);
        EXPECT_EQ("LAST.DAT", FileName(511));
        EXPECT_STREQ("D:\\NEW\\", fileList.paths[511]);
    }
}

TEST_F(FileListTest, OneDirectorySearchSharesOnePathStringFreedOnce) {
    // One slot for each search: AddEntry fills a null slot with a new path string and reuses the
    // string of a filled one.
    char* os2 = nullptr;
    char* root = nullptr;
    FindRecord a = Record("A.TXT"), b = Record("B.TXT"), c = Record("C.TXT");
    ASSERT_TRUE(AddEntry("C:\\OS2", &a, &os2));
    ASSERT_TRUE(AddEntry("C:", &b, &root));
    ASSERT_TRUE(AddEntry("C:\\OS2", &c, &os2));  // the same search, after another
    EXPECT_EQ(fileList.paths[0], fileList.paths[2]);
    EXPECT_NE(fileList.paths[0], fileList.paths[1]);
    EXPECT_STREQ("C:\\", fileList.paths[1]);
    // Rounded up to 16 bytes, blank-filled behind the text, NUL at the end.
    EXPECT_EQ(0, memcmp("C:\\OS2\\\0       \0", fileList.paths[0], 16));
    char full[FULL_NAME_SIZE];
    char* name = EntryFullName(full, 2);
    EXPECT_STREQ("C:\\OS2\\C.TXT", full);
    EXPECT_STREQ("C.TXT", name);
    // A double free would abort here.
    ClearFileList();
    EXPECT_EQ(nullptr, fileList.paths);
}

// One name, the record it is stored as, and whether that record is enough to give the name back.
struct NameCase {
    const char* name;
    const char* record;      // bytes 0-13
    const char* recordName;  // what the record rebuilds
    bool keptBeside;         // the real name is kept beside the record
};

TEST_F(FileListTest, NameRecordsAndTheRealNames) {
    const NameCase cases[] = {
        {"CONFIG.SYS", "CONFIG   SYS  ", "CONFIG.SYS", false},
        {"README", "README        ", "README.", true},
        {"..", "..            ", "...", true},
        {"ABCDEFGHIJKL", "ABCDEFGH JKL  ", "ABCDEFGH.JKL", true},
        {"ABCDEFGHIJ", "ABCDEFGH J    ", "ABCDEFGH.J", true},
        {"README.TEXTFILE", "README   TEXTF", "README.TEXTF", true},
        {"ABCDEFGHI.TXT", "ABCDEFGH .TXT ", "ABCDEFGH..TXT", true},
        {"a.b.c", "a        b.c  ", "a.b.c", false},
        {"Mixed.Txt", "Mixed    Txt  ", "Mixed.Txt", false},
        {"NAME .TXT", "NAME     TXT  ", "NAME.TXT", true},
        {"ABCDEFGH.", "ABCDEFGH      ", "ABCDEFGH.", false},
    };
    char* slot = nullptr;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        FindRecord record = Record(c.name);
        ASSERT_TRUE(AddEntry("C:\\X", &record, &slot));
        int e = fileList.entryCount - 1;
        // 15 bytes: the 14 cells and the NUL behind them.
        EXPECT_EQ(0, memcmp(c.record, NameRecordOf(e)->text, 15));
        EXPECT_EQ(c.recordName, RecordName(e));
        EXPECT_EQ(c.name, FileName(e));
        EXPECT_EQ(c.keptBeside, fileList.longNames[e] != nullptr);
    }
    // The longest name nameLength can express; the full name buffer must take it together with the
    // path.
    std::string longName(255, 'q');
    FindRecord record = Record(longName.c_str());
    ASSERT_TRUE(AddEntry("C:\\X", &record, &slot));
    char full[FULL_NAME_SIZE];
    EntryFullName(full, fileList.entryCount - 1);
    EXPECT_EQ("C:\\X\\" + longName, full);
}

TEST_F(FileListTest, AccessorsAndMarks) {
    options.SETMARK = 0x10;
    options.SAFECHAR = 0xFB;
    char* slot = nullptr;
    // The size needs more than 32 bits, and the attribute bit 0x100 lies above the low byte:
    // EntryAttrib gives back 0x21 without it.
    FindRecord file = Record("BIG.ISO", FILE_ARCHIVED | FILE_READONLY | 0x100, 5ull << 30);
    FindRecord dir = Record("SUB", FILE_DIRECTORY);
    ASSERT_TRUE(AddEntry("C:", &file, &slot));
    ASSERT_TRUE(AddEntry("C:", &dir, &slot));
    EXPECT_EQ(5ull << 30, EntrySize(0));
    EXPECT_EQ(0x21u, EntryAttrib(0));
    EXPECT_EQ(file.date, EntryDate(0));
    EXPECT_EQ(1, IsFileEntry(0));
    EXPECT_EQ(0, IsFileEntry(1));
    EXPECT_EQ(1, fileList.fileCount);
    EXPECT_EQ(' ', fileList.marks[1]);
    // Only the SETMARK character counts as marked; the SAFECHAR one in the same column does not.
    const std::pair<uint8_t, int> marks[] = {{0x10, 1}, {0xFB, 0}, {'*', 0}, {' ', 0}};
    for (auto [mark, marked] : marks) {
        fileList.marks[0] = mark;
        EXPECT_EQ(marked, IsMarked(0)) << int(mark);
    }
}

// The eighth entry fills block 0 and asks at once for block 1. When that fails, AddEntry returns
// false although the entry is in the list, so false does not mean that nothing was added. The next
// call tries for the missing block before it adds anything, hence the count stays at 8.
TEST_F(FileListTest, NameBlockThatCouldNotBeHadIsObtainedFirstNextTime) {
    AddNumbered(7);
    char* slot = nullptr;
    FindRecord eighth = Record("EIGHTH.DAT"), ninth = Record("NINTH.DAT");
    allocator.allocationsBeforeFailure = 1;  // the path string; the next block fails
    EXPECT_FALSE(AddEntry("C:\\DATA", &eighth, &slot));
    EXPECT_EQ(8, fileList.entryCount);  // the entry itself stays
    EXPECT_EQ(nullptr, fileList.nameBlocks[1]);
    EXPECT_FALSE(AddEntry("C:\\DATA", &ninth, &slot));
    EXPECT_EQ(8, fileList.entryCount);
    allocator.allocationsBeforeFailure = -1;
    ASSERT_TRUE(AddEntry("C:\\DATA", &ninth, &slot));
    EXPECT_EQ("EIGHTH.DAT", FileName(7));
    EXPECT_EQ("NINTH.DAT", FileName(8));
}

TEST_F(FileListTest, FailedCreationReportsAndLeavesNothingToFree) {
    ClearFileList();
    // Creation makes at least eleven allocations; each of the first eleven fails in turn.
    for (int allowed = 0; allowed < 11; allowed++) {
        SCOPED_TRACE(allowed);
        int underruns = MemKeyUnderruns();
        allocator.allocationsBeforeFailure = allowed;
        EXPECT_FALSE(CreateFileList());
        allocator.allocationsBeforeFailure = -1;
        EXPECT_EQ(0, fileList.capacity);
        EXPECT_EQ(-1, fileList.windowSpan);
        // No key is queued, so each of the two prompts counts as one underrun.
        EXPECT_EQ(underruns + 2, MemKeyUnderruns());  // reported by the allocation and by the list
        ClearFileList();
        FindRecord record = Record("A.TXT");
        char* slot = nullptr;
        // Adding to a list that could not be created is refused.
        EXPECT_FALSE(AddEntry("C:", &record, &slot));
    }
    EXPECT_TRUE(CreateFileList());
}

TEST_F(FileListTest, ClearingEmptiesTheCountsAndTheView) {
    AddNumbered(40);
    fileList.markedCount = 3;
    fileList.markedSize = 12345;
    fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
    fileList.cursorLine = 30;
    fileList.topLine = 20;
    fileList.bottomLine = 36;
    ClearFileList();
    EXPECT_EQ(0, fileList.capacity);
    EXPECT_EQ(0, fileList.entryCount);
    EXPECT_EQ(0, fileList.lineCount);
    EXPECT_EQ(0, fileList.fileCount);
    EXPECT_EQ(0, fileList.markedCount);
    EXPECT_EQ(0u, fileList.markedSize);
    EXPECT_EQ(-1, fileList.windowSpan);
    EXPECT_EQ(0, fileList.cursorLine);
    EXPECT_EQ(0, fileList.topLine);
    EXPECT_EQ(-1, fileList.bottomLine);
    ClearFileList();  // a second time does nothing
    ASSERT_TRUE(CreateFileList());
    AddNumbered(3);
    ExpectNumberedIntact(3);
}

// The span is the distance from the first to the last line shown, one less than their number.
// Eight rows go to other things: 25 rows show at most 17 lines, span 16, and 50 rows show 42, span
// 41. Shorter lists give lines - 1, which is -1 for an empty one.
TEST_F(FileListTest, WindowSpanFollowsTheScreenRows) {
    const int cases[][3] = {
        // rows, lines, span
        {25, 0, -1}, {25, 1, 0}, {25, 16, 15}, {25, 17, 16}, {25, 18, 16}, {25, 5000, 16},
        {50, 30, 29}, {50, 100, 41},
    };
    for (auto [rows, lines, span] : cases) {
        MemConsoleInstall(80, rows, true);
        VideoInit();
        EXPECT_EQ(span, ComputeWindowSpan(lines)) << rows << " rows, " << lines << " lines";
    }
}

}  // namespace
