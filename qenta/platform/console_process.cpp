// Starting the command processor for one command line and waiting for it.
// The file manager ignores the terminal's interrupt keys meanwhile, as a
// shell does for its children, so that Ctrl+C ends the child and not the
// program; the child gets them back.
#include <spawn.h>
#include <sys/wait.h>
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

}  // namespace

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
        int status;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    return error == 0 ? CHILD_RAN : StartFailure(error);
}
