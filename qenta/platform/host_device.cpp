// Handle types from fstat, and the reserved devices opened for writing.
#include "qenta/platform/host_device.h"

#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>

#include "qenta/platform/host_errors.h"

int HostHandleType(int fd, int* type) {
    struct stat info;
    if (fstat(fd, &info) != 0) return OsErrorFromErrno(errno);
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        *type = HANDTYPE_DEVICE;
    } else if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
        *type = HANDTYPE_PIPE;
    } else {
        *type = HANDTYPE_FILE;
    }
    return NO_ERROR;
}

extern char** environ;

namespace {

// The print commands started and not yet waited for, by the descriptor
// that feeds each one.
struct PrinterChild {
    int fd;
    pid_t pid;
};
constexpr int PRINTER_SLOTS = 4;
PrinterChild printers[PRINTER_SLOTS] = {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}};

int OpenPrinter(int* fd) {
    PrinterChild* slot = nullptr;
    for (PrinterChild& p : printers)
        if (p.fd < 0) slot = &p;
    if (slot == nullptr) return 4;  // too many open
    const char* command = getenv("QENTA_PRINTER");
    if (command == nullptr || command[0] == 0) command = "lp";
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return OsErrorFromErrno(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), const_cast<char*>(command),
                    nullptr};
    pid_t pid;
    int error = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[0]);
    if (error != 0) {
        close(ends[1]);
        return OsErrorFromErrno(error);
    }
    *slot = {ends[1], pid};
    *fd = ends[1];
    return NO_ERROR;
}

}  // namespace

int HostOpenDevice(const char* name, int* fd) {
    if (strcasecmp(name, "CON") == 0) {
        int opened = open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (opened < 0) return OsErrorFromErrno(errno);
        *fd = opened;
        return NO_ERROR;
    }
    for (const char* printer : {"PRN", "LPT1", "LPT2"})
        if (strcasecmp(name, printer) == 0) return OpenPrinter(fd);
    return 15;
}

void HostDeviceClosed(int fd) {
    for (PrinterChild& p : printers) {
        if (p.fd != fd) continue;
        int status;
        while (waitpid(p.pid, &status, 0) < 0 && errno == EINTR) {
        }
        p.fd = -1;
    }
}
