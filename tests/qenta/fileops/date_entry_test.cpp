// Date and time entry: the date forms in the three country orders, the
// times with their am/pm letters, the Date argument that hands the rest of
// a command back, and the defaults of empty answers.
#include "fileops_fixture.h"
#include "qenta/fileops/date_entry.h"

namespace {

constexpr KeyCode ENTER = 0x1C0D;

// Packs a date as years since 1980 from bit 9 up, the month in bits 5 to 8 and the day in bits 0
// to 4. Nothing is range-checked, and a year before 1980 would wrap around, so callers pass 1980
// or later.
constexpr uint32_t PackDate(uint32_t year, uint32_t month, uint32_t day) {
    return (year - 1980) * 512 + month * 32 + day;
}
// Seconds are halved to fit five bits, so an odd second is lost. For example 20:30:02 packs to 20
// * 2048 + 30 * 32 + 1 = 41921.
constexpr uint32_t PackTime(uint32_t hours, uint32_t minutes, uint32_t seconds) {
    return hours * 2048 + minutes * 32 + seconds / 2;
}

// Queues the keys of a whole answer, closed by Enter. It has to run before the call that asks the
// question, because the tests have nobody typing while that call waits.
void TypeLine(const std::string& text) {
    for (char c : text) MemPushKey(Key(c));
    MemPushKey(ENTER);
}

uint32_t Today() {
    uint32_t time, date;
    GetSysTD(&time, &date);
    return date;
}

// The parsers take their field order and separators from the global fsService.countryInfo, so each
// test starts from order '0' with '/' and ':'. Tests change these fields freely, and TearDown puts
// the saved copy back so that no setting leaks into the next test.
class DateEntry : public FileOpsTest {
protected:
    void SetUp() override {
        FileOpsTest::SetUp();
        savedCountry = fsService.countryInfo;
        fsService.countryInfo.dateFormat = '0';
        fsService.countryInfo.dateSeparator = '/';
        fsService.countryInfo.timeSeparator = ':';
    }
    void TearDown() override {
        fsService.countryInfo = savedCountry;
        FileOpsTest::TearDown();
    }
    CountryInfo savedCountry;
};

TEST_F(DateEntry, DatesInTheThreeOrders) {
    constexpr uint32_t NEW_YEARS_EVE_86 = PackDate(1986, 12, 31);
    // Ties the helper to a number worked out by hand: 6 * 512 + 12 * 32 + 31 = 3487. Without it
    // the table would check the parser only against PackDate itself.
    static_assert(NEW_YEARS_EVE_86 == 3487);
    // Order '0' is month, day, year; '1' is day, month, year; '2' is year, month, day. Two-digit
    // years from 80 belong to the 1900s and lower ones to the 2000s, so 80 gives 1980 and 79 gives
    // 2079; 199 comes out as 1900 + 199 = 2099. The day is held only to 1 to 31, whatever the
    // month, which is why 2/30/94 passes.
    struct Case {
        char order;
        const char* text;
        bool ok;
        uint32_t date;
    } cases[] = {
        {'0', "12/31/86", true, NEW_YEARS_EVE_86},
        {'0', "12-31-1986", true, NEW_YEARS_EVE_86},
        {'0', "12.31.86", true, NEW_YEARS_EVE_86},
        {'0', "12 31 86", true, NEW_YEARS_EVE_86},
        {'0', "  12/31/86 ", true, NEW_YEARS_EVE_86},
        {'0', "12:31:86", true, NEW_YEARS_EVE_86},
        {'0', "2/30/94", true, PackDate(1994, 2, 30)},
        {'0', "1/1/05", true, PackDate(2005, 1, 1)},
        {'0', "1/1/0", true, PackDate(2000, 1, 1)},
        {'0', "1/1/79", true, PackDate(2079, 1, 1)},
        {'0', "12/01/26", true, PackDate(2026, 12, 1)},
        {'0', "1/1/80", true, PackDate(1980, 1, 1)},
        {'0', "1/1/2099", true, PackDate(2099, 1, 1)},
        {'0', "1/1/199", true, PackDate(2099, 1, 1)},
        {'0', "12/31", false, 0},
        {'0', "12/31/86/1", false, 0},
        {'0', "12/31/86A", false, 0},
        {'0', "0/10/94", false, 0},
        {'0', "13/10/94", false, 0},
        {'0', "1/0/94", false, 0},
        {'0', "1/32/94", false, 0},
        {'0', "1/1/1979", false, 0},
        {'0', "1/1/2100", false, 0},
        {'0', "99999999999/1/1", false, 0},
        {'0', "", false, 0},
        {'1', "31/12/86", true, NEW_YEARS_EVE_86},
        {'1', "31-12-1986", true, NEW_YEARS_EVE_86},
        {'1', "12/31/86", false, 0},
        {'2', "86/12/31", true, NEW_YEARS_EVE_86},
        {'2', "1986.12.31", true, NEW_YEARS_EVE_86},
        {'2', "12/31/86", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.order) + " " + c.text);
        InstallConsole();
        fsService.countryInfo.dateFormat = c.order;
        // A refused date shows a message that waits for a key, so the key must be queued before
        // the parse.
        if (!c.ok) PushKeys({Key(' ')});
        char text[32];
        strcpy(text, c.text);
        uint32_t date = 0;
        EXPECT_EQ(ParseDate(text, &date), c.ok);
        if (c.ok) {
            EXPECT_EQ(date, c.date);
            // An accepted date must leave the message row empty.
            EXPECT_EQ(Trimmed(2), "");
        } else {
            EXPECT_EQ(MemRowText(2, 1, 46), "Incorrect date given, type any key to continue");
        }
    }
}

TEST_F(DateEntry, TheCountrysOwnSeparatorReadsAsABlank) {
    fsService.countryInfo.dateFormat = '1';
    fsService.countryInfo.dateSeparator = ',';
    char text[] = "31,12,86";
    uint32_t date = 0;
    EXPECT_TRUE(ParseDate(text, &date));
    EXPECT_EQ(date, PackDate(1986, 12, 31));
    // Any other punctuation is still not a separator.
    char other[] = "31;12;86";
    PushKeys({Key(' ')});
    EXPECT_FALSE(ParseDate(other, &date));
}

TEST_F(DateEntry, TimesOnTheTwentyFourAndTwelveHourClock) {
    // A seconds value that would pack to 0 is expected as 1, which reads as two seconds: "8:30PM",
    // "8 30 1" and "0:0:0" all show this. With a letter, hour 12 becomes 0 for AM and stays 12 for
    // PM, and 13:00PM is refused.
    struct Case {
        const char* text;
        bool ok;
        uint32_t time;
    } cases[] = {
        {"8:30PM", true, PackTime(20, 30, 2)},
        {"8:30P", true, PackTime(20, 30, 2)},
        {"12:15AM", true, PackTime(0, 15, 2)},
        {"12:15PM", true, PackTime(12, 15, 2)},
        {"8:30AM", true, PackTime(8, 30, 2)},
        {"13:00", true, PackTime(13, 0, 2)},
        {"23:59:59", true, PackTime(23, 59, 59)},
        {"8", true, PackTime(8, 0, 2)},
        {"8.30.10", true, PackTime(8, 30, 10)},
        {"8 30 1", true, PackTime(8, 30, 2)},
        {"0:0:0", true, PackTime(0, 0, 2)},
        {"13:00PM", false, 0},
        {"24:00", false, 0},
        {"12:60", false, 0},
        {"12:30:60", false, 0},
        {"PM", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InstallConsole();
        if (!c.ok) PushKeys({Key(' ')});
        char text[32];
        strcpy(text, c.text);
        uint32_t time = 0;
        EXPECT_EQ(ParseTime(text, &time), c.ok);
        if (c.ok) {
            EXPECT_EQ(time, c.time);
        } else {
            EXPECT_EQ(MemRowText(2, 2, 20), "Incorrect time given");
        }
    }
    // 59 / 2 = 29 in the low five bits, so the 23:59:59 row cannot tell second 59 from 58.
    static_assert((PackTime(23, 59, 59) & 31) == 29);
}

TEST_F(DateEntry, DateArgumentTakesTheFirstWordAndHandsBackTheRest) {
    struct Case {
        const char* argument;
        bool ok;
        uint32_t date;
        const char* rest;
    } cases[] = {
        {"12/01/26 D:\\NEW", true, PackDate(2026, 12, 1), "D:\\NEW"},
        {"12/01/26", true, PackDate(2026, 12, 1), ""},
        {"12/01/26    D:\\A B", true, PackDate(2026, 12, 1), "D:\\A B"},
        {"  12-01-2026 C:\\SAVE", true, PackDate(2026, 12, 1), "C:\\SAVE"},
        {"13/01/26 D:\\NEW", false, 0, "D:\\NEW"},
        {"12/01/2026123456789 D:\\NEW", false, 0, "D:\\NEW"},
        {"D:\\NEW", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        InstallConsole();
        if (!c.ok) PushKeys({Key(' ')});
        // The buffer is both input and output: DateArgument removes the first word and the blanks
        // after it, and leaves the remainder at the front.
        char buffer[64];
        strcpy(buffer, c.argument);
        uint32_t date = 0;
        EXPECT_EQ(DateArgument(buffer, &date), c.ok);
        if (c.ok) {
            EXPECT_EQ(date, c.date);
        }
        // Checked for refused dates as well, since the first word is consumed either way:
        // "13/01/26 D:\NEW" fails but still leaves "D:\NEW", while a lone "D:\NEW" is itself taken
        // as the date and leaves nothing.
        EXPECT_STREQ(buffer, c.rest);
    }
}

TEST_F(DateEntry, AnEmptyArgumentAsksInTheCountrysOrder) {
    struct Case {
        char order;
        const char* question;
        const char* typed;
    } cases[] = {
        {'0', "enter USA date mm/dd/yy (12/31/86, 12/31/1986, 12-31-86), default is today",
         "12/31/86"},
        {'1', "EUROPEAN date dd/mm/yy (31/12/86, 31/12/1986, 31-12-86), default is today",
         "31.12.1986"},
        {'2', "JAPANESE date yy/mm/dd (86/12/31, 1986/12/31, 86-12-31), default is today",
         "86-12-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        InstallConsole();
        fsService.countryInfo.dateFormat = c.order;
        TypeLine(c.typed);
        // An empty argument is what makes DateArgument ask instead of parsing the buffer.
        char buffer[64] = "";
        uint32_t date = 0;
        EXPECT_TRUE(DateArgument(buffer, &date));
        EXPECT_EQ(date, PackDate(1986, 12, 31));
        EXPECT_EQ(Trimmed(1), c.question);
        // The answer is not left for the caller to take as its target.
        EXPECT_STREQ(buffer, "");
    }
    // Enter alone and Esc: today, as the question promises.
    for (KeyCode key : {ENTER, KEY_ESC}) {
        PushKeys({key});
        char buffer[64] = "";
        uint32_t date = 0;
        EXPECT_TRUE(DateArgument(buffer, &date));
        EXPECT_EQ(date, Today());
    }
    // A date that does not pass.
    TypeLine("31/12/86");
    PushKeys({Key(' ')});
    char buffer[64] = "";
    uint32_t date = 0;
    // The loop above left the order at '2'. With '0' the typed 31 is read as the month and
    // refused.
    fsService.countryInfo.dateFormat = '0';
    EXPECT_FALSE(DateArgument(buffer, &date));
}

TEST_F(DateEntry, AskDateTimeAsksForTheTimeOnlyAfterAGoodDate) {
    uint32_t date = 0, time = 0;
    // Both answers are queued up front; the date question reads up to the first Enter and the time
    // question takes what follows.
    TypeLine("12/31/86");
    TypeLine("8:30pm");
    EXPECT_TRUE(AskDateTime(&date, &time));
    EXPECT_EQ(date, PackDate(1986, 12, 31));
    EXPECT_EQ(time, PackTime(20, 30, 2));
    EXPECT_EQ(Trimmed(1), "Enter time (ex: 8:30pm), defaults to current time!");

    // Empty answers: today and now.
    PushKeys({ENTER, KEY_ESC});
    uint32_t before = 0, today = 0;
    // The clock is read before the call, so the default time may be equal or later but not
    // earlier. Packed times compare in clock order within one day.
    GetSysTD(&before, &today);
    EXPECT_TRUE(AskDateTime(&date, &time));
    EXPECT_EQ(date, Today());
    EXPECT_GE(time, before);

    // A bad date: its message, and no time question.
    InstallConsole();
    TypeLine("13/31/86");
    PushKeys({Key(' ')});
    EXPECT_FALSE(AskDateTime(&date, &time));
    // Row 1 still holds the date question; a time question would have replaced it there, as it did
    // after the good date above.
    EXPECT_EQ(Trimmed(1), "enter USA date mm/dd/yy (12/31/86, 12/31/1986, 12-31-86), default is today");

    // A bad time.
    TypeLine("12/31/86");
    // The date passes this time, so the refusal comes from hour 25, and the space queued next
    // answers its message.
    TypeLine("25:00");
    PushKeys({Key(' ')});
    EXPECT_FALSE(AskDateTime(&date, &time));
    EXPECT_EQ(MemRowText(2, 2, 20), "Incorrect time given");
}

}  // namespace
