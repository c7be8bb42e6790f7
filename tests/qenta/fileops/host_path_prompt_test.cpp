// Linux paths typed where a path is asked: the targets of COPY, MOVE and
// SUBCOPY, the append file, the full name asked by COPY CHANGE, and the
// texts of LISTS (sources with options, a list file's name). Absolute and
// relative paths, targets several levels deep made after one question, and
// a path that no mapped drive holds, which is refused with a message.
#include "ops_fixture.h"

#include "qenta/app/command_interpreter.h"
#include "qenta/fileops/move_command.h"
#include "qenta/fileops/progress_window.h"

namespace {

class HostPathPrompt : public OpsTest {
protected:
    void SetUp() override {
        OpsTest::SetUp();
        fileProgress.quietMs = 1 << 30;
        Put("c/DATA/A.TXT", "alpha");
        Put("c/DATA/B.TXT", "beta");
    }
    static void Command(const std::string& text) {
        char buffer[300];
        snprintf(buffer, sizeof buffer, "%s", text.c_str());
        RunCommand(buffer);
        screenState.pendingKey = 0;
    }
    static int Questions(const std::string& text) {
        int count = 0;
        for (const std::string& screen : MemKeyScreens()) count += screen.find(text) != std::string::npos;
        return count;
    }
};

// Each prompt that takes one path, with the path typed at it; the files
// come where the Linux path says, the missing levels made after one
// question, in the case typed.
TEST_F(HostPathPrompt, TargetsTypedAsLinuxPaths) {
    struct Case {
        const char* command;
        std::string typed;           // the answer to the path question
        std::vector<std::string> expect;  // files below root afterwards
        int createQuestions;
    } cases[] = {
        {"COPY NORMAL", dRoot + "/Backup/Photos", {"d/Backup/Photos/A.TXT", "d/Backup/Photos/B.TXT"}, 1},
        {"COPY NORMAL", dRoot + "/Backup", {"d/Backup/A.TXT"}, 0},  // exists now: no question
        // From the working directory, the current directory (D:\\WORK here).
        {"COPY NORMAL", "../rel/Two", {"d/rel/Two/B.TXT"}, 1},
        {"COPY APPEND", dRoot + "/all.txt", {"d/all.txt"}, 0},
        // The target, then the directory of the files below it.
        {"SUBCOPY NORMAL", dRoot + "/Sub/Copy", {"d/Sub/Copy/DATA/A.TXT"}, 2},
        {"MOVE NORMAL", dRoot + "/Moved/Here", {"d/Moved/Here/A.TXT", "d/Moved/Here/B.TXT"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.typed);
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        Put("c/DATA/A.TXT", "alpha");
        Put("c/DATA/B.TXT", "beta");
        Put("d/WORK/keep");
        LoadAndMark("C:\\DATA\\*.*");
        ASSERT_EQ(HostSetDefaultDisk(4), 0);
        ASSERT_EQ(HostSetCurrentDir("D:\\WORK"), 0);
        Type(c.typed);
        for (int i = 0; i < c.createQuestions; i++) Letter('y');
        Command(c.command);
        EXPECT_EQ(Questions("does not exist.  Create y/n/g?"), c.createQuestions);
        for (const std::string& file : c.expect) EXPECT_TRUE(Exists(root + "/" + file)) << file;
        EXPECT_FALSE(Exists(cRoot + "/" + c.typed)) << "made relative to C:";
        EXPECT_EQ(MemPendingKeys(), 0u);
        MemClearRecords();
    }
    EXPECT_EQ(Content(dRoot + "/all.txt"), "alphabeta");
}

// SUBCOPY CHANGE asks for each file's full name: a Linux path names it.
TEST_F(HostPathPrompt, SubcopyChangeTakesALinuxFullName) {
    Put("d/OUT/keep");
    LoadAndMark("C:\\DATA\\A.TXT");
    Type(dRoot + "/OUT/renamed.txt");
    Key(KEY_DOWN);
    Command("SUBCOPY CHANGE");
    EXPECT_EQ(Content(dRoot + "/OUT/renamed.txt"), "alpha");
}

// A Linux path that no mapped drive holds is refused with a message that
// names it, and nothing is copied or made; the files keep their marks.
TEST_F(HostPathPrompt, APathOnNoMappedDriveIsRefusedWithAMessage) {
    LoadAndMark("C:\\DATA\\*.*");
    Type("/nowhere-qenta-test/x");
    Key(KEY_ENTER);
    Command("COPY NORMAL");
    EXPECT_TRUE(Asked("No mapped drive holds /nowhere-qenta-test/x (see QENTA_DRIVES)"));
    EXPECT_FALSE(Exists(cRoot + "/nowhere-qenta-test"));
    EXPECT_EQ(MarkOf("A.TXT"), Marked());
    EXPECT_EQ(MarkOf("B.TXT"), Marked());
}

// LISTS More takes a Linux directory beside its options; LISTS Write and
// Read take a list file's name as a Linux path, in the case typed.
TEST_F(HostPathPrompt, ListsTakesLinuxPaths) {
    Put("d/doc/guide.txt");
    Put("d/doc/sub/deep.txt");
    Type(dRoot + "/doc /T");
    Command("LISTS MORE");
    EXPECT_FALSE(Asked("Invalid option ignored"));
    EXPECT_EQ(FullNameOf("guide.txt"), "D:\\doc\\guide.txt");
    EXPECT_EQ(FullNameOf("deep.txt"), "D:\\doc\\sub\\deep.txt");

    MarkAll();
    Command("LISTS WRITE " + dRoot + "/doc/mylist.txt");
    EXPECT_EQ(Content(dRoot + "/doc/mylist.txt"), "D:\\doc\\guide.txt\r\nD:\\doc\\sub\\deep.txt\r\n");
    EXPECT_FALSE(Exists(dRoot + "/doc/MYLIST.TXT"));

    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    Command("LISTS READ " + dRoot + "/doc/mylist.txt");
    EXPECT_EQ(fileList.lineCount, 2);
}

}  // namespace
