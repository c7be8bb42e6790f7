// Opening files named by OS/2 paths on the host.
#include "qenta/platform/host_file.h"

#include <cerrno>
#include <fcntl.h>

#include "qenta/platform/host_errors.h"
#include "qenta/platform/path_resolve.h"

int HostOpenRead(const char* os2Path, int* fd) {
    HostPath path;
    int rc = ResolveOs2Path(os2Path, &path, true);
    if (rc != 0) return rc;
    if (!path.lastFound) return 2;
    int opened = open(path.host.c_str(), O_RDONLY | O_CLOEXEC);
    if (opened < 0) return OsErrorForPath(errno, path.host.c_str());
    *fd = opened;
    return 0;
}
