// How the format of a source diskette is worked out, on emulated drives:
// the acceptance rules, the forced 1.2M and 1.44M paths, the 25-sector
// rule, a drive that is not ready or fixed, and the drive given back its
// own parameters afterwards.
#include "tests/imager/imager_fixture.h"

namespace {

TEST(ImagerAcceptance, RulesOfAStandardGeometry) {
    struct Case {
        uint16_t bytes, perTrack, heads;
        uint8_t perCluster;
        unsigned cylinders;
        bool standard;
    } cases[] = {
        {512, 18, 2, 1, 80, true},   {512, 9, 1, 2, 40, true},    {1024, 8, 2, 8, 77, true},
        {128, 36, 2, 1, 80, true},   {512, 25, 1, 4, 9952, true}, {500, 18, 2, 1, 80, false},
        {512, 18, 2, 0, 80, false},  {512, 18, 2, 9, 80, false},  {512, 10, 2, 1, 80, false},
        {512, 18, 3, 1, 80, false},  {512, 18, 0, 1, 80, false},  {512, 18, 2, 1, 81, false},
        {512, 23, 2, 1, 80, IMAGER_HYT_BUILD},
    };
    for (const Case& c : cases) {
        DiskGeometry g{};
        g.bytesPerSector = c.bytes;
        g.sectorsPerTrack = c.perTrack;
        g.heads = c.heads;
        g.sectorsPerCluster = c.perCluster;
        EXPECT_EQ(IsStandardGeometry(g, c.cylinders), c.standard)
            << c.bytes << " " << c.perTrack << " " << c.heads << " " << int(c.perCluster) << " " << c.cylinders;
    }
}

class ImagerSourceGeometry : public ImagerTest {
protected:
    // Loads a boot sector onto drive A as its first sector.
    void LoadBoot(const Bpb& b) {
        WriteFile(Path("boot.img"), BootSector(b));
        ASSERT_EQ(Emudrive("load " + Path("a.drive") + " " + Path("boot.img")), 0);
    }
    void ExpectRestored() {
        RestoreDrive(false);
        std::string text = DriveText('A');
        EXPECT_EQ(text.find("forced"), std::string::npos) << text;
        EXPECT_EQ(text.find("default"), std::string::npos) << text;
    }
};

// A forced format is worked out as on a drive; an emulated medium, whose
// size is known, is then read only when that format covers all of it.
TEST_F(ImagerSourceGeometry, MediaReadAsTheirFormatOrForced) {
    struct Case {
        const char* name;
        const char* drive;       // emudrive create options
        Bpb boot;                // loaded as sector 1; heads 0 loads none
        unsigned heads, cylinders, perTrack;
        bool forced;             // device parameters were set
        bool refused;            // the forced format leaves part of the medium out
    } cases[] = {
        {"standard 1.44M", "--type 1.44M --format 1.44M", {18, 2, 2880}, 2, 80, 18, false, false},
        {"standard 360K", "--type 360K --format 360K", {9, 2, 720}, 2, 40, 9, false, false},
        {"8 sectors on 80 cylinders", "--type 1.44M --format 320K", {8, 2, 640}, 2, 80, 15, true, true},
        {"no parameter block", "--type 1.44M --unformatted", {0, 0, 0}, 2, 80, 15, true, true},
        {"no boot block on a 1.2M medium", "--type 1.2M --format 1.2M", {0, 0, 0}, 2, 80, 15, true, false},
        {"no boot block on a 1.44M medium", "--type 1.44M --format 1.44M", {0, 0, 0}, 2, 80, 15, true, true},
        {"non-standard, drive holds 18", "--type 1.44M --format 1.44M", {10, 2, 1600}, 2, 80, 18, true, false},
        {"non-standard, drive holds 15", "--type 1.2M --format 1.2M", {10, 2, 1600}, 2, 80, 15, true, false},
        {"23 sectors", "--type 2.88M --format 1.84M", {23, 2, 3680}, 2, 80, IMAGER_HYT_BUILD ? 23u : 18u,
         !IMAGER_HYT_BUILD, !IMAGER_HYT_BUILD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();  // each case on a directory and drives of its own
        SetUp();
        MakeDrive('A', c.drive);
        if (c.boot.heads) LoadBoot(c.boot);
        int rc = -1;
        std::string out = Output([&] { rc = ReadDiskGeometry("A:"); });
        EXPECT_EQ(rc, c.refused ? ERROR_NOT_DOS_DISK : NO_ERROR);
        EXPECT_EQ(run.messageNumber, c.refused ? 24 : 0);
        EXPECT_EQ(out.find("its format cannot be worked out") != std::string::npos, c.refused) << out;
        EXPECT_EQ(diskGeometry.heads, c.heads);
        EXPECT_EQ(diskGeometry.cylinders, c.cylinders);
        EXPECT_EQ(diskGeometry.sectorsPerTrack, c.perTrack);
        EXPECT_EQ(diskGeometry.imageSize, c.heads * c.cylinders * c.perTrack * 512);
        EXPECT_EQ(driveState.paramsChanged, c.forced);
        char line[128];
        snprintf(line, sizeof line, "\n%s Packing a %02u sided %02u tracks , %02u sectors per track diskette", PREFIX,
                 c.heads, c.cylinders, c.perTrack);
        EXPECT_NE(out.find(line), std::string::npos) << out;
        ExpectRestored();
    }
}

// A plain file of a size no format has, with no boot block that fits it:
// the forced 1.2M format would pack part of it, or more than it holds.
TEST_F(ImagerSourceGeometry, PlainFileOfNoFormatIsNotPacked) {
    for (size_t size : {size_t(1474559), size_t(512), size_t(1228801)}) {
        SCOPED_TRACE(size);
        TearDown();  // each case on a directory and drives of its own
        SetUp();
        WriteFile(Path("odd.img"), std::vector<uint8_t>(size, 0x5A));
        setenv(DRIVES_VARIABLE, ("A=" + Path("odd.img")).c_str(), 1);
        std::string out = Output([] { EXPECT_EQ(ReadDiskGeometry("A:"), ERROR_NOT_DOS_DISK); });
        EXPECT_NE(out.find("The medium holds " + std::to_string(size) + " bytes, not the 1228800 bytes"),
                  std::string::npos) << out;
        RestoreDrive(false);
        EXPECT_EQ(ReadFile(Path("odd.img")), std::vector<uint8_t>(size, 0x5A));
    }
}

TEST_F(ImagerSourceGeometry, TwentyFiveSectorsMeanTheOpticalCylinders) {
    MakeDrive('A', "--type 2.88M --unformatted");
    ASSERT_EQ(Emudrive("format " + Path("a.drive") + " 25x512"), 0);
    LoadBoot({25, 1, 0, 248800, 4});
    std::string out = Output([] { EXPECT_EQ(ReadDiskGeometry("A:"), 0); });
    EXPECT_EQ(diskGeometry.cylinders, 9952);
    EXPECT_EQ(diskGeometry.imageSize, 127385600u);
    EXPECT_FALSE(driveState.paramsChanged);
    EXPECT_NE(out.find("Packing a 01 sided 9952 tracks , 25 sectors per track"), std::string::npos) << out;
}

TEST_F(ImagerSourceGeometry, NotReadyLeavesMessageTen) {
    MakeDrive('A', "--type 1.44M --format 1.44M --out");
    std::string out = Output([] { EXPECT_EQ(ReadDiskGeometry("A:"), ERROR_NOT_READY); });
    EXPECT_EQ(run.messageNumber, 10);
    EXPECT_EQ(out, "");  // the final report is FatalExit's
}

// A failed open is reported once, by FatalExit at the end, with number 80;
// a malformed emulated drive also says which line is wrong.
TEST_F(ImagerSourceGeometry, FailedOpenLeavesEightyAndTheReason) {
    std::string out = Output([] { EXPECT_EQ(ReadDiskGeometry("Q:"), ERROR_INVALID_DRIVE); });
    EXPECT_EQ(run.messageNumber, 80);
    EXPECT_EQ(out, "");

    MakeDrive('A', "--type 1.44M --format 1.44M");
    std::string text = DriveText('A');
    text.replace(text.find("type 1.44M"), 10, "type 1.5M");
    WriteFile(Path("a.drive"), std::vector<uint8_t>(text.begin(), text.end()));
    run = ImagerRun{};
    out = Output([] { EXPECT_EQ(ReadDiskGeometry("A:"), ERROR_GEN_FAILURE); });
    EXPECT_EQ(run.messageNumber, 80);
    EXPECT_EQ(out, std::string("\n") + PREFIX + " " + Path("a.drive") + ": line 2: unknown drive type");
}

TEST_F(ImagerSourceGeometry, FixedDiskIsRefusedUntouched) {
    MakeDrive('A', "--type 1.44M --unformatted");
    calls.fixed = true;
    std::string out = Output([] { EXPECT_EQ(ReadDiskGeometry("A:"), 0); });
    EXPECT_EQ(out, std::string("\n") + PREFIX + " Will not process a not removable media");
    EXPECT_TRUE(driveState.isFixed);
    EXPECT_TRUE(calls.setCommands.empty());
    EXPECT_FALSE(driveState.paramsChanged);
}

TEST_F(ImagerSourceGeometry, RestoreSetsTheDefaultThenReverts) {
    MakeDrive('A', "--type 1.44M --unformatted");
    Output([] { ReadDiskGeometry("A:"); });
    calls.setCommands.clear();
    RestoreDrive(false);
    EXPECT_EQ(calls.setCommands, (std::vector<int>{PARAMS_SET_DEFAULT, PARAMS_REVERT}));
    EXPECT_FALSE(driveState.paramsChanged);
    RestoreDrive(false);  // once per run
    EXPECT_EQ(calls.setCommands.size(), 2u);
}

}  // namespace
