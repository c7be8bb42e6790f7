// The emulated drive answers the disk IOCtls as a diskette drive does: the
// return codes of every condition it models, formatting, the parameter
// blocks, byte access, and its state across opens.
#include "tests/imager/platform/drive_fixture.h"

#include "imager/platform/emulated_drive.h"

namespace {

// Drives are created and altered with the emudrive command, then opened here and driven through
// the Dsk and Drive calls, whose return codes are compared with those of a diskette drive. A
// drive's state lives in its files, with a readable text description at the drive's path, so tests
// also read that text or reopen the drive to see what was kept. Commands that alter a drive run
// while this process has no handle open on it. Tests may end with a drive still open, since the
// fixture closes handles 1 to 8 before it removes the folder.
class DriveEmulated : public DriveTempDir {};

TEST_F(DriveEmulated, EmptyDriveIsNotReadyAtOpen) {
    std::string drive = MakeDrive("a.drive", "--out");
    int handle = 0;
    // With the medium out, the open itself fails, so a caller gets no handle to try a track call
    // on. Putting the medium in is enough for the same open to succeed.
    EXPECT_EQ(DriveOpenPath(drive.c_str(), OPEN_ACCESS_READWRITE, &handle), ERROR_NOT_READY);
    ASSERT_EQ(Emudrive("medium " + drive + " in"), 0);
    EXPECT_EQ(DriveOpenPath(drive.c_str(), OPEN_ACCESS_READWRITE, &handle), NO_ERROR);
}

// One row per condition: how the drive is prepared, the call, the answer.
struct CodeCase {
    const char* name;
    const char* create;       // emudrive create options
    // DRIVE stands for the path of the row's drive, and " ; " separates several commands.
    const char* change;       // a further emudrive command on the drive, or ""
    // Selects the disk call under test. MEDIUM_PARAMS takes no track, so its rows leave the three
    // numbers below at 0.
    enum { READ, VERIFY, WRITE, FORMAT, MEDIUM_PARAMS } call;
    unsigned cylinder, head, sectors;
    int expected;
};

// Two kinds of refusal are kept apart. A request the drive type cannot carry out, such as 18
// sectors on a 1.2M drive or a third head, is an invalid parameter. One that fits the drive but
// finds nothing on the medium, such as 18 sectors on a 9-sector track or cylinder 40 of a 360K
// drive, is a sector not found. A crc fault lets a write through but fails reads, verifies and the
// verify that ends a format, while a missing fault fails writes and formats too.
const CodeCase codeCases[] = {
    {"readable", "--type 1.44M", "", CodeCase::READ, 3, 1, 18, NO_ERROR},
    {"unformatted read", "--type 1.44M --unformatted", "", CodeCase::READ, 0, 0, 18, ERROR_SECTOR_NOT_FOUND},
    {"unformatted verify", "--type 1.44M --unformatted", "", CodeCase::VERIFY, 0, 0, 18, ERROR_SECTOR_NOT_FOUND},
    {"unformatted params", "--type 1.44M --unformatted", "", CodeCase::MEDIUM_PARAMS, 0, 0, 0, ERROR_GEN_FAILURE},
    {"no boot sector params", "--type 1.44M", "", CodeCase::MEDIUM_PARAMS, 0, 0, 0, ERROR_GEN_FAILURE},
    {"boot sector params", "--type 1.44M --boot", "", CodeCase::MEDIUM_PARAMS, 0, 0, 0, NO_ERROR},
    {"crc boot sector params", "--type 1.44M --boot", "fault DRIVE 0/0 crc", CodeCase::MEDIUM_PARAMS, 0, 0, 0,
     ERROR_READ_FAULT},
    {"missing boot track params", "--type 1.44M --boot", "fault DRIVE 0/0 missing", CodeCase::MEDIUM_PARAMS, 0, 0, 0,
     ERROR_GEN_FAILURE},
    {"more sectors than formatted", "--type 1.44M --format 720K", "", CodeCase::VERIFY, 0, 0, 18, ERROR_SECTOR_NOT_FOUND},
    {"fewer sectors than formatted", "--type 1.44M", "", CodeCase::READ, 0, 0, 9, NO_ERROR},
    {"mismatched track", "--type 1.44M", "format DRIVE 9x512 5/0", CodeCase::VERIFY, 5, 0, 18, ERROR_SECTOR_NOT_FOUND},
    {"track next to it", "--type 1.44M", "format DRIVE 9x512 5/0", CodeCase::VERIFY, 5, 1, 18, NO_ERROR},
    {"beyond last cylinder", "--type 360K", "", CodeCase::READ, 40, 0, 9, ERROR_SECTOR_NOT_FOUND},
    {"1.2M drive cannot hold 18", "--type 1.2M", "", CodeCase::VERIFY, 0, 0, 18, ERROR_INVALID_PARAMETER},
    {"1.2M drive holds 15", "--type 1.2M", "", CodeCase::VERIFY, 0, 0, 15, NO_ERROR},
    {"720K drive cannot format 18", "--type 720K", "", CodeCase::FORMAT, 0, 0, 18, ERROR_INVALID_PARAMETER},
    {"third head", "--type 1.44M", "", CodeCase::READ, 0, 2, 18, ERROR_INVALID_PARAMETER},
    {"protected write", "--type 1.44M --protect", "", CodeCase::WRITE, 0, 0, 18, ERROR_WRITE_PROTECT},
    {"protected format", "--type 1.44M --protect", "", CodeCase::FORMAT, 0, 0, 18, ERROR_WRITE_PROTECT},
    {"protected read", "--type 1.44M --protect", "", CodeCase::READ, 0, 0, 18, NO_ERROR},
    {"crc read", "--type 1.44M", "fault DRIVE 7/1 crc", CodeCase::READ, 7, 1, 18, ERROR_CRC},
    {"crc verify", "--type 1.44M", "fault DRIVE 7/1 crc", CodeCase::VERIFY, 7, 1, 18, ERROR_CRC},
    {"crc write goes through", "--type 1.44M", "fault DRIVE 7/1 crc", CodeCase::WRITE, 7, 1, 18, NO_ERROR},
    {"crc format verifies badly", "--type 1.44M", "fault DRIVE 7/1 crc", CodeCase::FORMAT, 7, 1, 18, ERROR_CRC},
    {"missing read", "--type 1.44M", "fault DRIVE 2/0 missing", CodeCase::READ, 2, 0, 18, ERROR_SECTOR_NOT_FOUND},
    {"missing write", "--type 1.44M", "fault DRIVE 2/0 missing", CodeCase::WRITE, 2, 0, 18, ERROR_SECTOR_NOT_FOUND},
    {"missing format", "--type 1.44M", "fault DRIVE 2/0 missing", CodeCase::FORMAT, 2, 0, 18, ERROR_SECTOR_NOT_FOUND},
    {"cleared fault", "--type 1.44M", "fault DRIVE 2/0-3/1 crc ; clear DRIVE", CodeCase::READ, 3, 0, 18, NO_ERROR},
};

TEST_F(DriveEmulated, ReturnCodesOfEachCondition) {
    for (const CodeCase& c : codeCases) {
        SCOPED_TRACE(c.name);
        // The row's index in the table makes the file name, such as case0.drive, so a fault or
        // format set for one row cannot reach another. The row's name would not do, as it contains
        // spaces and the path goes into a shell command.
        std::string drive = MakeDrive("case" + std::to_string(&c - codeCases) + ".drive", c.create);
        std::string change = c.change;
        // The search starts again from the front after a replacement, so the path put in must not
        // itself contain DRIVE in capitals, or the loop would not end.
        for (size_t at; (at = change.find("DRIVE")) != std::string::npos;) change.replace(at, 5, drive);
        // Runs the commands one at a time, so that a failing one is named. For "fault X 2/0-3/1
        // crc ; clear X" the first pass takes the text before the separator and the second starts
        // 3 characters after its beginning. An empty change runs nothing.
        for (size_t start = 0; start < change.size();) {
            size_t end = change.find(" ; ", start);
            std::string one = change.substr(start, end == std::string::npos ? std::string::npos : end - start);
            ASSERT_EQ(Emudrive(one), 0) << one;
            start = end == std::string::npos ? change.size() : end + 3;
        }
        // Opened only after the commands have run, so that the handle works on the drive as they
        // left it.
        int handle = OpenPath(drive);
        // Room for the largest track a packet can describe, whatever sector count the row asks
        // for.
        std::vector<uint8_t> buffer(MAX_TRACK_SECTORS * 512, 0x11);
        TrackLayout layout = Layout(c.cylinder, c.head, c.sectors);
        TrackFormat format = Format(c.cylinder, c.head, c.sectors);
        DeviceParams params{};
        // Matches none of the expected codes, so a row whose call is not dispatched fails.
        int rc = -1;
        switch (c.call) {
        case CodeCase::READ: rc = DskReadTrack(handle, &layout, buffer.data()); break;
        case CodeCase::VERIFY: rc = DskVerifyTrack(handle, &layout); break;
        case CodeCase::WRITE: rc = DskWriteTrack(handle, &layout, buffer.data()); break;
        case CodeCase::FORMAT: rc = DskFormatVerify(handle, &format); break;
        case CodeCase::MEDIUM_PARAMS: rc = DskGetDeviceParams(handle, PARAMS_MEDIUM, &params); break;
        }
        EXPECT_EQ(rc, c.expected);
        // Open drives are limited in number, so a handle kept for each row would use them up.
        DriveClose(handle);
    }
}

TEST_F(DriveEmulated, FormatFillsWithF6AndKeepsTheNewFormat) {
    std::string drive = MakeDrive("a.drive", "--type 1.44M --unformatted");
    int handle = OpenPath(drive);
    TrackFormat format = Format(4, 1, 9);
    ASSERT_EQ(DskFormatVerify(handle, &format), NO_ERROR);
    // Zeros differ from the filler, so a read that delivers nothing cannot pass for a formatted
    // track.
    std::vector<uint8_t> buffer(9 * 512, 0);
    TrackLayout nine = Layout(4, 1, 9);
    ASSERT_EQ(DskReadTrack(handle, &nine, buffer.data()), NO_ERROR);
    EXPECT_EQ(std::vector<uint8_t>(9 * 512, FORMAT_FILLER), buffer);
    // The track now ends at sector 9, although the drive itself could hold 18.
    TrackLayout eighteen = Layout(4, 1, 18);
    EXPECT_EQ(DskVerifyTrack(handle, &eighteen), ERROR_SECTOR_NOT_FOUND);
    TrackLayout other = Layout(4, 0, 9);
    EXPECT_EQ(DskVerifyTrack(handle, &other), ERROR_SECTOR_NOT_FOUND);  // only that track was formatted
    DriveClose(handle);

    // The description records the format as a range of cylinder/head pairs, the sector count and
    // the sector size. One formatted track makes a range that starts and ends at 4/1.
    EXPECT_NE(ReadText(drive).find("tracks 4/1-4/1 9 512\n"), std::string::npos) << ReadText(drive);
    handle = OpenPath(drive);
    EXPECT_EQ(DskVerifyTrack(handle, &nine), NO_ERROR);
}

TEST_F(DriveEmulated, FormatRejectsBadPackets) {
    std::string drive = MakeDrive("a.drive", "--type 1.44M");
    int handle = OpenPath(drive);
    // The four packets break one rule each. The first gives its fourth sector size code 3, which
    // is 1024 bytes, among sectors of code 2, which is 512.
    TrackFormat mixed = Format(0, 0, 9);
    mixed.sectors[3].sizeCode = 3;
    TrackFormat twice = Format(0, 0, 9);
    // Entry 8 held sector 9, so the packet now names sector 1 twice and sector 9 not at all.
    twice.sectors[8].sector = 1;
    TrackFormat none = Format(0, 0, 0);
    // Here the sizes agree with one another, but code 4 is not one the drive accepts.
    TrackFormat badCode = Format(0, 0, 9, 4);
    for (const TrackFormat* f : {&mixed, &twice, &none, &badCode})
        EXPECT_EQ(DskFormatVerify(handle, f), ERROR_INVALID_PARAMETER);
    TrackLayout layout = Layout(0, 0, 18);
    EXPECT_EQ(DskVerifyTrack(handle, &layout), NO_ERROR);  // the track kept its format
}

TEST_F(DriveEmulated, TracksKeepTheirDataBetweenOpensInImageOrder) {
    std::string drive = MakeDrive("a.drive", "--type 1.44M");
    int handle = OpenPath(drive);
    for (unsigned c = 0; c < 80; ++c)
        for (unsigned h = 0; h < 2; ++h) {
            TrackLayout layout = Layout(c, h, 18);
            // The seed is the track's place in the image, 0 to 159, cylinder first and then head.
            // Different seeds in that range give different bytes at the same offset, so a track
            // stored in the wrong place is noticed.
            std::vector<uint8_t> data = Pattern(18 * 512, c * 2 + h);
            ASSERT_EQ(DskWriteTrack(handle, &layout, data.data()), NO_ERROR);
        }
    DriveClose(handle);

    handle = OpenPath(drive);
    std::vector<uint8_t> buffer(18 * 512);
    TrackLayout layout = Layout(41, 1, 18);
    ASSERT_EQ(DskReadTrack(handle, &layout, buffer.data()), NO_ERROR);
    // Cylinder 41, head 1 is track 41 * 2 + 1 = 83, which was the seed it was written with.
    EXPECT_EQ(buffer, Pattern(18 * 512, 83));
    DriveClose(handle);

    std::string image = Path("saved.img");
    ASSERT_EQ(Emudrive("save " + drive + " " + image), 0);
    std::vector<uint8_t> saved = ReadFile(image);
    ASSERT_EQ(saved.size(), 1474560u);
    // With 18 * 512 = 9216 bytes per track, track 83 starts at byte 764928 of the image.
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), saved.begin() + 83 * 18 * 512));
}

TEST_F(DriveEmulated, PlainWritesLeaveTheDescriptionAlone) {
    std::string drive = MakeDrive("a.drive", "--type 1.44M");
    // The inode number tells whether the description was replaced: it stays the same while the
    // same file is at the path and differs once a new file has taken its place.
    ino_t before = Inode(drive);
    int handle = OpenPath(drive);
    std::vector<uint8_t> data = Pattern(18 * 512, 1);
    // Head 0 is written and head 1 is formatted on each cylinder, so both kinds of call are
    // covered without any change of format.
    for (unsigned c = 0; c < 10; ++c) {
        TrackLayout layout = Layout(c, 0, 18);
        TrackFormat same = Format(c, 1, 18);
        ASSERT_EQ(DskWriteTrack(handle, &layout, data.data()), NO_ERROR);
        ASSERT_EQ(DskFormatVerify(handle, &same), NO_ERROR);  // the format it already had
    }
    EXPECT_EQ(Inode(drive), before);
    // 9 sectors on a track that had 18 is a real change, so the description has to be replaced.
    // This also shows that the inode check above is able to notice a replacement.
    TrackFormat other = Format(11, 0, 9);
    ASSERT_EQ(DskFormatVerify(handle, &other), NO_ERROR);
    EXPECT_NE(Inode(drive), before);
}

TEST_F(DriveEmulated, ParameterBlocksOfDriveAndMedium) {
    // A 360K medium in a 1.2M drive makes the two blocks differ, so an answer taken from the wrong
    // one is noticed.
    std::string drive = MakeDrive("a.drive", "--type 1.2M --format 360K --boot");
    int handle = OpenPath(drive);
    DeviceParams recommended{}, medium{};
    ASSERT_EQ(DskGetDeviceParams(handle, PARAMS_RECOMMENDED, &recommended), NO_ERROR);
    // The drive's own block is the 1.2M block the imager has built in.
    EXPECT_EQ(recommended.bytesPerSector, 512);
    EXPECT_EQ(recommended.sectorsPerCluster, 1);
    EXPECT_EQ(recommended.rootEntries, 224);
    // 80 cylinders * 2 heads * 15 sectors = 2400.
    EXPECT_EQ(recommended.totalSectors, 2400);
    EXPECT_EQ(recommended.mediaDescriptor, 0xF9);
    EXPECT_EQ(int(recommended.sectorsPerFat), 7);
    EXPECT_EQ(int(recommended.sectorsPerTrack), 15);
    EXPECT_EQ(int(recommended.heads), 2);
    EXPECT_EQ(int(recommended.cylinders), 80);
    EXPECT_EQ(recommended.deviceType, DEVTYPE_1200K);
    EXPECT_EQ(recommended.deviceAttributes, 2);
    ASSERT_EQ(DskGetDeviceParams(handle, PARAMS_MEDIUM, &medium), NO_ERROR);
    // The medium's block is its boot sector's, on the drive's cylinders.
    EXPECT_EQ(int(medium.sectorsPerTrack), 9);
    // 40 cylinders * 2 heads * 9 sectors = 720. The cylinders field still says 80, as it describes
    // the drive, so the medium's cylinder count has to come from dividing the total, not from that
    // field.
    EXPECT_EQ(medium.totalSectors, 720);
    EXPECT_EQ(medium.mediaDescriptor, 0xFD);
    EXPECT_EQ(int(medium.cylinders), 80);
    EXPECT_EQ(medium.deviceType, DEVTYPE_1200K);
}

TEST_F(DriveEmulated, SetParamsPersistUntilReverted) {
    std::string drive = MakeDrive("a.drive", "--type 1.44M --boot");
    int handle = OpenPath(drive);
    DeviceParams defaults{}, forced{};
    ASSERT_EQ(DskGetDeviceParams(handle, PARAMS_RECOMMENDED, &defaults), NO_ERROR);
    forced = defaults;
    // 15 sectors on 80 cylinders and 2 heads make 2400 in total, so the changed block stays
    // consistent, and 15 is easy to tell from the built-in 18.
    forced.sectorsPerTrack = 15;
    forced.totalSectors = 2400;
    ASSERT_EQ(DskSetDeviceParams(handle, PARAMS_FORCE, &forced), NO_ERROR);
    ASSERT_EQ(DskSetDeviceParams(handle, PARAMS_SET_DEFAULT, &forced), NO_ERROR);
    DriveClose(handle);
    // The closed drive's text is read directly, which shows that the forced block was stored and
    // not just held in memory.
    EXPECT_NE(ReadText(drive).find("forced "), std::string::npos);

    handle = OpenPath(drive);  // another run sees what the last one left set
    DeviceParams now{};
    ASSERT_EQ(DskGetDeviceParams(handle, PARAMS_RECOMMENDED, &now), NO_ERROR);
    // The recommended block is now the default that was set, not the built-in one for the drive
    // type.
    EXPECT_EQ(int(now.sectorsPerTrack), 15);
    // What the imager does on the way out: default back, then revert.
    ASSERT_EQ(DskSetDeviceParams(handle, PARAMS_SET_DEFAULT, &defaults), NO_ERROR);
    // Both steps are needed: the first puts the built-in values back as the default, and the
    // revert drops the forced block. After them neither block is left in the description.
    ASSERT_EQ(DskSetDeviceParams(handle, PARAMS_REVERT, &defaults), NO_ERROR);
    DriveClose(handle);
    std::string text = ReadText(drive);
    EXPECT_EQ(text.find("forced "), std::string::npos) << text;
    EXPECT_EQ(text.find("default "), std::string::npos) << text;

    handle = OpenPath(drive);
    // One field is wrong in an otherwise good block, so the refusal can only be due to the
    // 500-byte sector size.
    DeviceParams bad = defaults;
    bad.bytesPerSector = 500;
    EXPECT_EQ(DskSetDeviceParams(handle, PARAMS_FORCE, &bad), ERROR_INVALID_PARAMETER);
    // The block is good here, so it is the command number 3 that is refused.
    EXPECT_EQ(DskSetDeviceParams(handle, 3, &defaults), ERROR_INVALID_PARAMETER);
}

TEST_F(DriveEmulated, ByteAccessFollowsTheMediumGeometry) {
    std::string image = Path("in.img");
    WriteFile(image, Pattern(737280, 5));
    std::string drive = MakeDrive("a.drive", "--type 720K --from " + image);
    int handle = OpenPath(drive);
    DeviceParams medium{};
    EXPECT_EQ(DskGetDeviceParams(handle, PARAMS_MEDIUM, &medium), ERROR_GEN_FAILURE);  // no boot sector
    DeviceParams format{};
    ASSERT_EQ(DskGetDeviceParams(handle, PARAMS_RECOMMENDED, &format), NO_ERROR);
    // The image has no boot sector to take a geometry from, so the drive's own 720K block is
    // forced before bytes are read.
    ASSERT_EQ(DskSetDeviceParams(handle, PARAMS_FORCE, &format), NO_ERROR);

    uint64_t position = 0;
    // A track holds 9 * 512 = 4608 bytes, so position 4508 is 100 bytes before the end of the
    // first one. The read of three tracks' length then takes those 100 bytes, two whole tracks and
    // the first 4508 bytes of a fourth, which tests joins at both ends.
    ASSERT_EQ(DriveSeek(handle, 9 * 512 - 100, SEEK_FROM_START, &position), NO_ERROR);
    std::vector<uint8_t> bytes(3 * 9 * 512);
    uint32_t actual = 0;
    ASSERT_EQ(DriveRead(handle, bytes.data(), uint32_t(bytes.size()), &actual), NO_ERROR);
    ASSERT_EQ(actual, bytes.size());
    std::vector<uint8_t> whole = Pattern(737280, 5);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), whole.begin() + 9 * 512 - 100));

    ASSERT_EQ(DriveSeek(handle, -1000, SEEK_FROM_END, &position), NO_ERROR);
    EXPECT_EQ(position, 737280u - 1000);
    ASSERT_EQ(DriveRead(handle, bytes.data(), uint32_t(bytes.size()), &actual), NO_ERROR);
    EXPECT_EQ(actual, 1000u);  // the end of the medium gives a short read
    // A position before the start of the medium is refused.
    EXPECT_EQ(DriveSeek(handle, -1, SEEK_FROM_START, &position), ERROR_SEEK);
    // The drive is closed before emudrive changes it from another process, and opened again to
    // pick up the fault.
    DriveClose(handle);

    // Cylinder 1, head 0 is the third track in byte order, after 0/0 and 0/1.
    ASSERT_EQ(Emudrive("fault " + drive + " 1/0 crc"), 0);
    handle = OpenPath(drive);
    ASSERT_EQ(DskSetDeviceParams(handle, PARAMS_FORCE, &format), NO_ERROR);
    ASSERT_EQ(DriveSeek(handle, 0, SEEK_FROM_START, &position), NO_ERROR);
    // The count is filled in even though the call fails, so a caller can tell how much of the
    // buffer is good.
    EXPECT_EQ(DriveRead(handle, bytes.data(), uint32_t(bytes.size()), &actual), ERROR_CRC);
    EXPECT_EQ(actual, 2u * 9 * 512);  // the two tracks before the damaged one came through
}

TEST_F(DriveEmulated, ReadOnlyOpenRefusesWrites) {
    std::string drive = MakeDrive("a.drive", "--type 1.44M");
    int handle = OpenPath(drive, OPEN_ACCESS_READONLY | OPEN_FLAGS_DASD);
    std::vector<uint8_t> data(18 * 512);
    TrackLayout layout = Layout(0, 0, 18);
    // The handle's open mode causes this refusal, so the code differs from the write-protect error
    // of a protected medium. The read below shows that the handle itself works.
    EXPECT_EQ(DskWriteTrack(handle, &layout, data.data()), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DskReadTrack(handle, &layout, data.data()), NO_ERROR);
}

TEST_F(DriveEmulated, LockIsExclusiveAndRemovableIsReported) {
    std::string drive = MakeDrive("a.drive", "--type 1.44M");
    // Two handles on one drive, because the lock belongs to a handle: the second is kept out until
    // the first unlocks.
    int first = OpenPath(drive), second = OpenPath(drive);
    EXPECT_EQ(DskLockDrive(first), NO_ERROR);
    EXPECT_EQ(DskLockDrive(second), ERROR_LOCK_VIOLATION);
    EXPECT_EQ(DskUnlockDrive(first), NO_ERROR);
    EXPECT_EQ(DskLockDrive(second), NO_ERROR);
    // Neither 0 nor 1, so a call that leaves the byte unwritten is noticed. The answer is 0 for a
    // removable drive and 1 for a fixed one.
    uint8_t fixed = 9;
    EXPECT_EQ(DskBlockRemovable(first, &fixed), NO_ERROR);
    EXPECT_EQ(fixed, 0);
    EXPECT_EQ(DriveClose(first), NO_ERROR);
    // A closed handle is refused by a second close and by a disk call alike.
    EXPECT_EQ(DriveClose(first), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DskLockDrive(first), ERROR_INVALID_HANDLE);

    std::string disk = MakeDrive("c.drive", "--fixed");
    int handle = OpenPath(disk);
    EXPECT_EQ(DskBlockRemovable(handle, &fixed), NO_ERROR);
    EXPECT_EQ(fixed, 1);
    DriveClose(handle);
    ASSERT_EQ(Emudrive("fixed " + disk + " off"), 0);
    handle = OpenPath(disk);
    EXPECT_EQ(DskBlockRemovable(handle, &fixed), NO_ERROR);
    EXPECT_EQ(fixed, 0);
}

TEST_F(DriveEmulated, IOCtlDispatchesByFunction) {
    std::string drive = MakeDrive("a.drive", "--type 1.44M --boot");
    int handle = OpenPath(drive);
    // The parameter packet of this function is a single command byte, and the block comes back
    // through the data packet, which is the first argument.
    uint8_t command = PARAMS_MEDIUM;
    DeviceParams params{};
    EXPECT_EQ(DiskIOCtl(&params, &command, DSK_GETDEVICEPARAMS, IOCTL_DISK, handle), NO_ERROR);
    EXPECT_EQ(int(params.sectorsPerTrack), 18);
    TrackLayout layout = Layout(0, 0, 18);
    std::vector<uint8_t> buffer(18 * 512);
    EXPECT_EQ(DiskIOCtl(buffer.data(), &layout, DSK_READTRACK, IOCTL_DISK, handle), NO_ERROR);
    // Byte 510 is the first of the two signature bytes, 55 AA, that end a boot sector, so the
    // dispatched read did deliver sector 1.
    EXPECT_EQ(buffer[510], 0x55);
    // An unknown function in the disk category, and then a known function in another category, are
    // refused with the same code.
    EXPECT_EQ(DiskIOCtl(buffer.data(), &layout, 0x66, IOCTL_DISK, handle), ERROR_INVALID_FUNCTION);
    EXPECT_EQ(DiskIOCtl(buffer.data(), &layout, DSK_READTRACK, 9, handle), ERROR_INVALID_FUNCTION);
}

TEST_F(DriveEmulated, MalformedDescriptionIsAGeneralFailure) {
    std::string drive = MakeDrive("a.drive", "--type 1.44M");
    std::string text = ReadText(drive);
    // Both strings are 10 characters long, so the rest of the description stays where it was and
    // the type is the only thing wrong.
    text.replace(text.find("type 1.44M"), 10, "type 9.99M");
    WriteFile(drive, std::vector<uint8_t>(text.begin(), text.end()));
    int handle = 0;
    EXPECT_EQ(DriveOpenPath(drive.c_str(), OPEN_ACCESS_READWRITE, &handle), ERROR_GEN_FAILURE);
    // The open reports just a general failure. Loading the description directly gives access to
    // the text that names the line and the reason.
    EmuDrive loaded;
    EXPECT_EQ(EmuLoad(drive.c_str(), &loaded), ERROR_GEN_FAILURE);
    EXPECT_STREQ(EmuLoadError(), "line 2: unknown drive type");
}

}  // namespace
