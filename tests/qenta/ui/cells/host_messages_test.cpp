// Host names in the messages and questions of the message area under a
// UTF-8 locale: the name shows as its characters, the text is centred by
// the cells it takes, a long name is cut between characters, and the
// system's own words around it stay as they were. Under the C locale the
// same messages are the bytes they always were.
#include <cstring>
#include <string>

#include "qenta/app/startup.h"
#include "qenta/core/loader.h"
#include "qenta/fileops/file_steps.h"
#include "qenta/fileops/fileops_fixture.h"
#include "qenta/fileops/target_path.h"
#include "qenta/platform/host_text.h"
#include "qenta/ui/message.h"

namespace {

class HostMessages : public FileOpsTest {
protected:
    void SetUp() override {
        FileOpsTest::SetUp();
        if (!HostTextLocale("C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale here";
    }
    void TearDown() override {
        HostTextLocale("C");
        FileOpsTest::TearDown();
    }

    // Rows 1 and 2 of the message area (columns 1 to 78) as UTF-8, as they
    // stood when the first key was read.
    std::string title, detail;
    void NoteRowsAtFirstKey() {
        OnKey(1, [this] {
            title = MemRowUtf8(1, 1, 78);
            detail = MemRowUtf8(2, 1, 78);
        });
    }

    std::string NoFiles(const std::string& path) {
        NoteRowsAtFirstKey();
        PushKeys({Key('x')});
        EXPECT_EQ(SearchPath(path.c_str(), 0), 0);
        return detail;
    }
    std::string CreateQuestion(const std::string& path) {
        NoteRowsAtFirstKey();
        PushKeys({Key('n')});
        char buffer[TARGET_PATH_SIZE];
        snprintf(buffer, sizeof buffer, "%s", path.c_str());
        bool ask = true;
        EXPECT_FALSE(AskCreatePath(buffer, &ask));
        return title;
    }
    std::string LeftOut(const std::string& name) {
        NoteRowsAtFirstKey();
        PushKeys({Key('x')});
        startup.leftOutCount = 1;
        snprintf(startup.firstLeftOut, sizeof startup.firstLeftOut, "%s", name.c_str());
        startup.firstLeftOutCut = name.size() >= sizeof startup.firstLeftOut;
        ReportLeftOutArguments();
        return title;
    }
    std::string CopyProgress(const std::string& target) {
        MakeFile("SRC.TXT");
        EXPECT_EQ(CopyOneFile("C:\\SRC.TXT", target.c_str(), false, true), STEP_DONE);
        return MemRowUtf8(2, 2, 77);
    }
};

// cells of text centred from base in the 77 cells of the forms, as row 1
// shows it from column 1 to 78.
std::string Centred(int base, const std::string& text, int cells) {
    int column = base + (77 - cells) / 2;
    if (column < base) column = base;
    return std::string(column - 1, ' ') + text + std::string(78 - (column - 1) - cells, ' ');
}

std::string Padded(const std::string& text, int cells, int width) {
    return text + std::string(width - cells, ' ');
}

struct NameCase {
    const char* label;
    const char* bytes;  // the host name
    const char* shown;  // as it shows
    int cells;
};

const NameCase nameCases[] = {
    {"accented", "r\xC3\xA9sum\xC3\xA9", "résumé", 6},
    {"cjk, two cells each", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "日本語", 6},
    {"latin-1 byte", "caf\xE9", "cafΘ", 4},
    {"combining mark", "nai\xCC\x88ve", "nai\xCC\x88ve", 5},
};

TEST_F(HostMessages, MessagesNamingAFileShowItsCharactersCentredByTheirCells) {
    for (const NameCase& c : nameCases) {
        SCOPED_TRACE(c.label);
        std::string path = std::string("C:\\") + c.bytes + ".TXT";
        std::string shown = std::string("C:\\") + c.shown + ".TXT";
        int cells = 7 + c.cells;

        EXPECT_EQ(NoFiles(path), Padded(shown, cells, 78));
        EXPECT_EQ(title, Centred(1, "No files!! press any key to continue", 36));

        std::string dir = std::string("C:\\") + c.bytes + "\\";
        std::string dirShown = std::string("C:\\") + c.shown + "\\";
        std::string question = "Path for " + dirShown + " does not exist.  Create y/n/g? ";
        EXPECT_EQ(CreateQuestion(dir), Centred(2, question, 9 + 4 + c.cells + 32));

        EXPECT_EQ(LeftOut(path), Centred(2, "Too long, left out: " + shown, 20 + cells));
        int column = 2 + (77 - 20 - cells) / 2;
        EXPECT_EQ(detail.substr(column - 1, 26), "Press any key to continue.");

        // The target from column 13, over the text's second blank.
        EXPECT_EQ(CopyProgress(path), Padded("Copying to " + shown, 11 + cells, 77));
    }
}

// Long names give up cells, never half a character: the question keeps
// its words whole and its path's end, a left-out name its start.
TEST_F(HostMessages, LongNamesAreCutBetweenCharacters) {
    auto cjk = [](int count, const char* character) {
        std::string text;
        for (int i = 0; i < count; i++) text += character;
        return text;
    };
    const char* HON = "\xE6\x9C\xAC";  // 本, two cells
    // 36 cells for the path: "...", 16 characters and the backslash.
    EXPECT_EQ(CreateQuestion("C:\\" + cjk(40, HON) + "\\"),
              Centred(2, "Path for ..." + cjk(16, "本") + "\\ does not exist.  Create y/n/g? ", 77));
    // 50 cells of the name: C: and 24 characters, then "...".
    EXPECT_EQ(LeftOut("C:" + cjk(30, HON)),
              Centred(2, "Too long, left out: C:" + cjk(24, "本") + "...", 20 + 50 + 3));
    // The progress row's 66 cells: "..." and 62 of the end; a 63rd would
    // have been half a character.
    EXPECT_EQ(CopyProgress("C:\\" + cjk(35, HON) + "\xC3\xA9\xC3\xA9.TXT"),
              Padded("Copying to ..." + cjk(28, "本") + "éé.TXT", 11 + 65, 77));
}

// A name that fills its copy to the last byte was not cut: nothing marks it
// as longer than it is.
TEST_F(HostMessages, ALeftOutNameThatJustFitsItsCopyIsNotMarkedAsCut) {
    std::string name = "C:";
    for (int i = 0; i < 38; i++) name += "\xC3\xA9";  // é, one cell
    name += "X";                                       // 79 bytes, 41 cells
    std::string shown = "C:";
    for (int i = 0; i < 38; i++) shown += "é";
    EXPECT_EQ(LeftOut(name), Centred(2, "Too long, left out: " + shown + "X", 20 + 41));
}

// Under the C locale every byte of a name is its glyph, and the messages
// are what they were: centred by their bytes, cut at the byte.
TEST_F(HostMessages, TheCLocaleShowsTheBytesAsBefore) {
    HostTextLocale("C");
    std::string name = "C:\\r\xC3\xA9sum\xC3\xA9\\";  // 13 bytes
    CreateQuestion(name);
    std::string question = "Path for " + name + " does not exist.  Create y/n/g? ";
    int column = 2 + (77 - static_cast<int>(question.size())) / 2;
    EXPECT_EQ(MemRowText(1, column, static_cast<int>(question.size())), question);
    EXPECT_EQ(MemCell(1, column - 1).character, ' ');

    std::string cjk;
    for (int i = 0; i < 30; i++) cjk += "\xE6\x9C\xAC";
    LeftOut("C:" + cjk);
    std::string text = "Too long, left out: " + ("C:" + cjk).substr(0, 50) + "...";
    column = 2 + (77 - static_cast<int>(text.size())) / 2;
    EXPECT_EQ(MemRowText(1, column, static_cast<int>(text.size())), text);

    std::string target = "C:\\caf\xE9\xC3\xA9.TXT";  // 13 bytes
    CopyProgress(target);
    EXPECT_EQ(MemRowText(2, 2, 11 + 13), "Copying to " + target);
}

}  // namespace
