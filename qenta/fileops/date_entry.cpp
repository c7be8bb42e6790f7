// Date and time entry: the questions, the parsers and the Date argument of
// COPY and SUBCOPY. A date is three numbers in the country's order; a time
// is up to three numbers with an optional A or P for the 12-hour clock.
#include "qenta/fileops/date_entry.h"

#include <cctype>
#include <cstring>

#include "qenta/core/fs_service.h"
#include "qenta/ui/message.h"

namespace {

constexpr int DATE_FIELD_LENGTH = 12;
constexpr int TIME_FIELD_LENGTH = 12;
constexpr uint32_t LAST_YEAR = 119;  // 2099
// A number that no field accepts; longer digit runs stop growing here.
constexpr uint32_t TOO_LARGE = 100000;

bool IsSeparator(char c) {
    if (c == '-' || c == '.' || c == '/' || c == ':') return true;
    // The country's own separators, where they are something else: a
    // date typed as the system shows dates then reads as well.
    const CountryInfo& country = fsService.countryInfo;
    bool punctuation = ispunct(static_cast<unsigned char>(c)) != 0;
    return punctuation && (c == country.dateSeparator || c == country.timeSeparator);
}

void SeparatorsToBlanks(char* text) {
    for (; *text != 0; text++) {
        if (IsSeparator(*text)) *text = ' ';
    }
}

bool IsBlank(char c) { return c == ' ' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads blanks and then a decimal number at *text; false, *text unchanged,
// when no digit follows the blanks.
bool ReadNumber(const char** text, uint32_t* value) {
    const char* p = *text;
    while (IsBlank(*p)) p++;
    if (!IsDigit(*p)) return false;
    uint32_t number = 0;
    for (; IsDigit(*p); p++) {
        number = number * 10 + uint32_t(*p - '0');
        if (number > TOO_LARGE) number = TOO_LARGE;
    }
    *value = number;
    *text = p;
    return true;
}

// The three numbers of a date and nothing else.
bool ReadThreeNumbers(const char* text, uint32_t numbers[3]) {
    for (const char* c = text; *c != 0; c++) {
        if (!IsBlank(*c) && !IsDigit(*c)) return false;
    }
    const char* p = text;
    for (int i = 0; i < 3; i++) {
        if (!ReadNumber(&p, &numbers[i])) return false;
    }
    while (IsBlank(*p)) p++;
    return *p == 0;
}

// Years since 1980 of a typed year: 1986 and 86 give 6. Two digits below
// 80 are this century's: 26 is 2026 (20 + 26 years since 1980). Taken as
// years since 1980 they would make 26 the year 2006, and COPY DATE 12/01/26
// would copy twenty years of files a user never asked for.
uint32_t YearsSince1980(uint32_t year) {
    constexpr uint32_t YEARS_1980_TO_2000 = 20;
    if (year > 1979) return year - 1980;
    if (year > 79) return year - 80;
    return year + YEARS_1980_TO_2000;
}

bool DateFromNumbers(const uint32_t numbers[3], uint32_t* date) {
    uint32_t month, day, year;
    switch (fsService.countryInfo.dateFormat) {
        case '0': month = numbers[0]; day = numbers[1]; year = numbers[2]; break;
        case '1': day = numbers[0]; month = numbers[1]; year = numbers[2]; break;
        default: year = numbers[0]; month = numbers[1]; day = numbers[2]; break;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    // 1979 gives 1899 years and fails like any year past 2099.
    uint32_t years = YearsSince1980(year);
    if (years > LAST_YEAR) return false;
    *date = years * 512 + month * 32 + day;
    return true;
}

const char* DateQuestion() {
    switch (fsService.countryInfo.dateFormat) {
        case '0':
            return "enter USA date mm/dd/yy (12/31/86, 12/31/1986, 12-31-86), default is today";
        case '1':
            return "EUROPEAN date dd/mm/yy (31/12/86, 31/12/1986, 31-12-86), default is today";
        default:
            return "JAPANESE date yy/mm/dd (86/12/31, 1986/12/31, 86-12-31), default is today";
    }
}

uint32_t Today() {
    uint32_t time = 0, date = 0;
    GetSysTD(&time, &date);
    return date;
}

}  // namespace

bool AskDate(char* buffer) {
    char answer[PROMPT_FIELD_MAX + 2] = "";
    if (Prompt(answer, DateQuestion(), DATE_FIELD_LENGTH, 1) != 1 || answer[0] == 0) return false;
    answer[DATE_FIELD_SIZE - 1] = 0;
    strcpy(buffer, answer);
    return true;
}

bool ParseDate(char* text, uint32_t* date) {
    SeparatorsToBlanks(text);
    uint32_t numbers[3];
    if (ReadThreeNumbers(text, numbers) && DateFromNumbers(numbers, date)) return true;
    FillCells(' ', 78, Attr(INPUT), Pos(2, 1));
    const char* message = "Incorrect date given, type any key to continue";
    WriteText(message, int(strlen(message)), Attr(INPUT), Pos(2, 1));
    GetKey();
    return false;
}

bool ParseTime(char* text, uint32_t* time) {
    SeparatorsToBlanks(text);
    uint32_t fields[3] = {0, 0, 0};
    const char* p = text;
    bool valid = ReadNumber(&p, &fields[0]);
    if (valid && ReadNumber(&p, &fields[1])) ReadNumber(&p, &fields[2]);
    uint32_t hours = fields[0], minutes = fields[1], seconds = fields[2];
    valid = valid && seconds <= 59 && minutes <= 59 && hours <= 23;
    if (valid && strchr(text, 'A') != nullptr) {
        if (hours == 12) hours = 0;
    } else if (valid && strchr(text, 'P') != nullptr) {
        if (hours > 12) {
            valid = false;
        } else if (hours != 12) {
            hours += 12;
        }
    }
    if (!valid) {
        KeyMessage("Incorrect time given");
        return false;
    }
    if (seconds < 3) seconds = 3;
    *time = hours * 2048 + minutes * 32 + seconds / 2;
    return true;
}

bool DateArgument(char* buffer, uint32_t* date) {
    char* start = buffer;
    while (*start == ' ') start++;
    if (*start == 0) {
        buffer[0] = 0;
        char answer[DATE_FIELD_SIZE];
        if (!AskDate(answer)) {
            *date = Today();
            return true;
        }
        return ParseDate(answer, date);
    }
    char word[DATE_FIELD_SIZE + 1];
    size_t length = strcspn(start, " ");
    // A word longer than any date is not one; parsing its beginning would
    // take a wrong date for a right one.
    size_t kept = length < sizeof word - 1 ? length : sizeof word - 1;
    memcpy(word, start, kept);
    word[kept] = 0;
    if (length > kept) word[0] = 'X';
    bool ok = ParseDate(word, date);
    const char* rest = start + length;
    while (*rest == ' ') rest++;
    memmove(buffer, rest, strlen(rest) + 1);
    return ok;
}

bool AskDateTime(uint32_t* date, uint32_t* time) {
    char answer[16] = "";
    bool ok = true;
    if (AskDate(answer)) {
        ok = ParseDate(answer, date);
    } else {
        *date = Today();
    }
    if (!ok) return false;
    char field[PROMPT_FIELD_MAX + 2] = "";
    if (Prompt(field, "Enter time (ex: 8:30pm), defaults to current time!", TIME_FIELD_LENGTH, 1) ==
            1 &&
        field[0] != 0) {
        return ParseTime(field, time);
    }
    uint32_t today = 0;
    GetSysTD(time, &today);
    return true;
}
