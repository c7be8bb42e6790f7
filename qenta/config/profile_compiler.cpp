// The profile compiler. A profile is a text file of lines of at most 80
// characters; each line names an option by its keyword in the first column
// and gives its value. The options that a profile does not name keep the
// values of the running program, so the block written is always the running
// program's own block with the profile applied. Everything is reported on
// standard output: the full screen is never used here.
//
// Commands keep the letter case they are written in: the command words and
// drive paths in them are matched without regard to case anyway, and the
// programs they name on Linux are lower-case names. A line that names an
// option but cannot set it as written (no such key, no colour names, a
// value too long for its slot) is told with its line number, so that a
// mistyped line does not pass for a comment.
#include "qenta/config/profile_compiler.h"

#include <cctype>
#include <cstring>
#include <string>

#include "qenta/base/fatal_exit.h"
#include "qenta/config/options_block.h"

namespace {

constexpr int PROFILE_LINE_LENGTH = 80;
constexpr int WORK_BUFFER_SIZE = 8192;
constexpr int LABEL_WIDTH = 11;
constexpr int LABEL_LINE_TEXT = 80;  // characters of a label line before its NUL

// Keyword table, in the order whose positions give the fields.
constexpr const char* COLOUR_NAMES[16] = {
    "BLACK", "BLUE", "GREEN", "CYAN", "RED", "MAGENTA", "BROWN", "LIGHTGREY",
    "DARKGREY", "LIGHTBLUE", "LIGHTGREEN", "LIGHTCYAN", "LIGHTRED", "LIGHTMAGENTA",
    "YELLOW", "WHITE"};
constexpr const char* ROLE_SUFFIXES[ATTR_ROLE_COUNT] = {
    "MENUBARS", "BUTTONACTIVE", "BUTTONCURRENT", "DEFAULT", "HEADER", "FOOTING",
    "MARKFILES", "PFKEYS", "MENU", "INPUT", "WINDA", "BANNER", "MENUBUTTON",
    "MENUACTIVE", "THERM", "MERCURY", "THERMB", "POWER"};
constexpr const char* STRING_KEYWORDS[4] = {"FORMAT", "DOSMARK", "DEFAULTSORT", "MAXLINES"};
constexpr const char* CHAR_KEYWORDS[21] = {
    "STARTUP", "WINDOW", "SETMARK", "CENTERSCROLL", "WARNING", "MARKBEFORE", "LOGO",
    "LISTCHECK", "SCROLLBEEP", "EGAMODECO80", "MENUTOSTAY", "THERMO", "ESCTOQUIT",
    "QUICKDOS", "SAFECHAR", "SAFEMARK", "POWERMARK", "DISKSPACE", "CREATEDIRS",
    "SHOWDIRS", "SHADOWBOXES"};

// A word of a line: the blank-separated pieces, at most a line long.
struct Word {
    char text[PROFILE_LINE_LENGTH + 1];
};

const char* CopyWord(const char* p, Word* word) {
    while (*p == ' ') p++;
    int n = 0;
    while (*p != '\0' && *p != ' ') word->text[n++] = *p++;
    word->text[n] = '\0';
    return p;
}

int ColourNumber(const char* name) {
    for (int i = 0; i < 16; i++)
        if (std::strcmp(name, COLOUR_NAMES[i]) == 0) return i;
    return -1;
}

// The attribute bytes of both halves as one row of 36, mono first.
uint8_t* AttributeByte(int index) {
    return index < ATTR_ROLE_COUNT ? &options.monoAttributes[index]
                                   : &options.colourAttributes[index - ATTR_ROLE_COUNT];
}

int AttributeIndex(const char* keyword) {
    for (int half = 0; half < 2; half++) {
        const char* prefix = half == 0 ? "FMONO" : "FCOLOR";
        size_t prefixLength = std::strlen(prefix);
        if (std::strncmp(keyword, prefix, prefixLength) != 0) continue;
        for (int role = 0; role < ATTR_ROLE_COUNT; role++)
            if (std::strcmp(keyword + prefixLength, ROLE_SUFFIXES[role]) == 0)
                return half * ATTR_ROLE_COUNT + role;
    }
    return -1;
}

char* StringSlot(int slot) {
    char* slots[4] = {options.FORMAT, options.DOSMARK, options.DEFAULTSORT, options.MAXLINES};
    return slots[slot];
}

enum LetterCase : bool { KEEP_CASE = false, UPPER_CASE = true };

// Copies text into a slot, cut so that it keeps its NUL inside the slot: a
// longer value must never run on into the next field. False when it was cut.
bool StoreValue(char* slot, int slotSize, const char* text, LetterCase upper) {
    int n = 0;
    for (; text[n] != '\0' && n < slotSize - 1; n++)
        slot[n] = upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[n])))
                        : text[n];
    slot[n] = '\0';
    return text[n] == '\0';
}

std::string CutNote(const char* what, int slotSize) {
    return std::string("the ") + what + " is longer than " + std::to_string(slotSize - 1) +
           " characters, cut to fit";
}

int KeywordIndex(const char* keyword, const char* const* table, int count) {
    for (int i = 0; i < count; i++)
        if (std::strcmp(keyword, table[i]) == 0) return i;
    return -1;
}

// PFn, PFnS, PFnC, PFnA in either case: the command slot, or -1 for a word
// that names no key (a key number outside 1-10 names none).
int FunctionKeySlot(const char* word, int* keyNumber, int* group) {
    const char* p = word + 2;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return -1;
    int n = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)) && n <= 10) n = n * 10 + (*p++ - '0');
    if (n < 1 || n > 10) return -1;
    int g = 0;
    switch (std::toupper(static_cast<unsigned char>(*p))) {
        case '\0': g = 0; break;
        case 'S': g = 1; p++; break;
        case 'C': g = 2; p++; break;
        case 'A': g = 3; p++; break;
        default: return -1;
    }
    if (*p != '\0') return -1;
    *keyNumber = n;
    *group = g;
    return 10 * g + n - 1;
}

std::string ApplyFunctionKey(const char* word1, const char* word2, const char* rest) {
    int n = 0, group = 0;
    int slot = FunctionKeySlot(word1, &n, &group);
    if (slot < 0)
        return std::string(word1) + " names no function key (PF1 to PF10, then S, C or A or nothing)";
    char* line = options.pfLabels[(n <= 5 ? 0 : 1) + 2 * group];
    int column = 16 * ((n - 1) % 5) + 4;
    std::memset(line + column, ' ', LABEL_WIDTH);

    const char* label = word2;
    size_t labelLength = std::strlen(word2);
    const char* command = rest;
    if (rest[0] == '"') {
        label = rest + 1;
        const char* close = std::strchr(label, '"');
        if (close != nullptr) {
            labelLength = close - label;
            command = close + 1;
        } else {
            const char* blank = std::strchr(label, ' ');
            labelLength = blank != nullptr ? static_cast<size_t>(blank - label) : std::strlen(label);
            command = label + labelLength;
        }
        while (*command == ' ') command++;
    }
    // A long label runs on into the next key's field, but never past the
    // line's 80 characters.
    std::string problem;
    if (labelLength > static_cast<size_t>(LABEL_LINE_TEXT - column)) {
        labelLength = LABEL_LINE_TEXT - column;
        problem = "the label runs past the end of its label line, cut there";
    }
    std::memcpy(line + column, label, labelLength);
    if (!StoreValue(options.pfCommands[slot], COMMAND_SLOT_SIZE, command, KEEP_CASE))
        problem += (problem.empty() ? "" : "; ") + CutNote("command", COMMAND_SLOT_SIZE);
    return problem;
}

}  // namespace

std::string ApplyProfileLine(const char* rawLine) {
    char line[PROFILE_LINE_LENGTH + 1];
    std::strncpy(line, rawLine, PROFILE_LINE_LENGTH);
    line[PROFILE_LINE_LENGTH] = '\0';
    for (char* c = line; *c != '\0'; c++)
        if (*c == '\t') *c = ' ';

    Word w1, w2, w3;
    const char* p = CopyWord(line, &w1);
    p = CopyWord(p, &w2);
    CopyWord(p, &w3);
    // The value starts as far into the line as the keyword is long, so a
    // keyword must stand in the first column.
    const char* rest = line + std::strlen(w1.text);
    while (*rest == ' ') rest++;

    if (std::toupper(static_cast<unsigned char>(w1.text[0])) == 'P' &&
        std::toupper(static_cast<unsigned char>(w1.text[1])) == 'F')
        return ApplyFunctionKey(w1.text, w2.text, rest);
    int index = AttributeIndex(w1.text);
    if (index >= 0) {
        int background = ColourNumber(w2.text);
        int foreground = ColourNumber(w3.text);
        if (background < 0 || foreground < 0)
            return "\"" + std::string(w2.text) + " " + w3.text +
                   "\" is no background and foreground colour name (BLACK to WHITE, in capitals)";
        *AttributeByte(index) = static_cast<uint8_t>((background * 16 + foreground) & 0x7F);
        return "";
    }
    index = KeywordIndex(w1.text, STRING_KEYWORDS, 4);
    if (index >= 0) {
        // FORMAT names a program, which keeps its case as commands do.
        LetterCase letters = index == 0 ? KEEP_CASE : UPPER_CASE;
        return StoreValue(StringSlot(index), STRING_OPTION_SIZE, rest, letters)
                   ? ""
                   : CutNote("value", STRING_OPTION_SIZE);
    }
    index = KeywordIndex(w1.text, CHAR_KEYWORDS, 21);
    if (index >= 0) {
        (&options.STARTUP)[index] =
            static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
        return "";
    }
    if (std::strncmp(w1.text, "ALT-", 4) == 0) {
        // The letter is tested before the byte after it: for a bare ALT-
        // that byte lies past the word's end.
        if (!std::isalpha(static_cast<unsigned char>(w1.text[4])) || w1.text[5] != '\0')
            return std::string(w1.text) + " names no Alt+letter key (ALT-A to ALT-Z)";
        int letter = std::toupper(static_cast<unsigned char>(w1.text[4])) - 'A';
        return StoreValue(options.altCommands[letter], COMMAND_SLOT_SIZE, rest, KEEP_CASE)
                   ? ""
                   : CutNote("command", COMMAND_SLOT_SIZE);
    }
    // Any other first word makes the line a comment.
    return "";
}

namespace {

// One line of the report, told at once or kept for the caller.
void Say(std::string* report, const std::string& text) {
    if (report != nullptr)
        *report += text;
    else
        HostPrint("%s", text.c_str());
}

// One problem of a profile line.
void Tell(std::string* report, const char* profileName, int lineNumber, const std::string& what) {
    Say(report, "Line " + std::to_string(lineNumber) + " of " + profileName + ": " + what + "\n");
}

}  // namespace

int ApplyProfile(const char* profileName, std::string* report) {
    HostStream* profile = HostStreamOpen(profileName, "r");
    if (profile == nullptr) return 0;
    char piece[PROFILE_LINE_LENGTH + 1];
    int lineNumber = 0;
    bool continued = false;
    while (HostStreamLine(profile, piece, sizeof piece)) {
        size_t length = std::strlen(piece);
        bool complete = length > 0 && piece[length - 1] == '\n';
        if (complete) piece[--length] = '\0';
        if (!continued) lineNumber++;
        // An overlong line is read in pieces of 80, each taken as a line;
        // say so, since its second piece may well be taken as a keyword.
        if (!complete && length == PROFILE_LINE_LENGTH && !continued) {
            int next = HostStreamPeek(profile);
            if (next != -1 && next != '\n')
                Tell(report, profileName, lineNumber,
                     "longer than 80 characters, its rest is read as a line of its own");
        }
        continued = !complete && length == PROFILE_LINE_LENGTH;
        std::string problem = ApplyProfileLine(piece);
        if (!problem.empty()) Tell(report, profileName, lineNumber, problem);
    }
    // A profile that cannot be read to its end (a directory, an I/O error)
    // keeps what it gave, and says that the rest is missing.
    if (!HostStreamAtEnd(profile))
        Say(report, std::string("Profile file ") + profileName +
                        " cannot be read to its end; what was read is applied\n");
    HostStreamClose(profile);
    return 1;
}

int LocateBlock(char* buffer, const char* marker, int markerLength, HostStream* file) {
    if (!HostStreamSeek(file, 0)) {
        HostPrint("Seek failed to start of file\n");
        ExitProgram(0);
    }
    long base = 0;
    for (;;) {
        size_t got = HostStreamRead(file, buffer, WORK_BUFFER_SIZE);
        for (size_t d = 1; d + markerLength <= got; d++) {
            if (buffer[d] == marker[0] && std::memcmp(buffer + d, marker, markerLength) == 0) {
                HostStreamSeek(file, base + static_cast<long>(d) + markerLength + 1);
                return 1;
            }
        }
        if (got < WORK_BUFFER_SIZE) {
            HostPrint("Marker not found translation process canceled\n");
            HostPrint("the marker is =>%s\n", marker);
            HostStreamClose(file);
            ExitProgram(-1);
        }
        // Step back by the marker's length, so that a marker cut by the end
        // of this buffer is found whole in the next one.
        base = HostStreamTell(file) - markerLength;
        if (!HostStreamSeek(file, base) || HostStreamTell(file) != base) {
            HostPrint("Seek failed to 'countr' of file\n");
            ExitProgram(0);
        }
    }
}

void CompileProfile(const char* targetName, const char* profileName) {
    static char workBuffer[WORK_BUFFER_SIZE];
    if (ApplyProfile(profileName) == 0) {
        HostPrint("Profile file %s not found\n", profileName);
        ExitProgram(-1);
    }
    const char* openedName = targetName;
    HostStream* target = HostStreamOpen(targetName, "r+b");
    if (target == nullptr) {
        openedName = "QENTA.exe";
        target = HostStreamOpen("QENTA.EXE", "r+b");
        if (target == nullptr) {
            HostPrint("Program File QENTA.EXE not found\n");
            ExitProgram(-1);
        }
    }
    HostPrint("I am profiling %s with %s ... \n", openedName, profileName);
    // The marker is taken from the block's own image, never from a literal:
    // a copy of the text elsewhere in the program file would be found first.
    LocateBlock(workBuffer, optionsImage.marker, OPTIONS_MARKER_SIZE - 1, target);
    bool written = HostStreamWrite(target, &options, OPTIONS_BLOCK_SIZE) == OPTIONS_BLOCK_SIZE;
    if (!HostStreamClose(target)) written = false;
    if (!written) {
        HostPrint("Could not write the options into %s\n", openedName);
        ExitProgram(-1);
    }
    HostFlushOutput();
}
