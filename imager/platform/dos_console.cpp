// Console services of the imager's thin layer on Linux: the unbuffered
// message streams, code-page 437 characters as UTF-8, the keyboard polled
// by the help pages (a terminal in raw mode, or whatever else standard
// input is, one byte per key when one is there and never waiting for one), the answer of
// the overwrite question, beeps, sleeping, the version and exit.
#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "imager/platform/dos_services.h"

namespace {

// The console as the run found it.
struct ConsoleState {
    bool utf8 = false;      // the locale's character set is UTF-8
    uint16_t errorMode = 1; // last DosError mode (no pop-ups exist here)
};
ConsoleState console;

// The bytes of one key's escape sequence come from the terminal together;
// a longer pause ends the key.
constexpr int KEY_SEQUENCE_GAP_MS = 30;
constexpr int ESCAPE = 0x1B;

void WriteAll(int fd, const char* text, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, text, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        length -= size_t(n);
    }
}

// Runs fn with the terminal on standard input in non-canonical mode
// without echo, as the OS/2 keyboard delivers single keys.
template <typename Fn>
auto WithRawTerminal(Fn fn) {
    termios saved{};
    bool raw = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (raw) {
        termios t = saved;
        t.c_lflag &= ~tcflag_t(ICANON | ECHO);
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &t);
    }
    auto result = fn();
    if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return result;
}

int ReadByte() {
    unsigned char c = 0;
    for (;;) {
        ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        return n == 1 ? c : -1;
    }
}

bool InputReady(int timeoutMs) {
    pollfd p = {STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0;  // data, end of input or an error
}

void VSay(int fd, bool cp437, const char* format, va_list args) {
    char text[4096];
    int length = vsnprintf(text, sizeof text, format, args);
    if (length < 0) return;
    size_t n = size_t(length) < sizeof text ? size_t(length) : sizeof text - 1;
    if (!cp437 || !console.utf8) {
        WriteAll(fd, text, n);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const char* wide = Cp437Utf8(static_cast<unsigned char>(text[i]));
        if (wide) WriteAll(fd, wide, strlen(wide));
        else WriteAll(fd, text + i, 1);
    }
}

}  // namespace

const char* Cp437Utf8(unsigned char c) {
    switch (c) {
    case 0x18: return "\u2191";  // arrow up
    case 0xB3: return "\u2502";  // single vertical
    case 0xBA: return "\u2551";  // double vertical
    case 0xBB: return "\u2557";  // double top right
    case 0xBC: return "\u255D";  // double bottom right
    case 0xC0: return "\u2514";  // single bottom left
    case 0xC4: return "\u2500";  // single horizontal
    case 0xC8: return "\u255A";  // double bottom left
    case 0xC9: return "\u2554";  // double top left
    case 0xCD: return "\u2550";  // double horizontal
    case 0xD9: return "\u2518";  // single bottom right
    default: return nullptr;
    }
}

void ConsoleStart() {
    setvbuf(stdout, nullptr, _IONBF, 0);
    setvbuf(stderr, nullptr, _IONBF, 0);
    setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    console.utf8 = codeset && strcmp(codeset, "UTF-8") == 0;
}

void Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    VSay(STDOUT_FILENO, false, format, args);
    va_end(args);
}

void SayErr(const char* format, ...) {
    va_list args;
    va_start(args, format);
    VSay(STDERR_FILENO, false, format, args);
    va_end(args);
}

void SayCp437(const char* format, ...) {
    va_list args;
    va_start(args, format);
    VSay(STDOUT_FILENO, true, format, args);
    va_end(args);
}

void KbdFlush() {
    if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

bool KbdPeek() {
    if (!isatty(STDIN_FILENO)) return true;
    return WithRawTerminal([] { return InputReady(0); });
}

int KbdCharIn() {
    if (!isatty(STDIN_FILENO)) {
        // No one presses keys into a pipe or a file: a byte that is there
        // is the key, and with none the run goes on at once, whether the
        // writer has ended or is silent.
        if (InputReady(0)) ReadByte();
        return 0;
    }
    return WithRawTerminal([] {
        int c = ReadByte();
        // A function or cursor key arrives as an escape sequence: one key,
        // not one per byte, so the rest of it is taken with it.
        if (c == ESCAPE)
            while (InputReady(KEY_SEQUENCE_GAP_MS) && ReadByte() >= 0) {
            }
        return c;
    });
}

int ReadAnswerChar() {
    if (isatty(STDIN_FILENO)) {
        tcflush(STDIN_FILENO, TCIFLUSH);
        int c = ReadByte();
        tcflush(STDIN_FILENO, TCIFLUSH);  // the rest of the line, up to Enter
        return c < 0 ? 0 : c;
    }
    int c = ReadByte();
    for (int rest = c; rest >= 0 && rest != '\n';) rest = ReadByte();
    return c < 0 ? 0 : c;
}

void DosGetVersion(uint8_t* major, uint8_t* minor) {
    *major = 20;  // a 32-bit OS/2, version 2.45
    *minor = 45;
}

void DosError(uint16_t mode) { console.errorMode = mode; }

void DosSleep(uint32_t milliseconds) {
    timespec t = {time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

void DosBeep(uint16_t, uint16_t milliseconds) {
    int fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : isatty(STDERR_FILENO) ? STDERR_FILENO : -1;
    if (fd < 0) return;
    WriteAll(fd, "\a", 1);
    DosSleep(milliseconds);
}

void DosExit(int code) { exit(code & 0xFFFF); }
