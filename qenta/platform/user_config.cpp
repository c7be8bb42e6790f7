// Where the per-user profile is, and the pause that lets the user read what
// was said about it before the full screen covers it.
#include "qenta/platform/user_config.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "qenta/platform/console.h"

namespace {

// A directory named by a variable counts only when it is absolute, as the
// base-directory rules say: a relative one would depend on where qenta was
// started.
const char* AbsoluteDirectory(const char* value) {
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

const char* HomeDirectory() {
    if (const char* home = AbsoluteDirectory(getenv("HOME"))) return home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr ? AbsoluteDirectory(entry->pw_dir) : nullptr;
}

}  // namespace

int FindUserProfile(std::string* path) {
    if (const char* config = AbsoluteDirectory(getenv("XDG_CONFIG_HOME"))) {
        *path = std::string(config) + "/qenta/qenta.pro";
    } else if (const char* home = HomeDirectory()) {
        *path = std::string(home) + "/.config/qenta/qenta.pro";
    } else {
        path->clear();
        return USER_PROFILE_NONE;
    }
    struct stat info;
    if (stat(path->c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? USER_PROFILE_NONE : USER_PROFILE_FILE;
    return S_ISREG(info.st_mode) ? USER_PROFILE_FILE : USER_PROFILE_NOT_A_FILE;
}

void WaitForEnterOnTerminal(const char* prompt) {
    if (console != &terminalConsole || !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return;
    size_t length = strlen(prompt);
    while (length > 0) {
        ssize_t written = write(STDOUT_FILENO, prompt, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        prompt += written;
        length -= static_cast<size_t>(written);
    }
    char c = 0;
    for (;;) {
        ssize_t got = read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || c == '\n') return;
    }
}
