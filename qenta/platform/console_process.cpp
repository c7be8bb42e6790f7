// Starting the command processor for one command line and waiting for it.
// The file manager ignores the terminal's interrupt keys meanwhile, as a
// shell does for its children, so that Ctrl+C ends the child and not the
// program; the child gets them back.
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "qenta/platform/console.h"

extern char** environ;

namespace {

const char* CommandProcessor() {
    const char* comspec = getenv("COMSPEC");
    return comspec != nullptr && comspec[0] != 0 ? comspec : "/bin/sh";
}

int StartFailure(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case EACCES:
        case ENOEXEC:
        case ELOOP:
        case ENAMETOOLONG: return CHILD_NOT_FOUND;
        case ENOMEM:
        case EAGAIN:
        case E2BIG: return CHILD_NO_MEMORY;
        default: return CHILD_SYSTEM_ERROR;
    }
}

ChildEnd lastChildEnd = {.signalled = false, .code = 0};

// A child with job control of its own (an interactive shell) moves the
// terminal to its own process group; one that crashed may not have given it
// back, and the full screen could then not read a key.
void TakeTerminalBack() {
    if (!isatty(STDIN_FILENO)) return;
    pid_t group = getpgrp();
    if (tcgetpgrp(STDIN_FILENO) == group) return;
    struct sigaction ignore = {}, old;
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTTOU, &ignore, &old);
    tcsetpgrp(STDIN_FILENO, group);
    sigaction(SIGTTOU, &old, nullptr);
}

}  // namespace

ChildEnd LastChildEnd() { return lastChildEnd; }

int RunCommandProcessor(const char* commandLine) {
    const char* program = CommandProcessor();
    char* argv[] = {const_cast<char*>(program), const_cast<char*>("-c"), const_cast<char*>(commandLine),
                    nullptr};
    struct sigaction ignore = {}, oldInt, oldQuit;
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t child;
    // posix_spawnp also finds a COMSPEC named without a path on PATH, and
    // reports a failed exec as its result.
    int error = posix_spawnp(&child, program, nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error == 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFSIGNALED(status))
            lastChildEnd = {true, WTERMSIG(status)};
        else
            lastChildEnd = {false, WEXITSTATUS(status)};
        TakeTerminalBack();
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    return error == 0 ? CHILD_RAN : StartFailure(error);
}
