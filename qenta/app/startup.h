// Start-up and the command line: the state that says where the list came
// from (the source and refresh strings), how paths are searched and how the
// loaded list is sorted, the buffers that start-up provides for later
// commands, and the steps that take the program from its arguments to the
// main loop.
#pragma once

// Deep Linux trees make long command lines; these take any that a shell
// passes in practice, so that no source is lost to their size.
constexpr int SOURCE_STRING_MAX = 32767;   // joined arguments, each with its blank
constexpr int REFRESH_STRING_MAX = 32766;  // plus the trailing blank
constexpr int SORT_SPEC_MAX = 15;        // key letter and direction pairs
constexpr int PROMPT_ENTRY_MAX = 155;    // "PROMPT=" and its value
constexpr int WORK_BUFFER_BYTES = 8192;
constexpr int QUESTION_TEXT_SIZE = 264;

// What start-up leaves for the rest of the run: where the list came from,
// how paths are searched and sorted, and the buffers it provides.
struct StartupState {
    // The command-line arguments after the program name, upper-cased, each
    // followed by one blank.
    char SourceString[SOURCE_STRING_MAX + 1];
    // The sources of the current list, each followed by one blank; REFRESH
    // loads it again.
    char RefreshString[REFRESH_STRING_MAX + 2];
    // 1: paths are searched with all their subdirectories; 0: the directory only.
    int SubtreeMode;
    // The sort that start-up applies after loading.
    char SortSpec[SORT_SPEC_MAX + 1];
    // Work space of the profile compiler and the secure erase, one user at a time.
    char workBuffer[WORK_BUFFER_BYTES];
    // The text that the main loop's exit question and COMMAND keep between uses.
    char exitQuestionText[QUESTION_TEXT_SIZE];
    // The arguments that ParseCommandLine could not take (too long for a
    // path or for the source string): how many, and the first of them, for
    // the screen once it is up.
    int leftOutCount;
    char firstLeftOut[80];
    bool firstLeftOutCut;  // the argument was longer than its copy
};
extern StartupState startup;

// Connects the layers below to the ones above them: the allocator's
// shortage report (the messages) and the screen's full redraw (the list
// display). Start-up calls it first; so does every test set-up.
void InstallLayerHooks();

// Program entry (main.cpp calls it); returns only through ExitProgram.
int QentaMain(int argc, char** argv);

// Fills sourceString (SourceString at start-up) and sets SubtreeMode and
// SortSpec; does not return when it shows the usage text or runs /PROFILE.
void ParseCommandLine(int argumentCount, char** arguments, char* sourceString);
// text follows a slash: 'D' 0, 'T' 1, 'S' 2 (SortSpec = the rest), else -1.
int OptionLetter(const char* text);
// Says on the screen which arguments were left out, and waits for a key.
void ReportLeftOutArguments();
// A Linux path rather than an option or an OS/2 path (see command_line.cpp).
bool IsHostPathArgument(const char* argument);
// Appends source and a blank to RefreshString, or says it does not fit.
void AppendRefresh(const char* source);
// Puts the DOSMARK text in front of PROMPT for the child programs.
void SetPrompt();
// The 17 lines of the usage text on standard output.
void WriteUsage();
