// The driver's pieces that need no program run: how arguments are taken,
// the banner box, the numbered error report and FatalExit's exit code and
// drive restore. The argument forms end to end are in the scripts.
#include "tests/imager/imager_fixture.h"

#include "imager/driver.h"
#include "imager/platform/dos_services.h"
#include "imager/help_text.h"

#include <sys/stat.h>

namespace {

TEST(ImagerArguments, HowEachArgumentIsTaken) {
    struct Case {
        const char* argument;
        bool drive, help, format;
    } cases[] = {
        {"A:", true, false, false},   {"b:", true, false, false},     {"A:\\IMG", false, false, false},
        {"A", false, false, false},   {"?", false, true, false},      {"chess.img", false, true, false},
        {"CH", false, true, false},   {"/x", false, true, false},     {"-f", false, true, true},
        {"/F", false, true, true},    {"disk.img", false, false, false}, {"", false, false, false},
        {"/:", true, false, false},   {"?:", true, true, false},  // the drive test comes before the slash
        {"--help", false, true, false}, {"/h", false, true, false}, {"-h", false, true, false},
        // Host paths that name nothing are analysed (and fail to open).
        {"/home/me/disk.img", false, false, false}, {"./chess.img", false, false, false},
        {"sh/disk.img", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsDriveArgument(c.argument), c.drive) << c.argument;
        EXPECT_EQ(IsHelpArgument(c.argument), c.help) << c.argument;
        EXPECT_EQ(IsFormatSwitch(c.argument), c.format) << c.argument;
    }
}

// A name that is there is always analysed, whatever its letters: an
// absolute path (every one begins with a slash), one under a folder whose
// second letter is h, or a file called like a help word.
TEST_F(ImagerTest, ExistingFileIsNeverAHelpWord) {
    std::string home = Path("h");  // /tmp/imager_test_.../h
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    for (const std::string& name : {home + "/disk.img", Path("chess.img"), Path("-h")}) {
        WriteFile(name, {1, 2, 3});
        EXPECT_FALSE(IsHelpArgument(name.c_str())) << name;
    }
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_FALSE(IsHelpArgument("chess.img"));
    EXPECT_FALSE(IsHelpArgument("-h"));
    EXPECT_TRUE(IsHelpArgument("/h"));  // nothing of that name at the root
    ASSERT_EQ(chdir("/"), 0);
}

TEST(ImagerBanner, DoubleBoxThirtyColumnsWide) {
    PrepareBanner();
    std::string banner = BannerText();
    ASSERT_EQ(banner[0], '\n');
    std::vector<std::string> lines;
    for (size_t at = 1, end; at <= banner.size(); at = end + 1) {
        end = banner.find('\n', at);
        if (end == std::string::npos) end = banner.size();
        lines.push_back(banner.substr(at, end - at));
    }
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "\xC9" + std::string(28, '\xCD') + "\xBB");
    EXPECT_EQ(lines[1], std::string("\xBA  --") + IMAGER_NAME + " Version 2.7--  \xBA");
    for (int i = 2; i <= 3; ++i) {
        ASSERT_EQ(lines[i].size(), 30u);
        EXPECT_EQ(lines[i].front(), '\xBA');
        EXPECT_EQ(lines[i].back(), '\xBA');
        for (size_t j = 1; j < 29; ++j) EXPECT_TRUE(isprint(static_cast<unsigned char>(lines[i][j]))) << i;
    }
    EXPECT_EQ(lines[4], "\xC8" + std::string(28, '\xCD') + "\xBC");  // no line break after it
    EXPECT_STREQ(Cp437Utf8(0xC9), "\u2554");
    EXPECT_STREQ(Cp437Utf8(0x18), "\u2191");
}

TEST(ImagerReport, NumberedLineAndText) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReportError(19, 110), 19);
    EXPECT_EQ(ReportError(27, 33), 27);
    EXPECT_EQ(ReportError(0, 5), 0);
    EXPECT_EQ(ReportError(1, 0), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, std::string("\n") + PREFIX + " (110)-->" + OsErrorText(19) + "\n\n" + PREFIX + " (000)-->" +
                       OsErrorText(1) + "\n");
}

TEST_F(ImagerTest, FatalExitRestoresTheDriveAndEndsWithTheCode) {
    MakeDrive('A', "--type 1.44M --unformatted");
    Output([] { ReadDiskGeometry("A:"); });  // forces the 1.2M block
    ASSERT_NE(DriveText('A').find("forced"), std::string::npos);
    EXPECT_EXIT(FatalExit(23, 677), testing::ExitedWithCode(23), "");
    EXPECT_EXIT(FatalExit(0xFFFF, 0), testing::ExitedWithCode(255), "");
    FatalExit(0, 12);  // nothing to end
    // The death tests ran in children; the restore shows in the file they shared.
    EXPECT_EQ(DriveText('A').find("forced"), std::string::npos);
}

// The revert of the drive's parameters fails while a fatal end restores
// the drive: the process ends with the revert's code, not the first one.
int RevertFails(int h, uint8_t command, const DeviceParams* p) {
    return command == PARAMS_REVERT ? ERROR_GEN_FAILURE : platformDriveCalls.setParams(h, command, p);
}

TEST_F(ImagerTest, FailedRevertInAFatalEndEndsWithItsOwnCode) {
    MakeDrive('A', "--type 1.44M --unformatted");
    Output([] { ReadDiskGeometry("A:"); });
    ASSERT_TRUE(driveState.paramsChanged);
    driveCalls.setParams = RevertFails;
    EXPECT_EXIT(FatalExit(23, 677), testing::ExitedWithCode(ERROR_GEN_FAILURE), "");
    // At the normal end the failure is only reported, and the restore runs once.
    std::string out = Output([] { RestoreDrive(false); });
    EXPECT_NE(out.find(std::string("\n") + PREFIX + " (070)-->"), std::string::npos) << out;
    EXPECT_FALSE(driveState.paramsChanged);
}

}  // namespace
