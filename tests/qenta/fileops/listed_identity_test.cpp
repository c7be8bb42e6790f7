// Every operation acts on exactly the file that was listed: a twin whose
// name differs only in case is never touched, a listed file that vanished
// is told and keeps its mark, and a listed directory that another program
// renamed away, replaced by a link or by another directory, before or in the
// middle of a long run, sends no operation anywhere else.
#include "ops_fixture.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "qenta/fileops/attribute_command.h"
#include "qenta/fileops/copy.h"
#include "qenta/fileops/erase_command.h"
#include "qenta/fileops/move_command.h"
#include "qenta/fileops/rename_command.h"
#include "qenta/fileops/target_path.h"
#include "qenta/listcmds/command.h"
#include "qenta/platform/listed_file.h"

namespace {

class ListedIdentity : public OpsTest {
protected:
    std::string s;  // c/S, the directory of the twins

    void SetUp() override {
        OpsTest::SetUp();
        s = cRoot + "/S/";
        Put("c/S/FOO.TXT", "upper");
        Put("c/S/foo.txt", "lower");
        mkdir((dRoot + "/OUT").c_str(), 0755);
    }

    void TearDown() override {
        // Every operation lets the directories of its run go.
        EXPECT_EQ(ListedDirsOpen(), 0);
        OpsTest::TearDown();
    }

    // Loads the sources and marks only the entry named exactly name.
    void LoadMarkingOnly(const std::string& sources, const std::string& name) {
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        LoadAndMark(sources);
        for (int line = 0; line < fileList.lineCount; line++) {
            int entry = fileList.order[line];
            char buffer[FULL_NAME_SIZE];
            if (name == EntryFileName(buffer, entry) || !IsMarked(entry)) continue;
            UncountEntry(entry);
            fileList.marks[entry] = MARK_BLANK;
        }
        ASSERT_EQ(fileList.markedCount, 1);
    }

public:
    static void Run(void (*operation)(int, char*), int variant, const char* words) {
        char argument[64];
        snprintf(argument, sizeof argument, "%s", words);
        operation(variant, argument);
    }

    static void Copy(const char* target) {
        char buffer[TARGET_PATH_SIZE];
        snprintf(buffer, sizeof buffer, "%s", target);
        bool createPrompt = false;
        CopyMarkedFiles(COPY_NORMAL, buffer, 0, Pos(5, 3), &createPrompt, 'D');
    }

protected:
    static long Mtime(const std::string& path) {
        struct stat info;
        return lstat(path.c_str(), &info) == 0 ? long(info.st_mtime) : -1;
    }
    static bool Writable(const std::string& path) {
        struct stat info;
        return lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) != 0;
    }
};

// One operation on the marked lower-case twin, and what it must have done.
struct TwinCase {
    const char* operation;
    std::function<void()> run;
    std::function<void(const std::string& s, const std::string& d)> check;
    uint8_t mark;  // the entry's mark afterwards: '*' erased, 'S' safe-marked
};

TEST_F(ListedIdentity, EachOperationOnOneOfTwoCaseTwinsLeavesTheOtherAlone) {
    fsService.countryInfo.dateFormat = '0';
    const TwinCase cases[] = {
        {"erase", [] { Run(EraseMarked, ERASE_NORMAL, "ERASE"); },
         [](const std::string& s, const std::string&) { EXPECT_FALSE(Exists(s + "foo.txt")); }, '*'},
        {"secure erase", [] { Run(EraseMarked, ERASE_SECURE, "ERASE"); },
         [](const std::string& s, const std::string&) { EXPECT_FALSE(Exists(s + "foo.txt")); }, '*'},
        {"rename", [] { Run(RenameMarked, RENAME_EXTENSION, "new"); },
         [](const std::string& s, const std::string&) {
             EXPECT_EQ(Content(s + "foo.new"), "lower");
             EXPECT_FALSE(Exists(s + "foo.txt"));
         },
         'S'},
        {"move", [] { Run(MoveMarked, MOVE_NORMAL, "D:\\OUT"); },
         [](const std::string& s, const std::string& d) {
             EXPECT_EQ(Content(d + "OUT/foo.txt"), "lower");
             EXPECT_FALSE(Exists(s + "foo.txt"));
         },
         '*'},
        {"copy", [] { Copy("D:\\OUT\\"); },
         [](const std::string& s, const std::string& d) {
             EXPECT_EQ(Content(d + "OUT/foo.txt"), "lower");
             EXPECT_EQ(Content(s + "foo.txt"), "lower");
         },
         'S'},
        {"attribute", [] { Run(ChangeAttributes, ATTRIBUTE_READONLY, "SET"); },
         [](const std::string& s, const std::string&) { EXPECT_FALSE(Writable(s + "foo.txt")); }, 'S'},
        {"date",
         [] {
             Type("12/31/93");
             Type("8:30pm");
             Run(ChangeAttributes, ATTRIBUTE_DATE, "");
         },
         [](const std::string& s, const std::string&) { EXPECT_LT(Mtime(s + "foo.txt"), 800000000L); },
         'S'},
    };
    for (const TwinCase& c : cases) {
        SCOPED_TRACE(c.operation);
        Put("c/S/FOO.TXT", "upper");
        Put("c/S/foo.txt", "lower");
        chmod((s + "foo.txt").c_str(), 0644);
        unlink((dRoot + "/OUT/foo.txt").c_str());
        long before = Mtime(s + "FOO.TXT");
        LoadMarkingOnly("C:\\S\\*.*", "foo.txt");
        MemClearRecords();
        c.run();
        c.check(s, dRoot + "/");
        EXPECT_EQ(Content(s + "FOO.TXT"), "upper");
        EXPECT_TRUE(Writable(s + "FOO.TXT"));
        EXPECT_EQ(Mtime(s + "FOO.TXT"), before);
        EXPECT_FALSE(Exists(dRoot + "/OUT/FOO.TXT"));
        EXPECT_FALSE(Asked("Access Denied"));
        EXPECT_FALSE(Asked("not found"));
        uint8_t mark = c.mark == 'S' ? Safe() : c.mark;
        EXPECT_EQ(MarkOf("FOO.TXT"), MARK_BLANK);
        int entry = -1;
        for (int line = 0; line < fileList.lineCount; line++)
            if (fileList.marks[fileList.order[line]] != MARK_BLANK) entry = fileList.order[line];
        ASSERT_GE(entry, 0);
        EXPECT_EQ(fileList.marks[entry], mark);
    }
}

TEST_F(ListedIdentity, CommandNamesTheMarkedTwinAndItsEntryIsReadAgainThere) {
    LoadMarkingOnly("C:\\S\\*.*", "foo.txt");
    int line = -1;
    ASSERT_TRUE(NextMarked(&line));
    char out[COMMAND_LINE_SIZE];
    ASSERT_NE(BuildCommandLine("cat", out, sizeof out, &line, false), nullptr);
    EXPECT_EQ(std::string(out), "cat " + s + "foo.txt");
    // The twin grows; the entry read again keeps the size of its own file.
    Put("c/S/FOO.TXT", "upper and longer");
    int entry = fileList.order[line];
    RefreshEntry(entry);
    EXPECT_EQ(EntrySize(entry), 5u);
    // Another directory in the listed one's place: no name is put out.
    ASSERT_EQ(rename((cRoot + "/S").c_str(), (cRoot + "/S.old").c_str()), 0);
    Put("c/S/foo.txt", "stranger");
    line = fileList.order[0] == entry ? 0 : 1;
    EXPECT_EQ(BuildCommandLine("cat", out, sizeof out, &line, false), nullptr);
}

// A target that another program makes between the copy's test of it and
// the copy is not replaced: the new file cannot take its name.
TEST_F(ListedIdentity, ATargetMadeAfterTheCopyTestedItIsNotReplaced) {
    static std::string target;
    target = dRoot + "/OUT/foo.txt";
    LoadMarkingOnly("C:\\S\\*.*", "foo.txt");
    hostFaults.onCall = [](HostCall call, int count) {
        if (call == CALL_OPEN && count == 3) std::ofstream(target) << "theirs";
    };
    Key(KEY_ENTER);  // the message of the failed copy
    Copy("D:\\OUT\\");
    hostFaults.onCall = nullptr;
    EXPECT_EQ(Content(target), "theirs");
    EXPECT_EQ(MarkOf("foo.txt"), Marked());
    EXPECT_EQ(Names(dRoot + "/OUT"), std::set<std::string>{"foo.txt"});
}

// Each operation on the marked entries, with the words that run it without
// a question.
struct NamedRun {
    const char* operation;
    std::function<void()> run;
};

std::vector<NamedRun> EachOperation() {
    return {
        {"erase", [] { ListedIdentity::Run(EraseMarked, ERASE_NORMAL, "ERASE"); }},
        {"secure erase", [] { ListedIdentity::Run(EraseMarked, ERASE_SECURE, "ERASE"); }},
        {"rename", [] { ListedIdentity::Run(RenameMarked, RENAME_EXTENSION, "new"); }},
        {"move", [] { ListedIdentity::Run(MoveMarked, MOVE_NORMAL, "D:\\OUT"); }},
        {"copy", [] { ListedIdentity::Copy("D:\\OUT\\"); }},
        {"attribute", [] { ListedIdentity::Run(ChangeAttributes, ATTRIBUTE_READONLY, "SET"); }},
    };
}

// Before the operation the marked file is removed, or removed and its twin
// put in its place under the listed name's other case: no operation finds
// the twin instead.
TEST_F(ListedIdentity, AMarkedFileThatVanishedIsToldKeepsItsMarkAndItsTwinIsUntouched) {
    for (const NamedRun& c : EachOperation()) {
        SCOPED_TRACE(c.operation);
        Put("c/S/FOO.TXT", "upper");
        Put("c/S/foo.txt", "lower");
        LoadMarkingOnly("C:\\S\\*.*", "foo.txt");
        unlink((s + "foo.txt").c_str());
        MemClearRecords();
        Key(KEY_ENTER);  // the message's key
        c.run();
        EXPECT_TRUE(Asked("File not found"));
        EXPECT_EQ(Content(s + "FOO.TXT"), "upper");
        EXPECT_FALSE(Exists(s + "FOO.new"));
        EXPECT_FALSE(Exists(dRoot + "/OUT/FOO.TXT"));
        EXPECT_EQ(MarkOf("foo.txt"), Marked());
        EXPECT_EQ(fileList.markedCount, 1);
    }
}

// What another program does to the listed directory C:\R\A.
struct DirSwap {
    const char* change;
    std::function<void(const std::string& a, const std::string& elsewhere)> make;
};

std::vector<DirSwap> DirSwaps() {
    return {
        {"renamed away", [](const std::string& a, const std::string&) { rename(a.c_str(), (a + ".old").c_str()); }},
        {"replaced by a link",
         [](const std::string& a, const std::string& elsewhere) {
             rename(a.c_str(), (a + ".old").c_str());
             symlink(elsewhere.c_str(), a.c_str());
         }},
        {"replaced by another directory",
         [](const std::string& a, const std::string& elsewhere) {
             rename(a.c_str(), (a + ".old").c_str());
             mkdir(a.c_str(), 0755);
             for (const char* name : {"F1.DAT", "F2.DAT", "F3.DAT"})
                 std::ofstream(a + "/" + name) << "stranger";
         }},
    };
}

TEST_F(ListedIdentity, AListedDirectorySwappedBeforeTheOperationSendsItNowhereElse) {
    std::string a = cRoot + "/R/A", elsewhere = dRoot + "/OTHER";
    for (const DirSwap& swap : DirSwaps()) {
        for (const NamedRun& operation : EachOperation()) {
            SCOPED_TRACE(std::string(swap.change) + ", " + operation.operation);
            system(("rm -rf '" + cRoot + "/R' '" + elsewhere + "'").c_str());
            for (const char* name : {"F1.DAT", "F2.DAT", "F3.DAT"}) {
                Put(std::string("c/R/A/") + name, "listed");
                Put(std::string("d/OTHER/") + name, "outside");
            }
            ClearFileList();
            ASSERT_TRUE(CreateFileList());
            LoadAndMark("C:\\R\\A\\*.*");
            swap.make(a, elsewhere);
            MemClearRecords();
            for (int i = 0; i < 3; i++) Key(KEY_ENTER);  // each file's message
            operation.run();
            EXPECT_TRUE(Asked("Path not found"));
            for (const char* name : {"F1.DAT", "F2.DAT", "F3.DAT"}) {
                EXPECT_EQ(Content(a + ".old/" + name), "listed") << name;
                EXPECT_TRUE(Writable(a + ".old/" + name)) << name;
                EXPECT_EQ(Content(elsewhere + "/" + name), "outside") << name;
                EXPECT_TRUE(Writable(elsewhere + "/" + name)) << name;
            }
            EXPECT_EQ(Names(dRoot + "/OUT"), std::set<std::string>{});
            EXPECT_EQ(fileList.markedCount, 3);
        }
    }
}

// The swap comes in the middle of a long run: as the second file of the
// second directory is reached, another program swaps that directory. The
// files still handled are the listed ones, in the directory that was
// listed; the rest fail and keep their marks; nothing outside the listed
// tree changes.
TEST_F(ListedIdentity, AListedDirectorySwappedDuringALongRunSendsItNowhereElse) {
    static std::string b, elsewhere;
    static const DirSwap* current;
    static HostCall swapCall;
    static int swapCount;
    const struct {
        const char* operation;
        std::function<void()> run;
        HostCall call;  // the swap comes as this call is made for the fifth file
        int count;
        int handled;    // files handled before the swap took hold
        bool removes;   // the operation takes the files away
    } operations[] = {
        {"secure erase", [] { Run(EraseMarked, ERASE_SECURE, "ERASE"); }, CALL_UNLINK, 5, 5, true},
        {"move", [] { Run(MoveMarked, MOVE_NORMAL, "D:\\OUT"); }, CALL_RENAME, 5, 5, true},
        {"copy", [] { Copy("D:\\OUT\\"); }, CALL_OPEN, 13, 4, false},
    };
    b = cRoot + "/R/B";
    elsewhere = dRoot + "/OTHER";
    for (const auto& operation : operations) {
        for (const DirSwap& swap : DirSwaps()) {
            SCOPED_TRACE(std::string(operation.operation) + ", " + swap.change);
            system(("rm -rf '" + cRoot + "/R' '" + elsewhere + "' '" + dRoot + "/OUT'").c_str());
            mkdir((dRoot + "/OUT").c_str(), 0755);
            for (const char* name : {"F1.DAT", "F2.DAT", "F3.DAT"}) {
                Put(std::string("c/R/A/A") + name, "listed");
                Put(std::string("c/R/B/") + name, "listed");
                Put(std::string("d/OTHER/") + name, "outside");
            }
            ClearFileList();
            ASSERT_TRUE(CreateFileList());
            LoadAndMark("C:\\R\\A\\*.* C:\\R\\B\\*.*");
            current = &swap;
            swapCall = operation.call;
            swapCount = operation.count;
            hostFaults.onCall = [](HostCall call, int count) {
                if (call == swapCall && count == swapCount) current->make(b, elsewhere);
            };
            for (int i = operation.handled; i < 6; i++) Key(KEY_ENTER);  // the messages of the rest
            operation.run();
            hostFaults.onCall = nullptr;
            for (const char* name : {"F1.DAT", "F2.DAT", "F3.DAT"}) {
                EXPECT_EQ(Exists(cRoot + "/R/A/A" + name), !operation.removes) << name;
                EXPECT_EQ(Content(elsewhere + "/" + name), "outside") << name;
            }
            // What is left of B is in the directory that was B, as it was.
            int left = 0;
            for (const char* name : {"F1.DAT", "F2.DAT", "F3.DAT"}) {
                std::string kept = b + ".old/" + name;
                if (!Exists(kept)) continue;
                left++;
                EXPECT_EQ(Content(kept), "listed") << name;
            }
            EXPECT_EQ(left, operation.removes ? 6 - operation.handled : 3);
            std::set<std::string> out = Names(dRoot + "/OUT");
            EXPECT_EQ(out.size(), operation.removes && operation.call == CALL_UNLINK ? 0u : size_t(operation.handled));
            for (const std::string& name : out) EXPECT_EQ(Content(dRoot + "/OUT/" + name), "listed") << name;
            EXPECT_EQ(fileList.markedCount, 6 - operation.handled);
            struct stat info;
            if (lstat(b.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
                for (const char* name : {"F1.DAT", "F2.DAT", "F3.DAT"})
                    EXPECT_EQ(Content(b + "/" + name), "stranger") << name;
            }
            HostFaultsClear();
        }
    }
}

// MOVE's target swapped in the middle of a long move: the run keeps to the
// directory it was given, as it was when the move began, so nothing goes
// through a link to another directory, and no file of a directory put in
// its place is replaced or asked about.
TEST_F(ListedIdentity, AMoveTargetSwappedDuringTheRunKeepsToTheDirectoryGiven) {
    static std::string out, elsewhere;
    static const DirSwap* current;
    out = dRoot + "/OUT";
    elsewhere = dRoot + "/OTHER";
    for (const DirSwap& swap : DirSwaps()) {
        SCOPED_TRACE(swap.change);
        system(("rm -rf '" + cRoot + "/R' '" + elsewhere + "' '" + out + "' '" + out + ".old'").c_str());
        mkdir(out.c_str(), 0755);
        for (const char* name : {"F1.DAT", "F2.DAT", "F3.DAT"}) {
            Put(std::string("c/R/") + name, "listed");
            Put(std::string("d/OTHER/") + name, "outside");
        }
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        LoadAndMark("C:\\R\\*.*");
        current = &swap;
        hostFaults.onCall = [](HostCall call, int count) {
            if (call == CALL_RENAME && count == 2) current->make(out, elsewhere);
        };
        Run(MoveMarked, MOVE_NORMAL, "D:\\OUT");
        hostFaults.onCall = nullptr;
        EXPECT_EQ(Names(out + ".old"), (std::set<std::string>{"F1.DAT", "F2.DAT", "F3.DAT"}));
        for (const char* name : {"F1.DAT", "F2.DAT", "F3.DAT"}) {
            EXPECT_FALSE(Exists(cRoot + "/R/" + name)) << name;
            EXPECT_EQ(Content(out + ".old/" + name), "listed") << name;
            EXPECT_EQ(Content(elsewhere + "/" + name), "outside") << name;
        }
        struct stat info;
        if (lstat(out.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            for (const char* name : {"F1.DAT", "F2.DAT", "F3.DAT"})
                EXPECT_EQ(Content(out + "/" + name), "stranger") << name;
        }
        EXPECT_EQ(fileList.markedCount, 0);
        HostFaultsClear();
    }
}

}  // namespace
