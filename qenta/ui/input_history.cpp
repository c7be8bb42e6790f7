// The input history's store and its four walking operations. The store is a
// byte area, not a list of strings, because its size is fixed: a new line
// pushes the oldest lines out until it fits.
#include "qenta/ui/input_history.h"

#include <cstring>

#include "qenta/ui/message.h"

InputHistory inputHistory = {.text = {0}, .used = 0, .current = 0};

// The longest entry the store can take: the entry, its NUL and the closing
// NUL within the 256 bytes.
constexpr int HISTORY_ENTRY_MAX = HISTORY_SIZE - 2;

void HistoryClear() {
    inputHistory.text[0] = 0;
    inputHistory.used = 0;
    inputHistory.current = 0;
}

// A stale offset (beyond the entries) is taken as the oldest entry, so the
// walks never read past the closing NUL.
static void KeepCurrentInside() {
    if (inputHistory.current < 0 || inputHistory.current >= inputHistory.used) {
        inputHistory.current = 0;
    }
}

const char* HistoryCurrent() {
    KeepCurrentInside();
    return inputHistory.text + inputHistory.current;
}

void HistoryAdd(const char* text) {
    int length = static_cast<int>(strlen(text));
    if (length == 0) return;
    // A line longer than the whole store would empty it and still not fit;
    // it is kept cut to what the store can hold.
    if (length > HISTORY_ENTRY_MAX) length = HISTORY_ENTRY_MAX;
    while (inputHistory.used + length >= HISTORY_SIZE - 1 && inputHistory.used > 0) {
        HistoryDelete(0);
    }
    char* entry = inputHistory.text + inputHistory.used;
    memcpy(entry, text, length);
    entry[length] = 0;
    inputHistory.current = inputHistory.used;
    inputHistory.used += length + 1;
    inputHistory.text[inputHistory.used] = 0;
}

void HistoryDelete(int offset) {
    if (offset < 0 || offset >= inputHistory.used) return;
    char* entry = inputHistory.text + offset;
    int length = static_cast<int>(strlen(entry));
    if (length == 0) return;
    int behind = offset + length + 1;
    // Everything behind the entry, the closing NUL included.
    memmove(entry, inputHistory.text + behind, inputHistory.used - behind + 1);
    inputHistory.used -= length + 1;
}

const char* HistoryNext() {
    KeepCurrentInside();
    inputHistory.current += static_cast<int>(strlen(HistoryCurrent())) + 1;
    if (inputHistory.current >= inputHistory.used) inputHistory.current = 0;
    return inputHistory.text + inputHistory.current;
}

const char* HistoryPrev() {
    KeepCurrentInside();
    int i = inputHistory.current == 0 ? inputHistory.used - 2 : inputHistory.current - 2;
    if (i < 0) i = 0;
    while (i > 0 && inputHistory.text[i - 1] != 0) --i;
    inputHistory.current = i;
    return inputHistory.text + inputHistory.current;
}
