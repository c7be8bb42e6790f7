// The message forms of the message area (framed message, key message, title,
// Esc question, framed prompt with its one-letter question), the pause after
// a child command and the Alt+letter command keys of the file list. The line
// editor itself is in line_input.cpp, the history in input_history.cpp.
#include "qenta/ui/message.h"

#include <cctype>
#include <cstring>

#include "qenta/base/text_scan.h"
#include "qenta/config/options_block.h"
#include "qenta/platform/host_text.h"
#include "qenta/platform/text_format.h"

MessageState messageState = {.CommandQuiet = options.QUICKDOS == 'Y', .altCommandRunner = nullptr};

constexpr int CENTRE_WIDTH = 77;

// Alt+A .. Alt+Z: the letter keys' scan codes, character 0.
static const KeyCode altLetterKeys[26] = {
    7680, 12288, 11776, 8192, 4608, 8448, 8704, 8960, 5888, 9216, 9472, 9728, 12800,
    12544, 6144, 6400, 4096, 4864, 7936, 5120, 5632, 12032, 4352, 11520, 5376, 11264,
};

// The one-letter question reads keys as a console's read-with-echo does: a
// key without a character arrives as two characters, 0 or 0xE0 first and
// then its scan code.
struct EchoReader {
    bool pending;      // the scan code of the last key is still to be delivered
    uint8_t scanCode;  // that scan code
};
static EchoReader echoReader = {.pending = false, .scanCode = 0};

int AltLetterIndex(KeyCode key) {
    for (int letter = 0; letter < 26; ++letter) {
        if (altLetterKeys[letter] == key) return letter;
    }
    return -1;
}

const char* AltSlotText(int letter) {
    // The slots come from the executable file; one without its NUL is cut
    // at the slot's end instead of running into the next one.
    static char text[COMMAND_SLOT_SIZE + 1];
    memcpy(text, options.altCommands[letter], COMMAND_SLOT_SIZE);
    text[COMMAND_SLOT_SIZE] = 0;
    return text;
}

NamedText NameInText(char* buffer, size_t size, const char* before, const char* name,
                     const char* after, int nameLength) {
    if (nameLength < 0) nameLength = static_cast<int>(strlen(name));
    FormatText(buffer, size, "%s%.*s%s", before, nameLength, name, after);
    int length = static_cast<int>(strlen(buffer));
    int start = static_cast<int>(strlen(before));
    if (start > length) start = length;
    // A name that the buffer cut ends the text, without the start of a
    // character the cut left behind.
    if (nameLength > length - start) {
        nameLength = HostTextWhole(buffer + start, length - start);
        buffer[start + nameLength] = 0;
    }
    return NamedText{buffer, start, nameLength};
}

NamedText NameText(const char* name) { return NamedText{name, 0, static_cast<int>(strlen(name))}; }

// The cells a text takes: a byte of the system's text one, the name as it
// is laid out.
static int TextCells(const NamedText& text) {
    int length = static_cast<int>(strlen(text.text));
    return length - text.nameLength + HostTextCells(text.text + text.nameStart, text.nameLength);
}

// The text in at most width cells; a name cut short ends it, since what
// follows the name would stand beside the wrong part of it.
static int LayText(const NamedText& text, ConsoleCell* cells, int width) {
    int used = 0;
    for (int i = 0; i < text.nameStart && used < width; i++)
        cells[used++] = ByteCell(static_cast<uint8_t>(text.text[i]));
    int taken = 0;
    used += LayHostText(text.text + text.nameStart, text.nameLength, cells + used, width - used, &taken);
    if (taken < text.nameLength) return used;
    for (const char* c = text.text + text.nameStart + text.nameLength; *c != 0 && used < width; c++)
        cells[used++] = ByteCell(static_cast<uint8_t>(*c));
    return used;
}

// A text wider than the 77 cells the forms are made for (a long path, say)
// starts at the base instead of left of it, where it would land on the row
// above, over the frame.
static int CentredColumn(int base, const NamedText& text) {
    int column = base + (CENTRE_WIDTH - TextCells(text)) / 2;
    return column < base ? base : column;
}

static void WriteLine(const char* text, CellPosition p) {
    WriteText(text, static_cast<int>(strlen(text)), Attr(INPUT), p);
}

// Row 1's texts end at column 78, inside the frame. A text without a name
// is written as the system's bytes, as it always was.
static void WriteTitle(const NamedText& text, int column) {
    constexpr int LAST_COLUMN = 78;
    int room = LAST_COLUMN + 1 - column;
    if (text.nameLength == 0) {
        int length = static_cast<int>(strlen(text.text));
        WriteText(text.text, length < room ? length : room, Attr(INPUT), Pos(1, column));
        return;
    }
    ConsoleCell cells[80];
    int used = LayText(text, cells, room < 80 ? room : 80);
    WriteCells(cells, used, Attr(INPUT), Pos(1, column));
}

// Rows 1 and 2 blanked, the text centred on row 1 and the area framed;
// returns the text's column.
static int FramedTitle(const NamedText& text) {
    uint8_t input = Attr(INPUT);
    int column = CentredColumn(2, text);
    FillCells(' ', 79, input, Pos(1, 1));
    WriteTitle(text, column);
    FillCells(' ', 79, input, Pos(2, 1));
    DrawBox(0, 0, 3, 79, input);
    return column;
}

static NamedText Plain(const char* text) { return NamedText{text, 0, 0}; }

void ShowFramedTitle(const char* text) { FramedTitle(Plain(text)); }
void ShowFramedTitle(const NamedText& text) { FramedTitle(text); }

KeyCode MessageBox(const char* text) { return MessageBox(Plain(text)); }

KeyCode MessageBox(const NamedText& text) {
    HideCursor();
    int column = FramedTitle(text);
    WriteLine("Press any key to continue.", Pos(2, column));
    return GetKey();
}

KeyCode KeyMessage(const char* text) {
    char line[80];
    FormatText(line, sizeof line, "%s, type any key to abort/continue.", text);
    FillCells(' ', 77, Attr(INPUT), Pos(2, 2));
    WriteLine(line, Pos(2, 2));
    return GetKey();
}

void ShowTitle(const char* text) { ShowTitle(Plain(text)); }

void ShowTitle(const NamedText& text) {
    FillCells(' ', 78, Attr(INPUT), Pos(1, 1));
    WriteTitle(text, CentredColumn(1, text));
}

bool EscPrompt(const char* text) {
    ErrorBeep();
    if (text[0] != 0) ShowTitle(text);
    FillCells(' ', 77, Attr(INPUT), Pos(2, 2));
    WriteLine("press [ESC] to quit, or another key to continue", Pos(2, 2));
    return GetKey() == KEY_ESC;
}

bool KeyHasNoCharacter(KeyCode key) {
    uint8_t character = KeyChar(key);
    return character == 0 || (character == GREY_KEY_CHAR && KeyScan(key) != 0);
}

// One character read with echo at p.
static uint8_t ReadEchoChar(CellPosition p) {
    uint8_t character;
    if (echoReader.pending) {
        echoReader.pending = false;
        character = echoReader.scanCode;
    } else {
        KeyCode key = GetKey();
        character = KeyChar(key);
        if (KeyHasNoCharacter(key)) {
            echoReader.pending = true;
            echoReader.scanCode = KeyScan(key);
        }
    }
    // Control characters move a console's cursor instead of showing.
    if (character >= ' ') WriteText(reinterpret_cast<const char*>(&character), 1, Attr(INPUT), p);
    return character;
}

static int AskLetter(char* answer) {
    CellPosition p = Pos(2, 3);
    int letter;
    do {
        SetCursor(p, video.cursors[0], 0, 0);
        letter = toupper(ReadEchoChar(p));
        if (letter == 27) letter = 'N';
    } while (letter != 'Y' && letter != 'N' && letter != 'G');
    answer[0] = static_cast<char>(letter);
    answer[1] = 0;
    HideCursor();
    return 1;
}

static int AskLine(char* answer, int length, int upcase) {
    char field[PROMPT_FIELD_MAX + 2];
    // The field cannot be wider than the buffer behind it.
    if (length > PROMPT_FIELD_MAX) length = PROMPT_FIELD_MAX;
    int result = LineInput(field, length, Pos(2, 3), Attr(INPUT), 0);
    if (result < 1) {
        HideCursor();
        return result;
    }
    const char* text = field;
    while (*text == ' ') ++text;
    strcpy(answer, text);
    HideCursor();
    if (upcase) UpperCase(answer);
    return result;
}

static void PromptFrame(const NamedText& title) {
    FramedTitle(title);
    WriteLine(">", Pos(2, 1));
}

int PromptLine(char* answer, const char* title, int length, int upcase) {
    PromptFrame(Plain(title));
    return AskLine(answer, length, upcase);
}

int Prompt(char* answer, const char* title, int length, int upcase) {
    return Prompt(answer, Plain(title), length, upcase);
}

int Prompt(char* answer, const NamedText& title, int length, int upcase) {
    PromptFrame(title);
    if (length == 1) return AskLetter(answer);
    return AskLine(answer, length, upcase) >= 1 ? 1 : 0;
}

void CommandPause() {
    if (!messageState.CommandQuiet) {
        WriteStdout("\nPress any key to continue...\n");
        GetKey();
    }
    RedrawScreen();
}

int AltCommand(KeyCode key) {
    int letter = AltLetterIndex(key);
    if (letter < 0) return 0;
    // A copy: the command may ask for input, and an Alt+letter key there
    // reads the slots again.
    char text[COMMAND_SLOT_SIZE + 1];
    strcpy(text, AltSlotText(letter));
    if (text[0] == 0) {
        ErrorBeep();
        return 1;
    }
    SetCursor(0, 0, 0, 0);
    if (messageState.altCommandRunner) messageState.altCommandRunner(text);
    CommandPause();
    return 1;
}

void ReportNoMemory() {
    static const char title[] = "Request canceled";
    static const char detail[] = "Not enough memory, type any key to abort/continue.";
    uint8_t input = Attr(INPUT);
    FillCells(' ', 79, input, Pos(1, 1));
    FillCells(' ', 79, input, Pos(2, 1));
    DrawBox(0, 0, 3, 79, input);
    int titleLength = static_cast<int>(sizeof title - 1);
    WriteText(title, titleLength, input, Pos(1, 2 + (77 - titleLength) / 2));
    WriteText(detail, static_cast<int>(sizeof detail - 1), input, Pos(2, 2));
    GetKey();
}
