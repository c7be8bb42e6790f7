// Blank and word stepping over NUL-terminated command texts.
#include "qenta/base/text_scan.h"

#include <cctype>
#include <cstring>

const char* SkipBlanks(const char* p) {
    while (*p == ' ') p++;
    return p;
}

const char* SkipWord(const char* p) {
    while (*p != 0 && *p != ' ') p++;
    return p;
}

const char* SkipToken(const char* p) { return SkipBlanks(SkipWord(p)); }

// The writable forms step over the same characters; the handlers that get
// the positions may change the text in place.
char* SkipBlanks(char* p) { return const_cast<char*>(SkipBlanks(static_cast<const char*>(p))); }
char* SkipWord(char* p) { return const_cast<char*>(SkipWord(static_cast<const char*>(p))); }
char* SkipToken(char* p) { return const_cast<char*>(SkipToken(static_cast<const char*>(p))); }

void CutTrailingBlanks(char* text) {
    size_t length = strlen(text);
    while (length > 0 && text[length - 1] == ' ') text[--length] = 0;
}

bool HasText(const char* text) { return text != nullptr && *SkipBlanks(text) != 0; }

void UpperCase(char* text) {
    for (; *text != 0; text++) *text = static_cast<char>(toupper(static_cast<unsigned char>(*text)));
}
