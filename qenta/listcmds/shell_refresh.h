// SHELL, the interactive shell with the list kept as it is, and REFRESH,
// the list loaded again from its sources (also Ctrl+R).
#pragma once

// The interactive shell: OS2_SHELL, else SHELL, else /bin/sh.
const char* CmdProc();
void ShellCommand(char* argument);
void RefreshCommand(char* argument);
