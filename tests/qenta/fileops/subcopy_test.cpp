// SUBCOPY's front end on files on disk: the prompts of each variant, the
// directory paths kept under the target with the Create question, a bare
// drive as its root, Backup that clears the archive bit (and a file changed
// since by another program that the next Backup copies again), Restore, and
// the forgotten sort key.
#include "ops_fixture.h"

#include <sys/stat.h>

#include "qenta/fileops/progress_window.h"
#include "qenta/fileops/subcopy_command.h"
#include "qenta/platform/dos_attrib.h"

namespace {

// Runs the SubCopy command against host directories that stand in for drives C: and D:. A test
// puts files there, loads and marks them, queues the keys the prompts will read, and then calls
// Subcopy with a menu variant and the words typed after it. Results are read back from the prompts
// shown, the files on the host and the marks in the file list. The queued answers must match the
// prompts in number and order. The file list, the key queue and the prompt records are shared
// state, so a test that runs the command twice reloads or clears what it needs in between.
class SubcopyTest : public OpsTest {
protected:
    void SetUp() override {
        OpsTest::SetUp();
        // Set after the base SetUp so that the base cannot overwrite it. As milliseconds, 1 << 30
        // is about 12 days, longer than any test runs.
        fileProgress.quietMs = 1 << 30;
    }
    static void Subcopy(int variant, const std::string& words) {
        RunOperation(SubcopyCommand, variant, words);
    }
    // The marked state of each named file after MARK ARCH on a new load.
    std::string MarkArchive(const std::string& sources, const std::vector<std::string>& names) {
        // The old list goes first, so the marks come from attributes read now and not from the
        // earlier load. The new list stays behind with its marks, and a following Subcopy works on
        // it.
        ClearFileList();
        EXPECT_TRUE(CreateFileList());
        EXPECT_EQ(LoadFromString((sources + " ").c_str(), 0), 1);
        MarkByAttribute(FILE_ARCHIVED);
        std::string marks;
        // One character per name, in the order of names: ".M" means the first file lacks the
        // archive bit and the second has it.
        for (const std::string& name : names) marks += MarkOf(name) == Marked() ? 'M' : '.';
        return marks;
    }
};

TEST_F(SubcopyTest, ThePathsAreKeptUnderTheTargetWithACreateQuestionForEachLevel) {
    Put("c/DATA/X.TXT", "x");
    Put("c/DATA/SUB/Y.TXT", "y");
    LoadAndMark("C:\\DATA\\X.TXT C:\\DATA\\SUB\\Y.TXT");
    // One y for each question: a y settles only the path asked about, so SUB, missing below the
    // new DATA, is asked about again.
    Letter('y');
    Letter('y');
    Subcopy(SUBCOPY_MENU_NORMAL, "D:\\");
    EXPECT_TRUE(Asked("Path for D:\\DATA\\X.TXT does not exist.  Create y/n/g? "));
    EXPECT_TRUE(Asked("Path for D:\\DATA\\SUB\\Y.TXT does not exist.  Create y/n/g? "));
    EXPECT_EQ(Content(dRoot + "/DATA/X.TXT"), "x");
    EXPECT_EQ(Content(dRoot + "/DATA/SUB/Y.TXT"), "y");
    EXPECT_EQ(MarkOf("X.TXT"), Safe());
}

TEST_F(SubcopyTest, GCreatesEveryLevelAndABareDriveIsItsRoot) {
    Put("c/DATA/X.TXT", "x");
    Put("c/DATA/SUB/Y.TXT", "y");
    mkdir((dRoot + "/ELSEWHERE").c_str(), 0755);
    // If a bare "D:" meant the current directory, the files would land in D:\ELSEWHERE\DATA and
    // the content checks below would fail.
    ASSERT_EQ(HostSetCurrentDir("D:\\ELSEWHERE"), 0);
    LoadAndMark("C:\\DATA\\X.TXT C:\\DATA\\SUB\\Y.TXT");
    // A single g for two missing levels; the second path must be made without another key.
    Letter('g');
    Subcopy(SUBCOPY_MENU_NORMAL, "D:");
    EXPECT_EQ(Content(dRoot + "/DATA/X.TXT"), "x");
    EXPECT_EQ(Content(dRoot + "/DATA/SUB/Y.TXT"), "y");
    EXPECT_FALSE(Asked("Path for D:\\DATA\\SUB\\Y.TXT"));
}

TEST_F(SubcopyTest, BackupClearsTheArchiveBitAndTheNextBackupTakesAFileChangedSince) {
    std::string kept = Put("c/DOCS/KEPT.TXT", "kept");
    std::string edited = Put("c/DOCS/EDITED.TXT", "first text");
    const std::vector<std::string> names = {"KEPT.TXT", "EDITED.TXT"};
    LoadAndMark("C:\\DOCS\\*.*");
    Type("D:\\");  // the question of Backup
    Letter('g');  // create D:\DOCS
    Subcopy(SUBCOPY_MENU_BACKUP, "");
    EXPECT_TRUE(Asked("Give drive specification for SubCopy Backup."));
    EXPECT_EQ(Content(dRoot + "/DOCS/EDITED.TXT"), "first text");
    EXPECT_EQ(MarkArchive("C:\\DOCS\\*.*", names), "..");
    // Another program writes the file, later than the backup.
    std::ofstream(edited, std::ios::trunc) << "second text";
    // Only the modification time moves. Five seconds ahead keeps it later than the backup even
    // when the whole test runs within one second.
    struct timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 5, 0}};
    utimensat(AT_FDCWD, edited.c_str(), later, 0);
    EXPECT_EQ(MarkArchive("C:\\DOCS\\*.*", names), ".M");
    // The second backup of the files with the bit copies that one again.
    MemClearRecords();
    // Works on the list the last MarkArchive left, where only EDITED.TXT is marked. No letter is
    // queued, because D:\DOCS exists since the first backup.
    Subcopy(SUBCOPY_MENU_BACKUP, "D:\\");
    EXPECT_EQ(Content(dRoot + "/DOCS/EDITED.TXT"), "second text");
    EXPECT_EQ(MarkArchive("C:\\DOCS\\*.*", names), "..");
    EXPECT_EQ(Content(kept), "kept");
}

TEST_F(SubcopyTest, RestoreCopiesBackUnderTheGivenPathWithTheCopiesBits) {
    std::string backup = Put("d/DATA/R.TXT", "saved");
    ASSERT_EQ(HostSetAttributes(backup.c_str(), FILE_HIDDEN), 0);
    LoadAndMark("D:\\DATA\\R.TXT");
    Letter('y');
    Subcopy(SUBCOPY_MENU_RESTORE, "C:\\");
    EXPECT_EQ(Content(cRoot + "/DATA/R.TXT"), "saved");
    uint32_t word = 0;
    ASSERT_EQ(HostQueryAttributes((cRoot + "/DATA/R.TXT").c_str(), &word), 0);
    // Equality rather than a test of one bit: any other attribute within the mask on the restored
    // file fails too.
    EXPECT_EQ(word & DOSATTRIB_BITS, uint32_t(FILE_HIDDEN));
}

TEST_F(SubcopyTest, EscAtAPromptCopiesNothingAndEveryRunForgetsTheSortKey) {
    Put("c/A.TXT", "a");
    LoadAndMark("C:\\A.TXT");
    struct Case {
        int variant;
        const char* question;
    };
    const Case cases[] = {
        {SUBCOPY_MENU_NORMAL, "Give drive or path specification for SubCopy."},
        {SUBCOPY_MENU_UPDATE, "Give drive or path specification for SubCopy."},
        {SUBCOPY_MENU_BACKUP, "Give drive specification for SubCopy Backup."},
        {SUBCOPY_MENU_RESTORE, "Give path for SubCopy Restore to copy under."},
        {SUBCOPY_MENU_QUIT, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        // Set again on each pass, since the run before has already put it back to -1.
        fileList.sortKey = 3;
        // NORMAL and UPDATE ask the same question, so without clearing, the record of the first
        // would satisfy the check of the second.
        MemClearRecords();
        // QUIT asks nothing, so it gets no key.
        if (c.question != nullptr) Key(KEY_ESC);
        Subcopy(c.variant, "");
        if (c.question != nullptr) {
            EXPECT_TRUE(Asked(c.question));
        }
        EXPECT_EQ(fileList.sortKey, -1);
    }
    EXPECT_EQ(Names(dRoot).size(), 0u);
    // A copied file would carry the safe mark instead, as in the first test.
    EXPECT_EQ(MarkOf("A.TXT"), Marked());
}

TEST_F(SubcopyTest, DateAsksForThePathWhateverTheArgumentHeld) {
    // The date in the command falls between the dates of the two files whether it is read as 1
    // December or 12 January, so the choice of files does not hang on the order of day and month.
    fsService.countryInfo.dateFormat = '0';
    std::string old = Put("c/OLD.TXT", "o");
    Put("c/NEW.TXT", "n");
    struct timespec past[2] = {{0, UTIME_OMIT}, {631152000, 0}};  // 1990
    utimensat(AT_FDCWD, old.c_str(), past, 0);
    LoadAndMark("C:\\OLD.TXT C:\\NEW.TXT");
    Type("D:\\");
    char command[] = "DATE 12/01/2000 E:\\IGNORED";
    SubcopyHandler(command);
    EXPECT_TRUE(Asked("Give drive or path specification for SubCopy."));
    EXPECT_EQ(Content(dRoot + "/NEW.TXT"), "n");
    EXPECT_FALSE(Exists(dRoot + "/OLD.TXT"));
}

}  // namespace
