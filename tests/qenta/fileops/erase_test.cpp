// ERASE and the secure erase on files on disk: the confirmation by menu and
// by word, the readonly question, the three patterns and their write counts,
// a flush after every pass, a write or flush error in each pass (the file is
// left and ERASE goes on), links, vanished files, refused deletes, and the
// old blocks of an erased file read back from the device image.
#include "ops_fixture.h"

#include <cerrno>
#include <cstdio>
#include <vector>
#include <sys/stat.h>

#include "qenta/fileops/erase_command.h"
#include "qenta/fileops/secure_erase.h"

namespace {

class EraseTest : public OpsTest {
protected:
    static void Erase(int variant, const char* words) { RunOperation(EraseMarked, variant, words); }
};

TEST_F(EraseTest, TheConfirmationComesFromTheMenuOrFromTheCommandsWord) {
    Put("c/A.TXT", "a");
    Put("c/B.TXT", "b");
    LoadAndMark("C:\\*.*");
    Key(KEY_ESC);
    Erase(ERASE_NORMAL, "");
    Letter('D');
    Erase(ERASE_NORMAL, "");
    Erase(ERASE_SECURE, "D");
    Erase(ERASE_QUIT, "ERASE");
    EXPECT_TRUE(Asked("Erase the files"));
    EXPECT_TRUE(Exists(cRoot + "/A.TXT") && Exists(cRoot + "/B.TXT"));
    EXPECT_EQ(fileList.markedCount, 2);
    char command[] = "NORMAL ERASE";
    EraseCommand(command);
    EXPECT_FALSE(Exists(cRoot + "/A.TXT") || Exists(cRoot + "/B.TXT"));
    EXPECT_EQ(MarkOf("A.TXT"), MARK_ERASED);
    EXPECT_EQ(MarkOf("B.TXT"), MARK_ERASED);
    EXPECT_EQ(fileList.markedCount, 0);
    EXPECT_EQ(fileList.markedSize, 0u);
}

TEST_F(EraseTest, SecureEraseWritesThreePatternsInUnitsAndFlushesEachPass) {
    struct Case {
        uint64_t size;
        int writesPerPass;
    };
    const Case cases[] = {{0, 0}, {8192, 1}, {8193, 2}, {20000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string path = Put("c/F.DAT", std::string(c.size, 'd'));
        HostFaultsClear();
        int outcome = -1;
        EXPECT_EQ(SecureErase("C:\\F.DAT", &outcome), 0);
        EXPECT_EQ(outcome, ERASE_GONE);
        EXPECT_FALSE(Exists(path));
        EXPECT_EQ(hostFaults.callCount[CALL_WRITE], 3 * c.writesPerPass);
        EXPECT_EQ(hostFaults.callCount[CALL_SYNC], 3);
    }
}

TEST_F(EraseTest, AWriteOrFlushErrorInEachPassLeavesTheFileAndEraseGoesOn) {
    // 20000 bytes: writes 1-3 are pass 1 (0xAA), 4-6 pass 2 (0x55), 7-9
    // pass 3 (0xFF); the third write of a pass is the 3616-byte rest.
    struct Case {
        HostCall call;
        int passes;          // calls that still succeed
        int err;             // errno of the failing one
        const char* shown;
        char left;           // what the file holds afterwards
        int flushesBefore;   // flushes made when the failure was shown
    };
    const Case cases[] = {
        {CALL_WRITE, 0, EIO, "Write error", 'd', 0},
        {CALL_WRITE, 3, ENOSPC, "Write error", char(0xAA), 1},
        {CALL_WRITE, 8, EIO, "Write Error", char(0x55), 2},
        {CALL_SYNC, 1, EIO, "Write error", char(0x55), 2},  // the second flush fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown + std::to_string(c.passes));
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        std::string first = Put("c/FIRST.DAT", std::string(20000, 'd'));
        std::string second = Put("c/SECOND.DAT", "second");
        LoadAndMark("C:\\FIRST.DAT C:\\SECOND.DAT");
        HostFaultsClear();
        hostFaults.callErrno[c.call] = c.err;
        hostFaults.callPasses[c.call] = c.passes;
        // The fault strikes once: it is gone when the message is answered.
        int flushes = -1;
        OnKey(1, [&] {
            flushes = hostFaults.callCount[CALL_SYNC];
            hostFaults.callErrno[c.call] = 0;
        });
        Letter(' ');
        Erase(ERASE_SECURE, "ERASE");
        EXPECT_TRUE(Asked(c.shown + std::string(", type any key")));
        // Every pass before the failing one had been flushed.
        EXPECT_EQ(flushes, c.flushesBefore);
        std::string data = Content(first);
        EXPECT_EQ(data.size(), 20000u);
        // The rest at the end was last written by the pass before.
        if (c.call == CALL_WRITE) {
            EXPECT_EQ(data[19999], c.left);
        }
        EXPECT_EQ(MarkOf("FIRST.DAT"), Marked());
        // ERASE went on with the next file.
        EXPECT_FALSE(Exists(second));
        EXPECT_EQ(MarkOf("SECOND.DAT"), MARK_ERASED);
    }
}

TEST_F(EraseTest, ALinkIsRemovedAsALinkAndItsTargetIsNeverWritten) {
    std::string outside = Put("d/PRECIOUS.TXT", "precious");
    ASSERT_EQ(symlink(outside.c_str(), (cRoot + "/LINK.TXT").c_str()), 0);
    LoadAndMark("C:\\LINK.TXT");
    Erase(ERASE_SECURE, "ERASE");
    EXPECT_FALSE(Exists(cRoot + "/LINK.TXT"));
    EXPECT_EQ(Content(outside), "precious");
    EXPECT_EQ(hostFaults.callCount[CALL_WRITE], 0);
    EXPECT_EQ(MarkOf("LINK.TXT"), MARK_ERASED);
}

TEST_F(EraseTest, AFileThatVanishedIsToldAndARefusedDeleteIsShownAndBothKeepTheirMarks) {
    Put("c/GONE.TXT", "g");
    Put("c/LOCKED/KEEP.TXT", "k");
    LoadAndMark("C:\\GONE.TXT C:\\LOCKED\\KEEP.TXT");
    unlink((cRoot + "/GONE.TXT").c_str());
    // A delete the file system refuses: no user may unlink in this directory.
    hostFaults.callErrno[CALL_UNLINK] = EACCES;
    hostFaults.callPasses[CALL_UNLINK] = 0;
    Letter(' ');
    Letter(' ');
    Erase(ERASE_SECURE, "ERASE");
    // Gone from where it was listed: not erased by this program, so told.
    EXPECT_TRUE(Asked("File not found"));
    EXPECT_EQ(MarkOf("GONE.TXT"), Marked());
    EXPECT_TRUE(Asked("Access Denied, file not erased"));
    EXPECT_EQ(Content(cRoot + "/LOCKED/KEEP.TXT").size(), 1u);
    EXPECT_EQ(MarkOf("KEEP.TXT"), Marked());
    EXPECT_EQ(fileList.markedCount, 2);
}

TEST_F(EraseTest, AReadonlyFileIsAskedAboutWithEachAnswer) {
    for (char answer : {'B', 'F', 'Q'}) {
        SCOPED_TRACE(answer);
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        std::string ro = Put("c/RO.TXT", "r");
        std::string next = Put("c/NEXT.TXT", "n");
        chmod(ro.c_str(), 0444);
        LoadAndMark("C:\\RO.TXT C:\\NEXT.TXT");
        Letter(answer);
        Erase(ERASE_NORMAL, "ERASE");
        EXPECT_TRUE(Asked("C:\\RO.TXT - Marked file is Readonly!!"));
        EXPECT_EQ(Exists(ro), answer != 'F');
        EXPECT_EQ(Exists(next), answer == 'Q');
        EXPECT_EQ(MarkOf("RO.TXT"), answer == 'F' ? MARK_ERASED : Marked());
        if (Exists(ro)) {
            struct stat info;
            ASSERT_EQ(stat(ro.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0222, 0u);
        }
        chmod(ro.c_str(), 0644);
        unlink(ro.c_str());
        unlink(next.c_str());
    }
}

// Overwriting a file that has another name overwrites that name's data too:
// the secure erase asks first; the plain erase removes one name and asks
// nothing.
TEST_F(EraseTest, ASecureEraseOfAFileWithOtherLinksAsksFirst) {
    for (char answer : {'B', 'F', 'Q', 'N'}) {
        SCOPED_TRACE(answer);
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        std::string file = Put("c/LINKED.TXT", "shared data");
        std::string other = root + "/d/OTHER.TXT";
        ASSERT_EQ(link(file.c_str(), other.c_str()), 0);
        std::string next = Put("c/NEXT.TXT", "n");
        LoadAndMark("C:\\LINKED.TXT C:\\NEXT.TXT");
        MemClearRecords();
        if (answer != 'N') Letter(answer);
        Erase(answer == 'N' ? ERASE_NORMAL : ERASE_SECURE, "ERASE");
        EXPECT_EQ(Asked("C:\\LINKED.TXT - File has other links!!"), answer != 'N');
        EXPECT_EQ(Exists(file), answer == 'B' || answer == 'Q');
        EXPECT_EQ(Exists(next), answer == 'Q');
        EXPECT_EQ(MarkOf("LINKED.TXT"), answer == 'B' || answer == 'Q' ? Marked() : MARK_ERASED);
        EXPECT_EQ(Content(other), answer == 'F' ? std::string(11, '\xFF') : "shared data");
        unlink(file.c_str());
        unlink(other.c_str());
        unlink(next.c_str());
    }
}

TEST_F(EraseTest, AFileNoLongerReadonlyOnTheDiskIsErasedWithoutTheQuestion) {
    std::string ro = Put("c/RO.TXT", "r");
    chmod(ro.c_str(), 0444);
    LoadAndMark("C:\\RO.TXT");
    chmod(ro.c_str(), 0644);
    Erase(ERASE_NORMAL, "ERASE");
    EXPECT_FALSE(Exists(ro));
    EXPECT_FALSE(Asked("Readonly"));
}

// The old blocks of the file, read from the device image after the erase:
// they hold the last pattern.
TEST_F(EraseTest, TheOldBlocksOnTheDeviceHoldTheLastPattern) {
    SmallFs ext4;
    if (!MountSmallFs(SmallFsKind::EXT4, 4096, root + "/x", &ext4)) {
        GTEST_SKIP() << "cannot mount an ext4 image here";
    }
    setenv("QENTA_DRIVES", ("C=" + cRoot + ";X=" + ext4.dir).c_str(), 1);
    DriveMapInit();
    std::string path = ext4.dir + "/SECRET.DAT";
    std::ofstream(path, std::ios::binary) << std::string(3 * 4096, 'S');
    ASSERT_TRUE(RunQuiet("sync '" + path + "'"));  // its blocks are placed
    // Where the file's blocks lie, extent by extent: write-back under load
    // can place the first block apart from the rest.
    struct Extent {
        long logical, physical, length;
    };
    std::vector<Extent> extents;
    std::string command = "filefrag -v -b4096 '" + path + "' | awk '$1 ~ /^[0-9]+:$/' | tr '.:' '  '";
    FILE* pipe = popen(command.c_str(), "r");
    char line[256];
    while (pipe != nullptr && fgets(line, sizeof line, pipe) != nullptr) {
        long index, logical, logicalEnd, physical, physicalEnd, length;
        if (sscanf(line, "%ld %ld %ld %ld %ld %ld", &index, &logical, &logicalEnd, &physical, &physicalEnd,
                   &length) == 6)
            extents.push_back({logical, physical, length});
    }
    if (pipe) pclose(pipe);
    long mapped = 0;
    for (const Extent& extent : extents) mapped += extent.length;
    if (mapped != 3) {
        UnmountSmallFs(&ext4);
        GTEST_SKIP() << "filefrag cannot tell the blocks here";
    }
    int outcome = -1;
    EXPECT_EQ(SecureErase("X:\\SECRET.DAT", &outcome), 0);
    EXPECT_EQ(outcome, ERASE_GONE);
    EXPECT_EQ(hostFaults.callCount[CALL_SYNC], 3);
    // Unmounted, the image holds what reached the device.
    ASSERT_TRUE(RunQuiet("umount '" + ext4.dir + "'"));
    ext4.mounted = false;
    std::ifstream in(ext4.image, std::ios::binary);
    for (const Extent& extent : extents) {
        in.seekg(extent.physical * 4096);
        std::string old(size_t(extent.length) * 4096, '\0');
        in.read(old.data(), std::streamsize(old.size()));
        EXPECT_TRUE(bool(in)) << "block " << extent.physical;
        EXPECT_EQ(old, std::string(old.size(), char(0xFF))) << "logical block " << extent.logical;
    }
    UnmountSmallFs(&ext4);
}

}  // namespace
