// The text formats of a list line and the number formats of the footer and
// the diskette table: dates in the three country orders, both clocks,
// thousands grouping, the ratio, and sizes too long for their columns.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "tests/support/state_reset.h"

namespace {

constexpr uint32_t PackDate(int year, int month, int day) {
    return day | month << 5 | (year - 1980) << 9;
}
constexpr uint32_t PackTime(int hour, int minute, int second = 0) {
    return second / 2 | minute << 5 | hour << 11;
}

class RowFormat : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobalState(); }
    void TearDown() override { ResetGlobalState(); }
    void Country(char dateFormat, char dateSeparator, char timeFormat = '1',
                 char timeSeparator = ':', char thousands = ',') {
        fsService.countryInfo.dateFormat = dateFormat;
        fsService.countryInfo.dateSeparator = dateSeparator;
        fsService.countryInfo.timeFormat = timeFormat;
        fsService.countryInfo.timeSeparator = timeSeparator;
        fsService.countryInfo.thousandsSeparator = thousands;
    }
};

struct DateCase {
    char order;
    char separator;
    uint32_t date;
    const char* expected;
};

TEST_F(RowFormat, DatesInTheThreeCountryOrders) {
    const DateCase cases[] = {
        {'1', '.', PackDate(1986, 12, 31), "31.12.86"},
        {'0', '/', PackDate(2004, 3, 5), " 3/05/4 "},
        {'0', '/', PackDate(1986, 12, 31), "12/31/86"},
        {'2', '-', PackDate(2005, 7, 9), " 5-07-9 "},
        {'2', '-', PackDate(1999, 11, 23), "99-11-23"},
        {'7', '-', PackDate(1999, 11, 23), "99-11-23"},  // any other digit: year first
        {'1', '.', PackDate(2000, 1, 1), " 1.01.0 "},    // year 2000 shows as 0, not 100
        {'1', '.', PackDate(1980, 1, 1), " 1.01.80"},
        {'1', '.', PackDate(2107, 12, 31), "31.12.7 "},  // the last date the packing holds
    };
    for (const DateCase& c : cases) {
        Country(c.order, c.separator);
        char out[16];
        EXPECT_EQ(std::string(c.expected), FormatDate(out, c.date))
            << "order " << c.order << " date " << c.date;
    }
}

struct TimeCase {
    char clock;
    char separator;
    uint32_t time;
    const char* expected;
};

TEST_F(RowFormat, TwentyFourAndTwelveHourClocks) {
    const TimeCase cases[] = {
        {'1', ':', PackTime(0, 5), " 0:05   "},
        {'1', ':', PackTime(13, 30, 58), "13:30   "},
        {'1', '.', PackTime(23, 59), "23.59   "},
        {'0', ':', PackTime(0, 5), "12:05am "},
        {'0', ':', PackTime(1, 0), " 1:00am "},
        {'0', ':', PackTime(11, 59), "11:59am "},
        {'0', ':', PackTime(12, 0), "12:00pm "},
        {'0', '.', PackTime(13, 30), " 1.30pm "},
        {'0', ':', PackTime(23, 1), "11:01pm "},
    };
    for (const TimeCase& c : cases) {
        Country('1', '.', c.clock, c.separator);
        char out[16];
        EXPECT_EQ(std::string(c.expected), FormatTime(out, c.time)) << "time " << c.time;
    }
}

TEST_F(RowFormat, GroupThousandsFromTheRight) {
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0"},           {"999", "999"},         {"1000", "1,000"},
        {"123456", "123,456"}, {"1234567", "1,234,567"}, {"18446744073709551615",
                                                         "18,446,744,073,709,551,615"},
    };
    Country('1', '.');
    for (const auto& [digits, expected] : cases) {
        char out[40];
        EXPECT_EQ(std::string(expected), GroupThousands(out, digits));
    }
    Country('1', '.', '1', ':', '.');
    char out[40];
    EXPECT_EQ("1.234.567", std::string(GroupThousands(out, "1234567")));
}

TEST_F(RowFormat, RatioHasOneDecimalThatIsNeverAFalseZero) {
    struct {
        uint64_t dividend, divisor;
        const char* expected;
    } cases[] = {
        {10, 5, "2.0"},    // exact
        {0, 5, "0.1"},     // nothing at all still reads as a part
        {11, 10, "1.1"},
        {19, 10, "1.9"},   // truncated, not rounded
        {101, 100, "1.1"}, // a remainder whose first decimal is 0 is raised to 1
        {1, 3, "0.3"},
        {3, 2, "1.5"},
        {1457664 * 3 + 1, 1457664, "3.1"},
    };
    for (const auto& c : cases) {
        char out[24];
        EXPECT_EQ(std::string(c.expected), FormatRatio(out, c.dividend, c.divisor))
            << c.dividend << "/" << c.divisor;
    }
}

// A size of more than nine digits must not be cut to its first nine, which
// would read as another, smaller size: it steps to whole kibibytes, then
// larger units, within the same nine columns.
TEST_F(RowFormat, SizesAlwaysFitNineColumnsWithoutBeingCut) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "        0"},
        {1234, "     1234"},
        {999999999, "999999999"},
        {1000000000, "  976562K"},
        {4294967296, " 4194304K"},          // 4 GiB, past any 32-bit size
        {102399999999, "99999999K"},        // the largest kibibyte count that fits
        {102400000000, "   97656M"},
        {UINT64_MAX, "16777215T"},
    };
    for (const auto& [size, expected] : cases) {
        char out[16];
        EXPECT_EQ(std::string(expected), FormatSize(out, size)) << size;
    }
}

TEST_F(RowFormat, FitNumberForFooterCountsAndSizes) {
    Country('1', '.');
    char out[40];
    EXPECT_STREQ("9999", FitNumber(out, 9999, 4, 1000, false));
    // Counts step by 1000 with small letters, sizes by 1024 with capitals.
    EXPECT_STREQ("12k", FitNumber(out, 12345, 4, 1000, false));
    EXPECT_STREQ("999k", FitNumber(out, 999999, 4, 1000, false));
    EXPECT_STREQ("1m", FitNumber(out, 1000000, 4, 1000, false));
    EXPECT_STREQ("2g", FitNumber(out, 2147483647, 4, 1000, false));
    EXPECT_STREQ("12K", FitNumber(out, 12345, 4, 1024, false));
    EXPECT_STREQ("999,999,999", FitNumber(out, 999999999, 11, 1024, true));
    EXPECT_STREQ("97,656,250K", FitNumber(out, 100000000000, 11, 1024, true));
}

TEST_F(RowFormat, AttributeLettersEachInTheirColumn) {
    char out[8];
    EXPECT_STREQ("----", FormatAttributes(out, 0));
    EXPECT_STREQ("ASHR", FormatAttributes(out, 0x27));
    EXPECT_STREQ("A---", FormatAttributes(out, 0x20));
    EXPECT_STREQ("-S-R", FormatAttributes(out, 0x05));
    EXPECT_STREQ("--H-", FormatAttributes(out, 0x12));  // the directory bit is no letter
}

}  // namespace
