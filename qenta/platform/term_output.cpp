// Sending stdscr to the terminal as changes against a record of what the
// terminal shows. One cursor step of the list changes the highlight of two
// rows and a digit of the footer; what that costs in bytes is decided here.
// The terminal's description (terminfo) says how to move, erase and
// scroll; a capability it lacks is not used. Attributes go out as one
// select-graphic-rendition sequence where the description's pieces are of
// that form (every terminal in use today), else piece by piece.
#include "qenta/platform/term_output.h"

#include <curses.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// How a cell looks.
struct Look {
    wchar_t text[CCHARW_MAX + 1];  // the character and its marks, 0 after the last
    attr_t attrs;                  // A_BOLD, A_UNDERLINE, A_BLINK, A_REVERSE
    int fg;                        // colour numbers, -1 the terminal's own
    int bg;
    bool known;                    // false: what the terminal shows there is not known
    bool cover;                    // the cell a double-width character (the one before) covers
};

constexpr attr_t SHOWN_ATTRS = A_BOLD | A_UNDERLINE | A_BLINK | A_REVERSE;
constexpr int GAP_CELLS = 4;  // unchanged cells in a run written again rather than moved over

struct Caps {
    bool loaded;
    const char *cup, *hpa, *cuf, *cuf1, *cuu1, *cr, *ind, *indn, *ri, *rin, *csr, *ech, *el, *clear;
    const char *sgr0, *setaf, *setab, *bold, *rev, *smul, *blink;
    bool bce;   // erasing fills with the current background
    bool am;    // the last column wraps
    bool xenl;  // ... only when the next character comes
};

struct Output {
    Caps caps;
    int rows, columns;
    std::vector<Look> shown;  // rows * columns: what the terminal shows
    std::vector<bool> dirty;  // a row whose record differs from stdscr though stdscr did not change
    std::string out;          // bytes waiting to be written
    int row, column;          // the terminal's cursor
    bool rowKnown, columnKnown;
    bool pendingWrap;         // the last column was written: the next character wraps
    Look rendition;           // the attributes in force (text unused)
    bool renditionKnown;
    int regionTop, regionBottom;  // the scrolling region
    bool regionKnown;
};

Output o = {};

// A capability without the delays ($<5>) that old terminals' descriptions
// ask of tputs: the terminals that read this program's output need none,
// and the text must go out as the terminal reads it.
const char* Cap(const char* name) {
    static std::string kept[32];
    static int count = 0;
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1) || count == 32) return nullptr;
    std::string text;
    for (const char* c = value; *c != 0; c++) {
        const char* end = c[0] == '$' && c[1] == '<' ? strchr(c, '>') : nullptr;
        if (end != nullptr) {
            c = end;
            continue;
        }
        text += *c;
    }
    kept[count] = text;
    return kept[count++].c_str();
}

void LoadCaps() {
    if (o.caps.loaded) return;
    Caps& c = o.caps;
    c.cup = Cap("cup"), c.hpa = Cap("hpa"), c.cuf = Cap("cuf"), c.cuf1 = Cap("cuf1");
    c.cuu1 = Cap("cuu1"), c.cr = Cap("cr"), c.ind = Cap("ind"), c.indn = Cap("indn");
    c.ri = Cap("ri"), c.rin = Cap("rin"), c.csr = Cap("csr"), c.ech = Cap("ech");
    c.el = Cap("el"), c.clear = Cap("clear"), c.sgr0 = Cap("sgr0"), c.setaf = Cap("setaf");
    c.setab = Cap("setab"), c.bold = Cap("bold"), c.rev = Cap("rev"), c.smul = Cap("smul");
    c.blink = Cap("blink");
    c.bce = tigetflag("bce") > 0;
    c.am = tigetflag("am") > 0;
    c.xenl = tigetflag("xenl") > 0;
    c.loaded = true;
}

std::string Param(const char* cap, int a) { return cap != nullptr ? tiparm(cap, a) : ""; }
std::string Param2(const char* cap, int a, int b) { return cap != nullptr ? tiparm(cap, a, b) : ""; }

void WriteOut() {
    const char* data = o.out.data();
    size_t left = o.out.size();
    while (left > 0) {
        ssize_t written = write(STDOUT_FILENO, data, left);
        if (written <= 0) break;
        data += written;
        left -= written;
    }
    o.out.clear();
}

// --- looks -----------------------------------------------------------------

bool IsBlank(const Look& look) { return look.text[0] == L' ' && look.text[1] == 0; }

int Width(const Look& look) {
    int width = wcwidth(look.text[0]);
    return width == 2 ? 2 : 1;
}

bool SameRendition(const Look& a, const Look& b) { return a.attrs == b.attrs && a.fg == b.fg && a.bg == b.bg; }

// A blank shows only its background (with reverse video: its foreground);
// an underline shows in the foreground colour.
bool SameLook(const Look& a, const Look& b) {
    if (!a.known || !b.known) return false;
    if (IsBlank(a) && IsBlank(b)) {
        constexpr attr_t visible = A_REVERSE | A_UNDERLINE;
        if ((a.attrs & visible) != (b.attrs & visible)) return false;
        if (a.attrs & A_REVERSE) return a.fg == b.fg && ((a.attrs & A_UNDERLINE) == 0 || a.bg == b.bg);
        if (a.attrs & A_UNDERLINE) return a.fg == b.fg && a.bg == b.bg;
        return a.bg == b.bg;
    }
    return wcscmp(a.text, b.text) == 0 && a.cover == b.cover && SameRendition(a, b);
}

// Whether the cell can go out under the attributes in force.
bool FitsRendition(const Look& cell) {
    if (!o.renditionKnown) return false;
    if (SameRendition(o.rendition, cell)) return true;
    if (!IsBlank(cell)) return false;
    Look probe = cell;
    probe.attrs = o.rendition.attrs;
    probe.fg = o.rendition.fg;
    probe.bg = o.rendition.bg;
    return SameLook(probe, cell);
}

Look LookOf(const cchar_t& cell) {
    Look look = {};
    attr_t attrs = 0;
    short pair = 0;
    int extendedPair = 0;
    wchar_t text[CCHARW_MAX + 1] = {};
    getcchar(&cell, text, &attrs, &pair, &extendedPair);
    memcpy(look.text, text, sizeof look.text);
    if (look.text[0] == 0) look.text[0] = L' ';
    look.attrs = attrs & SHOWN_ATTRS;
    int fg = -1, bg = -1;
    if (extended_pair_content(extendedPair != 0 ? extendedPair : pair, &fg, &bg) != OK) fg = bg = -1;
    look.fg = fg;
    look.bg = bg;
    look.known = true;
    return look;
}

// The row as stdscr holds it, a look per column. ncurses hands a double-
// width character over once; the cell it covers is made here.
void ReadRow(int row, std::vector<Look>* want) {
    std::vector<cchar_t> cells(o.columns + 1);
    memset(cells.data(), 0, cells.size() * sizeof(cchar_t));
    mvwin_wchnstr(stdscr, row, 0, cells.data(), o.columns);
    want->resize(o.columns);
    for (int c = 0, k = 0; c < o.columns; k++) {
        Look look = LookOf(cells[k]);
        (*want)[c++] = look;
        if (Width(look) == 2 && c < o.columns) {
            look.cover = true;
            (*want)[c++] = look;
        }
    }
}

Look& Shown(int row, int column) { return o.shown[static_cast<size_t>(row) * o.columns + column]; }

// --- attributes ------------------------------------------------------------

// The parameters of a sequence CSI params m; false for any other form.
bool RenditionParams(const std::string& sequence, std::string* params) {
    if (sequence.size() < 3 || sequence[0] != '\x1b' || sequence[1] != '[' || sequence.back() != 'm') return false;
    for (size_t i = 2; i + 1 < sequence.size(); i++)
        if ((sequence[i] < '0' || sequence[i] > '9') && sequence[i] != ';') return false;
    *params = sequence.substr(2, sequence.size() - 3);
    return true;
}

// sgr0 is often a rendition sequence with something beside it (xterm's
// "\e(B\e[m", screen's "\e[m\x0f"): the rest goes out as it is.
void SplitReset(std::string* raw, std::vector<std::string>* params) {
    std::string reset = o.caps.sgr0 != nullptr ? o.caps.sgr0 : "\x1b[m";
    size_t start = reset.find("\x1b[");
    size_t end = start == std::string::npos ? start : reset.find('m', start);
    std::string inner;
    if (end != std::string::npos && RenditionParams(reset.substr(start, end - start + 1), &inner)) {
        *raw += reset.substr(0, start) + reset.substr(end + 1);
        params->push_back(inner.empty() ? "0" : inner);
    } else {
        *raw += reset;
    }
}

void AddPiece(const std::string& piece, std::string* raw, std::vector<std::string>* params) {
    std::string inner;
    if (RenditionParams(piece, &inner))
        params->push_back(inner);
    else
        *raw += piece;
}

void SetRendition(const Look& cell) {
    if (o.renditionKnown && SameRendition(o.rendition, cell)) return;
    const Caps& c = o.caps;
    std::string raw;
    std::vector<std::string> params;
    bool reset = !o.renditionKnown || (o.rendition.attrs & ~cell.attrs) != 0 || (cell.fg < 0 && o.rendition.fg >= 0) ||
                 (cell.bg < 0 && o.rendition.bg >= 0);
    if (reset) SplitReset(&raw, &params);
    attr_t added = reset ? cell.attrs : cell.attrs & ~o.rendition.attrs;
    if ((added & A_BOLD) && c.bold) AddPiece(c.bold, &raw, &params);
    if ((added & A_UNDERLINE) && c.smul) AddPiece(c.smul, &raw, &params);
    if ((added & A_BLINK) && c.blink) AddPiece(c.blink, &raw, &params);
    if ((added & A_REVERSE) && c.rev) AddPiece(c.rev, &raw, &params);
    if (cell.fg >= 0 && (reset || cell.fg != o.rendition.fg)) AddPiece(Param(c.setaf, cell.fg), &raw, &params);
    if (cell.bg >= 0 && (reset || cell.bg != o.rendition.bg)) AddPiece(Param(c.setab, cell.bg), &raw, &params);
    o.out += raw;
    if (!params.empty()) {
        o.out += "\x1b[";
        for (size_t i = 0; i < params.size(); i++) o.out += (i > 0 ? ";" : "") + params[i];
        o.out += 'm';
    }
    o.rendition = cell;
    o.renditionKnown = true;
}

// --- text and moves --------------------------------------------------------

void PutText(const Look& cell) {
    char bytes[MB_LEN_MAX * (CCHARW_MAX + 1)];
    mbstate_t state = {};
    for (int i = 0; i <= CCHARW_MAX && cell.text[i] != 0; i++) {
        size_t length = wcrtomb(bytes, cell.text[i], &state);
        if (length == static_cast<size_t>(-1)) {
            o.out += '?';
            state = {};
        } else {
            o.out.append(bytes, length);
        }
    }
}

// Whether a wrap from the row would scroll (the screen's last row, the
// region's bottom row, or a region not known).
bool AtBottomMargin(int row) { return row == o.rows - 1 || !o.regionKnown || row == o.regionBottom; }

// Writes cell column of the row (and the cell it covers when it is double
// width); the record follows.
void WriteCell(int row, int column, const std::vector<Look>& want) {
    const Look& cell = want[column];
    int width = Width(cell);
    // The screen's last cell would scroll a terminal that wraps at once.
    if (row == o.rows - 1 && column + width >= o.columns && o.caps.am && !o.caps.xenl) return;
    if (!FitsRendition(cell)) SetRendition(cell);
    if (column + width > o.columns) {
        Look blank = cell;
        blank.text[0] = L' ';
        blank.text[1] = 0;
        PutText(blank);
        width = 1;
    } else {
        PutText(cell);
    }
    for (int i = 0; i < width && column + i < o.columns; i++) Shown(row, column + i) = want[column + i];
    o.pendingWrap = false;
    o.column = column + width;
    if (o.column >= o.columns) {
        o.column = o.columns - 1;
        o.pendingWrap = o.caps.xenl;
        o.columnKnown = o.caps.xenl;
        if (!o.caps.xenl) o.rowKnown = false;
    }
}

// The cells from..to-1 of the row written under the attributes in force
// (a few that differ in nothing but need the cursor to pass them); -1 when
// one of them needs other attributes.
int GapCost(int row, int from, int to, const std::vector<Look>* want) {
    if (want == nullptr || to - from > GAP_CELLS || !o.renditionKnown) return -1;
    int bytes = 0;
    for (int c = from; c < to; c++) {
        const Look& cell = (*want)[c];
        if (!FitsRendition(cell) || Width(cell) != 1 || cell.text[0] >= 0x80 || cell.text[1] != 0) return -1;
        if (row == o.rows - 1 && c == o.columns - 1) return -1;
        bytes++;
    }
    return bytes;
}

// Erases count cells from the cursor where the terminal fills them as the
// cell looks; false when it cannot.
bool CanErase(const Look& blank) {
    if (!IsBlank(blank) || (blank.attrs & (A_REVERSE | A_UNDERLINE))) return false;
    return o.caps.bce || blank.bg < 0;
}

struct Move {
    std::string before;  // sequences before the gap cells
    int gapFrom;         // cells gapFrom..target written after them (gapFrom == target: none)
    int cost;
};

// The horizontal part of a move within the row the cursor is on.
void Horizontal(int row, int column, const std::vector<Look>* want, std::string prefix, int fromColumn,
                bool fromKnown, Move* best) {
    auto offer = [&](const std::string& sequence, int gapFrom) {
        int gap = gapFrom < column ? GapCost(row, gapFrom, column, want) : 0;
        if (gap < 0) return;
        int cost = static_cast<int>(prefix.size() + sequence.size()) + gap;
        if (cost < best->cost) *best = Move{prefix + sequence, gapFrom, cost};
    };
    if (fromKnown && fromColumn == column) offer("", column);
    if (fromKnown && column > fromColumn) {
        offer(column - fromColumn == 1 && o.caps.cuf1 ? o.caps.cuf1 : Param(o.caps.cuf, column - fromColumn), column);
        offer("", fromColumn);
    }
    if (o.caps.cr) {
        offer(o.caps.cr, 0);
        if (column > 0 && o.caps.cuf) offer(o.caps.cr + Param(o.caps.cuf, column), column);
    }
    if (o.caps.hpa) offer(Param(o.caps.hpa, column), column);
}

void MoveTo(int row, int column, const std::vector<Look>* want) {
    if (o.rowKnown && o.columnKnown && !o.pendingWrap && o.row == row && o.column == column) return;
    Move best = {Param2(o.caps.cup, row, column), column, 0};
    best.cost = static_cast<int>(best.before.size());
    bool columnUsable = o.columnKnown && !o.pendingWrap;
    if (o.rowKnown && o.row == row) Horizontal(row, column, want, "", o.column, columnUsable, &best);
    // One row up: the cursor up that does not scroll at the top margin.
    bool atTop = o.row == 0 || (o.regionKnown && o.row == o.regionTop);
    if (o.rowKnown && o.row == row + 1 && !atTop && o.caps.cuu1)
        Horizontal(row, column, want, o.caps.cuu1, o.column, o.columnKnown, &best);
    // From the last column of the row above, the next character wraps into
    // this row (not at a margin, where it would scroll), as long as a
    // character is what comes next there: an erase would act where the
    // cursor waits.
    bool charFirst = column > 0 || (want != nullptr && !CanErase((*want)[0]));
    if (o.rowKnown && o.pendingWrap && o.caps.am && o.row + 1 == row && charFirst && !AtBottomMargin(o.row)) {
        int gap = GapCost(row, 0, column, want);
        if (gap >= 0 && gap < best.cost) best = Move{"", 0, gap};
    }
    o.out += best.before;
    o.row = row;
    o.column = best.gapFrom;
    o.rowKnown = o.columnKnown = true;
    o.pendingWrap = false;
    for (int c = best.gapFrom; c < column; c++) WriteCell(row, c, *want);
    o.row = row;
    o.column = column;
    o.rowKnown = o.columnKnown = true;
    o.pendingWrap = false;
}

// The changed cells of one row go out; the record follows.
void SendRow(int row, const std::vector<Look>& want) {
    int c = 0;
    while (c < o.columns) {
        if (SameLook(Shown(row, c), want[c])) {
            c++;
            continue;
        }
        int start = c;
        if (start > 0 && want[start].cover) start--;
        int last = start, j = start;
        for (; j < o.columns; j++) {
            if (!SameLook(Shown(row, j), want[j]))
                last = j;
            else if (j - last > GAP_CELLS)
                break;
        }
        if (!want[last].cover && Width(want[last]) == 2 && last + 1 < o.columns) last++;
        MoveTo(row, start, &want);
        for (int i = start; i <= last;) {
            // A run of blanks to the end of the row, or a long one inside it,
            // is erased where the terminal erases in its colours.
            int end = i;
            while (end < o.columns && IsBlank(want[end]) && SameLook(want[end], want[i])) end++;
            int count = end - i;
            if (CanErase(want[i]) && count > 0) {
                bool toEnd = end == o.columns && o.caps.el;
                std::string erase = toEnd ? std::string(o.caps.el) : Param(o.caps.ech, count);
                int after = end > last ? 0 : static_cast<int>(Param(o.caps.cuf, count).size());
                if (!erase.empty() && static_cast<int>(erase.size()) + after < count) {
                    SetRendition(want[i]);
                    o.out += erase;
                    for (int k = i; k < end; k++) Shown(row, k) = want[k];
                    i = end;
                    if (i <= last) MoveTo(row, i, &want);
                    continue;
                }
            }
            WriteCell(row, i, want);
            i += Width(want[i]);
        }
        c = last + 1;
    }
}

void SendChanges() {
    std::vector<Look> want;
    for (int row = 0; row < o.rows; row++) {
        if (!o.dirty[row] && !is_linetouched(stdscr, row)) continue;
        ReadRow(row, &want);
        SendRow(row, want);
        o.dirty[row] = false;
        wtouchln(stdscr, row, 1, 0);
    }
}

void Size() {
    o.rows = LINES;
    o.columns = COLS;
    o.shown.assign(static_cast<size_t>(o.rows) * o.columns, Look{});
    o.dirty.assign(o.rows, true);
}

}  // namespace

void OutputSynced() {
    LoadCaps();
    Size();
    std::vector<Look> want;
    for (int row = 0; row < o.rows; row++) {
        ReadRow(row, &want);
        for (int c = 0; c < o.columns; c++) Shown(row, c) = want[c];
        o.dirty[row] = false;
        wtouchln(stdscr, row, 1, 0);
    }
    o.rowKnown = o.columnKnown = o.pendingWrap = false;
    o.renditionKnown = false;
    // The region as the list's scrolls expect to find it: the whole screen.
    o.out += Param2(o.caps.csr, 0, o.rows - 1);
    o.regionTop = 0;
    o.regionBottom = o.rows - 1;
    o.regionKnown = o.caps.csr != nullptr;
    WriteOut();
}

void OutputCleared() {
    LoadCaps();
    Size();
    o.out += Param2(o.caps.csr, 0, o.rows - 1);
    o.out += o.caps.sgr0 != nullptr ? o.caps.sgr0 : "\x1b[m";
    o.out += o.caps.clear != nullptr ? o.caps.clear : "\x1b[H\x1b[2J";
    // Cleared in the terminal's own colours, the cursor at home.
    Look blank = {{L' '}, 0, -1, -1, true, false};
    for (Look& cell : o.shown) cell = blank;
    o.row = o.column = 0;
    o.rowKnown = o.columnKnown = true;
    o.pendingWrap = false;
    o.rendition = blank;
    o.renditionKnown = true;
    o.regionTop = 0;
    o.regionBottom = o.rows - 1;
    o.regionKnown = true;
}

void OutputFlush(int cursorRow, int cursorColumn, bool cursorVisible) {
    if (o.shown.empty() || o.rows != LINES || o.columns != COLS) OutputCleared();
    SendChanges();
    if (cursorVisible) MoveTo(cursorRow, cursorColumn, nullptr);
    WriteOut();
}

bool OutputCanScroll() {
    LoadCaps();
    const Caps& c = o.caps;
    return c.csr != nullptr && (c.ind != nullptr || c.indn != nullptr) && (c.ri != nullptr || c.rin != nullptr);
}

void OutputScroll(int top, int bottom, int lines, const void* blankCell) {
    if (o.shown.empty() || o.rows != LINES || o.columns != COLS) OutputCleared();
    SendChanges();
    const Caps& c = o.caps;
    Look blank = LookOf(*static_cast<const cchar_t*>(blankCell));
    if (!o.regionKnown || o.regionTop != top || o.regionBottom != bottom) {
        o.out += Param2(c.csr, top, bottom);
        o.regionTop = top;
        o.regionBottom = bottom;
        o.regionKnown = true;
        // Setting the region homes the cursor.
        o.row = o.column = 0;
        o.rowKnown = o.columnKnown = true;
        o.pendingWrap = false;
    }
    if (c.bce) SetRendition(blank);
    int count = lines > 0 ? lines : -lines;
    int edge = lines > 0 ? bottom : top;
    // Only the row matters for the scroll; the column stays where it is.
    if (!(o.rowKnown && o.row == edge)) {
        bool up = o.rowKnown && o.row == edge + 1 && c.cuu1 && o.row != 0 && !(o.row == top);
        if (up) {
            o.out += c.cuu1;
        } else {
            o.out += Param2(c.cup, edge, 0);
            o.column = 0;
            o.columnKnown = true;
        }
        o.row = edge;
        o.rowKnown = true;
    }
    o.pendingWrap = false;
    const char* one = lines > 0 ? c.ind : c.ri;
    const char* many = lines > 0 ? c.indn : c.rin;
    std::string step = one != nullptr ? one : "";
    std::string all = many != nullptr ? Param(many, count) : "";
    if (!all.empty() && (step.empty() || all.size() < step.size() * count))
        o.out += all;
    else
        for (int i = 0; i < count; i++) o.out += step;
    // A line feed may come back as a carriage return and a line feed.
    if (lines > 0) o.columnKnown = false;
    int height = bottom - top + 1;
    for (int i = 0; i < height; i++) {
        int to = lines > 0 ? top + i : bottom - i;
        int from = lines > 0 ? to + count : to - count;
        bool inside = from >= top && from <= bottom;
        for (int col = 0; col < o.columns; col++) {
            Look cell = inside ? Shown(from, col) : blank;
            if (!inside && c.bce) {
                cell.attrs = o.rendition.attrs;
                cell.fg = o.rendition.fg;
                cell.bg = o.rendition.bg;
            }
            if (!inside && !c.bce) cell.known = false;
            Shown(to, col) = cell;
        }
        if (!inside) o.dirty[to] = true;
    }
}

void OutputLeave() {
    if (o.shown.empty()) return;
    if (o.regionKnown && (o.regionTop != 0 || o.regionBottom != o.rows - 1)) o.out += Param2(o.caps.csr, 0, o.rows - 1);
    if (!o.renditionKnown || o.rendition.attrs != 0 || o.rendition.fg >= 0 || o.rendition.bg >= 0)
        o.out += o.caps.sgr0 != nullptr ? o.caps.sgr0 : "";
    WriteOut();
    o.regionKnown = false;
    o.renditionKnown = false;
    o.rowKnown = o.columnKnown = o.pendingWrap = false;
}
