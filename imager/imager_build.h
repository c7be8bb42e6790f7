// What differs between the two programs built from this one source: the
// program name in the message prefix, the drive-map variable and the 1.84M
// format of the second build (IMAGER_HYT). Everything else is shared.
#pragma once

#ifdef IMAGER_HYT
constexpr bool IMAGER_HYT_BUILD = true;
#define IMAGER_NAME "HYTVARIS"
#define IMAGER_COMMAND "hytvaris"
#else
constexpr bool IMAGER_HYT_BUILD = false;
#define IMAGER_NAME "TELVARIS"
#define IMAGER_COMMAND "telvaris"
#endif

// The prefix of a message's first line, and the blank prefix of 9 spaces
// that continuation lines and the help text carry.
constexpr const char PREFIX[] = IMAGER_NAME ":";
constexpr const char BLANK[] = "         ";
static_assert(sizeof(PREFIX) == 10 && sizeof(BLANK) == 10);

// The environment variable that maps drive letters to devices.
constexpr const char DRIVES_VARIABLE[] = IMAGER_NAME "_DRIVES";
