// The device test on handles: reserved names, character devices, FIFOs and
// sockets against regular files, and what the test does to the handle.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs_fixture.h"
#include "qenta/core/fs_service.h"
#include "tests/support/console_memory.h"
#include "qenta/platform/host_device.h"
#include "qenta/platform/host_errors.h"

namespace {

// These tests put real descriptors through CheckDevice and HostHandleType, then look at the answer
// and at whether the descriptor survived. An answer of 0 leaves the handle open and the test
// closes it; an answer of 1 means CheckDevice has closed it already, so the test must not.
// Messages are read back from the rows of the console memory. IsOpen asks for the descriptor
// flags, which fails on a closed number and changes nothing on an open one.
bool IsOpen(int fd) {
    return fcntl(fd, F_GETFD) != -1;
}

class DeviceTest : public DriveFixture {};

TEST_F(DeviceTest, HandleTypes) {
    std::string fifo = cRoot + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    struct Case {
        const char* what;
        int fd;
        int type;
    } cases[] = {
        {"/dev/null", open("/dev/null", O_RDWR), HANDTYPE_DEVICE},
        {"fifo", open(fifo.c_str(), O_RDWR | O_NONBLOCK), HANDTYPE_PIPE},
        {"socket", sockets[0], HANDTYPE_PIPE},
        {"regular file", open(MakeFile("file").c_str(), O_RDONLY), HANDTYPE_FILE},
        {"directory", open(cRoot.c_str(), O_RDONLY), HANDTYPE_FILE},
    };
    for (const Case& c : cases) {
        int type = -1;
        EXPECT_EQ(HostHandleType(c.fd, &type), NO_ERROR) << c.what;
        EXPECT_EQ(type, c.type) << c.what;
        close(c.fd);
    }
    // The loop has closed sockets[0] along with the other cases, so only its peer is left.
    close(sockets[1]);
    int type = -1;
    EXPECT_EQ(HostHandleType(-1, &type), ERROR_INVALID_HANDLE);
}

TEST_F(DeviceTest, ReservedNamesPassWhateverTheHandle) {
    int fd = open("/dev/null", O_RDWR);
    // The handle is a real device, which the CLOCK$ test sees refused, so the 0 here can only come
    // from the name, in whatever letter case.
    for (const char* name : {"LPT1", "lpt1", "Lpt1", "PRN", "con", "lpt2"}) {
        EXPECT_EQ(CheckDevice(fd, name, nullptr), 0) << name;
        EXPECT_TRUE(IsOpen(fd));
    }
    EXPECT_EQ(MemRowText(2).find("installed driver"), std::string::npos);
    close(fd);
}

TEST_F(DeviceTest, FileHandlePasses) {
    int fd = open(MakeFile("file").c_str(), O_RDONLY);
    EXPECT_EQ(CheckDevice(fd, "C:\\FILE", nullptr), 0);
    EXPECT_TRUE(IsOpen(fd));
    close(fd);
}

TEST_F(DeviceTest, DeviceIsClosedAndReported) {
    int fd = open("/dev/null", O_RDWR);
    // The key is queued before the call because CheckDevice consumes it: none is pending
    // afterwards.
    MemPushKey(0x1C0D);
    EXPECT_EQ(CheckDevice(fd, "CLOCK$", nullptr), 1);
    EXPECT_FALSE(IsOpen(fd));
    EXPECT_NE(MemRowText(1).find("CLOCK$"), std::string::npos);
    EXPECT_NE(MemRowText(2).find("Filename is an installed driver"), std::string::npos);
    EXPECT_EQ(MemPendingKeys(), 0u);
}

TEST_F(DeviceTest, PipeThroughItsStreamIsClosedByTheStream) {
    std::string fifo = cRoot + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    int fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    // From here the stream owns fd, so neither may be closed again after CheckDevice.
    FILE* stream = fdopen(fd, "r+");
    ASSERT_NE(stream, nullptr);
    MemPushKey(0x1C0D);
    EXPECT_EQ(CheckDevice(fd, "C:\\FIFO", stream), 1);
    EXPECT_FALSE(IsOpen(fd));
}

}  // namespace
