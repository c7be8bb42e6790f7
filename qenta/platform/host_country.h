// Country formats from the C library locale: the order of the date, its
// separator, the time separator, the 12- or 24-hour clock and the thousands
// separator, as OS/2 country information gives them.
#pragma once

struct HostCountry {
    int dateOrder;           // 0 month-day-year, 1 day-month-year, 2 year-month-day
    int clock24;             // 0 12-hour clock, 1 24-hour clock
    char dateSeparator;      // between the date's numbers
    char timeSeparator;      // between hours, minutes and seconds
    char thousandsSeparator; // between groups of three digits
};

// From the formats themselves (D_FMT, T_FMT and LC_NUMERIC's THOUSEP); an
// empty thousands separator gives a comma.
void CountryFromFormats(const char* dateFormat, const char* timeFormat, const char* thousands,
                        HostCountry* out);
// From the environment's locale; an OS/2 code (the C locale's formats when
// the environment names a locale that is not there).
int HostCountryInfo(HostCountry* out);
