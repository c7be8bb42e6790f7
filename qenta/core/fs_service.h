// The file-system services of the file manager: named wrappers over the
// drive, directory, file, date and country calls of the platform layer, with
// their fatal messages and the pending-error record.
#pragma once

#include <cstdint>

#include "qenta/platform/find_record.h"

// The last OS/2 return code recorded for the critical-error check; 0 when
// nothing is pending.
extern int32_t LastError;

struct CountryInfo {
    char dateSeparator;
    char timeSeparator;
    char thousandsSeparator;
    char timeFormat;  // '0' 12-hour clock, '1' 24-hour clock
    char dateFormat;  // '0' month-day-year, '1' day-month-year, '2' year-month-day
};
extern CountryInfo countryInfo;

void GetCountry();
