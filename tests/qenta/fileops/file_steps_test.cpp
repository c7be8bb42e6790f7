// The shared per-file steps: what each shows, what each answer returns, and
// that no failure of a copy, delete or attribute change costs the user a
// file (shown with the platform's fault injection).
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "fileops_fixture.h"
#include "qenta/fileops/file_steps.h"
#include "qenta/platform/host_file.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/shown_path.h"
#include "tests/support/small_fs.h"

namespace {

constexpr KeyCode ENTER = 0x1C0D;
constexpr KeyCode DOWN = 0x5000;

// Keys of the critical-error menus and of Retry/Continue/Quit.
const KeyCode CONTINUE = Key('c');
const KeyCode RETRY = Key('r');
const KeyCode FORMAT = Key('f');

class FileSteps : public FileOpsTest {};

TEST_F(FileSteps, CopyOneFileCopiesReplacesAndAppendsWithItsProgressText) {
    MakeFile("A.TXT", "new data");
    std::string old = MakeDFile("A.TXT", "old");
    MakeDFile("ALL.TXT", "head:");

    EXPECT_EQ(CopyOneFile("C:\\A.TXT", "D:\\B.TXT", false, true), STEP_DONE);
    EXPECT_EQ(MemRowText(2, 2, 24), "Copying to D:\\B.TXT     ");
    EXPECT_EQ(Content(dRoot + "/B.TXT"), "new data");

    EXPECT_EQ(CopyOneFile("C:\\A.TXT", "D:\\A.TXT", false, false), STEP_DONE);
    EXPECT_EQ(MemRowText(2, 2, 24), " Moving to D:\\A.TXT     ");
    EXPECT_EQ(Content(old), "new data");

    EXPECT_EQ(CopyOneFile("C:\\A.TXT", "D:\\ALL.TXT", true, true), STEP_DONE);
    EXPECT_EQ(Content(dRoot + "/ALL.TXT"), "head:new data");
    EXPECT_EQ(LastError, 0);
    EXPECT_EQ(Names(dRoot), (std::set<std::string>{"A.TXT", "ALL.TXT", "B.TXT"}));
}

TEST_F(FileSteps, CopyOneFileShowsALongTargetByItsEnd) {
    MakeFile("A", "x");
    std::string dir(60, 'L');
    mkdir((dRoot + "/" + dir).c_str(), 0755);
    std::string target = "D:\\" + dir + "\\FILE.TXT";
    EXPECT_EQ(CopyOneFile("C:\\A", target.c_str(), false, true), STEP_DONE);
    std::string shown = MemRowText(2, 13, 66);
    EXPECT_EQ(shown.substr(0, 3), "...");
    EXPECT_EQ(shown.substr(shown.size() - 9), "\\FILE.TXT");
    // The frame at column 79 is not written over.
    EXPECT_EQ(MemRowText(2, 79, 1), " ");
}

// A disk that fills or a drive that fails in the middle of the file: the
// question or the critical-error report, and whatever the answer, the old
// target of the same name (or the append file) as it was and no partial or
// temporary file. Continue ends the operation; Retry, and a key at the
// diskette question, ask for the same file again; Esc at the diskette
// question skips it.
TEST_F(FileSteps, AFailureInTheMiddleKeepsTheOldTargetAndAsksTheUser) {
    const char* const FULL = "Diskette is Full, change diskettes";
    const char* const DEFECTIVE = "Disk is defective or may need formatting";
    MakeFile("BIG", Pattern(3 << 20));
    struct Case {
        const char* what;
        int error;
        const char* target;
        bool append;
        KeyCode key;
        int result;
        const char* title;
    } cases[] = {
        {"full, new target, a key", ENOSPC, "D:\\NEW", false, Key(' '), STEP_AGAIN, FULL},
        {"full, new target, Esc", ENOSPC, "D:\\NEW", false, KEY_ESC, STEP_SKIP, FULL},
        {"full, old target, a key", ENOSPC, "D:\\OLD", false, Key('x'), STEP_AGAIN, FULL},
        {"full, old target, Esc", ENOSPC, "D:\\OLD", false, KEY_ESC, STEP_SKIP, FULL},
        {"full, append file, a key", ENOSPC, "D:\\OLD", true, ENTER, STEP_AGAIN, FULL},
        {"I/O, old target, Continue", EIO, "D:\\OLD", false, CONTINUE, STEP_STOP, DEFECTIVE},
        {"I/O, old target, Esc", EIO, "D:\\OLD", false, KEY_ESC, STEP_STOP, DEFECTIVE},
        {"I/O, old target, Retry", EIO, "D:\\OLD", false, RETRY, STEP_AGAIN, DEFECTIVE},
        {"I/O, append file, Retry", EIO, "D:\\OLD", true, RETRY, STEP_AGAIN, DEFECTIVE},
    };
    std::string old = MakeDFile("OLD", "old data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallConsole();
        hostFaults.writeErrno = c.error;
        hostFaults.writeFaultOffset = 1 << 20;
        PushKeys({c.key});
        EXPECT_EQ(CopyOneFile("C:\\BIG", c.target, c.append, true), c.result);
        EXPECT_EQ(Trimmed(1), c.title);
        if (c.error == ENOSPC) {
            EXPECT_EQ(Trimmed(2), "press [ESC] to quit, or another key to continue");
        } else {
            // Such an error may mean an unformatted diskette: Format is offered.
            EXPECT_EQ(MemRowText(15, 36, 6), "Format");
        }
        EXPECT_EQ(LastError, 0);
        EXPECT_EQ(Content(old), "old data");
        EXPECT_EQ(Names(dRoot), std::set<std::string>{"OLD"});
    }
    // The diskette changed or the drive back: the caller's second call
    // copies the same file in full.
    HostFaultsClear();
    EXPECT_EQ(CopyOneFile("C:\\BIG", "D:\\OLD", false, true), STEP_DONE);
    EXPECT_EQ(Content(old), Pattern(3 << 20));
}

// The same on a real file system that fills: a tmpfs of 512 KiB as E:.
TEST_F(FileSteps, ASmallFileSystemThatFillsKeepsTheOldTarget) {
    SmallFs small;
    if (!MountSmallFs(SmallFsKind::TMPFS, 512, root + "/small", &small)) {
        GTEST_SKIP() << "no right to mount a small file system here";
    }
    struct Unmount {
        SmallFs* fs;
        ~Unmount() { UnmountSmallFs(fs); }
    } unmount{&small};
    setenv("QENTA_DRIVES", ("C=" + cRoot + ";D=" + dRoot + ";E=" + small.dir).c_str(), 1);
    DriveMapInit();
    MakeFile("BIG", Pattern(1 << 20));
    std::string old = small.dir + "/OLD";
    { std::ofstream(old) << Pattern(100 << 10); }
    uint64_t freeBefore = 0, freeAfter = 0;
    ASSERT_EQ(DiskFree(5, &freeBefore), 0);
    PushKeys({KEY_ESC});
    EXPECT_EQ(CopyOneFile("C:\\BIG", "E:\\OLD", false, true), STEP_SKIP);
    EXPECT_EQ(Trimmed(1), "Diskette is Full, change diskettes");
    EXPECT_EQ(Content(old), Pattern(100 << 10));
    EXPECT_EQ(Names(small.dir), std::set<std::string>{"OLD"});
    // Nothing unnamed holds the space either.
    ASSERT_EQ(DiskFree(5, &freeAfter), 0);
    EXPECT_EQ(freeAfter, freeBefore);
}

TEST_F(FileSteps, FormatInTheReportRunsTheFormatCommandAndAsksForTheFileAgain) {
    MakeFile("A", "data");
    std::string script = root + "/comspec.sh";
    std::string record = root + "/args";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record << "'\n";
    chmod(script.c_str(), 0700);
    const char* had = getenv("COMSPEC");
    std::string saved = had ? had : "";
    setenv("COMSPEC", script.c_str(), 1);

    hostFaults.writeErrno = EIO;
    // Format, then Enter at the options question.
    PushKeys({FORMAT, ENTER});
    EXPECT_EQ(CopyOneFile("C:\\A", "D:\\A", false, true), STEP_AGAIN);
    EXPECT_EQ(Content(record), "-c\nFormat A:\n");
    EXPECT_EQ(Names(dRoot), std::set<std::string>{});

    if (had) setenv("COMSPEC", saved.c_str(), 1);
    else unsetenv("COMSPEC");
}

// Other failures of the system copy, each with what the user is shown.
TEST_F(FileSteps, CopyOneFileReportsEachOtherFailure) {
    MakeFile("A", "data");
    std::string old = MakeDFile("A", "old");
    // The source changed while it was copied: "file in use", and Retry.
    static std::string growing;
    growing = MakeFile("GROWS", Pattern(3 << 20));
    hostCopyProgress = [](uint64_t done, uint64_t) {
        if (done > 0) {
            std::ofstream(growing, std::ios::app) << "more";
            hostCopyProgress = nullptr;
        }
        return true;
    };
    PushKeys({RETRY});
    EXPECT_EQ(CopyOneFile("C:\\GROWS", "D:\\A", false, true), STEP_AGAIN);
    EXPECT_EQ(Trimmed(1), "Sharing Violation, file is in use");
    EXPECT_EQ(Content(old), "old");
    EXPECT_EQ(Names(dRoot), std::set<std::string>{"A"});

    // The source deleted since the list was loaded: no report (file not
    // found), then "Write error", the file skipped.
    PushKeys({Key(' ')});
    EXPECT_EQ(CopyOneFile("C:\\GONE", "D:\\A", false, true), STEP_SKIP);
    EXPECT_EQ(MemRowText(2, 2, 50), "Write error, type any key to abort/continue.      ");
    EXPECT_EQ(Content(old), "old");
    EXPECT_EQ(LastError, 0);

    // A target that cannot take the source's extended attributes.
    std::string source = cRoot + "/A";
    if (setxattr(source.c_str(), "user.note", "1", 1, 0) == 0) {
        hostFaults.setXattrErrno = ENOTSUP;
        PushKeys({CONTINUE});
        EXPECT_EQ(CopyOneFile("C:\\A", "D:\\A", false, true), STEP_STOP);
        EXPECT_EQ(Trimmed(1), "Critical Error 282 [ A:]");
        EXPECT_EQ(Content(old), "old");
        EXPECT_EQ(Names(dRoot), std::set<std::string>{"A"});
    }
}

TEST_F(FileSteps, ATargetDirectoryThatRefusesTheNewFileIsReported) {
    MakeFile("A", "data");
    std::string old = MakeDFile("A", "old");
    // The tests may run as a user whom permissions do not stop: the refusal
    // comes from the fault layer, at the step where the new file takes the
    // target's name in the directory.
    hostFaults.commitErrno = EACCES;
    PushKeys({CONTINUE});
    EXPECT_EQ(CopyOneFile("C:\\A", "D:\\A", false, true), STEP_STOP);
    EXPECT_EQ(Trimmed(1), "Access Denied");
    EXPECT_EQ(Content(old), "old");
    EXPECT_EQ(Names(dRoot), std::set<std::string>{"A"});
}

TEST(ShownPath, ALongPathGivesUpItsBeginningButNeverHalfACharacter) {
    struct Case {
        const char* path;
        size_t room;
        const char* shown;
    } cases[] = {
        {"C:\\SHORT", 20, "C:\\SHORT"},
        {"C:\\EXACTLY10", 12, "C:\\EXACTLY10"},
        {"C:\\DIRECTORY\\FILE", 10, "...RY\\FILE"},
        // "\xC3\xA9" is one character (e with an accent): it is dropped whole.
        {"C:\\caf\xC3\xA9\xC3\xA9", 6, "...\xC3\xA9"},
        {"C:\\LONG", 2, ".."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char out[64];
        ShownPath(out, sizeof out, c.path, c.room);
        EXPECT_STREQ(out, c.shown);
        EXPECT_LE(strlen(out), c.room);
    }
}

TEST_F(FileSteps, ACancelledCopyAnswersItsOwnCodeWithoutAReport) {
    MakeFile("BIG", Pattern(3 << 20));
    std::string old = MakeDFile("OLD", "old data");
    hostCopyProgress = [](uint64_t done, uint64_t) { return done == 0; };
    for (bool append : {false, true}) {
        SCOPED_TRACE(append);
        InstallConsole();
        EXPECT_EQ(CopyOneFile("C:\\BIG", "D:\\OLD", append, true), STEP_CANCELLED);
        EXPECT_EQ(LastError, 0);
        // Only the progress text: no title, no menu, no message.
        EXPECT_EQ(Trimmed(1), "");
        EXPECT_EQ(MemRowText(2, 2, 19), "Copying to D:\\OLD  ");
        EXPECT_EQ(Trimmed(12, 0, 80), "");
        EXPECT_EQ(Content(old), "old data");
        EXPECT_EQ(Names(dRoot), std::set<std::string>{"OLD"});
    }
}

TEST_F(FileSteps, CheckFreeSpaceAsksOnlyWhenTheFileDoesNotFitAndDeletesNothing) {
    std::string old = MakeDFile("OLD", "old data");
    EXPECT_EQ(CheckFreeSpace(100, 100, "D:\\OLD"), FITS);
    EXPECT_EQ(CheckFreeSpace(uint64_t(8) << 30, uint64_t(5) << 30, "D:\\OLD"), FITS);
    EXPECT_EQ(Trimmed(1), "");

    struct Case {
        std::initializer_list<KeyCode> keys;
        int result;
    } cases[] = {
        {{RETRY}, 0}, {{CONTINUE}, 1}, {{DOWN, DOWN, ENTER}, 2}, {{KEY_ESC}, -1}, {{ENTER}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        PushKeys(c.keys);
        // Sizes above 4 GiB compare in full, not in their low 32 bits.
        EXPECT_EQ(CheckFreeSpace(uint64_t(1) << 32, (uint64_t(1) << 32) + 1, "D:\\OLD"), c.result);
        EXPECT_EQ(Trimmed(1), "D:\\OLD will not fit, disk is near full!");
        EXPECT_EQ(MemRowText(13, 36, 9), "Retry    ");
        EXPECT_EQ(MemRowText(14, 36, 8), "Continue");
        EXPECT_EQ(MemRowText(15, 36, 4), "Quit");
        EXPECT_EQ(Content(old), "old data");
    }
}

TEST_F(FileSteps, CheckFreeSpaceKeepsTheQuestionWholeForALongTarget) {
    std::string target = "D:\\" + std::string(120, 'P') + "\\FILE.TXT";
    PushKeys({KEY_ESC});
    EXPECT_EQ(CheckFreeSpace(1, 2, target.c_str()), -1);
    std::string title = Trimmed(1);
    EXPECT_EQ(title.substr(0, 3), "...");
    EXPECT_EQ(title.substr(title.size() - 42), "\\FILE.TXT will not fit, disk is near full!");
    EXPECT_LE(title.size(), 77u);
}

class Readonly : public FileSteps {
protected:
    // A file with the DOS attributes given (readonly = owner write clear).
    std::string MakeWithAttributes(const std::string& name, uint32_t attributes) {
        std::string path = MakeFile(name, "keep");
        EXPECT_EQ(PutAttrib(("C:\\" + name).c_str(), attributes), 0);
        return path;
    }
    static int Ask(const char* path, int32_t word = 0) {
        return ConfirmReadonly(word, path, Pos(5, 30), targetReadOnlyMenu,
                               " is READONLY, overwrite it?");
    }
};

TEST_F(Readonly, AFileThatIsNotReadonlyOrNotThereNeedsNoQuestion) {
    MakeFile("PLAIN", "x");
    EXPECT_EQ(Ask("C:\\PLAIN"), STEP_DONE);
    EXPECT_EQ(Ask("C:\\MISSING"), STEP_DONE);
    EXPECT_EQ(Ask("C:\\NODIR\\MISSING"), STEP_DONE);
    // A word given by the caller is taken as it is.
    EXPECT_EQ(Ask("C:\\PLAIN", 0x20), STEP_DONE);
    EXPECT_TRUE(MemBeeps().empty());
    EXPECT_EQ(Trimmed(1), "");
}

TEST_F(Readonly, EachAnswerOfTheQuestion) {
    std::string path = MakeWithAttributes("RO", 0x01);
    struct Case {
        std::initializer_list<KeyCode> keys;
        int result;
        int32_t after;
    } cases[] = {
        {{Key('b')}, STEP_SKIP, 0x01},
        {{DOWN, DOWN, ENTER}, STEP_STOP, 0x01},
        {{KEY_ESC}, STEP_STOP, 0x01},
        {{Key('f')}, STEP_DONE, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        MemClearRecords();
        PushKeys(c.keys);
        EXPECT_EQ(Ask("C:\\RO"), c.result);
        EXPECT_EQ(Trimmed(1), "C:\\RO is READONLY, overwrite it?");
        EXPECT_EQ(MemBeeps().size(), 1u);
        EXPECT_EQ(GetAttrib("C:\\RO") & 0x01, c.after);
        EXPECT_EQ(Content(path), "keep");
    }
}

TEST_F(Readonly, ForceKeepsTheOtherAttributes) {
    std::string path = MakeWithAttributes("RH", 0x01 | 0x02 | 0x20);
    int32_t before = GetAttrib("C:\\RH");
    if ((before & 0x02) == 0) GTEST_SKIP() << "the temporary file system keeps no user extended attributes";
    PushKeys({Key('f')});
    EXPECT_EQ(Ask("C:\\RH"), STEP_DONE);
    EXPECT_EQ(GetAttrib("C:\\RH"), 0x02 | 0x20);
    // A word the caller read itself is written back with bit 0 inverted.
    EXPECT_EQ(PutAttrib("C:\\RH", 0x01 | 0x02), 0);
    PushKeys({Key('f')});
    EXPECT_EQ(Ask("C:\\RH", 0x01 | 0x04), STEP_DONE);
    EXPECT_EQ(GetAttrib("C:\\RH"), 0x04);
}

TEST_F(Readonly, AForceThatCannotChangeTheAttributesIsReported) {
    std::string path = MakeWithAttributes("RS", 0x01);
    // The caller's word asks for the hidden bit as well, which lives in an
    // extended attribute that this "file system" refuses.
    hostFaults.setXattrErrno = ENOTSUP;
    // Retry fails again; Continue gives the operation up.
    PushKeys({Key('f'), RETRY, CONTINUE});
    EXPECT_EQ(Ask("C:\\RS", 0x01 | 0x02), STEP_STOP);
    EXPECT_EQ(Trimmed(1), "Critical Error 50 [ A:]");
    EXPECT_EQ(LastError, 0);
    HostFaultsClear();
    EXPECT_EQ(GetAttrib("C:\\RS") & 0x02, 0);
    EXPECT_EQ(Content(path), "keep");
}

TEST_F(FileSteps, OpenOrReportOpensReportsAndRetries) {
    MakeFile("A.TXT", "abc");
    int handle = OpenOrReport("C:\\A.TXT", OPEN_READ, 0);
    ASSERT_GE(handle, 0);
    char buffer[4] = {};
    uint32_t got = 0;
    EXPECT_EQ(ReadFile(handle, buffer, 3, &got), 0);
    EXPECT_EQ(std::string(buffer, got), "abc");
    EXPECT_EQ(CloseFile(handle), 0);

    // A created file keeps the case it was given.
    handle = OpenOrReport("C:\\New.Txt", OPEN_READWRITE | OPEN_CREATE, CREATE_READ_WRITE);
    ASSERT_GE(handle, 0);
    CloseFile(handle);
    EXPECT_TRUE(Names(cRoot).count("New.Txt"));

    // The open's own classes are not reported by the check: the message.
    PushKeys({Key(' ')});
    EXPECT_EQ(OpenOrReport("C:\\MISSING", OPEN_READ, 0), -1);
    EXPECT_EQ(MemRowText(2, 2, 21), "Error, opening a file");

    // A drive failure is reported; Retry opens again, Continue gives up
    // without the message.
    hostFaults.callErrno[CALL_OPEN] = EIO;
    hostFaults.callCount[CALL_OPEN] = 0;
    InstallConsole();
    PushKeys({RETRY, CONTINUE});
    EXPECT_EQ(OpenOrReport("C:\\A.TXT", OPEN_READ, 0), -1);
    EXPECT_EQ(hostFaults.callCount[CALL_OPEN], 2);
    EXPECT_EQ(Trimmed(1), "Disk is defective or may need formatting");
    EXPECT_EQ(MemRowText(2, 2, 5), "Don't");  // the menu's description, not the message

    // The drive comes back while the report is up: Retry opens the file.
    hostFaults.callCount[CALL_OPEN] = 0;
    OnKey(1, [] { hostFaults.callErrno[CALL_OPEN] = 0; });
    PushKeys({RETRY});
    handle = OpenOrReport("C:\\A.TXT", OPEN_READ, 0);
    EXPECT_GE(handle, 0);
    EXPECT_EQ(hostFaults.callCount[CALL_OPEN], 2);
    if (handle >= 0) CloseFile(handle);
}

TEST_F(FileSteps, DeleteWithRetryDeletesAndReportsAFileInUse) {
    std::string a = MakeFile("A", "x");
    EXPECT_EQ(DeleteWithRetry("C:\\A"), 0);
    EXPECT_EQ(access(a.c_str(), F_OK), -1);
    // Not there: nothing to say.
    EXPECT_EQ(DeleteWithRetry("C:\\A"), 0);
    EXPECT_EQ(DeleteWithRetry("C:\\NODIR\\A"), 0);
    EXPECT_EQ(Trimmed(1), "");

    std::string b = MakeFile("B", "x");
    hostFaults.callErrno[CALL_UNLINK] = EBUSY;
    hostFaults.callCount[CALL_UNLINK] = 0;
    PushKeys({RETRY, CONTINUE});
    EXPECT_EQ(DeleteWithRetry("C:\\B"), 1);
    EXPECT_EQ(Trimmed(1), "Sharing Violation, file is in use");
    EXPECT_EQ(hostFaults.callCount[CALL_UNLINK], 2);
    EXPECT_EQ(Content(b), "x");

    // The file is let go while the report is up: Retry deletes it.
    OnKey(1, [] { hostFaults.callErrno[CALL_UNLINK] = 0; });
    PushKeys({RETRY});
    EXPECT_EQ(DeleteWithRetry("C:\\B"), 0);
    EXPECT_EQ(access(b.c_str(), F_OK), -1);
    EXPECT_EQ(LastError, 0);
}

}  // namespace
