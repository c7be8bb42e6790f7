// The command handlers of emudrive (commands.cpp). Each takes the drive's
// description path and the words after the command word, and returns an
// exit code of emudrive.h.
#pragma once

#include "imager/platform/emudrive/emudrive.h"

int CreateDrive(const char* path, int argc, char** argv);
int ShowDrive(const char* path, int argc, char** argv);
int SetProtect(const char* path, int argc, char** argv);
int SetMedium(const char* path, int argc, char** argv);
int SetFixed(const char* path, int argc, char** argv);
int SetFault(const char* path, int argc, char** argv);
int ClearFaults(const char* path, int argc, char** argv);
int ReformatTracks(const char* path, int argc, char** argv);
int UnformatRange(const char* path, int argc, char** argv);
int LoadData(const char* path, int argc, char** argv);
int SaveData(const char* path, int argc, char** argv);
int ResetParams(const char* path, int argc, char** argv);
