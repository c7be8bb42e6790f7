// The imager's file services on host objects that are not plain files:
// what each kind of name is taken for, that only plain files open (a FIFO
// without a writer is refused at once instead of holding the open), that a
// replace through a link empties the file it leads to and keeps the link,
// and the free-space test setting read as a 64-bit count.
#include "tests/imager/imager_fixture.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include "imager/platform/dos_services.h"

namespace {

class ImagerHostFiles : public ImagerTest {
protected:
    // A socket bound in the temporary folder; false where it cannot be made.
    bool MakeSocket(const std::string& path) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
        strcpy(address.sun_path, path.c_str());
        bool made = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return made;
    }
};

TEST_F(ImagerHostFiles, EachKindOfNameAndWhetherItOpens) {
    WriteFile(Path("plain.img"), {1, 2, 3});
    ASSERT_EQ(symlink(Path("plain.img").c_str(), Path("link.img").c_str()), 0);
    ASSERT_EQ(symlink(Path("link.img").c_str(), Path("chain.img").c_str()), 0);
    ASSERT_EQ(symlink(Path("gone.img").c_str(), Path("broken.img").c_str()), 0);
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink(Path("fifo").c_str(), Path("fifo-link").c_str()), 0);
    struct Case {
        std::string name;
        PathType type;
    } cases[] = {
        {"plain.img", PATH_FILE},     {"link.img", PATH_LINKED_FILE}, {"chain.img", PATH_LINKED_FILE},
        {"broken.img", PATH_BROKEN_LINK}, {"missing.img", PATH_MISSING}, {"folder", PATH_DIRECTORY},
        {"fifo", PATH_PIPE},          {"fifo-link", PATH_PIPE},       {"socket", PATH_PIPE},
        {"null", PATH_DEVICE},
    };
    bool socketMade = MakeSocket(Path("socket"));
    bool deviceMade = mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    for (const Case& c : cases) {
        if ((c.name == "socket" && !socketMade) || (c.name == "null" && !deviceMade)) continue;
        SCOPED_TRACE(c.name);
        std::string path = Path(c.name);
        EXPECT_EQ(DosQueryPathType(path.c_str()), c.type);
        int handle = -1;
        uint16_t action = 0;
        int rc = DosOpen(path.c_str(), &handle, &action, 0, 0, OPEN_IF_EXISTS, OPEN_ACCESS_READONLY);
        if (c.type == PATH_FILE || c.type == PATH_LINKED_FILE) {
            EXPECT_EQ(rc, NO_ERROR);
            close(handle);
        } else if (c.type == PATH_MISSING || c.type == PATH_BROKEN_LINK) {
            EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
        } else {
            EXPECT_EQ(rc, ERROR_ACCESS_DENIED);  // at once: a FIFO with no writer would block an open
        }
        // Asked to create or open for writing, it is refused just the same
        // and nothing there changes.
        rc = DosOpen(path.c_str(), &handle, &action, 0, 0, OPEN_IF_EXISTS | CREATE_IF_MISSING, OPEN_ACCESS_WRITEONLY);
        if (c.type == PATH_DIRECTORY || c.type == PATH_PIPE || c.type == PATH_DEVICE) {
            EXPECT_EQ(rc, ERROR_ACCESS_DENIED);
            EXPECT_EQ(DosQueryPathType(path.c_str()), c.type);
        } else if (rc == NO_ERROR) {
            close(handle);
        }
    }
    if (!deviceMade) std::cout << "[ note ] no device node: mknod is not allowed here\n";
}

TEST_F(ImagerHostFiles, ReplaceThroughALinkEmptiesItsFileAndKeepsTheLink) {
    WriteFile(Path("target.img"), std::vector<uint8_t>(5000, 7));
    ASSERT_EQ(symlink("target.img", Path("out.img").c_str()), 0);
    int handle = -1;
    uint16_t action = 0;
    ASSERT_EQ(DosOpen(Path("out.img").c_str(), &handle, &action, 0, 0, REPLACE_IF_EXISTS, OPEN_ACCESS_WRITEONLY),
              NO_ERROR);
    EXPECT_EQ(action, ACTION_REPLACED);
    uint32_t written = 0;
    ASSERT_EQ(DosWrite(handle, "new", 3, &written), NO_ERROR);
    close(handle);
    EXPECT_EQ(DosQueryPathType(Path("out.img").c_str()), PATH_LINKED_FILE);
    EXPECT_EQ(ReadText(Path("target.img")), "new");
}

TEST_F(ImagerHostFiles, FreeBytesSettingIsASixtyFourBitCount) {
    struct Case {
        const char* value;
        int rc;
        uint64_t bytes;  // the free bytes the allocation record gives
    } cases[] = {
        {"1474560", NO_ERROR, 1474560},
        {"0", NO_ERROR, 0},
        {"4294967295", NO_ERROR, 4294967295u},
        {"4294967296", NO_ERROR, 4294967296u},  // one more than 32 bits: no wrap to 0
        {"6442450944", NO_ERROR, 6442450944u},
        {"abc", ERROR_INVALID_PARAMETER, 0},
        {"", ERROR_INVALID_PARAMETER, 0},
        {"12x", ERROR_INVALID_PARAMETER, 0},
        {"-1", ERROR_INVALID_PARAMETER, 0},
        {" 5", ERROR_INVALID_PARAMETER, 0},
        {"99999999999999999999", ERROR_INVALID_PARAMETER, 0},  // past 64 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        setenv("IMAGER_FREE_BYTES", c.value, 1);
        FsAllocation a{};
        EXPECT_EQ(DosQFSInfo(0, dir.c_str(), &a), c.rc);
        if (c.rc == NO_ERROR) {
            EXPECT_EQ(uint64_t(a.bytesPerSector) * a.availableUnits * a.sectorsPerUnit, c.bytes);
        }
    }
    // Past 4 GiB a count is rounded down by less than a part in 2^31.
    setenv("IMAGER_FREE_BYTES", "18446744073709551615", 1);
    FsAllocation a{};
    ASSERT_EQ(DosQFSInfo(0, dir.c_str(), &a), NO_ERROR);
    uint64_t most = uint64_t(a.bytesPerSector) * a.availableUnits * a.sectorsPerUnit;
    EXPECT_GT(most, UINT64_MAX - (UINT64_MAX >> 31));
}

}  // namespace
