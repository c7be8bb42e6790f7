// Counting what the terminal backend sends: the drawing side runs in a child
// process on a pseudo-terminal of 80 x 25, which is its controlling terminal
// and its standard input and output; the parent counts what arrives on the
// master side. The drawing side asks for a reading with TerminalBytes(): the
// bytes since its last request, once the output has been quiet for a moment.
#pragma once

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "qenta/ui/screen.h"

namespace pty_counter {

constexpr int QUIET_MS = 40;  // no output for this long: the terminal is done

inline int toCounter = -1;    // drawing side: asks the counter for a reading
inline int fromCounter = -1;  // drawing side: the counter's answer

// Reads the master side until it has been quiet for QUIET_MS.
inline long long Drain(int master) {
    char buffer[65536];
    long long total = 0;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, QUIET_MS) <= 0) return total;
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return total;
        total += n;
    }
}

// Answers each request byte with the bytes received since the previous one.
inline void CountBytes(int master, int requests, int answers) {
    long long received = 0;
    bool masterOpen = true;
    for (;;) {
        pollfd p[2] = {{masterOpen ? master : -1, POLLIN, 0}, {requests, POLLIN, 0}};
        if (poll(p, 2, -1) <= 0) continue;
        if (p[0].revents & POLLIN) {
            char buffer[65536];
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) received += n;
            if (n <= 0) masterOpen = false;
        } else if (p[0].revents & (POLLHUP | POLLERR)) {
            masterOpen = false;
        }
        if (p[1].revents & (POLLIN | POLLHUP)) {
            char request;
            if (read(requests, &request, 1) != 1) return;
            if (masterOpen) received += Drain(master);
            if (write(answers, &received, sizeof received) != sizeof received) return;
            received = 0;
        }
    }
}

// Drawing side: the bytes since the last call (0 without a counter).
inline long long TerminalBytes() {
    if (toCounter < 0) return 0;
    ScreenFlush();
    char request = 'R';
    long long bytes = 0;
    if (write(toCounter, &request, 1) != 1 || read(fromCounter, &bytes, sizeof bytes) != sizeof bytes) abort();
    return bytes;
}

// Runs drawingSide(reportFd) in a child on the pseudo-terminal and counts;
// reportFd is the caller's standard output, for a report that must not go
// to the terminal measured. The child's exit code.
template <typename DrawingSide>
int RunCounted(DrawingSide drawingSide) {
    int requests[2], answers[2];
    if (pipe(requests) != 0 || pipe(answers) != 0) {
        perror("pipe");
        return 1;
    }
    int reportFd = dup(STDOUT_FILENO);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) {
        perror("forkpty");
        return 1;
    }
    if (child == 0) {
        toCounter = requests[1];
        fromCounter = answers[0];
        close(requests[0]);
        close(answers[1]);
        _exit(drawingSide(reportFd));
    }
    close(requests[1]);
    close(answers[0]);
    close(reportFd);
    CountBytes(master, requests[0], answers[1]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace pty_counter
