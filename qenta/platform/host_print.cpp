// The print command behind PRN, LPT1 and LPT2. It runs in a process group
// of its own, so that a stop ends the shell and whatever it started; its
// output goes to a pipe that is read while it runs (the full screen is up,
// nothing may reach the terminal), and its first line is kept for the report.
#include "qenta/platform/host_print.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>

#include "qenta/platform/host_copy.h"
#include "qenta/platform/host_errors.h"

extern char** environ;

namespace {

constexpr int POLL_MS = 100;
constexpr int GRACE_MS = 1000;  // after SIGTERM, before SIGKILL
constexpr size_t KEPT_OUTPUT = 512;

struct PrintJob {
    int source;          // the file, also the command's standard input
    int output;          // read end of the command's stdout and stderr
    pid_t child;
    uint64_t size;
    std::string said;    // the start of what the command wrote
};

// Reads what is there; false at the end of the output.
bool DrainOutput(PrintJob& job) {
    char buffer[4096];
    for (;;) {
        ssize_t got = read(job.output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno == EAGAIN;
        if (got == 0) return false;
        size_t room = KEPT_OUTPUT - std::min(KEPT_OUTPUT, job.said.size());
        job.said.append(buffer, std::min(room, size_t(got)));
    }
}

// Ends the command's group: politely, then for sure.
void StopGroup(PrintJob& job) {
    kill(-job.child, SIGTERM);
    for (int waited = 0; waited < GRACE_MS; waited += 50) {
        if (waitpid(job.child, nullptr, WNOHANG) == job.child) {
            kill(-job.child, SIGKILL);  // anything the shell left running
            return;
        }
        usleep(50 * 1000);
    }
    kill(-job.child, SIGKILL);
    while (waitpid(job.child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

int Spawn(PrintJob& job) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return OsErrorFromErrno(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, job.source, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    const char* command = HostPrintCommand();
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(command),
                    nullptr};
    int error = posix_spawn(&job.child, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(pipeEnds[1]);
    job.output = pipeEnds[0];
    if (error != 0) {
        job.said = std::string("cannot start /bin/sh: ") + strerror(error);
        return ERROR_WRITE_FAULT;
    }
    fcntl(job.output, F_SETFL, fcntl(job.output, F_GETFL) | O_NONBLOCK);
    return NO_ERROR;
}

// Waits for the command, feeding the hook; its wait status, or -1 when the
// hook stopped it.
int Watch(PrintJob& job) {
    bool outputOpen = true;
    for (;;) {
        if (outputOpen) {
            struct pollfd wanted = {job.output, POLLIN, 0};
            if (poll(&wanted, 1, POLL_MS) > 0) outputOpen = DrainOutput(job);
        } else {
            usleep(POLL_MS * 1000);
        }
        int status;
        pid_t done = waitpid(job.child, &status, WNOHANG);
        if (done == job.child) {
            if (outputOpen) DrainOutput(job);
            return status;
        }
        off_t position = lseek(job.source, 0, SEEK_CUR);
        uint64_t taken = position < 0 ? 0 : std::min(uint64_t(position), job.size);
        if (hostCopyProgress != nullptr && !hostCopyProgress(taken, job.size)) {
            StopGroup(job);
            return -1;
        }
    }
}

void Report(const PrintJob& job, int status, char* report, size_t reportSize) {
    std::string line = job.said.substr(0, job.said.find('\n'));
    if (line.empty() && WIFEXITED(status)) {
        line = std::string(HostPrintCommand()) + " ended with status " + std::to_string(WEXITSTATUS(status));
    } else if (line.empty()) {
        line = std::string(HostPrintCommand()) + " ended by signal " + std::to_string(WTERMSIG(status));
    }
    snprintf(report, reportSize, "%s", line.c_str());
}

}  // namespace

const char* HostPrintCommand() {
    const char* command = getenv("QENTA_PRINTER");
    return command != nullptr && command[0] != 0 ? command : "lp";
}

int HostPrintFile(const char* sourceHost, char* report, size_t reportSize) {
    if (reportSize > 0) report[0] = 0;
    PrintJob job{};
    job.output = -1;
    job.source = open(sourceHost, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (job.source < 0) return OsErrorForPath(errno, sourceHost);
    struct stat info;
    int rc = NO_ERROR;
    if (fstat(job.source, &info) != 0) rc = OsErrorFromErrno(errno);
    if (rc == NO_ERROR && !S_ISREG(info.st_mode)) rc = ERROR_ACCESS_DENIED;
    job.size = uint64_t(info.st_size);
    // The command reads it as an ordinary blocking file.
    if (rc == NO_ERROR) fcntl(job.source, F_SETFL, fcntl(job.source, F_GETFL) & ~O_NONBLOCK);
    if (rc == NO_ERROR) rc = Spawn(job);
    if (rc == NO_ERROR) {
        int status = Watch(job);
        if (status < 0) {
            rc = ERROR_COPY_STOPPED;
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            rc = ERROR_WRITE_FAULT;
            Report(job, status, report, reportSize);
        }
    } else if (rc == ERROR_WRITE_FAULT) {
        snprintf(report, reportSize, "%s", job.said.c_str());
    }
    if (job.output >= 0) close(job.output);
    close(job.source);
    return rc;
}

int HostPrintHandle(int fd, char* report, size_t reportSize) {
    // A fresh open through /proc reads the file from its start, as a named one.
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return HostPrintFile(path, report, reportSize);
}
