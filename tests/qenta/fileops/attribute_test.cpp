// ATTRIBUTE on files on disk: the set-or-clear words and menu, the menu's
// place and the row above it in the three window styles, the bits read from
// the disk and written with the list, the Date variant with its answers, a
// file system without user extended attributes (error 50 through the
// critical-error report), and files that are readonly or gone.
#include "ops_fixture.h"

#include <ctime>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "qenta/fileops/attribute_command.h"
#include "qenta/platform/dos_attrib.h"

namespace {

// Runs the attribute change against real files and compares three places afterwards: the word on
// disk, the entry in the file list and the entry's mark. A test puts files under the fixture's
// drives, loads and marks them, and queues keys or typed answers before it starts the command,
// because the command reads them while it runs. Change enters with a variant already chosen, while
// AttributeCommand takes the whole command string. A file that was handled ends as Safe(), and one
// that failed or was not reached stays Marked().
class AttributeTest : public OpsTest {
protected:
    static void Change(int variant, const char* words) {
        RunOperation(ChangeAttributes, variant, words);
    }
    // Asks the host for the attributes by host path, so the result doesn't depend on what the list
    // holds. A failed query is reported with the path, but the test goes on.
    static uint32_t DiskWord(const std::string& path) {
        uint32_t word = 0;
        EXPECT_EQ(HostQueryAttributes(path.c_str(), &word), 0) << path;
        return word;
    }
};

// Starts with all four bits set, so a bit that the clear missed would show as a nonzero word on
// disk or in the list.
TEST_F(AttributeTest, EveryClearTakesTheFourBitsAndLeavesTheRest) {
    std::string path = Put("c/ALL.TXT", "x");
    PutAttrib("C:\\ALL.TXT", FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED);
    LoadAndMark("C:\\ALL.TXT");
    char command[] = "EVERY CLEAR";
    AttributeCommand(command);
    EXPECT_EQ(DiskWord(path), 0u);
    EXPECT_EQ(EntryAttrib(EntryOf("ALL.TXT")), 0u);
    EXPECT_EQ(MarkOf("ALL.TXT"), Safe());
}

TEST_F(AttributeTest, SetAndClearWordsChangeOneBitReadFromTheDisk) {
    std::string a = Put("c/A.TXT", "a");
    std::string b = Put("c/B.TXT", "b");
    LoadAndMark("C:\\A.TXT C:\\B.TXT");
    // Another program set B's hidden bit after the list was loaded: kept.
    PutAttrib("C:\\B.TXT", FILE_HIDDEN | FILE_ARCHIVED);
    char readonlySet[] = "READONLY SET";
    AttributeCommand(readonlySet);
    // A.TXT was never given a word, yet archive is expected beside readonly: a newly put file
    // counts as archived.
    EXPECT_EQ(DiskWord(a), uint32_t(FILE_READONLY | FILE_ARCHIVED));
    EXPECT_EQ(DiskWord(b), uint32_t(FILE_READONLY | FILE_HIDDEN | FILE_ARCHIVED));
    // Readonly must also reach the file's mode: no write bit may be left for owner, group or
    // others.
    struct stat info;
    ASSERT_EQ(stat(a.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0222, 0u);
    // The first run turned the marks to Safe(), so the files are marked again for the next one.
    MarkAll();
    char archiveClear[] = "ARCH CL";
    AttributeCommand(archiveClear);
    EXPECT_EQ(DiskWord(b), uint32_t(FILE_READONLY | FILE_HIDDEN));
    EXPECT_EQ(EntryAttrib(EntryOf("B.TXT")), uint32_t(FILE_READONLY | FILE_HIDDEN));
    // A bit that is already set is written again and counts as handled.
    MarkAll();
    Change(ATTRIBUTE_HIDDEN, "SET");
    Change(ATTRIBUTE_HIDDEN, "SET");
    EXPECT_EQ(DiskWord(b) & FILE_HIDDEN, uint32_t(FILE_HIDDEN));
    EXPECT_EQ(MarkOf("A.TXT"), Safe());
    char quit[] = "QUIT";
    AttributeCommand(quit);
}

TEST_F(AttributeTest, TheMenuOpensBelowItsVariantAndTheRowAboveIsDrawnInTheBarsStyle) {
    Put("c/A.TXT", "a");
    LoadAndMark("C:\\A.TXT");
    const char styles[] = {'A', 'B', 'C'};
    for (char style : styles) {
        SCOPED_TRACE(style);
        options.WINDOW = style;
        for (int variant : {ATTRIBUTE_ARCHIVE, ATTRIBUTE_READONLY}) {
            // Row 3 is filled with X in a colour of its own first, so a row the menu failed to
            // redraw can't pass as drawn.
            FillCells('X', 80, 0x4F, Pos(3, 0));
            // Drops the screens recorded by the previous round; the count of one below then covers
            // this menu alone.
            MemClearRecords();
            Key(KEY_ESC);
            Change(variant, "");
            ASSERT_EQ(MemKeyScreens().size(), 1u);
            std::string screen = MemKeyScreens()[0];
            // The menu's first item on the row below its frame's top.
            size_t column = menuBarButtons[ATTRIBUTE_BUTTON].column + 1;
            // A recorded screen has 81 characters a row, 80 cells and a line end, so row r, column
            // c is at r * 81 + c. The menu's row moves down with the variant's number.
            EXPECT_EQ(screen.substr((6 + variant) * 81 + column, 6), "Set   ");
            std::string row3 = screen.substr(3 * 81, 80);
            if (style == 'B') {
                EXPECT_EQ(uint8_t(row3[0]), 0xC8);
                EXPECT_EQ(uint8_t(row3[79]), 0xBC);
            } else {
                EXPECT_EQ(row3, std::string(80, ' '));
            }
            uint8_t expected = style == 'A' ? Attr(DEFAULT) : style == 'B' ? Attr(WINDA) : Attr(MENUBARS);
            EXPECT_EQ(MemCell(3, 40).attribute, expected);
        }
    }
    EXPECT_EQ(MarkOf("A.TXT"), Marked());
}

TEST_F(AttributeTest, DateSetsTheTypedDateAndTimeOnDiskAndInTheList) {
    // Sets the month-first order that 12/31/93 is typed in.
    fsService.countryInfo.dateFormat = '0';
    std::string path = Put("c/A.TXT", "a");
    Put("c/B.TXT", "b");
    // A cleared archive bit stays clear: a new date is no new data.
    PutAttrib("C:\\A.TXT", 0);
    LoadAndMark("C:\\A.TXT C:\\B.TXT");
    Type("12/31/93");
    Type("8:30pm");
    Change(ATTRIBUTE_DATE, "");
    EXPECT_TRUE(Asked("Enter time (ex: 8:30pm), defaults to current time!"));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    struct tm local;
    localtime_r(&info.st_mtime, &local);
    EXPECT_EQ(local.tm_year + 1900, 1993);
    EXPECT_EQ(local.tm_mon + 1, 12);
    EXPECT_EQ(local.tm_mday, 31);
    EXPECT_EQ(local.tm_hour, 20);
    EXPECT_EQ(local.tm_min, 30);
    // The packed time counts seconds in steps of two, so the 1 in the list's entry below is second
    // 2 on disk.
    EXPECT_EQ(local.tm_sec, 2);
    int entry = EntryOf("B.TXT");
    // Packed date: years since 1980 times 512, month times 32, then the day. 1993 gives 13, so 13
    // * 512 + 12 * 32 + 31 = 7071. The time packs hours times 2048 and minutes times 32 in the
    // same way. B.TXT is checked to show that one pair of answers serves both files.
    EXPECT_EQ(EntryDate(entry), uint32_t(13 * 512 + 12 * 32 + 31));
    EXPECT_EQ(EntryTime(entry), uint32_t(20 * 2048 + 30 * 32 + 1));
    EXPECT_EQ(DiskWord(path), 0u);
    EXPECT_EQ(MarkOf("A.TXT"), Safe());
    EXPECT_EQ(MarkOf("B.TXT"), Safe());
}

TEST_F(AttributeTest, DateWithEmptyAnswersIsNowAndStopsAtAReadonlyFile) {
    std::string a = Put("c/A.TXT", "a");
    std::string ro = Put("c/RO.TXT", "r");
    std::string z = Put("c/Z.TXT", "z");
    // The first element is the access time, left alone by UTIME_OMIT; the second sets the
    // modification time to a known old value, so an untouched file can be told from a changed one.
    struct timespec old[2] = {{0, UTIME_OMIT}, {631152000, 0}};  // 1990
    for (const std::string& p : {a, ro, z}) utimensat(AT_FDCWD, p.c_str(), old, 0);
    chmod(ro.c_str(), 0444);
    ASSERT_EQ(LoadFromString("C:\\A.TXT C:\\RO.TXT C:\\Z.TXT ", 0), 1);
    MarkAll();
    // Two Enters leave the date and the time empty; the space then answers the error message for
    // RO.TXT.
    Key(KEY_ENTER);
    Key(KEY_ENTER);
    Letter(' ');
    Change(ATTRIBUTE_DATE, "");
    uint32_t today = 0, now = 0;
    GetSysTD(&now, &today);
    EXPECT_EQ(EntryDate(EntryOf("A.TXT")), today);
    EXPECT_TRUE(Asked("Error, opening a file"));
    struct stat info;
    ASSERT_EQ(stat(ro.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 631152000);
    // Z.TXT is writable and comes after RO.TXT, so its old time shows that the run ended at the
    // failure and didn't just skip one file.
    ASSERT_EQ(stat(z.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 631152000);
    EXPECT_EQ(MarkOf("RO.TXT"), Marked());
    EXPECT_EQ(MarkOf("Z.TXT"), Marked());
}

TEST_F(AttributeTest, WithoutUserExtendedAttributesTheChangeIsReportedAndNothingChanges) {
    if (!MountE(0)) GTEST_SKIP() << "cannot mount a ramfs here";
    std::string path = other.dir + "/F.TXT";
    std::ofstream(path) << "f";
    // Probes the mounted file system itself: if it accepts a user attribute, the error expected
    // here can't arise and the test is skipped.
    if (setxattr(path.c_str(), "user.probe", "1", 1, 0) == 0) GTEST_SKIP() << "ramfs keeps xattrs";
    LoadAndMark("E:\\F.TXT");
    Letter('c');  // Continue in the report
    Change(ATTRIBUTE_HIDDEN, "SET");
    EXPECT_TRUE(Asked("Critical Error 50"));
    EXPECT_EQ(DiskWord(path), uint32_t(FILE_ARCHIVED));
    EXPECT_EQ(MarkOf("F.TXT"), Marked());
    // The readonly bit is the mode's and works there.
    Change(ATTRIBUTE_READONLY, "SET");
    EXPECT_EQ(DiskWord(path), uint32_t(FILE_READONLY | FILE_ARCHIVED));
}

TEST_F(AttributeTest, AFileThatWentAwayIsToldAndKeepsItsMark) {
    std::string gone = Put("c/GONE.TXT", "g");
    std::string here = Put("c/HERE.TXT", "h");
    LoadAndMark("C:\\GONE.TXT C:\\HERE.TXT");
    // Removed only after loading, so the list still has an entry for a file the disk no longer
    // has.
    unlink(gone.c_str());
    Letter(' ');
    Change(ATTRIBUTE_SYSTEM, "SET");
    EXPECT_TRUE(Asked("File not found"));
    EXPECT_EQ(MarkOf("GONE.TXT"), Marked());
    // Unlike the Date run that stops at a readonly file, this one goes on past the missing file
    // and changes the next.
    EXPECT_EQ(DiskWord(here), uint32_t(FILE_SYSTEM | FILE_ARCHIVED));
}

}  // namespace
