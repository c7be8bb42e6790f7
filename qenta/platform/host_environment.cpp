// The environment through the C library's getenv and setenv.
#include "qenta/platform/host_environment.h"

#include <cstdlib>

const char* HostGetEnv(const char* name) {
    return getenv(name);
}

void HostSetEnv(const char* name, const char* value) {
    setenv(name, value, 1);
}
