// The bits of user.DOSATTRIB that this program does not model (0x80
// normal, 0x100 temporary, 0x2000 not indexed, as Samba and Windows keep
// them) through every write of the word: ATTRIBUTE, Backup's clear of the
// archive bit, and COPY. Each change touches
// only the bits it is asked to.
#include "ops_fixture.h"

#include <sys/xattr.h>

#include "qenta/fileops/attribute_command.h"
#include "qenta/fileops/copy.h"
#include "qenta/fileops/progress_window.h"
#include "qenta/fileops/subcopy_command.h"

namespace {

class AttributeWord : public OpsTest {
protected:
    void SetUp() override {
        OpsTest::SetUp();
        fileProgress.quietMs = 1 << 30;
        std::string probe = Put("c/probe", "");
        if (setxattr(probe.c_str(), "user.probe", "1", 1, 0) != 0)
            GTEST_SKIP() << "no user extended attributes here";
        unlink(probe.c_str());
    }
    // A file with the stored word written as the text form others write.
    std::string PutWithWord(const std::string& relative, const char* word) {
        std::string path = Put(relative, "data");
        EXPECT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", word, strlen(word), 0), 0);
        return path;
    }
    static std::string StoredWord(const std::string& path) {
        char text[64] = "";
        ssize_t length = getxattr(path.c_str(), "user.DOSATTRIB", text, sizeof text - 1);
        return length < 0 ? "<none>" : std::string(text, size_t(length));
    }
    static void Attribute(const char* words) {
        char argument[32];
        strcpy(argument, words);
        AttributeCommand(argument);
    }
};

TEST_F(AttributeWord, AttributeChangesOnlyTheBitsAskedFor) {
    struct Case {
        const char* before;
        const char* command;
        const char* after;
        bool readOnly = false;  // the file's mode is read-only
    } cases[] = {
        // Read-only, hidden, system, archive and 0x80: only 0x80 stays.
        {"0xa7", "EVERY CLEAR", "0x80", true},
        {"0x2100", "HIDDEN SET", "0x2102"},
        {"0x2106", "SYSTEM CLEAR", "0x2102"},
        {"0x180", "ARCHIVE SET", "0x1a0"},
        {"0x2080", "READONLY SET", "0x2081"},
        // The stored read-only bit moves only with a change of read-only,
        // also where it tells otherwise than the mode.
        {"0x81", "HIDDEN SET", "0x83"},
        {"0x81", "READONLY SET", "0x81", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " " + c.command);
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        std::string name = "F" + std::to_string(n++) + ".TXT";
        std::string path = PutWithWord("c/" + name, c.before);
        if (c.readOnly) chmod(path.c_str(), 0444);
        LoadAndMark("C:\\" + name);
        Attribute(c.command);
        EXPECT_EQ(StoredWord(path), c.after);
        EXPECT_EQ(MarkOf(name), Safe());
        chmod(path.c_str(), 0644);
    }
}

// A write of the word that fails leaves the word and the mode as they were.
TEST_F(AttributeWord, AFailedWriteLeavesTheWordAsItWas) {
    std::string path = PutWithWord("c/F.TXT", "0x2180");
    LoadAndMark("C:\\F.TXT");
    hostFaults.setXattrErrno = EIO;
    Key(KeyCode('c'));  // Continue at the report
    Attribute("HIDDEN SET");
    HostFaultsClear();
    LastError = 0;
    EXPECT_EQ(StoredWord(path), "0x2180");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(MarkOf("F.TXT"), Marked());
}

// Backup clears the archive bit of the source and nothing else; the copy
// carries the source's word with its archive bit set.
TEST_F(AttributeWord, BackupClearsOnlyTheArchiveBit) {
    std::string source = PutWithWord("c/KEEP.TXT", "0x2120");
    LoadAndMark("C:\\KEEP.TXT");
    char target[] = "D:\\";
    SubcopyCommand(SUBCOPY_MENU_BACKUP, target);
    EXPECT_EQ(Content(dRoot + "/KEEP.TXT"), "data");
    EXPECT_EQ(StoredWord(source), "0x2100");
    EXPECT_EQ(StoredWord(dRoot + "/KEEP.TXT"), "0x2120");
}

// COPY carries the whole word to its target, as it carries every user
// extended attribute; the source keeps its word.
TEST_F(AttributeWord, CopyCarriesTheWholeWord) {
    std::string source = PutWithWord("c/C.TXT", "0x2082");
    LoadAndMark("C:\\C.TXT");
    char words[] = "NORMAL D:\\";
    CopyHandler(words);
    EXPECT_EQ(Content(dRoot + "/C.TXT"), "data");
    EXPECT_EQ(StoredWord(dRoot + "/C.TXT"), "0x2082");
    EXPECT_EQ(StoredWord(source), "0x2082");
}

}  // namespace
