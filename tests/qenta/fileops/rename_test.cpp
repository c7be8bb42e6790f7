// RENAME on files on disk: the three variants, the forms of the new names
// (also of names the record cannot give back), the question after a refused
// rename, and a drive error in the middle. No rename ever replaces a file.
#include "ops_fixture.h"

#include "qenta/fileops/rename_command.h"

namespace {

// Each test puts real files on the host disk, loads and marks them, scripts the keys and runs
// RENAME. It then compares three things: the contents on disk, the entry's name and mark in the
// list, and the screens recorded as keys were read. The keys must be queued before the call, in
// the order of the questions. The inherited tear-down also fails a test that leaves LastError set.
class RenameTest : public OpsTest {};

TEST_F(RenameTest, NormalAsksForEachNameAndEscEndsTheRun) {
    Put("c/DATA/OLD.TXT", "one");
    Put("c/DATA/TWO.TXT", "two");
    LoadAndMark("C:\\DATA\\*.*");
    Type("r\xC3\xA9sum\xC3\xA9-2026.txt");  // in the case typed, UTF-8 as typed
    Key(KEY_ESC);
    char none[1] = "";
    RenameMarked(RENAME_NORMAL, none);
    EXPECT_TRUE(Asked("C:\\DATA\\OLD.TXT rename filename?"));
    EXPECT_EQ(Content(cRoot + "/DATA/r\xC3\xA9sum\xC3\xA9-2026.txt"), "one");
    EXPECT_FALSE(Exists(cRoot + "/DATA/R\xC3\xA9SUM\xC3\xA9-2026.TXT"));
    EXPECT_FALSE(Exists(cRoot + "/DATA/OLD.TXT"));
    EXPECT_EQ(Content(cRoot + "/DATA/TWO.TXT"), "two");
    EXPECT_EQ(FullNameOf("r\xC3\xA9sum\xC3\xA9-2026.txt"), "C:\\DATA\\r\xC3\xA9sum\xC3\xA9-2026.txt");
    EXPECT_EQ(MarkOf("r\xC3\xA9sum\xC3\xA9-2026.txt"), Safe());
    EXPECT_EQ(MarkOf("TWO.TXT"), Marked());
}

// With the text "new", A.TXT becomes new.TXT, B.TXT would become new.TXT too and is refused, and
// C.DOC becomes new.DOC. Giving each file its own content shows which one holds the name
// afterwards.
TEST_F(RenameTest, FilenameOnTwoFilesOfOneExtensionAsksInsteadOfReplacing) {
    Put("c/A.TXT", "first");
    Put("c/B.TXT", "second");
    Put("c/C.DOC", "third");
    LoadAndMark("C:\\*.*");
    Letter('Y');  // go on after the refused second rename
    char text[] = "new";
    RenameMarked(RENAME_FILENAME, text);
    // The argument's text goes to the disk as written.
    EXPECT_EQ(Content(cRoot + "/new.TXT"), "first");
    EXPECT_EQ(Content(cRoot + "/B.TXT"), "second");
    EXPECT_EQ(Content(cRoot + "/new.DOC"), "third");
    EXPECT_TRUE(Asked("Error renaming to C:\\new.TXT continue Y/N?"));
    EXPECT_EQ(MarkOf("B.TXT"), Marked());
    EXPECT_EQ(MarkOf("new.DOC"), Safe());
}

TEST_F(RenameTest, NoAtTheQuestionStopsAndLeavesTheRestAlone) {
    Put("c/A.TXT", "a");
    Put("c/B.TXT", "b");
    Put("c/X.TXT", "existing");
    Put("c/Z.TXT", "z");
    // The files are named one by one, because C:\*.* would also load and mark X.TXT, which has to
    // be on the disk but outside the run.
    ASSERT_EQ(LoadFromString("C:\\A.TXT C:\\B.TXT C:\\Z.TXT ", 0), 1);
    MarkAll();
    Type("X.TXT");
    Letter('N');
    char none[1] = "";
    RenameMarked(RENAME_NORMAL, none);
    EXPECT_TRUE(Asked("Error renaming to C:\\X.TXT continue Y/N?"));
    EXPECT_EQ(Content(cRoot + "/X.TXT"), "existing");
    EXPECT_EQ(Content(cRoot + "/A.TXT"), "a");
    EXPECT_EQ(Content(cRoot + "/B.TXT"), "b");
    // Both scripted answers were used up by A.TXT: its new name and the N. B.TXT and Z.TXT never
    // got a prompt.
    EXPECT_EQ(MemPendingKeys(), 0u);
    EXPECT_FALSE(Asked("C:\\B.TXT rename filename?"));
}

// The text replaces the real name's part before or after its last dot,
// whole and in the case typed; the record's 8 + 3 cut is only what the list
// shows.
TEST_F(RenameTest, NewNamesReplaceAPartOfTheRealName) {
    struct Case {
        const char* hostName;
        int variant;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"LETTER.TXT", RENAME_EXTENSION, "BAK", "LETTER.BAK"},
        {"README", RENAME_EXTENSION, "BAK", "README.BAK"},
        {"README", RENAME_FILENAME, "NEW", "NEW"},
        {"A.TXT", RENAME_FILENAME, "LONGERNAME", "LONGERNAME.TXT"},
        {"A.TXT", RENAME_EXTENSION, "TEXT", "A.TEXT"},
        {"A.TXT", RENAME_FILENAME, "\xC3\xBC" "berblick", "\xC3\xBC" "berblick.TXT"},
        {"LETTER.TXT", RENAME_EXTENSION, "md", "LETTER.md"},
        {".profile", RENAME_EXTENSION, "bak", ".profile.bak"},
        {"archive.tar.gz", RENAME_FILENAME, "NEW", "NEW.gz"},
        {"archive.tar.gz", RENAME_EXTENSION, "BAK", "archive.tar.BAK"},
        {"VeryLongName.text", RENAME_FILENAME, "NEW", "NEW.text"},
        {"VeryLongName.text", RENAME_EXTENSION, "BAK", "VeryLongName.BAK"},
        {"notes.v2.txt", RENAME_FILENAME, "NEW", "NEW.txt"},
        // The new extension is the whole extension, also of a longer one.
        {"page.html", RENAME_EXTENSION, "BAK", "page.BAK"},
        {"page.html", RENAME_FILENAME, "NEW", "NEW.html"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string dir = "CASE" + std::to_string(n++);
        SCOPED_TRACE(std::string(c.hostName) + " -> " + c.expected);
        Put("c/" + dir + "/" + c.hostName, c.hostName);
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        options.SHOWDIRS = 'N';
        LoadAndMark("C:\\" + dir + (c.hostName[0] == '.' ? "\\.*" : "\\*.*"));
        ASSERT_EQ(fileList.lineCount, 1);
        char text[16];
        strcpy(text, c.text);
        RenameMarked(c.variant, text);
        EXPECT_EQ(Content(cRoot + "/" + dir + "/" + c.expected), c.hostName);
        EXPECT_FALSE(Exists(cRoot + "/" + dir + "/" + c.hostName));
        EXPECT_EQ(FullNameOf(c.expected), "C:\\" + dir + "\\" + c.expected);
    }
}

TEST_F(RenameTest, TheTextsAskedForKeepTheCaseTypedAndCommandWordsChooseTheVariant) {
    Put("c/A.TXT", "a");
    Put("c/B.DOC", "b");
    LoadAndMark("C:\\*.*");
    Type("bak");
    char command[] = "EXT";
    RenameCommand(command);
    EXPECT_TRUE(Asked("Enter the file extension which will be changed in all marked files."));
    EXPECT_EQ(Content(cRoot + "/A.bak"), "a");
    EXPECT_EQ(Content(cRoot + "/B.bak"), "b");
    MarkAll();
    Type("notes");
    Letter('Y');
    char filename[] = "FILENAME";
    RenameCommand(filename);
    EXPECT_TRUE(Asked("Enter the file name which will be changed in all marked files."));
    // The second file would be notes.bak too: asked, and kept.
    EXPECT_TRUE(Exists(cRoot + "/notes.bak"));
    EXPECT_NE(Exists(cRoot + "/A.bak"), Exists(cRoot + "/B.bak"));
    EXPECT_FALSE(Exists(cRoot + "/NOTES.bak"));
    char quit[] = "QUIT";
    RenameCommand(quit);
    char nothing[] = "NOSUCH NEW";
    RenameCommand(nothing);
    EXPECT_TRUE(Exists(cRoot + "/notes.bak"));
}

TEST_F(RenameTest, ANameWithASeparatorIsRefusedAndMovesNothing) {
    Put("c/A.TXT", "a");
    // KEEP.TXT is there so that C:\SUB exists. Without the directory the rename would fail by
    // itself, and the test would not show that the separator is what gets refused.
    Put("c/SUB/KEEP.TXT", "k");
    ASSERT_EQ(LoadFromString("C:\\A.TXT ", 0), 1);
    MarkAll();
    Type("SUB\\A.TXT");
    Letter('Y');
    char none[1] = "";
    RenameMarked(RENAME_NORMAL, none);
    EXPECT_TRUE(Asked("Error renaming to C:\\SUB\\A.TXT continue Y/N?"));
    EXPECT_EQ(Content(cRoot + "/A.TXT"), "a");
    EXPECT_FALSE(Exists(cRoot + "/SUB/A.TXT"));
}

TEST_F(RenameTest, ADriveErrorIsReportedRetriedAndGivenUp) {
    Put("c/A.TXT", "a");
    Put("c/B.TXT", "b");
    LoadAndMark("C:\\*.*");
    // The fault stays set, so the retry fails just as the first attempt did.
    hostFaults.callErrno[CALL_RENAME] = EIO;
    Letter('R');  // Retry in the critical-error report
    Letter('C');  // then Continue: RENAME ends
    char text[] = "EXT";
    RenameMarked(RENAME_EXTENSION, text);
    EXPECT_TRUE(Asked("Disk is defective or may need formatting"));
    // The two calls are the first attempt and its retry, both for the same file. Continue ends the
    // run before the other file is tried.
    EXPECT_EQ(hostFaults.callCount[CALL_RENAME], 2);
    // A drive error goes to the critical-error report alone; the continue question belongs to a
    // refused name.
    EXPECT_FALSE(Asked("Error renaming to"));
    EXPECT_EQ(Content(cRoot + "/A.TXT"), "a");
    EXPECT_EQ(Content(cRoot + "/B.TXT"), "b");
    EXPECT_EQ(MarkOf("A.TXT"), Marked());
    EXPECT_EQ(MarkOf("B.TXT"), Marked());
}

}  // namespace
