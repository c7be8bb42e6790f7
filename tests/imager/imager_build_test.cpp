// Building onto emulated drives, with a recorder between the copy loop and
// the drive: when tracks are formatted, written, verified; filler tracks;
// a failed write or verify switching to formatting; the rewrite passes and
// the final error; write protection; a short image; the format packet and
// its second try; and the six comparisons of the target with the image.
#include "tests/imager/imager_fixture.h"

#include "imager/diskette_build.h"

namespace {

constexpr size_t SIZE_720K = 737280;
constexpr int TRACKS_720K = 160;
constexpr uint32_t TRACK_720K = 9 * 512;
const Bpb BPB_720K = {9, 2, 1440, 0, 2};

class ImagerBuild : public ImagerTest {
protected:
    std::vector<uint8_t> image;

    void SetUp() override {
        ImagerTest::SetUp();
        image = Image(SIZE_720K, BPB_720K);
    }
    // Builds the image (after any change to it) onto drive B.
    int Build(std::string* out = nullptr) {
        WriteFile(Path("in.img"), image);
        int rc = -1;
        std::string text = Output([&] { rc = BuildDiskette(Path("in.img").c_str(), "B:"); });
        if (out) *out = text;
        RestoreDrive(false);
        return rc;
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    int Formats(int first, int last) {
        int n = 0;
        for (int t = first; t <= last; ++t) n += calls.formats[t];
        return n;
    }
};

TEST_F(ImagerBuild, MatchingDisketteIsWrittenInPlaceAndVerified) {
    MakeDrive('B', "--type 720K --format 720K --boot");
    EXPECT_EQ(Build(), 0);
    EXPECT_EQ(SavedMedium('B'), image);
    EXPECT_EQ(Formats(0, TRACKS_720K - 1), 0);
    for (int t = 1; t < TRACKS_720K; ++t) EXPECT_EQ(calls.verifies[t], 1) << t;
    EXPECT_EQ(calls.verifies[0], 2);  // before the copy, and after its write
    EXPECT_TRUE(calls.setCommands.empty());
}

TEST_F(ImagerBuild, FormatSwitchFormatsEveryTrackAndVerifiesNone) {
    MakeDrive('B', "--type 720K --format 720K --boot");
    run.formatSwitch = run.formatFlag = true;
    std::string out;
    EXPECT_EQ(Build(&out), 0);
    EXPECT_EQ(SavedMedium('B'), image);
    for (int t = 0; t < TRACKS_720K; ++t) EXPECT_EQ(calls.formats[t], 1) << t;
    EXPECT_EQ(calls.verifies[0], 1);
    EXPECT_EQ(calls.verifies.size(), 1u);
    EXPECT_EQ(Count(out, "Formatting while copying"), 1u);
    EXPECT_EQ(calls.setCommands.front(), PARAMS_FORCE);
    EXPECT_EQ(DriveText('B').find("forced"), std::string::npos);  // given back
}

TEST_F(ImagerBuild, DisketteOfAnotherFormatIsFormattedFromTrackZero) {
    MakeDrive('B', "--type 1.44M --format 1.44M --boot");
    std::string out;
    EXPECT_EQ(Build(&out), 0);
    EXPECT_EQ(Formats(0, TRACKS_720K - 1), TRACKS_720K);
    EXPECT_EQ(Count(out, "Formatting while copying"), 1u);
    std::vector<uint8_t> medium = SavedMedium('B');
    ASSERT_GE(medium.size(), image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), medium.begin()));
}

TEST_F(ImagerBuild, FillerTracksAreSkippedOnlyWhileFormatting) {
    std::fill(image.begin() + 5 * TRACK_720K, image.begin() + 6 * TRACK_720K, FORMAT_FILLER);
    MakeDrive('B', "--type 720K --format 720K --boot");
    EXPECT_EQ(Build(), 0);
    EXPECT_EQ(calls.writes[5], 1);

    calls = CallRecord{};
    run = ImagerRun{};
    run.formatSwitch = run.formatFlag = true;
    EXPECT_EQ(Build(), 0);
    EXPECT_EQ(calls.writes[5], 0);
    EXPECT_EQ(calls.writes[4], 1);
    EXPECT_EQ(SavedMedium('B'), image);
}

TEST_F(ImagerBuild, FailedWriteSwitchesToFormattingFromThatTrackOn) {
    MakeDrive('B', "--type 720K --format 720K --boot");
    calls.failWriteTrack = 40;
    calls.failWriteTimes = 1;
    std::string out;
    EXPECT_EQ(Build(&out), 0);
    EXPECT_EQ(SavedMedium('B'), image);
    EXPECT_EQ(Formats(0, 39), 0);
    EXPECT_EQ(calls.formats[40], 2);  // after the failed write, and one more pass
    EXPECT_EQ(calls.writes[40], 3);
    for (int t = 41; t < TRACKS_720K; ++t) EXPECT_EQ(calls.formats[t], 1) << t;
    EXPECT_EQ(calls.verifies[39], 1);
    EXPECT_EQ(calls.verifies.count(41), 0u);
    EXPECT_EQ(Count(out, "Formatting while copying"), 1u);
    EXPECT_EQ(run.finalError, 0);
}

TEST_F(ImagerBuild, RewriteThatKeepsFailingGivesTheFinalError) {
    MakeDrive('B', "--type 720K --format 720K --boot");
    calls.failWriteTrack = 40;
    calls.failWriteTimes = -1;
    std::string out;
    EXPECT_EQ(Build(&out), 29);
    EXPECT_EQ(run.finalError, 29);
    EXPECT_EQ(run.messageNumber, 123);
    // Three passes of write, format, write again; the second and third
    // passes also format before their first write, formatting being on.
    EXPECT_EQ(calls.formats[40], 5);
    EXPECT_EQ(calls.writes[40], 6);
    EXPECT_NE(out.find(std::string("\n") + PREFIX + " Write error, diskette may be unusable,\n"), std::string::npos);
    std::vector<uint8_t> medium = SavedMedium('B');  // the copy went on past the bad track
    EXPECT_TRUE(std::equal(image.begin() + 41 * TRACK_720K, image.end(), medium.begin() + 41 * TRACK_720K));
}

TEST_F(ImagerBuild, TrackThatDoesNotVerifyIsFormattedAndWrittenAgain) {
    MakeDrive('B', "--type 720K --format 720K --boot");
    calls.failVerifyTrack = 7;
    std::string out;
    EXPECT_EQ(Build(&out), 0);
    EXPECT_EQ(SavedMedium('B'), image);
    EXPECT_EQ(Formats(0, 6), 0);
    EXPECT_EQ(calls.formats[7], 1);
    EXPECT_EQ(calls.writes[7], 2);
    EXPECT_EQ(calls.formats[8], 1);
    EXPECT_EQ(Count(out, "Formatting while copying"), 1u);
}

TEST_F(ImagerBuild, WriteProtectionStopsAtTheFirstTrack) {
    MakeDrive('B', "--type 720K --format 720K --boot --protect");
    EXPECT_EQ(Build(), ERROR_WRITE_PROTECT);
    EXPECT_EQ(run.messageNumber, 110);
    EXPECT_EQ(calls.writes.size(), 1u);
    EXPECT_EQ(calls.writes[0], 1);
}

TEST_F(ImagerBuild, ShortImageStopsWithEndOfFile) {
    image.resize(SIZE_720K - 100);  // the block still says 1440 sectors
    MakeDrive('B', "--type 720K --format 720K --boot");
    std::string out;
    EXPECT_EQ(Build(&out), 25);
    EXPECT_EQ(run.messageNumber, 103);
    EXPECT_NE(out.find(std::string("\n") + PREFIX + " Unexpected end of file encountered"), std::string::npos);
    EXPECT_EQ(calls.writes.count(TRACKS_720K - 1), 0u);
    EXPECT_EQ(calls.writes[TRACKS_720K - 2], 1);
}

// The track packet names 512-byte sectors only, one or two heads and at
// most 36 sectors: an image whose own block gives another shape would have
// its diskette formatted away and then get nothing, or the wrong bytes. It
// is refused before the drive is opened, and the diskette stays as it was.
TEST_F(ImagerBuild, ImageOfAShapeNoDriveWritesIsRefusedUntouched) {
    struct Case {
        const char* name;
        size_t size;
        Bpb block;
    } cases[] = {
        {"0 bytes per sector", 2880, {18, 2, 2880, 0, 1, 0}},
        {"1 byte per sector", 2880, {18, 2, 2880, 0, 1, 1}},
        {"128 bytes per sector", 9 * 128 * 80, {9, 2, 720, 0, 2, 128}},
        {"1024 bytes per sector", 8 * 1024 * 2 * 40, {8, 2, 640, 0, 2, 1024}},
        {"three heads", 9 * 512 * 3 * 40, {9, 3, 1080}},
        {"40 sectors a track", 40 * 512 * 2 * 40, {40, 2, 3200}},
        {"no parameter block", 3000, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();  // each case on a directory and drives of its own
        SetUp();
        image = c.block.heads ? Image(c.size, c.block) : std::vector<uint8_t>(c.size, 0);
        MakeDrive('B', "--type 720K --format 720K --boot");
        std::vector<uint8_t> before = SavedMedium('B');
        std::string out;
        EXPECT_EQ(Build(&out), ERROR_NOT_DOS_DISK);
        EXPECT_EQ(run.messageNumber, 45);
        EXPECT_NE(out.find(std::string("\n") + PREFIX + " This image cannot be written to a diskette"),
                  std::string::npos) << out;
        EXPECT_TRUE(calls.writes.empty());
        EXPECT_TRUE(calls.formats.empty());
        EXPECT_TRUE(calls.setCommands.empty());
        EXPECT_EQ(SavedMedium('B'), before);
    }
}

// A drive mapped to a plain file: a missing or empty one is a blank medium
// made the image's size; one of another size is resized only with /f and
// otherwise refused untouched; the image itself is never its own target.
TEST_F(ImagerBuild, PlainFileTargets) {
    struct Case {
        const char* name;
        int contents;         // -1 no file, else its size in bytes (filled with 0x33)
        bool formatSwitch;
        int rc;
        int messageNumber;    // of a refusal
    } cases[] = {
        {"missing", -1, false, 0, 0},
        {"empty", 0, false, 0, 0},
        {"same size", int(SIZE_720K), false, 0, 0},
        {"1.44M without /f", 1474560, false, 34, 44},
        {"1.44M with /f", 1474560, true, 0, 0},
        {"512 bytes without /f", 512, false, 34, 44},
        {"512 bytes with /f", 512, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();  // each case on a directory and drives of its own
        SetUp();
        std::string target = Path("target.img");
        if (c.contents >= 0) WriteFile(target, std::vector<uint8_t>(size_t(c.contents), 0x33));
        setenv(DRIVES_VARIABLE, ("B=" + target).c_str(), 1);
        run.formatSwitch = run.formatFlag = c.formatSwitch;
        std::string out;
        EXPECT_EQ(Build(&out), c.rc) << out;
        if (c.rc == 0) {
            EXPECT_EQ(ReadFile(target), image);
        } else {
            EXPECT_EQ(run.messageNumber, c.messageNumber);
            EXPECT_EQ(ReadFile(target), std::vector<uint8_t>(size_t(c.contents), 0x33));
            EXPECT_TRUE(calls.writes.empty() && calls.formats.empty());
            EXPECT_NE(out.find("give /f to format it to the image's size"), std::string::npos) << out;
        }
    }
}

TEST_F(ImagerBuild, PlainFileTargetLeftAloneWhenTheBuildIsRefused) {
    // A missing target made for a build that then stops is taken away again.
    setenv(DRIVES_VARIABLE, ("B=" + Path("new.img")).c_str(), 1);
    calls.fixed = true;
    EXPECT_EQ(Build(), 0);
    for (int h = 1; h <= 8; ++h) DriveClose(h);
    EXPECT_NE(access(Path("new.img").c_str(), F_OK), 0);

    // The image file is the target: refused, the file as it was.
    calls = CallRecord{};
    run = ImagerRun{};
    WriteFile(Path("in.img"), image);
    setenv(DRIVES_VARIABLE, ("B=" + Path("in.img")).c_str(), 1);
    run.formatSwitch = run.formatFlag = true;
    EXPECT_EQ(Build(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(run.messageNumber, 46);
    EXPECT_TRUE(calls.formats.empty());
    EXPECT_EQ(ReadFile(Path("in.img")), image);
}

TEST_F(ImagerBuild, UnreadableMediumNeedsTheFormatSwitch) {
    MakeDrive('B', "--type 720K --format 720K --boot");
    ASSERT_EQ(Emudrive("fault " + Path("b.drive") + " 0/0 crc"), 0);  // the boot sector reads badly
    EXPECT_EQ(Build(), ERROR_READ_FAULT);
    EXPECT_EQ(run.messageNumber, 47);
    EXPECT_TRUE(calls.writes.empty());

    calls = CallRecord{};
    run = ImagerRun{};
    MakeDrive('B', "--type 720K --unformatted --force");
    EXPECT_EQ(Build(), ERROR_GEN_FAILURE);
    EXPECT_EQ(run.messageNumber, 47);
    EXPECT_TRUE(calls.writes.empty());

    calls = CallRecord{};
    run = ImagerRun{};
    run.formatSwitch = run.formatFlag = true;
    EXPECT_EQ(Build(), 0);
    EXPECT_EQ(SavedMedium('B'), image);
}

TEST_F(ImagerBuild, FormatPacketAndItsSecondTry) {
    MakeDrive('B', "--type 720K --format 720K --boot");
    ASSERT_EQ(driveCalls.open("B:", TARGET_OPEN_MODE, &driveState.handle), 0);
    diskGeometry = DiskGeometry{512, 2, 1, 2, 112, 1440, 0xF9, 3, 9, 2, 0, 0, 80, 2, 0, 0};
    FormatParamsFromGeometry(diskGeometry, &driveState.formatParams);
    calls.formatCode = ERROR_SECTOR_NOT_FOUND;
    std::string out = Output([] { EXPECT_EQ(FormatTrack(512, 9, 1, 300), ERROR_SECTOR_NOT_FOUND); });
    ASSERT_EQ(calls.formatPackets.size(), 2u);
    const TrackFormat& f = calls.formatPackets[0];
    EXPECT_EQ(f.command, 1);
    EXPECT_EQ(int(f.head), 1);
    EXPECT_EQ(int(f.cylinder), 300);
    EXPECT_EQ(int(f.sectorCount), 9);
    for (int j = 0; j < 9; ++j) {
        EXPECT_EQ(f.sectors[j].cylinder, 300 & 0xFF);
        EXPECT_EQ(f.sectors[j].head, 1);
        EXPECT_EQ(f.sectors[j].sector, j + 1);
        EXPECT_EQ(f.sectors[j].sizeCode, 2);
    }
    EXPECT_EQ(calls.setCommands, (std::vector<int>{PARAMS_REVERT, PARAMS_SET_DEFAULT}));
    EXPECT_EQ(run.messageNumber, 33);
    EXPECT_EQ(out.rfind(std::string("\n") + PREFIX + " Error formatting the output diskette", 0), 0u) << out;
    EXPECT_NE(out.find(std::string("\n") + BLANK + " restart your system"), std::string::npos);

    calls.formatPackets.clear();
    calls.formatCode = ERROR_CRC;  // any other failure is not tried again
    out = Output([] { EXPECT_EQ(FormatTrack(1024, 5, 0, 2), ERROR_CRC); });
    ASSERT_EQ(calls.formatPackets.size(), 1u);
    EXPECT_EQ(calls.formatPackets[0].sectors[4].sizeCode, 3);
    EXPECT_EQ(out, "");
}

// PrepareTarget against a medium block of our choosing.
DeviceParams targetMedium;
int MediumBlock(int, uint8_t command, DeviceParams* p) {
    if (command == PARAMS_MEDIUM) *p = targetMedium;
    return 0;
}

TEST_F(ImagerBuild, TargetComparisonsInTheirOrder) {
    MakeDrive('B', "--type 720K --format 720K");
    driveCalls.getParams = MediumBlock;
    struct Case {
        uint16_t perTrack, heads;
        TargetOutcome outcome;
        int number;
    } cases[] = {
        {9, 2, TARGET_SAME_FORMAT, 0}, {10, 2, TARGET_MUST_FORMAT, 50}, {9, 3, TARGET_MUST_FORMAT, 53},
        {36, 2, TARGET_MUST_FORMAT, 57},  // 1440 / 72 = 20 cylinders
        {18, 1, TARGET_MUST_FORMAT, 67},  // 80 cylinders, but other sectors
        {18, 2, TARGET_MUST_FORMAT, 67}, {9, 1, TARGET_MUST_FORMAT, 57},  // 160 cylinders
        {15, 2, TARGET_MUST_FORMAT, 57},  // 48 cylinders
    };
    diskGeometry = DiskGeometry{};
    diskGeometry.sectorsPerTrack = 9;
    diskGeometry.heads = 2;
    diskGeometry.cylinders = 80;
    diskGeometry.totalSectors = 1440;
    for (const Case& c : cases) {
        targetMedium = DeviceParams{};
        targetMedium.sectorsPerTrack = c.perTrack;
        targetMedium.heads = c.heads;
        run.messageNumber = 0;
        int rc = -1;
        TargetOutcome outcome = TARGET_OPEN_FAILED;
        Output([&] { outcome = PrepareTarget("B:", &rc); });
        EXPECT_EQ(outcome, c.outcome) << c.perTrack << "x" << c.heads;
        EXPECT_EQ(run.messageNumber, c.number) << c.perTrack << "x" << c.heads;
        EXPECT_TRUE(driveState.driveLocked);
        RestoreDrive(false);
    }
    // The shape matches, the cylinders do not; then the heads do not.
    struct Late {
        uint16_t total, imageHeads, imageCylinders, mediumHeads;
        int number;
    } late[] = {{1440, 2, 40, 2, 60}, {720, 2, 40, 1, 63}};
    for (const Late& c : late) {
        diskGeometry.totalSectors = c.total;
        diskGeometry.heads = c.imageHeads;
        diskGeometry.cylinders = c.imageCylinders;
        targetMedium.sectorsPerTrack = 9;
        targetMedium.heads = c.mediumHeads;
        int rc = 0;
        Output([&] { PrepareTarget("B:", &rc); });
        EXPECT_EQ(run.messageNumber, c.number);
        RestoreDrive(false);
    }
}

TEST_F(ImagerBuild, TargetThatIsNotReadyOrFixed) {
    MakeDrive('B', "--type 720K --format 720K --out");
    int rc = 0;
    std::string out = Output([&] { EXPECT_EQ(PrepareTarget("b:", &rc), TARGET_OPEN_FAILED); });
    EXPECT_EQ(rc, ERROR_NOT_READY);
    EXPECT_EQ(run.messageNumber, 37);
    EXPECT_EQ(out, std::string("\n") + PREFIX + " Opening drive B:");

    MakeDrive('B', "--type 720K --format 720K --force");
    calls.fixed = true;
    out = Output([&] { EXPECT_EQ(PrepareTarget("B:", &rc), TARGET_FIXED); });
    EXPECT_EQ(run.messageNumber, 43);
    EXPECT_EQ(out, std::string("\n") + PREFIX + " Will not process non removable media");
    EXPECT_TRUE(calls.setCommands.empty());
}

}  // namespace
