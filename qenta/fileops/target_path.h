// Targets of COPY, MOVE and SUBCOPY: a device, a drive, or a directory that
// may not exist yet. Turns what the user typed into a directory path ending
// in a backslash or a device name ending in a colon, asks before a missing
// directory is made and makes every missing level of it.
//
// Testing a directory by making it current changes the drive's current
// directory, which belongs to the whole process: every step that does it
// puts the drive's directory back before it returns.
//
// Names keep the case the user typed: a directory made here from a typed
// path is made in that case (d:\backup\photos makes backup/photos), while
// the look-up of what exists ignores case.
#pragma once

constexpr int TARGET_PATH_SIZE = 260;  // every target buffer: 259 characters and the NUL

// Whether the missing directories of one run are asked about: the caller of
// a COPY, MOVE or SUBCOPY run keeps one flag, starts it with CreateDirsAsk()
// and passes it to CheckTargetPath and AskCreatePath; the answer g clears it
// for the rest of the run.
bool CreateDirsAsk();  // true when CREATEDIRS is 'P'

// True when name is "prn:", "con:", "lpt1:" or "lpt2:" in any case; then its
// colon is removed (PRN: becomes PRN).
bool IsDeviceName(char* name);

// A target longer than one character that ends in neither a colon nor a
// backslash gets a colon when it names a device (lpt1 becomes lpt1:), else a
// backslash (C:\DATA becomes C:\DATA\). The buffer holds TARGET_PATH_SIZE
// bytes; a target that has no room for the character is left as it is.
void NormalizeTarget(char* target);

// buffer (TARGET_PATH_SIZE) := the drive letter, ":\", the drive's current
// directory and a final backslash (A:\, A:\WORK\). The drive is a letter in
// either case. False after "Drive does not exist" (the drive's failure was
// reported first by the critical-error check).
bool DriveCurrentDir(char* buffer, char drive);

// Makes target (TARGET_PATH_SIZE, changed in place) the form the engine
// expects: a device with its colon, or a full directory path with a final
// backslash (A and A: become A:\). A missing directory is asked about (see
// AskCreatePath). True when the run may start: a device, an existing
// directory, or a missing one the user agreed to create (its creation was
// attempted); false otherwise (no, a drive that failed, a path that does not
// resolve on a drive that does not answer). The drive's current directory is
// where it was.
bool CheckTargetPath(char* target, bool* createPrompt);

// When *createPrompt is true asks "Path for " + path + " does not exist.
// Create y/n/g? " (Esc is n); g clears *createPrompt. On yes (or without the
// question) CreatePath(path). True for yes: whether the creation worked is
// not part of the answer (a failure has been shown; the caller meets the
// missing directory again when it opens the target). False for n.
bool AskCreatePath(char* path, bool* createPrompt);

// Makes every missing directory of path that is followed by a backslash, in
// order from the top (C:\NEW\SUB\ makes NEW, then SUB; C:\NEW\A.TXT makes
// NEW only). After Retry or a diskette change it starts again at the first
// level. True when every level exists at the end; false when the creation
// stopped (after its message). The drive's current directory is put back.
bool CreatePath(char* path);

// Creates the one directory path. 1 it exists now (made, or there already);
// 0 try again (Retry in the critical-error report, or a full diskette
// changed: "Diskette is Full  -  change diskettes  "); -1 stop (Continue, Esc
// at the diskette question, or "Error Creating Directory").
int MakeOneDir(const char* path);
