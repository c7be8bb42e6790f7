// The copy engine on real files: where each variant puts each file, the
// Date and Update filters, the same-file test, the readonly question, and
// what the marks say afterwards.
#include "copy_fixture.h"

#include <ctime>
#include <functional>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Gives each test two source files on C: and an empty OUT on D:. A.TXT loads as the first line and
// B.TXT as the second, so the first letter of Marks() and fileList.order[0] belong to A.TXT, the
// second letter and order[1] to B.TXT.
class CopyEngine : public CopyTest {
protected:
    void SetUp() override {
        CopyTest::SetUp();
        MakeDir("DATA");
        MakeDir("DATA/SUB");
        MakeFile("DATA/A.TXT", "alpha");
        MakeFile("DATA/SUB/B.TXT", "beta");
        // MakeDir works below C:'s host directory, so the path climbs out of it to reach D:'s.
        MakeDir("../d/OUT");
    }
    // Loading again also marks both files afresh, which a loop needs because a finished run leaves
    // the copied ones safe-marked.
    void LoadBoth() { LoadMarked("C:\\DATA\\A.TXT C:\\DATA\\SUB\\B.TXT"); }
};

TEST_F(CopyEngine, EachVariantPutsEachFileWhereItsTableSays) {
    struct Case {
        const char* what;
        int variant;
        const char* target;
        std::vector<std::string> typed;  // one answer per file for the Change variants
        std::vector<std::pair<std::string, std::string>> files;  // host path under root, content
    } cases[] = {
        {"COPY Normal", COPY_NORMAL, "D:\\OUT", {}, {{"d/OUT/A.TXT", "alpha"}, {"d/OUT/B.TXT", "beta"}}},
        {"COPY Append", COPY_APPEND, "D:\\OUT\\ALL.TXT", {}, {{"d/OUT/ALL.TXT", "alphabeta"}}},
        {"COPY Change", COPY_CHANGE, "", {"one.txt", "Two.Txt"},
         {{"c/DATA/one.txt", "alpha"}, {"c/DATA/SUB/Two.Txt", "beta"}}},
        {"to a device", COPY_NORMAL, "PRN:", {}, {{"printed", "alphabeta"}}},
        {"SUBCOPY Normal", SUBCOPY_NORMAL, "D:\\OUT\\", {},
         {{"d/OUT/DATA/A.TXT", "alpha"}, {"d/OUT/DATA/SUB/B.TXT", "beta"}}},
        {"SUBCOPY Restore", SUBCOPY_RESTORE, "D:\\", {},
         {{"d/DATA/A.TXT", "alpha"}, {"d/DATA/SUB/B.TXT", "beta"}}},
        {"SUBCOPY Change", SUBCOPY_CHANGE, "", {"D:\\OUT\\X1", "D:\\New\\Y2"},
         {{"d/OUT/X1", "alpha"}, {"d/New/Y2", "beta"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadBoth();
        // The answers are queued before the run, since the engine reads them while it works: the
        // first names A.TXT's copy, the second B.TXT's.
        for (const std::string& answer : c.typed) TypeLine(answer);
        Run(c.variant, c.target);
        for (const auto& [path, content] : c.files) EXPECT_EQ(Content(root + "/" + path), content) << path;
        EXPECT_EQ(Marks(), "SS");
        // A key left over would mean that the run asked fewer questions than the case has answers.
        EXPECT_EQ(MemPendingKeys(), 0u);
        // Only the files are removed. Directories that a case made, such as OUT/DATA, stay for the
        // cases after it.
        for (const auto& [path, content] : c.files) unlink((root + "/" + path).c_str());
    }
}

TEST_F(CopyEngine, TheCopyKeepsDateTimePermissionsAndExtendedAttributes) {
    std::string a = C("DATA/A.TXT");
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so finding it on
    // the copy shows that the mode was carried over.
    chmod(a.c_str(), 0640);
    // The length 4 leaves out the terminating zero, so the value is read back below by length. The
    // assertion ends the test where the file system takes no user attributes.
    ASSERT_EQ(setxattr(a.c_str(), "user.note", "kept", 4, 0), 0);
    SetTime(a, 1700000000);
    LoadMarked("C:\\DATA\\A.TXT");
    Run(COPY_NORMAL, "D:\\OUT\\");
    struct stat copy;
    ASSERT_EQ(stat(D("OUT/A.TXT").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_mtime, 1700000000);
    // The mask drops the file type bits from st_mode and keeps the permission, setuid, setgid and
    // sticky bits.
    EXPECT_EQ(copy.st_mode & 07777, 0640u);
    char value[8] = "";
    EXPECT_EQ(getxattr(D("OUT/A.TXT").c_str(), "user.note", value, sizeof value), 4);
    EXPECT_EQ(std::string(value, 4), "kept");
}

TEST_F(CopyEngine, BackupClearsTheArchiveBitOfWhatItCopiedOnDiskAndInTheList) {
    LoadBoth();
    // The archive bit, 0x20, must be set at the start, or finding it clear after the backup would
    // prove nothing.
    ASSERT_NE(fileList.attributes[fileList.order[0]] & 0x20, 0u);
    // The second file's target is readonly and the user bypasses it.
    mkdir(D("OUT/DATA").c_str(), 0755);
    mkdir(D("OUT/DATA/SUB").c_str(), 0755);
    MakeDFile("OUT/DATA/SUB/B.TXT", "old");
    chmod(D("OUT/DATA/SUB/B.TXT").c_str(), 0444);
    // One key is enough: A.TXT has no target yet and raises no question, so B goes to the readonly
    // target of B.TXT. The bypassed file keeps its mark and its archive bit, both on disk and in
    // the list.
    PushKeys({Key('B')});
    Run(SUBCOPY_BACKUP, "D:\\OUT\\");
    EXPECT_EQ(Content(D("OUT/DATA/A.TXT")), "alpha");
    EXPECT_EQ(Marks(), "SM");
    EXPECT_EQ(fileList.attributes[fileList.order[0]] & 0x20, 0u);
    EXPECT_EQ(GetAttrib("C:\\DATA\\A.TXT") & 0x20, 0);
    EXPECT_NE(fileList.attributes[fileList.order[1]] & 0x20, 0u);
    EXPECT_NE(GetAttrib("C:\\DATA\\SUB\\B.TXT") & 0x20, 0);
}

TEST_F(CopyEngine, DateTakesFilesFromTheGivenDayOnAndUpdateOnlyWhatIsOlderOrMissing) {
    // Noon of 12 January 2026 for A, of the day before for B (local time).
    struct tm day = {};
    // tm_year counts from 1900 and tm_mon from 0, and tm_isdst of -1 lets mktime work out daylight
    // saving. Noon leaves room for a clock change: 86400 seconds earlier is still the day before.
    day.tm_year = 126, day.tm_mon = 0, day.tm_mday = 12, day.tm_hour = 12, day.tm_isdst = -1;
    time_t twelfth = mktime(&day);
    SetTime(C("DATA/A.TXT"), twelfth);
    SetTime(C("DATA/SUB/B.TXT"), twelfth - 86400);
    LoadBoth();
    // The date is packed with the day in bits 0 to 4, the month from bit 5 and the years since
    // 1980 from bit 9: 12 + 32 + 46 * 512 = 23596. A.TXT, dated on that very day, is taken, so the
    // limit is inclusive.
    Run(COPY_DATE, "D:\\OUT\\", 12 | 1 << 5 | (2026 - 1980) << 9);
    EXPECT_EQ(Names(D("OUT")), (std::set<std::string>{"A.TXT"}));
    EXPECT_EQ(Marks(), "SM");

    struct Case {
        const char* what;
        time_t target;  // 0: no target
        bool copied;
    } cases[] = {
        {"missing", 0, true},
        {"older by a day", twelfth - 86400, true},
        {"older by two seconds", twelfth - 2, true},
        {"same date and time", twelfth, false},
        {"newer", twelfth + 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the copy left by the Date run or the previous case, so that "missing" really
        // starts without a target.
        unlink(D("OUT/A.TXT").c_str());
        if (c.target != 0) {
            MakeDFile("OUT/A.TXT", "old");
            // Writing the file sets its time to now, so the wanted time has to be set afterwards.
            SetTime(D("OUT/A.TXT"), c.target);
        }
        LoadMarked("C:\\DATA\\A.TXT");
        Run(COPY_UPDATE, "D:\\OUT\\");
        EXPECT_EQ(Content(D("OUT/A.TXT")), c.copied ? "alpha" : "old");
        EXPECT_EQ(Marks(), c.copied ? "S" : "M");
    }
}

TEST_F(CopyEngine, TheSameFileUnderAnotherNameIsNeverWritten) {
    // The hard link and the symbolic link give A.TXT paths that no comparison of names would
    // match; only the identity of the file on the host tells.
    ASSERT_EQ(link(C("DATA/A.TXT").c_str(), C("DATA/HARD.TXT").c_str()), 0);
    ASSERT_EQ(symlink(C("DATA").c_str(), D("VIALINK").c_str()), 0);
    struct Case {
        const char* what;
        int variant;
        const char* target;
        bool told;
    } cases[] = {
        {"its own directory under its own name", COPY_NORMAL, "C:\\DATA\\", true},
        {"the same directory under a second drive letter", COPY_NORMAL, "E:\\DATA\\", true},
        {"a directory reached through a link", COPY_NORMAL, "D:\\VIALINK\\", true},
        {"its own directory in another case", COPY_NORMAL, "C:\\data\\", true},
        {"its own name in another case", COPY_APPEND, "C:\\DATA\\a.txt", true},
        {"a hard link", COPY_APPEND, "C:\\DATA\\HARD.TXT", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record grows over all runs of a test, so without this the message from an earlier
        // case would satisfy the check below.
        heard.clear();
        LoadMarked("C:\\DATA\\A.TXT");
        if (c.told) PushKeys({KEY_ENTER});
        Run(c.variant, c.target);
        EXPECT_EQ(Heard("Can not copy file to itself"), c.told);
        EXPECT_EQ(Content(C("DATA/A.TXT")), "alpha");
        // The full listing also catches a second file such as a.txt made beside A.TXT, which a
        // case-sensitive host would allow.
        EXPECT_EQ(Names(C("DATA")), (std::set<std::string>{"A.TXT", "HARD.TXT", "SUB"}));
        EXPECT_EQ(Marks(), "M");
        EXPECT_NE(GetAttrib("C:\\DATA\\A.TXT") & 0x20, 0);
    }
}

TEST_F(CopyEngine, AReadonlyTargetIsBypassedForcedOrEndsTheRun) {
    struct Case {
        char answer;
        const char* first;   // content of OUT/A.TXT afterwards
        const char* second;  // of OUT/B.TXT
        const char* marks;
        // Tells whether the owner's write bit is still missing from OUT/A.TXT. Only F lifts it, as
        // the file is then replaced.
        bool readonlyAfter;
    } cases[] = {
        {'B', "old", "beta", "MS", true},
        {'F', "alpha", "beta", "SS", false},
        {'Q', "old", "", "MM", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        unlink(D("OUT/B.TXT").c_str());
        std::string old = D("OUT/A.TXT");
        // The previous case may have left the target at 0444, which would keep an ordinary user
        // from rewriting it. In the first case there is no file yet and the call changes nothing.
        chmod(old.c_str(), 0644);
        MakeDFile("OUT/A.TXT", "old");
        chmod(old.c_str(), 0444);
        heard.clear();
        LoadBoth();
        // B.TXT has no target and so asks nothing. With Q the run ends at A.TXT, B.TXT is never
        // made, and both marks stay.
        PushKeys({Key(c.answer)});
        Run(COPY_NORMAL, "D:\\OUT\\");
        EXPECT_TRUE(Heard("D:\\OUT\\A.TXT - Target exists and is READONLY!!"));
        EXPECT_EQ(Content(old), c.first);
        EXPECT_EQ(Content(D("OUT/B.TXT")), c.second);
        EXPECT_EQ(Marks(), c.marks);
        struct stat info;
        ASSERT_EQ(stat(old.c_str(), &info), 0);
        EXPECT_EQ((info.st_mode & S_IWUSR) == 0, c.readonlyAfter);
    }
}

TEST_F(CopyEngine, AMissingDirectoryIsAskedAboutAndMadeInTheCaseTyped) {
    options.CREATEDIRS = 'P';
    // The engine gets the address of this flag, so the answer g can switch it off for the files
    // that follow; the test reads it back after the run.
    createPrompt = true;
    LoadBoth();
    // y for the first file's new directories; g stops the asking.
    PushKeys({Key('y'), Key('g')});
    // The first question covers both Backup and DATA, and the second comes for SUB alone. Backup
    // keeps its mixed case on the host, as the path checked below shows.
    Run(SUBCOPY_NORMAL, "D:\\Backup\\");
    EXPECT_TRUE(Heard("Path for D:\\Backup\\DATA\\A.TXT does not exist.  Create y/n/g?"));
    EXPECT_TRUE(Heard("Path for D:\\Backup\\DATA\\SUB\\B.TXT does not exist.  Create y/n/g?"));
    EXPECT_EQ(Content(D("Backup/DATA/SUB/B.TXT")), "beta");
    EXPECT_FALSE(createPrompt);
    EXPECT_EQ(Marks(), "SS");

    // n ends the run before anything is made.
    createPrompt = true;
    LoadBoth();
    PushKeys({Key('n')});
    Run(SUBCOPY_NORMAL, "D:\\Other\\");
    EXPECT_EQ(Names(dRoot), (std::set<std::string>{"Backup", "OUT"}));
    EXPECT_EQ(Marks(), "MM");
}

// The directories of one copy serve the next without being walked again;
// whatever happened to the target's in between, by another program or by
// this one, each copy goes where its target path leads now. (The source is
// reached where it was listed: listed_identity_test.cpp.)
TEST_F(CopyEngine, ACopyAfterItsDirectoriesChangedGoesWhereTheyAreNow) {
    std::string c = cRoot + "/", d = dRoot + "/";
    struct Step {
        const char* change;
        std::function<void()> make;  // after the list is loaded, before the copy
        // The steps build on each other and can't be reordered: each starts from the directory
        // name that the one before left on the host.
        std::string copy;            // where the copy of A.TXT is then
    } steps[] = {
        {"first copy", [] {}, d + "OUT/A.TXT"},
        {"target renamed to another case", [d] { rename((d + "OUT").c_str(), (d + "out").c_str()); },
         d + "out/A.TXT"},
        {"target removed and made in another case",
         [d] {
             // rmdir takes only an empty directory, so the earlier copy has to go first.
             unlink((d + "out/A.TXT").c_str());
             rmdir((d + "out").c_str());
             mkdir((d + "Out").c_str(), 0755);
         },
         d + "Out/A.TXT"},
        {"target renamed to another case by the program",
         [] { EXPECT_EQ(MoveFile("D:\\OUT", "D:\\oUT"), 0); }, d + "oUT/A.TXT"},
        {"target renamed away and made again by the program",
         [] {
             // The old directory lives on as KEPT, so an engine that held on to it would put the
             // copy there instead of in the new one.
             EXPECT_EQ(MoveFile("D:\\OUT", "D:\\KEPT"), 0);
             // The leading :: picks the program's own MakeDir, which takes a drive path, over the
             // fixture's method of the same name.
             EXPECT_EQ(::MakeDir("D:\\out"), 0);
         },
         d + "out/A.TXT"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        LoadMarked("C:\\DATA\\A.TXT");
        step.make();
        Run(COPY_NORMAL, "D:\\OUT\\");
        EXPECT_EQ(Content(step.copy), "alpha");
        EXPECT_EQ(Marks(), "S");
        EXPECT_FALSE(Heard("Error"));
    }
}

TEST_F(CopyEngine, WithoutMarkedFilesNothingHappensAndNoKeyIsAwaited) {
    LoadBoth();
    ClearMarks();
    snprintf(targetBuffer, sizeof targetBuffer, "D:\\OUT\\");
    // The last argument is 0 here, where Run passes 'X', so this is the form that may wait for a
    // key at the end. None is scripted, and a read would show up as an underrun.
    CopyMarkedFiles(COPY_NORMAL, targetBuffer, 0, Pos(5, 3), &createPrompt, 0);
    EXPECT_EQ(MemKeyUnderruns(), 0);
    EXPECT_EQ(Names(D("OUT")), std::set<std::string>{});
    EXPECT_EQ(MemRowText(20, 35, 5), "Files");  // the window was drawn all the same
}

TEST_F(CopyEngine, FromTheMenuTheFinalCountsWaitForAKeyThatTheMainLoopTakes) {
    LoadBoth();
    // This key answers the wait at the final counts. The engine doesn't swallow it but leaves it
    // in screenState.pendingKey.
    PushKeys({KEY_DOWN});
    snprintf(targetBuffer, sizeof targetBuffer, "D:\\OUT\\");
    CopyMarkedFiles(COPY_NORMAL, targetBuffer, 0, Pos(5, 3), &createPrompt, 0);
    EXPECT_EQ(screenState.pendingKey, KEY_DOWN);
    // Both files are safe-marked by now, so a count of the remaining marks would give 0 rather
    // than 2.
    EXPECT_EQ(MemRowText(16, 40, 2), "2 ");  // Total Files: the run's, not what is still marked
    EXPECT_EQ(MemRowText(19, 40, 1), "2");  // Processed
    EXPECT_EQ(Marks(), "SS");
}

}  // namespace
