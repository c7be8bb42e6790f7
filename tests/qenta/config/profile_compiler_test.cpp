// Profile lines applied to the in-memory block, the marker search over the
// read boundary, and the whole run against program files on disk, also with
// each of its file calls failed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "qenta/config/options_block.h"
#include "qenta/config/profile_compiler.h"
#include "qenta/platform/host_faults.h"
#include "tests/support/state_reset.h"

namespace fs = std::filesystem;

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        dir = fs::temp_directory_path() /
              ("qenta_profile_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        ResetGlobalState();
        fs::remove_all(dir);
    }
    std::string Write(const std::string& name, const std::string& content) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string Label(int line, int column, int count) {
        return std::string(options.pfLabels[line] + column, count);
    }
    fs::path dir;
};

TEST_F(ProfileTest, AttributeLines) {
    struct Case {
        const char* line;
        uint8_t* field;
        uint8_t want;
    } cases[] = {
        {"FCOLORDEFAULT BLUE WHITE", &options.colourAttributes[DEFAULT], 0x1F},
        // A bright background loses its bright bit.
        {"FCOLORBANNER WHITE BLACK", &options.colourAttributes[BANNER], 0x70},
        {"FMONOMENU BLACK LIGHTGREY", &options.monoAttributes[MENU], 0x07},
        {"FMONOPOWER YELLOW BLUE", &options.monoAttributes[POWER], 0x61},
        // Colour names are upper case only; a missing word changes nothing.
        {"FMONOMENU black lightgrey", &options.monoAttributes[MENU], 0x07},
        {"FCOLORTHERM BLUE", &options.colourAttributes[THERM], 0x17},
        {"FCOLORTHERMX BLUE RED", &options.colourAttributes[THERM], 0x17},
    };
    options.monoAttributes[MENU] = 0x07;
    for (const Case& c : cases) {
        ApplyProfileLine(c.line);
        EXPECT_EQ(*c.field, c.want) << c.line;
    }
}

TEST_F(ProfileTest, StringCharacterAndAltLines) {
    ApplyProfileLine("DEFAULTSORT na");
    EXPECT_STREQ(options.DEFAULTSORT, "NA");
    // The bytes behind the new NUL keep the old filler.
    EXPECT_EQ(options.DEFAULTSORT[3], ' ');
    // FORMAT names a program and keeps its case; the others are letters.
    ApplyProfileLine("FORMAT\tmkfs.fat -n Disk");
    EXPECT_STREQ(options.FORMAT, "mkfs.fat -n Disk");
    ApplyProfileLine("SHADOWBOXES y");
    EXPECT_EQ(options.SHADOWBOXES, 'Y');
    ApplyProfileLine("ESCTOQUIT yes please");
    EXPECT_EQ(options.ESCTOQUIT, 'Y');
    ApplyProfileLine("LOGO");
    EXPECT_EQ(options.LOGO, 0);
    ApplyProfileLine("ALT-D ls -l /");
    EXPECT_STREQ(options.altCommands[3], "ls -l /");
    // ALT- must be upper case; anything but a letter after it is no key.
    ApplyProfileLine("alt-a X");
    ApplyProfileLine("ALT-1 X");
    ApplyProfileLine("ALT-AB X");
    // A bare ALT- ends its word at the letter's place; nothing past that
    // end is read (a memory checker run of this test would say so).
    ApplyProfileLine("ALT-");
    ApplyProfileLine("ALT- X");
    EXPECT_STREQ(options.altCommands[0], "");
    // A keyword must stand in the first column: blanks before it make the
    // value start inside the keyword, here at its "RK".
    ApplyProfileLine("  SETMARK X");
    EXPECT_EQ(options.SETMARK, 'R');
    ApplyProfileLine("; a comment");
    ApplyProfileLine("STARTUPX D");
    EXPECT_EQ(options.STARTUP, 'T');
}

TEST_F(ProfileTest, OverlongValuesAreCutInsideTheirSlots) {
    std::string longText(70, 'x');
    ApplyProfileLine(("DOSMARK " + longText).c_str());
    EXPECT_EQ(std::strlen(options.DOSMARK), 31u);
    EXPECT_STREQ(options.DEFAULTSORT, "DD");  // the next slot is untouched
    ApplyProfileLine(("ALT-Z " + longText + longText).c_str());
    EXPECT_EQ(std::strlen(options.altCommands[25]), 63u);
    ApplyProfileLine(("PF10A " + longText).c_str());
    EXPECT_EQ(std::strlen(options.pfCommands[39]), 63u);
    // The label runs on into the next fields but stops at the line's end.
    EXPECT_EQ(Label(7, 68, 12), std::string(12, 'x'));
    EXPECT_EQ(options.pfLabels[7][80], '\0');
}

// A line that names an option but cannot set it as written is told; a
// comment, and a line that applied, say nothing.
TEST_F(ProfileTest, LinesThatCannotApplyAsWrittenSayWhy) {
    std::string longText(70, 'x');
    struct Case {
        std::string line;
        const char* problem;  // a part of what is said; "" for nothing
    } cases[] = {
        {"; a comment", ""},
        {"alt-a X", ""},  // ALT- must be upper case: a comment
        {"STARTUPX D", ""},
        {"THERMO N", ""},
        {"PF4 mark", ""},
        {"FMONOMENU BLACK LIGHTGREY", ""},
        {"PF11 X Y", "PF11 names no function key"},
        {"pfx X Y", "pfx names no function key"},
        {"FMONOMENU black lightgrey", "\"black lightgrey\" is no background and foreground colour"},
        {"FCOLORTHERM BLUE", "\"BLUE \" is no background"},
        {"ALT-1 X", "ALT-1 names no Alt+letter key"},
        {"ALT- X", "ALT- names no Alt+letter key"},
        {"DOSMARK " + longText, "the value is longer than 31 characters, cut to fit"},
        {"ALT-Z " + longText, "the command is longer than 63 characters, cut to fit"},
        {"PF3 \"Q\" " + longText, "the command is longer than 63 characters"},
        {"PF10A " + longText, "the label runs past the end of its label line"},
    };
    for (const Case& c : cases) {
        std::string said = ApplyProfileLine(c.line.c_str());
        if (c.problem[0] == 0)
            EXPECT_EQ(said, "") << c.line;
        else
            EXPECT_NE(said.find(c.problem), std::string::npos) << c.line << " said: " << said;
    }
    // Through a file: each problem with its line number, in order, after the
    // lines before it have applied; the lines after it apply too.
    std::string path = Write("bad.pro", "THERMO N\nPF12 \"x\" MARK\n; fine\nFCOLORMENU RED\nLOGO N\n");
    std::string report;
    ASSERT_EQ(ApplyProfile(path.c_str(), &report), 1);
    EXPECT_EQ(report, "Line 2 of " + path + ": PF12 names no function key (PF1 to PF10, then S, C or A or nothing)\n"
                      "Line 4 of " + path + ": \"RED \" is no background and foreground colour name "
                      "(BLACK to WHITE, in capitals)\n");
    EXPECT_EQ(options.THERMO, 'N');
    EXPECT_EQ(options.LOGO, 'N');
    // A directory in the profile's place gives no lines and says so.
    report.clear();
    ASSERT_EQ(ApplyProfile(dir.c_str(), &report), 1);
    EXPECT_EQ(report, "Profile file " + dir.string() + " cannot be read to its end; what was read is applied\n");
}

TEST_F(ProfileTest, FunctionKeyLines) {
    ApplyProfileLine("PF2 \"TQB\" COMMAND TQB /");
    EXPECT_EQ(Label(0, 16, 16), "F2= TQB         ");
    EXPECT_STREQ(options.pfCommands[1], "COMMAND TQB /");

    // The prefix is not case sensitive; the command keeps its case.
    ApplyProfileLine("pf4 mark");
    EXPECT_EQ(Label(0, 52, 11), "mark       ");
    EXPECT_STREQ(options.pfCommands[3], "mark");

    ApplyProfileLine("PF10S \"Del Dup\" lists deldup");
    EXPECT_EQ(Label(3, 68, 11), "Del Dup    ");
    EXPECT_STREQ(options.pfCommands[19], "lists deldup");

    ApplyProfileLine("PF2 \"View\" COMMAND less / /Q");
    EXPECT_STREQ(options.pfCommands[1], "COMMAND less / /Q");

    ApplyProfileLine("PF9a \"K9 /err\" COMMAND K / //ERR");
    EXPECT_EQ(Label(7, 52, 11), "K9 /err    ");
    EXPECT_STREQ(options.pfCommands[38], "COMMAND K / //ERR");

    ApplyProfileLine("PF6C \"unclosed label");
    EXPECT_EQ(Label(5, 4, 11), "unclosed   ");
    EXPECT_STREQ(options.pfCommands[25], "label");

    // Key numbers outside 1-10 and other suffixes name no key.
    OptionsBlock before;
    std::memcpy(&before, &options, sizeof before);
    ApplyProfileLine("PF11 X Y");
    ApplyProfileLine("PF0 X Y");
    ApplyProfileLine("PF3X X Y");
    ApplyProfileLine("PF X Y");
    EXPECT_EQ(0, std::memcmp(&before, &options, sizeof before));
}

TEST_F(ProfileTest, LongProfileLinesAreReadInPiecesOfEighty) {
    // The second piece begins with a keyword of its own.
    std::string line = "REM" + std::string(77, ' ') + "THERMO N\n";
    std::string path = Write("long.pro", line + "WINDOW c\n");
    ASSERT_EQ(ApplyProfile(path.c_str()), 1);
    EXPECT_EQ(options.THERMO, 'N');
    EXPECT_EQ(options.WINDOW, 'C');
    EXPECT_EQ(ApplyProfile((dir / "missing.pro").c_str()), 0);
}

// A file with the marker at a chosen offset inside filler bytes.
std::string ProgramFile(size_t markerOffset, size_t size) {
    std::string file(size, 'Z');
    std::memcpy(&file[markerOffset], "THE_PRO_OPTIONS", 16);
    return file;
}

TEST_F(ProfileTest, LocateBlockFindsMarkersAcrossTheReadBoundary) {
    for (size_t offset : {size_t(1), size_t(100), size_t(8192 - 15), size_t(8192 - 8),
                          size_t(8192 - 1), size_t(8192), size_t(3 * 8192 - 7)}) {
        std::string path = Write("prog", ProgramFile(offset, 4 * 8192 + 5124));
        FILE* file = std::fopen(path.c_str(), "rb");
        char buffer[8192];
        ASSERT_EQ(LocateBlock(buffer, "THE_PRO_OPTIONS", 15, file), 1);
        EXPECT_EQ(std::ftell(file), static_cast<long>(offset + 16)) << "marker at " << offset;
        std::fclose(file);
    }
}

TEST_F(ProfileTest, LocateBlockWithoutMarkerEndsTheProgram) {
    std::string path = Write("prog", std::string(20000, 'Z'));
    EXPECT_EXIT(
        {
            FILE* file = std::fopen(path.c_str(), "rb");
            char buffer[8192];
            LocateBlock(buffer, "THE_PRO_OPTIONS", 15, file);
        },
        ::testing::ExitedWithCode(255), "");
}

TEST_F(ProfileTest, CompileWritesTheRunningBlockWithTheProfileApplied) {
    std::string target = Write("copy", ProgramFile(9000, 9000 + 16 + 5124 + 300));
    std::string profile = Write("my.pro", "DEFAULTSORT FA\nPF1 \"Help\" MARK\n");
    options.THERMO = 'N';  // not in the profile: comes from the running block
    CompileProfile(target.c_str(), profile.c_str());
    std::string file = Read(target);
    ASSERT_EQ(file.size(), 9000u + 16 + 5124 + 300);
    OptionsBlock written;
    std::memcpy(&written, file.data() + 9016, sizeof written);
    EXPECT_STREQ(written.DEFAULTSORT, "FA");
    EXPECT_STREQ(written.pfCommands[0], "MARK");
    EXPECT_EQ(written.THERMO, 'N');
    EXPECT_EQ(0, std::memcmp(&written, &options, sizeof written));
    // Nothing outside the block was touched.
    EXPECT_EQ(file.substr(0, 9000), std::string(9000, 'Z'));
    EXPECT_EQ(file.substr(9016 + 5124), std::string(300, 'Z'));
}

TEST_F(ProfileTest, CompileFailuresLeaveTheTargetAlone) {
    std::string noMarker = Write("nomarker", std::string(10000, 'Z'));
    std::string profile = Write("p.pro", "LOGO N\n");
    EXPECT_EXIT(CompileProfile(noMarker.c_str(), profile.c_str()),
                ::testing::ExitedWithCode(255), "");
    EXPECT_EQ(Read(noMarker), std::string(10000, 'Z'));
    EXPECT_EXIT(CompileProfile(noMarker.c_str(), (dir / "none.pro").c_str()),
                ::testing::ExitedWithCode(255), "");
}

// Each stream call of the run failed in turn: the run ends with its message
// and code, and the program file keeps its old block unless the data went
// out before the failing call (the close). The message is looked for on
// standard error, where the dying run's standard output is sent.
TEST_F(ProfileTest, FailingCallsEndTheRun) {
    struct Case {
        const char* what;
        HostCall call;
        int passes;  // calls of the kind that succeed first
        int code;
        const char* message;
        bool written;
    } cases[] = {
        {"profile open", CALL_OPEN, 0, 255, "Profile file .* not found", false},
        {"program file open", CALL_OPEN, 1, 255, "Program File QENTA.EXE not found", false},
        {"seek to the start", CALL_SEEK, 0, 0, "Seek failed to start of file", false},
        // after the profile's line and its end
        {"program file read", CALL_READ, 2, 255, "Marker not found", false},
        {"block write", CALL_WRITE, 0, 255, "Could not write the options into", false},
        {"program file close", CALL_CLOSE, 1, 255, "Could not write the options into", true},
    };
    std::string original = ProgramFile(100, 100 + 16 + 5124);
    std::string profile = Write("p.pro", "LOGO N\n");
    for (const Case& c : cases) {
        std::string target = Write("prog", original);
        hostFaults.callErrno[c.call] = EIO;
        hostFaults.callPasses[c.call] = c.passes;
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                CompileProfile(target.c_str(), profile.c_str());
            },
            ::testing::ExitedWithCode(c.code), c.message)
            << c.what;
        HostFaultsClear();
        EXPECT_EQ(Read(target) != original, c.written) << c.what;
    }
}

}  // namespace
