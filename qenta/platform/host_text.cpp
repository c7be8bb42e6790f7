// Host names laid out in cells: the UTF-8 decoding, the character widths of
// the C library (wcwidth, the ones the terminal library places characters
// by) and the cut between characters.
#include "qenta/platform/host_text.h"

#include <langinfo.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <cwctype>

HostText hostText = {.utf8 = false};

namespace {

// The length a UTF-8 lead byte announces, 0 for a byte that cannot lead.
int SequenceLength(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// A whole, shortest-form UTF-8 sequence at s: its length and code point,
// else 0. Overlong forms and surrogates are no characters: two names that
// differ only in such bytes must not look alike.
int DecodeSequence(const uint8_t* s, int length, uint32_t* codePoint) {
    int need = SequenceLength(s[0]);
    if (need == 0 || need > length) return 0;
    uint8_t low = 0x80, high = 0xBF;
    if (s[0] == 0xE0) low = 0xA0;
    if (s[0] == 0xED) high = 0x9F;
    if (s[0] == 0xF0) low = 0x90;
    if (s[0] == 0xF4) high = 0x8F;
    if (s[1] < low || s[1] > high) return 0;
    uint32_t value = s[0] & (0x7F >> need);
    for (int i = 1; i < need; i++) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        value = value << 6 | (s[i] & 0x3F);
    }
    *codePoint = value;
    return need;
}

// The columns a code point takes: 1 or 2, 0 for a combining mark, -1 for
// one the terminal cannot show (a C1 control, say).
int CharWidth(uint32_t codePoint) { return wcwidth(static_cast<wchar_t>(codePoint)); }

// One character at text: its cell and the bytes it takes.
struct Unit {
    ConsoleCell cell;
    int bytes;
};

Unit NextUnit(const uint8_t* text, int length) {
    Unit unit = {ByteCell(text[0]), 1};
    if (!hostText.utf8) return unit;
    bool takesMarks = text[0] >= 0x20 && text[0] < 0x7F;
    int markCount = 0;
    if (text[0] >= 0x80) {
        uint32_t codePoint;
        int bytes = DecodeSequence(text, length, &codePoint);
        int width = bytes > 0 ? CharWidth(codePoint) : -1;
        if (width < 0) return unit;
        unit.bytes = bytes;
        if (width == 0) {
            // A mark with nothing before it to join: shown on a blank.
            unit.cell = ConsoleCell{' ', {codePoint}, 1, false};
            markCount = 1;
        } else {
            unit.cell = ConsoleCell{codePoint, {}, static_cast<uint8_t>(width), false};
        }
        takesMarks = true;
    }
    while (takesMarks && unit.bytes < length && text[unit.bytes] >= 0x80) {
        uint32_t codePoint;
        int bytes = DecodeSequence(text + unit.bytes, length - unit.bytes, &codePoint);
        if (bytes == 0 || CharWidth(codePoint) != 0) break;
        unit.cell.byte = false;
        // Marks beyond what a cell holds are taken with the character but
        // not shown.
        if (markCount < CELL_MARKS) unit.cell.marks[markCount++] = codePoint;
        unit.bytes += bytes;
    }
    return unit;
}

int TextLength(const char* text, int length) {
    return length > 0 ? static_cast<int>(strnlen(text, length)) : 0;
}

}  // namespace

bool HostTextLocale(const char* name) {
    setlocale(LC_CTYPE, name);
    hostText.utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    return hostText.utf8;
}

int HostCharBytes(const char* text, int length) {
    length = TextLength(text, length);
    if (length == 0) return 0;
    return NextUnit(reinterpret_cast<const uint8_t*>(text), length).bytes;
}

int LayHostText(const char* text, int length, ConsoleCell* cells, int width, int* taken) {
    length = TextLength(text, length);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    int used = 0, offset = 0;
    while (offset < length) {
        Unit unit = NextUnit(bytes + offset, length - offset);
        if (used + unit.cell.width > width) break;
        if (cells != nullptr) {
            cells[used] = unit.cell;
            if (unit.cell.width == 2) cells[used + 1] = ConsoleCell{0, {}, 0, false};
        }
        used += unit.cell.width;
        offset += unit.bytes;
    }
    if (taken != nullptr) *taken = offset;
    return used;
}

int HostTextCells(const char* text, int length) { return LayHostText(text, length, nullptr, INT_MAX); }

int HostTextWhole(const char* text, int length) {
    if (!hostText.utf8) return length;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    for (int start = length - 1; start >= 0 && start >= length - 3; start--) {
        if ((bytes[start] & 0xC0) == 0x80) continue;
        return SequenceLength(bytes[start]) > length - start ? start : length;
    }
    return length;
}

int HostTextFit(const char* text, int length, int width) {
    int taken = 0;
    LayHostText(text, length, nullptr, width, &taken);
    return taken;
}

int HostTextTail(const char* text, int length, int width) {
    length = TextLength(text, length);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    int cells = HostTextCells(text, length), offset = 0;
    while (offset < length && cells > width) {
        Unit unit = NextUnit(bytes + offset, length - offset);
        cells -= unit.cell.width;
        offset += unit.bytes;
    }
    return offset;
}

namespace {

// The longest text compared; host names are far shorter.
constexpr int FOLD_MAX = 1024;
// A byte that is no character folds to a value above every code point.
constexpr uint32_t FOLD_BYTE = 0x110000;

// text as lower-case characters into out; the count.
int FoldCase(const char* text, uint32_t* out) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    int length = static_cast<int>(strnlen(text, FOLD_MAX)), count = 0;
    for (int at = 0; at < length;) {
        uint32_t codePoint = bytes[at];
        int taken = 1;
        if (codePoint >= 0x80) {
            taken = hostText.utf8 ? DecodeSequence(bytes + at, length - at, &codePoint) : 0;
            if (taken == 0) {
                codePoint = FOLD_BYTE + bytes[at];
                taken = 1;
            } else {
                codePoint = static_cast<uint32_t>(towlower(static_cast<wint_t>(codePoint)));
            }
        } else if (codePoint >= 'A' && codePoint <= 'Z') {
            codePoint += 'a' - 'A';
        }
        out[count++] = codePoint;
        at += taken;
    }
    return count;
}

}  // namespace

bool HostTextContains(const char* text, const char* part) {
    static uint32_t haystack[FOLD_MAX], needle[FOLD_MAX];
    int textCount = FoldCase(text, haystack), partCount = FoldCase(part, needle);
    for (int start = 0; start + partCount <= textCount; start++) {
        int i = 0;
        while (i < partCount && haystack[start + i] == needle[i]) i++;
        if (i == partCount) return true;
    }
    return false;
}
