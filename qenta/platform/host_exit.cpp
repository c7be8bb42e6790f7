// Exit actions and the exit through the C library's atexit and exit.
#include "qenta/platform/host_exit.h"

#include <cstdio>
#include <cstdlib>

void HostAtExit(void (*action)()) {
    atexit(action);
}

void HostExit(int code) {
    fflush(stdout);
    exit(code);
}
