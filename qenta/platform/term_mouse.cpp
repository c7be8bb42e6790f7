// The mouse of the terminal backend. ncursesw sends the terminal's own
// request for reports (terminfo's XM, else xterm's mode 1000) and takes it
// back; the SGR form (mode 1006) is asked for beside it where XM does not
// name it already (tmux's entry, for one), since the older form cannot say
// a column beyond 223 and puts raw bytes in the input. The program reads
// the terminal's bytes itself, so ncurses only switches the reports.
#include "qenta/platform/term_mouse.h"

#include <curses.h>
#include <term.h>
#include <time.h>

#include <cstdlib>
#include <cstring>

namespace {

// The buttons ncurses is asked to report: presses and releases, no
// motion, which would have the terminal send a report for every cell the
// pointer crosses.
constexpr mmask_t REPORTED = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED | BUTTON2_RELEASED |
                             BUTTON3_PRESSED | BUTTON3_RELEASED | BUTTON4_PRESSED | BUTTON5_PRESSED;

const char SGR_ON[] = "\x1b[?1006h";
const char SGR_OFF[] = "\x1b[?1006l";

struct TermMouseState {
    bool on;                 // reports asked for and not given back
    bool sgrSent;            // SGR_ON was sent by us (XM lacks it)
    MouseClickRecord last;   // the last left press, for double clicks
};

TermMouseState mouseState = {};

bool MouseRefused() {
    const char* value = getenv("NO_MOUSE");
    return value != nullptr && value[0] != 0;
}

// Whether the terminal's own request already asks for the SGR form.
bool RequestHasSgr() {
    const char* xm = tigetstr("XM");
    return xm != nullptr && xm != reinterpret_cast<char*>(-1) && strstr(xm, "1006") != nullptr;
}

int64_t NowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

const char* TermMouseOn() {
    if (mouseState.on || MouseRefused()) return nullptr;
    if (mousemask(REPORTED, nullptr) == 0) return nullptr;  // no mouse on this terminal
    mouseState.on = true;
    mouseState.sgrSent = !RequestHasSgr();
    return mouseState.sgrSent ? SGR_ON : nullptr;
}

const char* TermMouseOff() {
    if (!mouseState.on) return nullptr;
    mousemask(0, nullptr);
    mouseState.on = false;
    mouseState.last.any = false;
    return mouseState.sgrSent ? SGR_OFF : nullptr;
}

void TermMouseClick(ConsoleKey* key) {
    if (key->mouse != MOUSE_LEFT) return;
    if (IsDoubleClick(&mouseState.last, NowMs(), key->mouseRow, key->mouseColumn))
        key->mouse = MOUSE_LEFT_DOUBLE;
}

bool IsDoubleClick(MouseClickRecord* last, int64_t nowMs, int row, int column) {
    bool isDouble = last->any && last->row == row && last->column == column && nowMs >= last->timeMs &&
                    nowMs - last->timeMs <= DOUBLE_CLICK_MS;
    *last = MouseClickRecord{!isDouble, nowMs, row, column};
    return isDouble;
}
