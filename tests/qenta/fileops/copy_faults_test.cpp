// The copy engine when things go wrong: a full disk and an I/O error in
// the middle of a file, a directory that may not be written, a source that
// vanished or changed, FIFOs and devices among the marked files, a copy the
// user stops. After each: the old target whole, no partial or temporary
// file, the failure told, the files not copied still marked.
#include "copy_fixture.h"

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr size_t MIB = size_t(1) << 20;

std::string Pattern(size_t size) {
    std::string data(size, 0);
    for (size_t i = 0; i < size; i++) data[i] = char('a' + (i * 7 + i / 4096) % 26);
    return data;
}

class CopyFaults : public CopyTest {
protected:
    void SetUp() override {
        CopyTest::SetUp();
        MakeDir("DATA");
        MakeFile("DATA/BIG.DAT", Pattern(4 * MIB));
        MakeFile("DATA/SMALL.TXT", "small");
        MakeDir("../d/OUT");
        MakeDFile("OUT/BIG.DAT", "the old target");
    }
    void LoadBoth() { LoadMarked("C:\\DATA\\BIG.DAT C:\\DATA\\SMALL.TXT"); }
    // Nothing in OUT but the old target and what the test expects beside it.
    void ExpectOutHolds(std::set<std::string> names) {
        names.insert("BIG.DAT");
        EXPECT_EQ(Names(D("OUT")), names);
        EXPECT_EQ(Content(D("OUT/BIG.DAT")), "the old target");
    }
};

TEST_F(CopyFaults, ADiskFullInTheMiddleKeepsTheOldTargetAndAsks) {
    hostFaults.writeErrno = ENOSPC;
    hostFaults.writeFaultOffset = MIB;
    LoadBoth();
    // A key: the same file again (still full); Esc: on with the next file.
    PushKeys({Key('x'), KEY_ESC});
    Run(COPY_NORMAL, "D:\\OUT\\");
    EXPECT_TRUE(Heard("Diskette is Full, change diskettes"));
    EXPECT_EQ(Content(D("OUT/SMALL.TXT")), "small");  // it fits before the disk is full
    ExpectOutHolds({"SMALL.TXT"});
    EXPECT_EQ(Marks(), "MS");
}

TEST_F(CopyFaults, AnIOErrorIsReportedContinueEndsTheRunRetryCopiesAgain) {
    hostFaults.writeErrno = EIO;
    hostFaults.writeFaultOffset = MIB;
    LoadBoth();
    PushKeys({KEY_ENTER});  // Continue
    Run(COPY_NORMAL, "D:\\OUT\\");
    EXPECT_TRUE(Heard("Disk is defective or may need formatting"));
    ExpectOutHolds({});
    EXPECT_EQ(Marks(), "MM");

    heard.clear();
    LoadBoth();
    // Retry, and the disk is well again by the time the key is read.
    OnKey(1, [] { HostFaultsClear(); });
    PushKeys({Key('R')});
    Run(COPY_NORMAL, "D:\\OUT\\");
    EXPECT_EQ(Content(D("OUT/BIG.DAT")), Pattern(4 * MIB));
    EXPECT_EQ(Content(D("OUT/SMALL.TXT")), "small");
    EXPECT_EQ(Marks(), "SS");
}

TEST_F(CopyFaults, ADirectoryThatMayNotBeWrittenIsReported) {
    MakeDir("../d/LOCKED");
    for (bool injected : {false, true}) {
        SCOPED_TRACE(injected ? "injected" : "by its permission bits");
        if (!injected && geteuid() == 0) continue;  // root writes everywhere
        chmod(D("LOCKED").c_str(), injected ? 0755 : 0555);
        heard.clear();
        LoadBoth();
        if (injected) {
            // The source opens; the test of the target is refused.
            hostFaults.callErrno[CALL_OPEN] = EACCES;
            hostFaults.callPasses[CALL_OPEN] = 1;
        }
        PushKeys({KEY_ENTER});  // Continue in the report
        Run(COPY_NORMAL, "D:\\LOCKED\\");
        HostFaultsClear();
        EXPECT_TRUE(Heard("Access Denied"));
        EXPECT_EQ(Names(D("LOCKED")), std::set<std::string>{});
        EXPECT_EQ(Marks(), "MM");
    }
}

// A directory found writable is not asked again while its owner and bits
// stay as they were: made read-only between two copies, it refuses the
// second at once, when the target is tested (on a diskette that is a full
// directory). As root every directory may be written, so the copies run in a
// child process as nobody.
TEST_F(CopyFaults, ADirectoryMadeReadOnlyBetweenTwoCopiesRefusesTheSecond) {
    for (const std::string& dir : {root, cRoot, dRoot, C("DATA")}) chmod(dir.c_str(), 0777);
    setenv("QENTA_DRIVES", ("A=" + dRoot + ";C=" + cRoot + ";D=" + dRoot).c_str(), 1);
    DriveMapInit();
    struct Case {
        const char* drive;
        const char* told;
        KeyCode key;  // at the report
    } cases[] = {
        {"A:", "Directory is full, change diskettes", KEY_ESC},
        {"D:", "Access Denied", KEY_ENTER},
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool nobody = geteuid() != 0 || (setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0 &&
                                         setresuid(65534, 65534, 65534) == 0);
        if (!nobody) _exit(10);
        for (const Case& c : cases) {
            std::string later = D(std::string("LATER") + c.drive[0]);
            std::string target = std::string(c.drive) + "\\LATER" + c.drive[0] + "\\";
            if (mkdir(later.c_str(), 0755) != 0) _exit(10);
            LoadMarked("C:\\DATA\\SMALL.TXT");
            Run(COPY_NORMAL, target);
            if (Content(later + "/SMALL.TXT") != "small") _exit(11);
            // Past the clock tick of the copy: a change within it can go
            // unseen, as the look-up says.
            usleep(20000);
            chmod(later.c_str(), 0555);
            heard.clear();
            LoadMarked("C:\\DATA\\BIG.DAT");
            PushKeys({c.key});
            Run(COPY_NORMAL, target);
            if (!Heard(c.told)) _exit(12);
            if (Names(later) != std::set<std::string>{"SMALL.TXT"} || Marks() != "M") _exit(13);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no user to run as, 11: first copy, 12: not told, 13: left";
}

// On a removable drive a target directory that refuses a new file is taken
// for a full diskette directory: a key tries again, Esc ends the run.
TEST_F(CopyFaults, ARemovableDriveAsksForAnotherDiskette) {
    setenv("QENTA_DRIVES", ("A=" + dRoot + ";C=" + cRoot).c_str(), 1);
    DriveMapInit();
    LoadBoth();
    // The source is looked at; every test of the target is refused.
    hostFaults.callErrno[CALL_OPEN] = EACCES;
    hostFaults.callPasses[CALL_OPEN] = 1;
    PushKeys({Key('x'), KEY_ESC});
    Run(COPY_NORMAL, "A:\\");  // where neither file is yet
    HostFaultsClear();
    int asked = 0;
    for (const std::string& line : heard) asked += line.find("Directory is full, change diskettes") != std::string::npos;
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Names(dRoot), std::set<std::string>{"OUT"});
    EXPECT_EQ(Marks(), "MM");
}

TEST_F(CopyFaults, ASourceThatVanishedIsToldAndTheRestKeepTheirMarks) {
    LoadBoth();
    unlink(C("DATA/BIG.DAT").c_str());
    PushKeys({KEY_ENTER});
    Run(COPY_NORMAL, "D:\\OUT\\");
    // The listed file is gone: it is named and passed over, and the next
    // one is copied.
    EXPECT_TRUE(Heard("File not found"));
    ExpectOutHolds({"SMALL.TXT"});
    EXPECT_EQ(Marks(), "MS");
}

TEST_F(CopyFaults, ASourceChangedDuringTheCopyGivesNoCopy) {
    fileProgress.quietMs = 0;
    fileProgress.intervalMs = 0;
    // While the data moves, another program appends to the source.
    std::string source = C("DATA/BIG.DAT");
    onPoll = [source] {
        if (fileProgress.quietMs != 0) return;
        FILE* file = fopen(source.c_str(), "a");
        fputs("more", file);
        fclose(file);
        fileProgress.quietMs = INT_MAX;  // no more looks for Esc
    };
    LoadBoth();
    // The look for Esc would take a key pushed now: it comes with the report.
    OnKey(1, [] { MemPushKey(KEY_ENTER); });  // Continue in the report
    Run(COPY_NORMAL, "D:\\OUT\\");
    EXPECT_TRUE(Heard("Sharing Violation, file is in use"));
    ExpectOutHolds({});
    EXPECT_EQ(Marks(), "MM");
}

TEST_F(CopyFaults, FifosAndDevicesAmongTheMarkedFilesArePassedOverWithoutWaiting) {
    ASSERT_EQ(mkfifo(C("DATA/PIPE").c_str(), 0644), 0);
    bool device = mknod(C("DATA/NULLDEV").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    std::string names = "C:\\DATA\\PIPE C:\\DATA\\SMALL.TXT";
    if (device) names += " C:\\DATA\\NULLDEV";
    LoadMarked(names);
    ASSERT_EQ(fileList.lineCount, device ? 3 : 2);
    for (int i = 0; i < fileList.lineCount - 1; i++) PushKeys({KEY_ENTER});
    alarm(20);
    Run(COPY_NORMAL, "D:\\OUT\\");
    alarm(0);
    EXPECT_TRUE(Heard("Filename is an installed driver"));
    EXPECT_EQ(Content(D("OUT/SMALL.TXT")), "small");
    ExpectOutHolds({"SMALL.TXT"});
    std::string marks;
    for (int line = 0; line < fileList.lineCount; line++) {
        char name[FULL_NAME_SIZE];
        EntryFileName(name, fileList.order[line]);
        marks += std::string(name) == "SMALL.TXT" ? 'S' : 'M';
    }
    EXPECT_EQ(Marks(), marks);
    if (!device) GTEST_SKIP() << "no device node could be made here; the FIFO was tested";
}

TEST_F(CopyFaults, EscDuringALongCopyAsksAndYesStopsWithoutAPartialFile) {
    fileProgress.quietMs = 0;
    fileProgress.intervalMs = 0;
    LoadBoth();
    PushKeys({KEY_ESC, Key('n')});  // no: the copy goes on
    Run(COPY_NORMAL, "D:\\OUT\\");
    EXPECT_TRUE(Heard("Stop copying this file? Y/N"));
    EXPECT_EQ(Content(D("OUT/BIG.DAT")), Pattern(4 * MIB));
    EXPECT_EQ(Marks(), "SS");

    MakeDFile("OUT/BIG.DAT", "the old target");
    unlink(D("OUT/SMALL.TXT").c_str());
    LoadBoth();
    PushKeys({KEY_ESC, Key('y')});
    Run(COPY_NORMAL, "D:\\OUT\\");
    ExpectOutHolds({});
    EXPECT_EQ(Marks(), "MM");
}

TEST_F(CopyFaults, ALongCopyShowsHowFarItHasCome) {
    fileProgress.quietMs = 0;
    fileProgress.intervalMs = 0;
    std::vector<std::string> seen;
    onPoll = [&seen] { seen.push_back(MemRowText(13, 40, 4)); };
    LoadMarked("C:\\DATA\\BIG.DAT");
    Run(COPY_NORMAL, "D:\\OUT\\");
    ASSERT_FALSE(seen.empty());
    // The first look is made before the first percentage is drawn.
    seen.erase(seen.begin());
    ASSERT_FALSE(seen.empty());
    for (const std::string& cell : seen) EXPECT_NE(cell.find('%'), std::string::npos) << cell;
    EXPECT_EQ(MemRowText(12, 40, 9), "         ");  // taken away after the file

    // Without the window the percentage ends row 2.
    options.THERMO = 'N';
    seen.clear();
    onPoll = [&seen] { seen.push_back(MemRowText(2, 75, 4)); };
    LoadMarked("C:\\DATA\\BIG.DAT");
    Run(COPY_NORMAL, "D:\\OUT\\");
    ASSERT_GE(seen.size(), 2u);
    EXPECT_NE(seen.back().find('%'), std::string::npos);
}

TEST_F(CopyFaults, AFileAbove4GiBIsCopiedWhole) {
    struct statvfs space;
    ASSERT_EQ(statvfs(cRoot.c_str(), &space), 0);
    uint64_t size = (uint64_t(5) << 30) + 3;
    if (uint64_t(space.f_bavail) * space.f_frsize < size + (uint64_t(1) << 30)) {
        GTEST_SKIP() << "less free space than the file's size";
    }
    std::string big = C("DATA/HUGE.DAT");
    int fd = open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t(size)), 0);  // holes, so the test stays quick
    ASSERT_EQ(pwrite(fd, "end", 3, off_t(size - 3)), 3);
    close(fd);
    LoadMarked("C:\\DATA\\HUGE.DAT");
    EXPECT_EQ(EntrySize(fileList.order[0]), size);
    Run(COPY_NORMAL, "D:\\OUT\\");
    struct stat copy;
    ASSERT_EQ(stat(D("OUT/HUGE.DAT").c_str(), &copy), 0);
    EXPECT_EQ(uint64_t(copy.st_size), size);
    char tail[4] = "";
    fd = open(D("OUT/HUGE.DAT").c_str(), O_RDONLY);
    EXPECT_EQ(pread(fd, tail, 3, off_t(size - 3)), 3);
    close(fd);
    EXPECT_EQ(std::string(tail, 3), "end");
    EXPECT_EQ(Marks(), "S");
}

}  // namespace

namespace {

// D:\SMALL on a file system of 1 MiB of its own, where one can be mounted:
// one drive letter over two file systems, as C=/ with /home apart is.
class CopyOnASmallDisk : public CopyFaults {
protected:
    void SetUp() override {
        CopyFaults::SetUp();
        small = D("SMALL");
        mkdir(small.c_str(), 0755);
        mounted = system(("mount -t tmpfs -o size=1m qenta-test '" + small + "' 2>/dev/null").c_str()) == 0;
    }
    void TearDown() override {
        if (mounted && system(("umount '" + small + "'").c_str()) != 0) ADD_FAILURE() << "umount";
        CopyFaults::TearDown();
    }
    std::string small;
    bool mounted = false;
};

TEST_F(CopyOnASmallDisk, AFileThatWillNotFitIsAskedAboutAndRetryCopiesItOnceThereIsRoom) {
    if (!mounted) GTEST_SKIP() << "no small file system can be mounted here";
    MakeFile("DATA/HALF.DAT", Pattern(600 << 10));
    std::string filler = small + "/FILLER";
    ASSERT_EQ(system(("head -c 700000 /dev/zero > '" + filler + "'").c_str()), 0);
    MakeDFile("SMALL/HALF.DAT", "the old target");
    LoadMarked("C:\\DATA\\HALF.DAT");
    // Retry: by the time the answer is read the user has made room.
    OnKey(1, [filler] { unlink(filler.c_str()); });
    PushKeys({Key('R')});
    Run(COPY_NORMAL, "D:\\SMALL\\");
    EXPECT_TRUE(Heard("D:\\SMALL\\HALF.DAT will not fit, disk is near full!"));
    EXPECT_EQ(Content(small + "/HALF.DAT"), Pattern(600 << 10));
    EXPECT_EQ(Names(small), std::set<std::string>{"HALF.DAT"});
    EXPECT_EQ(Marks(), "S");

    // Continue leaves the old target and nothing beside it.
    MakeDFile("SMALL/HALF.DAT", "the old target");
    ASSERT_EQ(system(("head -c 700000 /dev/zero > '" + filler + "'").c_str()), 0);
    LoadMarked("C:\\DATA\\HALF.DAT");
    PushKeys({Key('C')});
    Run(COPY_NORMAL, "D:\\SMALL\\");
    EXPECT_EQ(Content(small + "/HALF.DAT"), "the old target");
    EXPECT_EQ(Names(small), (std::set<std::string>{"HALF.DAT", "FILLER"}));
    EXPECT_EQ(Marks(), "M");
}

// A run reads the free space once and counts it down by what it copies:
// the file that no longer fits is asked about as before, and a figure that
// only says so because replaced targets gave their space back is read
// again rather than believed.
TEST_F(CopyOnASmallDisk, TheFreeSpaceCountedDownByARunAsksWhereTheDiskIsFull) {
    if (!mounted) GTEST_SKIP() << "no small file system can be mounted here";
    const char* names[] = {"ONE.DAT", "TWO.DAT", "THREE.DAT", "FOUR.DAT"};
    std::string list;
    for (const char* name : names) {
        MakeFile(std::string("DATA/") + name, Pattern(300 << 10));
        list += std::string("C:\\DATA\\") + name + " ";
    }
    LoadMarked(list);
    PushKeys({Key('C')});  // Continue at the fourth: the run goes on without it
    Run(COPY_NORMAL, "D:\\SMALL\\");
    EXPECT_TRUE(Heard("D:\\SMALL\\FOUR.DAT will not fit, disk is near full!"));
    EXPECT_FALSE(Heard("THREE.DAT will not fit"));
    EXPECT_EQ(Names(small), (std::set<std::string>{"ONE.DAT", "TWO.DAT", "THREE.DAT"}));
    EXPECT_EQ(Marks(), "SSSM");

    // Two of the three replaced: each new file fits beside the old one it
    // replaces, and the space the old one leaves is there again for the next.
    unlink((small + "/THREE.DAT").c_str());
    for (const char* name : {"ONE.DAT", "TWO.DAT"}) MakeFile(std::string("DATA/") + name, Pattern(290 << 10));
    heard.clear();
    LoadMarked("C:\\DATA\\ONE.DAT C:\\DATA\\TWO.DAT");
    Run(COPY_NORMAL, "D:\\SMALL\\");
    EXPECT_FALSE(Heard("will not fit"));
    EXPECT_EQ(Content(small + "/TWO.DAT"), Pattern(290 << 10));
    EXPECT_EQ(Marks(), "SS");
}

// The list knew a small file; it has grown past the free space since, so the
// disk fills in the middle of the copy.
TEST_F(CopyOnASmallDisk, ADiskThatFillsInTheMiddleKeepsTheOldTarget) {
    if (!mounted) GTEST_SKIP() << "no small file system can be mounted here";
    MakeFile("DATA/GROWS.DAT", "small at first");
    MakeDFile("SMALL/GROWS.DAT", "the old target");
    LoadMarked("C:\\DATA\\GROWS.DAT");
    MakeFile("DATA/GROWS.DAT", Pattern(3 * MIB));
    PushKeys({KEY_ESC});  // Esc at "Diskette is Full": on with the next file
    Run(COPY_NORMAL, "D:\\SMALL\\");
    EXPECT_TRUE(Heard("Diskette is Full, change diskettes"));
    EXPECT_EQ(Content(small + "/GROWS.DAT"), "the old target");
    EXPECT_EQ(Names(small), std::set<std::string>{"GROWS.DAT"});
    EXPECT_EQ(Marks(), "M");
}

}  // namespace
