// The texts the driver prints besides the copy messages: the banner box,
// the usage text, and the help pages with their key waits.
#pragma once

// Turns the banner's stored lines into text; once at start-up.
void PrepareBanner();
// The banner as prepared, code-page 437 bytes.
const char* BannerText();
void ShowBanner();
void ShowUsage();
// "Press a key to continue", a key, and the prompt line wiped.
void KeyWait();
// One key wait (pending keys dropped first), then the seven pages, each
// after a key wait; with NO_KEY_WAITS the pages follow one another at once.
enum HelpPaging : bool { WAIT_FOR_KEYS = true, NO_KEY_WAITS = false };
void ShowHelpPages(HelpPaging paging = WAIT_FOR_KEYS);
