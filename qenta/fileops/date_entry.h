// Dates and times typed by the user: the Date variants of COPY and SUBCOPY
// (files dated on or after a day) and ATTRIBUTE's Date variant (the new date
// and time of the marked files). The date's fields come in the country's
// order (month-day-year, day-month-year or year-month-day); '-', '.', '/',
// ':' and the country's own separators stand for blanks. Values are packed
// as the file list packs them (date: day | month << 5 | (year - 1980) << 9;
// time: seconds / 2 | minutes << 5 | hours << 11). The parsers show their own
// error messages.
#pragma once

#include <cstdint>

// The buffer DateArgument and AskDate need at least: the 12 characters of
// the date field and the NUL.
constexpr int DATE_FIELD_SIZE = 13;

// Asks for a date in the country's order (12 characters, upper case). True
// with the answer in buffer (DATE_FIELD_SIZE bytes); false for Esc or an
// empty answer, buffer unchanged.
bool AskDate(char* buffer);

// True and the packed date; false after "Incorrect date given, type any key
// to continue" and a key. Changes text in place (separators become blanks).
// Years 1980 to 2099; two digits 80 to 99 are 1980 to 1999, 0 to 79 are
// 2000 to 2079. The day is not compared with the month's length.
bool ParseDate(char* text, uint32_t* date);

// True and the packed time; false after "Incorrect time given" and a key.
// Up to three numbers (hours, minutes, seconds); an A anywhere makes 12 the
// hour 0, a P adds 12 to hours below 12 (13 and above with P fail). Seconds
// below 3 become 3, so a time without seconds is stored with the seconds 2.
bool ParseTime(char* text, uint32_t* time);

// The date of a Date variant. buffer (at least DATE_FIELD_SIZE bytes) holds
// the argument after the variant word: when it is not empty its first word
// is the date and what follows (the blanks after the date skipped) is moved
// to the front of buffer. An empty buffer asks for the date (AskDate); an
// empty answer or Esc is today. Then buffer is empty. True and the packed
// date, false when the date did not pass (after its message).
bool DateArgument(char* buffer, uint32_t* date);

// The date and time of ATTRIBUTE's Date variant: the date question (empty
// is today), then, when the date passed, "Enter time (ex: 8:30pm), defaults
// to current time!" (empty is now). True with both values.
bool AskDateTime(uint32_t* date, uint32_t* time);
