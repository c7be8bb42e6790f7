// The banner box, the usage text and the seven help pages. The banner's two
// maker's lines are kept as tables of character differences and decoded at
// start-up; box and diagram characters are code-page 437 bytes, printed
// through SayCp437.
#include "imager/help_text.h"

#include <cstring>

#include "imager/platform/dos_services.h"
#include "imager/imager_build.h"

namespace {

// The maker's lines: the first character, then each next one as the
// difference from the one before.
const signed char makerLine1[] = {32, 0, 0, 36, 37, 10, -8, -6, 15, 0, -15, -69, 73, 4,
                                  -12, 6, -2, -69, 85, -1, -11, 3, -3, 11, 5, -89, 0, 0};
const signed char makerLine2[] = {32, 0, 70, 9, 3, -82, 47, 4, -36, 3, -18, 17, -3, 74,
                                  -88, 65, 13, -10, -68, 76, -11, 19, -15, 13, -82, 0, 0, 0};
constexpr int BOX_INNER = 28;
// Decode reads BOX_INNER entries whatever the table holds, so a shorter table would be read past
// its end.
static_assert(sizeof makerLine1 == BOX_INNER && sizeof makerLine2 == BOX_INNER);

// The banner as PrepareBanner builds it.
struct Banner {
    // PrepareBanner fills 156 bytes without a bounds check: a newline, an edge of 30, a newline,
    // three box lines of 31, an edge of 30 and the NUL.
    char text[256];  // code-page 437 bytes, NUL-terminated
};
Banner banner;

// Must fill the box exactly: 4 characters, the 8 letters of the program name and 16 more make 28.
constexpr char VERSION_LINE[] = "  --" IMAGER_NAME " Version 2.7--  ";
static_assert(sizeof VERSION_LINE - 1 == BOX_INNER);

// Writes 30 bytes and returns the place after them; the newline or NUL that follows is left to the
// caller.
char* AppendEdge(char* at, char left, char right) {
    *at++ = left;
    memset(at, '\xCD', BOX_INNER);
    at += BOX_INNER;
    *at++ = right;
    return at;
}

// Copies exactly 28 bytes and looks for no NUL, since the decoded lines carry none. Unlike
// AppendEdge it adds its own newline.
char* AppendBoxLine(char* at, const char* inner) {
    *at++ = '\xBA';
    memcpy(at, inner, BOX_INNER);
    at += BOX_INNER;
    *at++ = '\xBA';
    *at++ = '\n';
    return at;
}

// A running sum from 0, so the first entry is the character itself: 65, 1, -1 would give A, B, A.
// Changing one entry shifts every character after it unless the next entry takes the change back.
void Decode(const signed char* differences, char* line) {
    char c = 0;
    for (int i = 0; i < BOX_INNER; ++i) line[i] = c = char(c + differences[i]);
}

#ifdef IMAGER_HYT
// Both builds define the same name, so ShowUsage needs no branch. Each line starts with its
// newline, which leaves the cursor behind the last one.
const char* const usageLines[] = {
    "\nHYTvaris to RAMVOL and RAMVOL to HYTvaris",
    "\nThis utility copies a HYTvaris file to a 23 sectors/track RAMVOL",
    "\nor copies a RAMVOL to a HYTvaris file\n",
    "\nUsage sample:\n[C:\\]HYTVARIS J: C:\\PATH\\FILENAME.EXT",
    "\n      to make a file from the 23 sectors RAMVOL",
    "\nOr:\n[C:\\]HYTVARIS C:\\PATH\\FILENAME.EXT J:",
    "\n      to load a 23 sectors RAMVOL from an HYTvaris file",
};
#else
const char* const usageLines[] = {
    "\nDiskette imager",
    "\nThis utility stores a diskette image to a file",
    "\nor makes a diskette from a file\n",
    "\nUsage sample:\n[C:\\]TELVARIS A: C:\\PATH\\FILENAME.EXT",
    "\n      to make a file from the diskette",
    "\nOr:\n[C:\\]TELVARIS C:\\PATH\\FILENAME.EXT A:",
    "\n      to make a diskette from the file",
};
#endif

// Printed right under the last line of page2, whose parts the arrows meet by column alone. Counted
// from 0, the diskette arrow is at 24: 9 blanks, a space, 5 for the drive part, 8 for the name and
// a space. A change to the sample, the prefix width or the name's length means moving the arrows.
// The literals are split after byte escapes because a hex escape swallows any hex digits that
// follow it.
const char* const usageDiagramPack[] = {
    "\n            \x18""           \x18""   \x18""     \x18""         \x18",
    "\n            \xB3""           \xB3""   \xB3""     \xB3""         \xB3",
    "\n   Prompt \xC4""\xC4""\xD9""           \xB3""   \xB3""     \xB3""         \xB3",
    "\n                        \xB3""   \xB3""     \xB3""         \xC0""\xC4""\xC4"" Output file name",
    "\n                        \xB3""   \xB3""     \xC0""\xC4""\xC4"" Eventual Path",
    "\n                        \xB3""   \xC0""\xC4""\xC4"" Eventual drive",
    "\n                        \xC0""\xC4""\xC4"" Diskette",
};

// Drawn for the last line of page3, where the file comes first: d: starts at column 49 and the
// slash of /f is at 53, as are the last two arrows.
const char* const usageDiagramBuild[] = {
    "\n            \x18""            \x18""     \x18""         \x18""       \x18""   \x18",
    "\n            \xB3""            \xB3""     \xB3""         \xB3""       \xB3""   \xB3",
    "\n   Prompt \xC4""\xC4""\xD9""            \xB3""     \xB3""         \xB3""       \xB3""   \xB3",
    "\n                         \xB3""     \xB3""         \xB3""       \xB3""   \xC0""\xC4""\xC4"" Force formatting",
    "\n                         \xB3""     \xB3""         \xB3""       \xC0""\xC4""\xC4"" Diskette",
    "\n                         \xB3""     \xB3""         \xC0""\xC4""\xC4"" Output file name",
    "\n                         \xB3""     \xC0""\xC4""\xC4"" Eventual Path",
    "\n                         \xC0""\xC4""\xC4"" Eventual drive",
};

// Columns 12, 25, 31 and 41 as in the build diagram; the sample on page4 ends at the file name.
const char* const usageDiagramFile[] = {
    "\n            \x18""            \x18""     \x18""         \x18",
    "\n            \xB3""            \xB3""     \xB3""         \xB3",
    "\n   Prompt \xC4""\xC4""\xD9""            \xB3""     \xB3""         \xB3",
    "\n                         \xB3""     \xB3""         \xC0""\xC4""\xC4"" Output file name",
    "\n                         \xB3""     \xC0""\xC4""\xC4"" Eventual Path",
    "\n                         \xC0""\xC4""\xC4"" Eventual drive",
};

const char* const usageDiagramDiskette[] = {
    "\n            \x18""           \x18",
    "\n            \xB3""           \xB3",
    "\n   Prompt \xC4""\xC4""\xD9""           \xB3",
    "\n                        \xC0""\xC4""\xC4"" Diskette",
};

// A help line: a format with up to two prefixes for its "%s".
struct HelpLine {
    // A percent sign meant as text must be doubled, and each %s needs a non-null pointer at its
    // place.
    const char* format;
    const char* first;   // the prefix for the first %s, if any
    const char* second;  // for the second
};

const HelpLine page1[] = {
    {"\nThis diskette imager", nullptr, nullptr},
    {"\nworks for most of the standard diskette formats", nullptr, nullptr},
};
const HelpLine page2[] = {
    {"\n%s TELVARION usage:\n", BLANK, nullptr},
    {"\n%s to pack a diskette image to a file:\n", BLANK, nullptr},
    {"\n%s [d:\\]TELVARIS b: [C:][\\PATH\\]filename.ext", BLANK, nullptr},
};
const HelpLine page3[] = {
    {"\n%s to build a diskette from a diskette image file:\n", BLANK, nullptr},
    {"\n%s [d:\\]TELVARIS [C:][\\PATH\\]filename.ext d: [/f]", BLANK, nullptr},
};
// Apart from page3 because the build diagram is printed between them, directly under the command
// line it explains. The row with two %s is the only one that uses second.
const HelpLine page3After[] = {
    {"\n%s Generally TELVARIS format the output diskette", BLANK, nullptr},
    {"\n%s if the output diskette is not formatted,", BLANK, nullptr},
    {"\n%s if a track is not good or the format is", BLANK, nullptr},
    {"\n%s different from expected format.", BLANK, nullptr},
    {"\n%s If TELVARIS Format doesn't succeed, try", BLANK, nullptr},
    {"\n%s OS/2 FORMAT.", BLANK, nullptr},
    {"\n%s %s cannot format R/W Optical diskette", BLANK, PREFIX},
    {"\n%s use FORMAT D: /L for first time formatting.\n", BLANK, nullptr},
};
const HelpLine page4[] = {
    {"\n%s to test a source file:\n", BLANK, nullptr},
    {"\n%s [d:\\]TELVARIS [C:][\\PATH\\]filename.ext", BLANK, nullptr},
};
const HelpLine page5[] = {
    {"\n%s to test a diskette:\n", BLANK, nullptr},
    {"\n%s [d:\\]TELVARIS b:", BLANK, nullptr},
};
// PREFIX and BLANK are both 9 characters wide, so the text of the first row lines up with the
// rest.
const HelpLine page6[] = {
    {"\n%s Error messages may be", PREFIX, nullptr},
    {"\n%s Either TELVARIS message with the message number", BLANK, nullptr},
    {"\n%s or     TELVARIS message with the message number and ", BLANK, nullptr},
    {"\n%s        OS/2  message preceded by -->", BLANK, nullptr},
    {"\n%s or     OS/2  pop message", BLANK, nullptr},
    {"\n%s Non standard diskette format may gives one or", BLANK, nullptr},
    {"\n%s several of these messages. If you use TELVARIS", BLANK, nullptr},
    {"\n%s to transfer a diskette format to another:", BLANK, nullptr},
    {"\n%s for example use TELVARIS to pack a DOS 1.0 diskette to a file", BLANK, nullptr},
    {"\n%s then use TELVARIS to copy this file to a 3\"1/2 diskette.", BLANK, nullptr},
    {"\n%s This may work but the diskette may or may not be usable", BLANK, nullptr},
    {"\n%s depending on the hadware/software combination.\n", BLANK, nullptr},
};
// The row count differs between the builds; SayLines takes it from the array's type, so nothing
// else needs adjusting.
const HelpLine page7[] = {
    {"\n%s Some vendor's drive/driver may or may not work", BLANK, nullptr},
    {"\n%s with TELVARIS depending on the hadware/software combination.\n", BLANK, nullptr},
    {"\n%s Supported diskette formats are:", BLANK, nullptr},
    {"\n%s 5.25\" 160k DOS-OS/2 diskette", BLANK, nullptr},
    {"\n%s 5.25\" 180k DOS-OS/2 diskette", BLANK, nullptr},
    {"\n%s 5.25\" 320k DOS-OS/2 diskette", BLANK, nullptr},
    {"\n%s 5.25\" 360k DOS-OS/2 diskette", BLANK, nullptr},
    {"\n%s 5.25\" 1.2M DOS-OS/2 diskette", BLANK, nullptr},
    {"\n%s 5.25\" 1.2M XENIX    diskette", BLANK, nullptr},
    {"\n%s 3.5\"  720k DOS-OS/2 diskette", BLANK, nullptr},
    {"\n%s 3.5\"  1.4M DOS-OS/2 diskette", BLANK, nullptr},
    {"\n%s 3.5\"  1.4M ZEB-QT/7 diskette", BLANK, nullptr},
#ifdef IMAGER_HYT
    {"\n%s 3.5\"  1.84M RAMVOL  diskette", BLANK, nullptr},
#endif
    {"\n%s 3.5\"  2.8M DOS-OS/2 diskette", BLANK, nullptr},
    {"\n%s Opt   128M DOS-OS/2 diskette", BLANK, nullptr},
    {"\n%s ==> ONLY 512 Bytes per sector is supported", BLANK, nullptr},
    {"\n%s Note that on 1 sided diskette, the second side is not erased", BLANK, nullptr},
    {"\n%s Note that a bug in OS/2 V 2.xx prevents building", BLANK, nullptr},
    {"\n%s correct images from some ZEB diskettes", BLANK, nullptr},
    {"\n%s Use OS/2 1.xx or DOS to build such images.", BLANK, nullptr},
};

template <size_t N>
void SayLines(const HelpLine (&lines)[N]) {
    for (const HelpLine& line : lines) Say(line.format, line.first, line.second);
}

template <size_t N>
void SayDiagram(const char* const (&lines)[N]) {
    for (const char* line : lines) SayCp437("%s", line);
}

// How often the key wait looks for a key.
constexpr uint32_t KEY_POLL_MS = 200;

}  // namespace

// Has to run before the first ShowBanner, as the text is empty until then; ImagerMain calls it
// ahead of LongOptions, which may already print the banner.
void PrepareBanner() {
    char line1[BOX_INNER], line2[BOX_INNER];
    Decode(makerLine1, line1);
    Decode(makerLine2, line2);
    char* at = banner.text;
    *at++ = '\n';
    at = AppendEdge(at, '\xC9', '\xBB');
    *at++ = '\n';
    at = AppendBoxLine(at, VERSION_LINE);
    at = AppendBoxLine(at, line1);
    at = AppendBoxLine(at, line2);
    // No newline follows the bottom edge: the usage text and the driver's messages bring their
    // own.
    at = AppendEdge(at, '\xC8', '\xBC');
    *at = '\0';
}

const char* BannerText() { return banner.text; }

void ShowBanner() { SayCp437("%s", banner.text); }

void ShowUsage() {
    for (const char* line : usageLines) Say("%s", line);
}

void KeyWait() {
    Say("\n%s Press a key to continue\r", PREFIX);
    while (!KbdPeek()) DosSleep(KEY_POLL_MS);
    // Takes the key that ended the loop; left pending, it would end the next wait at once.
    KbdCharIn();
    // 39 blanks cover the prompt's 33 characters, 9 of PREFIX and 24 after it; a longer prompt
    // needs a wider field.
    Say("%39s\r", "");
}

// Seven waits at most, one ahead of each page and none after the last.
void ShowHelpPages(HelpPaging paging) {
    auto wait = [paging] {
        if (paging == WAIT_FOR_KEYS) KeyWait();
    };
    // Done once only: a key typed while the pages are printing still counts for a later wait.
    // Without paging the keyboard is not touched.
    if (paging == WAIT_FOR_KEYS) KbdFlush();
    // The driver has just printed the usage text, and this wait leaves time to read it before
    // page1.
    wait();
    SayLines(page1);
    wait();
    SayLines(page2);
    SayDiagram(usageDiagramPack);
    wait();
    SayLines(page3);
    SayDiagram(usageDiagramBuild);
    SayLines(page3After);
    wait();
    SayLines(page4);
    SayDiagram(usageDiagramFile);
    wait();
    SayLines(page5);
    SayDiagram(usageDiagramDiskette);
    wait();
    SayLines(page6);
    wait();
    SayLines(page7);
}
