// The terminal backend of the console: cells to ncursesw output (code page
// 437 glyphs, the 16 PC colours or the monochrome set, the cursor shape as
// the terminal's cursor style) and raw keyboard bytes to OS/2 key records
// through the decoder of term_keys.h. The cells go into ncurses' standard
// screen, and term_output.h sends what changed; ncurses' own key handling is
// not used. The terminal is given back
// (kitty keyboard flags popped, xterm's Alt mode put back, cursor style
// reset, normal tty modes) on every way out: close, child programs, text
// for standard output, fatal and crash signals, and a stop from outside.
// For scripts that drive it, each wait for a key can be noted in a file.
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "qenta/platform/console.h"
#include "qenta/platform/cp437.h"
#include "qenta/platform/host_text.h"
#include "qenta/platform/term_keys.h"
#include "qenta/platform/term_output.h"
#include "qenta/platform/term_mouse.h"

namespace {

// Where the terminal stands.
enum TermMode : int {
    TERM_CLOSED,     // never taken, or given back by close()
    TERM_FULL,       // the full screen is up, keys raw
    TERM_LEFT,       // full screen left for standard output; it comes back at the next drawing
    TERM_SUSPENDED,  // a child program has the terminal
};

constexpr int ESC_TIMEOUT_MS = 50;       // a lone Esc versus the start of a sequence (ESCDELAY overrides)
constexpr int REPLY_TIMEOUT_MS = 200;    // the terminal's answer to the start-up queries
constexpr long AUTO_FLUSH_NS = 40000000; // output of long runs without key reads shows this often
constexpr int INPUT_BUFFER_SIZE = 256;

struct TerminalConsole {
    TermMode mode;                 // see TermMode
    SCREEN* screen;                // ncurses screen, made once by the first open
    bool colour;                   // colour pairs in use (else the monochrome set)
    bool utf8;                     // the locale can show the glyphs and the characters of names
    bool noMemory;                 // newterm failed for want of memory
    bool kittyAvailable;           // the terminal answered the kitty keyboard query
    bool kittyPushed;              // our flags are on the terminal's stack now
    bool metaEscapeWanted;         // an xterm without the kitty protocol: Alt must send Esc
    bool metaEscapeSet;            // its Meta-sends-Esc mode is ours now (saved before)
    bool cursorStyleSent;          // a cursor style was set and must be reset at the end
    int cursorRow;                 // cursor as the screen services placed it
    int cursorColumn;
    uint16_t cursorShape;
    bool cursorVisible;
    int sentStyle;                 // last cursor style sent (DECSCUSR value), -1 none
    int sentVisibility;            // last curs_set value, -1 none
    int escTimeout;                // ms to wait for the rest of a sequence
    bool resized;                  // takeResize() answers true once
    bool resizeTold;               // readKey() has handed out the record of this resize
    uint16_t shiftState;           // as the last key record gave it
    uint8_t input[INPUT_BUFFER_SIZE];  // bytes read and not decoded yet
    int inputLength;
    uint8_t trail[3];              // the rest of a typed character, delivered one byte a record
    int trailCount;
    uint16_t trailShiftState;      // the shift state it came with
    bool attrKnown[256];           // attrCache holds the rendering of an attribute
    attr_t attrCache[256];         // ncurses attributes of a cell attribute
    int pairCache[256];            // colour pair of a cell attribute
    // The finished cells of the glyphs drawn so far, by attribute (made on
    // the attribute's first use): a copy of many files writes the same rows
    // again for each file, and making a cell costs ncurses a string's worth
    // of work.
    cchar_t* glyphCells[256];
    bool* glyphKnown[256];
    timespec lastFlush;            // when the screen was last brought up to date
    bool keyWaitLooked;            // QENTA_KEYWAIT_FILE has been looked up
    int keyWaitFile;               // its descriptor, -1 when none is named
};

TerminalConsole term = {};
volatile sig_atomic_t windowChanged = 0;  // set by SIGWINCH

// PC colour index (blue = 1, red = 4) to the ANSI colour index.
const short ansiColour[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                             COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void WriteRaw(const char* text) {
    size_t length = strlen(text);
    while (length > 0) {
        ssize_t written = write(STDOUT_FILENO, text, length);
        if (written <= 0) return;
        text += written;
        length -= written;
    }
}

void PushKitty() {
    if (!term.kittyAvailable || term.kittyPushed) return;
    char sequence[16];
    snprintf(sequence, sizeof sequence, "\x1b[>%du", KITTY_FLAGS);
    // Marked first: a signal between the two must pop rather than leave
    // the flags behind.
    term.kittyPushed = true;
    WriteRaw(sequence);
}

void PopKitty() {
    if (!term.kittyPushed) return;
    WriteRaw("\x1b[<u");
    term.kittyPushed = false;
}

// xterm by default sends Alt+letter as the letter with bit 7 set (in a
// UTF-8 locale an accented character), which no key reader can tell from a
// typed accent; its mode 1036 makes Alt send Esc and the key instead. The
// mode the user had is saved first (XTSAVE) and put back on the way out
// (XTRESTORE).
void SetMetaEscape() {
    if (!term.metaEscapeWanted || term.metaEscapeSet) return;
    term.metaEscapeSet = true;
    WriteRaw("\x1b[?1036s\x1b[?1036h");
}

void ResetMetaEscape() {
    if (!term.metaEscapeSet) return;
    WriteRaw("\x1b[?1036r");
    term.metaEscapeSet = false;
}

// DECSCUSR through terminfo's Ss where the entry has it, else the plain
// sequence on terminals that are not the Linux console.
void SendCursorStyle(int style) {
    const char* ss = tigetstr("Ss");
    if (ss != nullptr && ss != reinterpret_cast<char*>(-1)) {
        WriteRaw(tiparm(ss, style));
    } else {
        const char* type = getenv("TERM");
        if (type == nullptr || strncmp(type, "linux", 5) == 0 || strcmp(type, "dumb") == 0) return;
        char sequence[16];
        snprintf(sequence, sizeof sequence, "\x1b[%d q", style);
        WriteRaw(sequence);
    }
    term.cursorStyleSent = true;
}

void ResetCursorStyle() {
    if (!term.cursorStyleSent) return;
    const char* se = tigetstr("Se");
    if (se != nullptr && se != reinterpret_cast<char*>(-1))
        WriteRaw(se);
    else
        WriteRaw("\x1b[0 q");
    term.cursorStyleSent = false;
    term.sentStyle = -1;
}

// Gives the terminal its normal modes, as at the start; the ncurses screen
// stays for the way back.
void LeaveFullScreen(TermMode next) {
    if (term.mode == TERM_FULL) {
        PopKitty();
        ResetMetaEscape();
        ResetCursorStyle();
        OutputLeave();
        if (const char* sequence = TermMouseOff()) WriteRaw(sequence);
        curs_set(1);
        endwin();
        term.sentVisibility = -1;
    } else if (term.mode == TERM_LEFT) {
        reset_shell_mode();  // a key read there set the raw mode again
    }
    term.mode = next;
}

void FatalSignal(int signal) {
    // Not async-signal-safe in theory; in practice endwin only writes and
    // sets the tty modes, and leaving a raw terminal behind is worse.
    LeaveFullScreen(TERM_CLOSED);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void WindowChanged(int) { windowChanged = 1; }

// SIGTSTP; defined with the full-screen entry it calls.
void StopSignal(int signal);

void InstallSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action = {};
    action.sa_handler = WindowChanged;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, nullptr);  // before ncurses, which then keeps its hands off
    action.sa_handler = FatalSignal;
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaction(signal, &action, nullptr);
    // A crash must not leave the shell a raw terminal in the kitty mode
    // either; the default action (a core) follows once it is given back.
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(signal, &action, nullptr);
    // Ours, so that ncurses installs none of its own, which would stop the
    // program with the kitty flags still pushed.
    action.sa_flags = 0;
    action.sa_handler = StopSignal;
    sigaction(SIGTSTP, &action, nullptr);
}

void TerminalSize(int* columns, int* rows) {
    winsize size = {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        *columns = size.ws_col;
        *rows = size.ws_row;
    } else {
        *columns = COLS;
        *rows = LINES;
    }
}

// A SIGWINCH since the last look: ncurses takes the new size.
void CheckWindowSize() {
    if (!windowChanged) return;
    windowChanged = 0;
    int columns, rows;
    TerminalSize(&columns, &rows);
    if (columns != COLS || rows != LINES) {
        resizeterm(rows, columns);
        term.resized = true;
        term.resizeTold = false;
    }
}

timespec Now() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

// Brings the terminal up to date: the cells that changed, then the cursor.
void Flush() {
    if (term.mode != TERM_FULL) return;
    int visibility = term.cursorVisible ? 1 : 0;
    if (visibility != term.sentVisibility) {
        curs_set(visibility);
        term.sentVisibility = visibility;
    }
    OutputFlush(term.cursorRow, term.cursorColumn, term.cursorVisible);
    term.lastFlush = Now();
    if (!term.cursorVisible) return;
    int start = term.cursorShape >> 8, end = term.cursorShape & 0xFF;
    int cellLines = end >= 8 ? 14 : 8;
    // A thin cursor (the normal shape) is an underline, a thick one (the
    // insert shape) a block; both blink as the PC cursor does.
    int style = end >= start && (end - start + 1) * 3 <= cellLines ? 3 : 1;
    if (style != term.sentStyle) {
        SendCursorStyle(style);
        term.sentStyle = style;
    }
}

// Takes the full screen (again): the first time a new ncurses screen, later
// the way back from standard output or a child program.
bool EnterFullScreen();

// Every drawing call comes here first: the full screen is brought back when
// it was left for standard output.
bool ReadyToDraw() {
    if (term.mode == TERM_LEFT) return EnterFullScreen();
    return term.mode == TERM_FULL;
}

// Long runs of output without a key read (a copy's progress window) still
// reach the terminal.
void MaybeFlush() {
    timespec now = Now();
    long elapsed = (now.tv_sec - term.lastFlush.tv_sec) * 1000000000L + (now.tv_nsec - term.lastFlush.tv_nsec);
    if (elapsed > AUTO_FLUSH_NS) Flush();
}

}  // namespace

namespace {

// The ncurses rendering of a cell attribute: foreground bits 0-3,
// background bits 4-6, bit 7 a bright background where the terminal has 16
// colours, else blink.
void RenderAttribute(uint8_t attribute, attr_t* attrs, int* pair) {
    int foreground = attribute & 0x0F, background = (attribute >> 4) & 0x07;
    bool high = attribute & 0x80;
    *attrs = A_NORMAL;
    *pair = 0;
    if (!term.colour) {
        // The monochrome set: light background is inverse, intensity bold,
        // foreground 1 on black the underline of the monochrome adapter.
        if (background != 0 && (foreground & 7) == 0) *attrs |= A_REVERSE;
        if (foreground & 8) *attrs |= A_BOLD;
        if ((foreground & 7) == 1 && background == 0) *attrs |= A_UNDERLINE;
        if (high) *attrs |= A_BLINK;
        return;
    }
    int fg = ansiColour[foreground & 7], bg = ansiColour[background];
    if (COLORS >= 16) {
        if (foreground & 8) fg += 8;
        if (high) bg += 8;
    } else {
        if (foreground & 8) *attrs |= A_BOLD;
        if (high) *attrs |= A_BLINK;
    }
    int allocated = alloc_pair(fg, bg);
    *pair = allocated < 0 ? 0 : allocated;
}

void MakeCell(cchar_t* cell, uint8_t character, uint8_t attribute) {
    if (!term.attrKnown[attribute]) {
        RenderAttribute(attribute, &term.attrCache[attribute], &term.pairCache[attribute]);
        term.attrKnown[attribute] = true;
    }
    wchar_t text[2] = {static_cast<wchar_t>(term.utf8 ? Cp437ToUnicode(character) : Cp437Ascii(character)),
                       0};
    int pair = term.pairCache[attribute];
    setcchar(cell, text, term.attrCache[attribute], 0, &pair);
}

// The cell of a code page 437 glyph, made once.
const cchar_t& GlyphCell(uint8_t character, uint8_t attribute) {
    if (term.glyphCells[attribute] == nullptr) {
        term.glyphCells[attribute] = new cchar_t[256];
        term.glyphKnown[attribute] = new bool[256]();
    }
    cchar_t& cell = term.glyphCells[attribute][character];
    if (!term.glyphKnown[attribute][character]) {
        MakeCell(&cell, character, attribute);
        term.glyphKnown[attribute][character] = true;
    }
    return cell;
}

// A character of a host name; one the locale cannot show (only a UTF-8
// locale lays names out in characters) never reaches here.
void MakeHostCell(cchar_t* cell, const ConsoleCell& host, uint8_t attribute) {
    if (host.byte) return MakeCell(cell, static_cast<uint8_t>(host.character), attribute);
    MakeCell(cell, ' ', attribute);  // the attribute's rendering, cached
    wchar_t text[CELL_MARKS + 2] = {static_cast<wchar_t>(host.character)};
    for (int i = 0; i < CELL_MARKS && host.marks[i] != 0; i++) text[i + 1] = static_cast<wchar_t>(host.marks[i]);
    int pair = term.pairCache[attribute];
    setcchar(cell, text, term.attrCache[attribute], 0, &pair);
}

bool SameCell(const cchar_t& a, const cchar_t& b) {
    return memcmp(&a, &b, sizeof(cchar_t)) == 0;
}

// Only the cells that differ from what the window holds go to ncurses: a
// copy of many files draws the same rows again for each file, and each cell
// handed over costs ncurses its width tests. The cells here are glyphs of
// one column, so a cell equal to the one held is never part of a wide
// character.
void PutCells(int row, int column, const cchar_t* cells, int count) {
    if (row < 0 || row >= LINES || column < 0 || column >= COLS) return;
    if (count > COLS - column) count = COLS - column;
    if (count <= 0) return;
    cchar_t held[1024 + 1];
    if (count > 1024 || mvwin_wchnstr(stdscr, row, column, held, count) == ERR) {
        mvwadd_wchnstr(stdscr, row, column, cells, count);
        return;
    }
    for (int i = 0; i < count;) {
        if (SameCell(held[i], cells[i])) {
            i++;
            continue;
        }
        int start = i;
        while (i < count && !SameCell(held[i], cells[i])) i++;
        mvwadd_wchnstr(stdscr, row, column + start, cells + start, i - start);
    }
}

void BlankRect(int top, int left, int bottom, int right, uint8_t attribute) {
    cchar_t blank;
    MakeCell(&blank, ' ', attribute);
    for (int row = top; row <= bottom; row++)
        for (int column = left; column <= right; column++) mvwadd_wchnstr(stdscr, row, column, &blank, 1);
}

// Full-width scrolls go through the terminal's scrolling region
// (term_output.h); narrower ones move the cells.
void ScrollFullWidth(int top, int bottom, int lines, uint8_t attribute) {
    cchar_t blank, plain;
    MakeCell(&blank, ' ', attribute);
    wchar_t space[2] = {L' ', 0};
    setcchar(&plain, space, A_NORMAL, 0, nullptr);
    OutputScroll(top, bottom, lines, &blank);
    wbkgrndset(stdscr, &blank);
    wsetscrreg(stdscr, top, bottom);
    scrollok(stdscr, TRUE);
    wscrl(stdscr, lines);
    scrollok(stdscr, FALSE);
    wsetscrreg(stdscr, 0, LINES - 1);
    wbkgrndset(stdscr, &plain);
}

void ScrollCells(int top, int left, int bottom, int right, int lines, uint8_t attribute) {
    int width = right - left + 1, height = bottom - top + 1;
    int shift = lines > 0 ? lines : -lines;
    cchar_t* row = new cchar_t[width + 1];
    for (int i = 0; i < height - shift; i++) {
        int to = lines > 0 ? top + i : bottom - i;
        int from = lines > 0 ? to + shift : to - shift;
        mvwin_wchnstr(stdscr, from, left, row, width);
        mvwadd_wchnstr(stdscr, to, left, row, width);
    }
    delete[] row;
    if (lines > 0)
        BlankRect(bottom - shift + 1, left, bottom, right, attribute);
    else
        BlankRect(top, left, top + shift - 1, right, attribute);
}

// Asks whether the terminal speaks the kitty keyboard protocol: the flags
// query, then the device attributes, which every terminal answers, so that
// the wait ends early. What else arrives meanwhile (typed keys) stays in
// the input buffer.
void DetectKitty() {
    WriteRaw("\x1b[?u\x1b[c");
    timespec start = Now();
    TermReplies replies = {false, false};
    while (!replies.deviceAttributes && term.inputLength < INPUT_BUFFER_SIZE) {
        timespec now = Now();
        long waited = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (waited >= REPLY_TIMEOUT_MS) break;
        pollfd fd = {STDIN_FILENO, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(REPLY_TIMEOUT_MS - waited)) <= 0) continue;
        ssize_t got = read(STDIN_FILENO, term.input + term.inputLength, INPUT_BUFFER_SIZE - term.inputLength);
        if (got <= 0) break;
        term.inputLength += static_cast<int>(got);
        replies = ScanTermReplies(term.input, term.inputLength);
    }
    term.kittyAvailable = replies.kittyFlags;
    const char* type = getenv("TERM");
    term.metaEscapeWanted = !term.kittyAvailable && type != nullptr && strncmp(type, "xterm", 5) == 0;
}

bool EnsureScreen() {
    if (term.screen != nullptr) return true;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
    InstallSignals();
    TermKeysForTerminal(getenv("TERM"));
    // ESCDELAY, as curses programs read it, for links slow enough to split
    // a key's sequence.
    const char* escDelay = getenv("ESCDELAY");
    int delay = escDelay != nullptr ? atoi(escDelay) : 0;
    term.escTimeout = delay > 0 && delay <= 5000 ? delay : ESC_TIMEOUT_MS;
    term.utf8 = HostTextLocale("");
    errno = 0;
    term.screen = newterm(nullptr, stdout, stdin);
    if (term.screen == nullptr) {
        term.noMemory = errno == ENOMEM;
        return false;
    }
    const char* noColour = getenv("NO_COLOR");
    // COLORS is known only after start_color; terminfo tells before.
    term.colour = has_colors() && tigetnum("colors") >= 8 && (noColour == nullptr || noColour[0] == 0);
    if (term.colour) start_color();
    DetectKitty();
    return true;
}

bool EnterFullScreen() {
    if (!EnsureScreen()) return false;
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);
    idlok(stdscr, TRUE);
    leaveok(stdscr, FALSE);
    // A screen that was left is painted again in full.
    if (term.mode == TERM_LEFT || term.mode == TERM_SUSPENDED || term.mode == TERM_CLOSED) {
        windowChanged = 1;
        CheckWindowSize();
        clearok(curscr, TRUE);
    }
    term.mode = TERM_FULL;
    term.sentVisibility = -1;
    term.sentStyle = -1;
    if (const char* sequence = TermMouseOn()) WriteRaw(sequence);
    // ncurses paints the screen it takes whole; from then on only the
    // changes go out (term_output.h).
    wrefresh(stdscr);
    OutputSynced();
    PushKitty();
    SetMetaEscape();
    term.lastFlush = Now();
    return true;
}

// Stopped from outside (kill -TSTP; in raw mode Ctrl+Z is only a key): the
// shell gets the terminal in its normal modes, and the full screen comes
// back as it was when the program is continued. While a child program has
// the terminal (it stops with it), nothing is touched. ncurses' own
// handler does the same calls from its signal handler.
void StopSignal(int signal) {
    int savedErrno = errno;
    bool wasFull = term.mode == TERM_FULL;
    if (wasFull) LeaveFullScreen(TERM_LEFT);
    struct sigaction standard = {}, ours;
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, &ours);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(signal);  // the process stops here until it is continued
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    sigaction(signal, &ours, nullptr);
    if (wasFull && EnterFullScreen()) Flush();
    errno = savedErrno;
}

void ReportSize(int* columns, int* rows, bool* colour) {
    *columns = COLS;
    *rows = LINES;
    *colour = term.colour;
}

int TermOpen(int* columns, int* rows, bool* colour) {
    if (term.mode != TERM_FULL && !EnterFullScreen()) return term.noMemory ? CONSOLE_NO_MEMORY : 1;
    CheckWindowSize();
    ReportSize(columns, rows, colour);
    return 0;
}

void TermClose() {
    if (term.mode == TERM_CLOSED) return;
    LeaveFullScreen(TERM_CLOSED);
}

void TermWriteText(int row, int column, const uint8_t* text, int count, uint8_t attribute) {
    if (!ReadyToDraw() || count <= 0) return;
    if (count > COLS) count = COLS;
    cchar_t cells[1024];
    if (count > 1024) count = 1024;
    for (int i = 0; i < count; i++) cells[i] = GlyphCell(text[i], attribute);
    PutCells(row, column, cells, count);
    MaybeFlush();
}

// A host character cell by cell at its own column, so that a double-width
// character covers exactly the cell after it, as the layout counted; the
// glyphs of the system's bytes between them go in runs, as text does.
void TermWriteCells(int row, int column, const ConsoleCell* cells, int count, uint8_t attribute) {
    if (!ReadyToDraw() || count <= 0 || row < 0 || row >= LINES || column < 0) return;
    cchar_t glyphs[1024];
    int first = 0, glyphCount = 0;
    auto putGlyphs = [&] {
        if (glyphCount > 0) PutCells(row, column + first, glyphs, glyphCount);
        glyphCount = 0;
    };
    for (int i = 0; i < count && column + i < COLS; i++) {
        if (cells[i].byte && cells[i].width == 1 && glyphCount < 1024) {
            if (glyphCount == 0) first = i;
            glyphs[glyphCount++] = GlyphCell(static_cast<uint8_t>(cells[i].character), attribute);
            continue;
        }
        putGlyphs();
        if (cells[i].width == 0) continue;
        cchar_t cell;
        if (cells[i].width == 2 && column + i + 1 >= COLS)
            MakeCell(&cell, ' ', attribute);
        else
            MakeHostCell(&cell, cells[i], attribute);
        mvwadd_wchnstr(stdscr, row, column + i, &cell, 1);
    }
    putGlyphs();
    MaybeFlush();
}

void TermFillCells(int row, int column, uint8_t character, uint8_t attribute, int count) {
    if (!ReadyToDraw() || count <= 0) return;
    cchar_t cells[1024];
    int width = COLS < 1024 ? COLS : 1024;
    int made = count < width ? count : width;
    for (int i = 0; i < made; i++) cells[i] = GlyphCell(character, attribute);
    while (count > 0 && row < LINES) {
        int part = width - column < count ? width - column : count;
        PutCells(row, column, cells, part);
        count -= part;
        row++;
        column = 0;
    }
    MaybeFlush();
}

void TermScroll(int top, int left, int bottom, int right, int lines, uint8_t attribute) {
    if (!ReadyToDraw()) return;
    if (bottom >= LINES) bottom = LINES - 1;
    if (right >= COLS) right = COLS - 1;
    if (top < 0 || left < 0 || top > bottom || left > right || lines == 0) return;
    int shift = lines > 0 ? lines : -lines;
    if (shift > bottom - top)
        BlankRect(top, left, bottom, right, attribute);
    else if (left == 0 && right == COLS - 1 && OutputCanScroll())
        ScrollFullWidth(top, bottom, lines, attribute);
    else
        ScrollCells(top, left, bottom, right, lines, attribute);
    MaybeFlush();
}

void TermSetCursor(int row, int column, uint16_t shape, bool visible) {
    term.cursorRow = row;
    term.cursorColumn = column;
    term.cursorShape = shape;
    term.cursorVisible = visible;
}

// Waits for input bytes; false when the wait ran out or was interrupted.
bool WaitForBytes(int timeoutMs) {
    pollfd fd = {STDIN_FILENO, POLLIN, 0};
    int ready = poll(&fd, 1, timeoutMs);
    return ready > 0;
}

// Reads one byte into the buffer; -1 when the terminal is gone. One at a
// time, so that what follows the key being read stays with the terminal:
// keys typed after the one that hands the terminal to a child program
// (SHELL, COMMAND) are the child's.
int ReadBytes() {
    if (term.inputLength >= INPUT_BUFFER_SIZE) return 0;
    ssize_t got = read(STDIN_FILENO, term.input + term.inputLength, 1);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
    if (got <= 0) return -1;
    term.inputLength += static_cast<int>(got);
    return 0;
}

// A script that drives the program in a terminal must know when a key of
// its reaches a read (a key typed while a command ends can go in its flush
// of the keyboard, and a key that changes nothing on the screen shows
// nothing to wait for). The file named by QENTA_KEYWAIT_FILE grows by one
// byte each time a read has drawn the screen, found nothing typed and
// starts to wait; nothing else changes with it.
void NoteKeyWait() {
    if (!term.keyWaitLooked) {
        term.keyWaitLooked = true;
        const char* path = getenv("QENTA_KEYWAIT_FILE");
        term.keyWaitFile = path != nullptr && path[0] != 0
                               ? open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666)
                               : -1;
    }
    if (term.keyWaitFile >= 0 && write(term.keyWaitFile, "w", 1) < 0) term.keyWaitFile = -1;
}

// Takes one decoded record off the buffer; true when it carries something.
bool TakeRecord(bool moreMayCome, ConsoleKey* key, bool* needMore) {
    *needMore = false;
    if (term.inputLength == 0) {
        *needMore = true;
        return false;
    }
    // A full buffer cannot wait for more: nothing more fits.
    if (term.inputLength >= INPUT_BUFFER_SIZE) moreMayCome = false;
    int taken = DecodeTermKey(term.input, term.inputLength, moreMayCome, key);
    if (taken == 0) {
        *needMore = true;
        return false;
    }
    memmove(term.input, term.input + taken, term.inputLength - taken);
    term.inputLength -= taken;
    if (key->status == 0) return false;
    if (key->status & KEY_STATUS_MOUSE) {
        TermMouseClick(key);
        return true;
    }
    term.shiftState = key->shiftState;
    return true;
}

// A typed character's trailing bytes: in the record's trail, kept for the
// next reads.
int KeepTrail(ConsoleKey* key) {
    memcpy(term.trail, key->trail, key->trailCount);
    term.trailCount = key->trailCount;
    term.trailShiftState = key->shiftState;
    key->trailCount = 0;
    return 0;
}

// A resize while the full screen is up is a record of its own (nothing
// typed), so that the screen is set up anew at once, not at the next key.
bool TakeResizeRecord(ConsoleKey* key) {
    if (!term.resized || term.resizeTold || term.mode != TERM_FULL) return false;
    term.resizeTold = true;
    *key = ConsoleKey{0, 0, 0, term.kittyPushed ? term.shiftState : uint16_t(0)};
    return true;
}

int TermReadKey(ConsoleKey* key, bool wait) {
    if (term.trailCount > 0) {
        *key = ConsoleKey{term.trail[0], 0, KEY_STATUS_CHARACTER, term.trailShiftState};
        memmove(term.trail, term.trail + 1, --term.trailCount);
        return 0;
    }
    // While the full screen is left (a message on standard output that
    // waits for its key) the tty still reads raw, without a repaint.
    if (term.mode == TERM_LEFT) reset_prog_mode();
    bool waitNoted = false;
    for (;;) {
        CheckWindowSize();
        if (TakeResizeRecord(key)) return 0;
        bool needMore;
        if (TakeRecord(true, key, &needMore)) return KeepTrail(key);
        if (!needMore) continue;
        // Keys the terminal has sent already are taken first; the screen is
        // brought up to date only when none is waiting, so a run of keys
        // typed together (or a held cursor key) shows its end, once.
        if (WaitForBytes(0)) {
            if (ReadBytes() < 0) return 31;
            continue;
        }
        if (term.mode == TERM_FULL) Flush();
        int escTimeout = term.escTimeout > 0 ? term.escTimeout : ESC_TIMEOUT_MS;
        int timeout = term.inputLength > 0 ? escTimeout : (wait ? -1 : 0);
        if (timeout < 0 && !waitNoted) {
            NoteKeyWait();
            waitNoted = true;
        }
        if (!WaitForBytes(timeout)) {
            if (windowChanged) continue;
            if (term.inputLength > 0) {
                if (TakeRecord(false, key, &needMore)) return KeepTrail(key);
                continue;
            }
            if (wait) continue;
            // Only the kitty protocol tells when a modifier is let go; a
            // legacy terminal's modifiers came with their key and are not
            // held any more.
            key->shiftState = term.kittyPushed ? term.shiftState : 0;
            return 1;
        }
        if (ReadBytes() < 0) return 31;  // the terminal is gone: a general failure
    }
}

// Keys are dropped, but not what they tell of the shift state: on OS/2 that
// is the keyboard's live state, which a flush does not touch, so a Shift let
// go just before the flush must not stay held in the label lines.
void TermFlushKeys() {
    for (;;) {
        ConsoleKey key;
        bool needMore = false;
        while (TakeRecord(true, &key, &needMore) || !needMore) {
        }
        if (!WaitForBytes(0) || ReadBytes() < 0) break;
    }
    term.inputLength = 0;  // the start of a sequence that had not come whole
    term.trailCount = 0;
}

void TermBeep(int frequency, int milliseconds) {
    if (term.mode == TERM_FULL)
        beep();
    else
        WriteRaw("\a");
}

void TermWriteStdout(const char* text, size_t length) {
    if (term.mode == TERM_FULL) LeaveFullScreen(TERM_LEFT);
    fflush(stdout);
    while (length > 0) {
        ssize_t written = write(STDOUT_FILENO, text, length);
        if (written <= 0) return;
        text += written;
        length -= written;
    }
}

void TermSuspend() {
    if (term.mode == TERM_FULL || term.mode == TERM_LEFT) LeaveFullScreen(TERM_SUSPENDED);
}

// The full screen comes back with the next drawing, so that a message the
// program writes right after the child (its pause) stays below the child's
// output.
void TermResume(int* columns, int* rows, bool* colour) {
    if (term.mode == TERM_SUSPENDED) term.mode = TERM_LEFT;
    // The size the child left; ncurses takes it when the screen comes back.
    TerminalSize(columns, rows);
    *colour = term.colour;
}

void TermFlush() { Flush(); }

bool TermTakeResize() {
    CheckWindowSize();
    bool resized = term.resized;
    term.resized = false;
    return resized;
}

}  // namespace

const ConsoleBackend terminalConsole = {
    .name = "terminal", .open = TermOpen, .close = TermClose, .writeText = TermWriteText,
    .fillCells = TermFillCells, .scroll = TermScroll, .setCursor = TermSetCursor,
    .readKey = TermReadKey, .flushKeys = TermFlushKeys, .beep = TermBeep,
    .writeStdout = TermWriteStdout, .suspend = TermSuspend, .resume = TermResume,
    .flush = TermFlush, .takeResize = TermTakeResize, .writeCells = TermWriteCells,
};
