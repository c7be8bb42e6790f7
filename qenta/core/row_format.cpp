// The text formats of a list line: the 31-character row text (size or
// directory tag, date, time, attribute letters, or the erased text) and the
// number formats shared with the footer and the LISTS SPACE table. Country
// conventions come from countryInfo; nothing here draws.
#include <cstring>

#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "qenta/platform/text_format.h"

namespace {

const char ERASED_TEXT[] = "           has been erased     ";
static_assert(sizeof(ERASED_TEXT) == ROW_TEXT_SIZE);

constexpr uint32_t ATTR_READONLY = 0x0001;
constexpr uint32_t ATTR_HIDDEN = 0x0002;
constexpr uint32_t ATTR_SYSTEM = 0x0004;
constexpr uint32_t ATTR_DIRECTORY = 0x0010;
constexpr uint32_t ATTR_ARCHIVE = 0x0020;

constexpr int SIZE_COLUMNS = 9;

// Scale suffixes, each step one factor of the base further: capitals for
// sizes (K is 1024 bytes), small letters for counts (k is 1000 lines), so
// that the footer's Size= and Line= do not read alike.
const char SIZE_SUFFIXES[] = "KMGTPE";
const char COUNT_SUFFIXES[] = "kmgtpe";

// text right-aligned in width columns; text is never longer than width.
void RightAlign(char* out, const char* text, int width) {
    size_t length = strlen(text);
    memset(out, ' ', width - length);
    memcpy(out + width - length, text, length + 1);
}

// The number as text, grouped by thousands when asked.
void NumberText(char* out, uint64_t value, bool grouped) {
    char digits[24];
    FormatText(digits, sizeof digits, "%llu", static_cast<unsigned long long>(value));
    if (grouped)
        GroupThousands(out, digits);
    else
        strcpy(out, digits);
}

}  // namespace

char* FitNumber(char* out, uint64_t value, int width, uint64_t base, bool grouped) {
    NumberText(out, value, grouped);
    if (static_cast<int>(strlen(out)) <= width)
        return out;
    // The digits of a number that does not fit must never be cut: a cut
    // number reads as another, smaller one. Step to whole units instead.
    const char* suffixes = base == 1024 ? SIZE_SUFFIXES : COUNT_SUFFIXES;
    for (const char* suffix = suffixes; *suffix != '\0'; suffix++) {
        value /= base;
        NumberText(out, value, grouped);
        size_t length = strlen(out);
        if (static_cast<int>(length) + 1 <= width || suffix[1] == '\0') {
            out[length] = *suffix;
            out[length + 1] = '\0';
            return out;
        }
    }
    return out;
}

char* GroupThousands(char* out, const char* digits) {
    size_t count = strlen(digits);
    char* p = out;
    for (size_t i = 0; i < count; i++) {
        *p++ = digits[i];
        size_t after = count - i - 1;
        if (after > 0 && after % 3 == 0)
            *p++ = fsService.countryInfo.thousandsSeparator;
    }
    *p = '\0';
    return out;
}

char* FormatRatio(char* out, uint64_t dividend, uint64_t divisor) {
    uint64_t quotient = dividend / divisor;
    uint64_t remainder = dividend % divisor;
    unsigned decimal;
    if (remainder != 0) {
        decimal = static_cast<unsigned>(
            static_cast<unsigned __int128>(remainder) * 10 / divisor);
        if (decimal == 0)
            decimal = 1;
    } else {
        decimal = quotient == 0 ? 1 : 0;
    }
    FormatText(out, 24, "%llu.%1u", static_cast<unsigned long long>(quotient), decimal);
    return out;
}

char* FormatDate(char* out, uint32_t date) {
    int day = date & 0x1F;
    int month = (date >> 5) & 0x0F;
    int year = (1980 + ((date >> 9) & 0x7F)) % 100;
    int first, second, third;
    if (fsService.countryInfo.dateFormat == '0') {
        first = month, second = day, third = year;
    } else if (fsService.countryInfo.dateFormat == '1') {
        first = day, second = month, third = year;
    } else {
        first = year, second = month, third = day;
    }
    char separator = fsService.countryInfo.dateSeparator;
    FormatText(out, 9, "%2d%c%02d%c%-2d", first, separator, second, separator, third);
    return out;
}

char* FormatTime(char* out, uint32_t time) {
    int hour = (time >> 11) & 0x1F;
    int minute = (time >> 5) & 0x3F;
    const char* suffix = "   ";
    if (fsService.countryInfo.timeFormat == '0') {
        suffix = hour < 12 ? "am " : "pm ";
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    FormatText(out, 9, "%2d%c%02d%s", hour, fsService.countryInfo.timeSeparator, minute, suffix);
    return out;
}

char* FormatSize(char* out, uint64_t size) {
    char number[24];
    FitNumber(number, size, SIZE_COLUMNS, 1024, false);
    RightAlign(out, number, SIZE_COLUMNS);
    return out;
}

char* FormatAttributes(char* out, uint32_t attributes) {
    out[0] = (attributes & ATTR_ARCHIVE) ? 'A' : '-';
    out[1] = (attributes & ATTR_SYSTEM) ? 'S' : '-';
    out[2] = (attributes & ATTR_HIDDEN) ? 'H' : '-';
    out[3] = (attributes & ATTR_READONLY) ? 'R' : '-';
    out[4] = '\0';
    return out;
}

namespace {

// Offsets 0 to 8: the size, or the directory tag in the same columns.
void SizeColumn(char* out, int entry) {
    if ((fileList.attributes[entry] & ATTR_DIRECTORY) == 0) {
        FormatSize(out, fileList.sizes[entry]);
        return;
    }
    const char* tag = IsParentEntry(entry) ? "<PARENT>" : "<-DIR->";
    RightAlign(out, tag, SIZE_COLUMNS);
}

}  // namespace

char* BuildRowText(char* out, int line) {
    int entry = fileList.order[line];
    if (fileList.marks[entry] == '*') {
        memcpy(out, ERASED_TEXT, ROW_TEXT_SIZE);
        return out;
    }
    char size[SIZE_COLUMNS + 1], date[9], time[9], letters[5];
    SizeColumn(size, entry);
    FormatDate(date, fileList.dates[entry]);
    FormatTime(time, fileList.times[entry]);
    FormatAttributes(letters, EntryAttrib(entry));
    FormatText(out, ROW_TEXT_SIZE, "%s %s %s%s", size, date, time, letters);
    return out;
}

void FormatRowText(int row, int line) {
    BuildRowText(listDisplay.rowTexts[row], line);
}
