// Start-up and the command line: the arguments as a source string, the
// texts the program's top keeps between uses, and the steps that take the
// program from its arguments to the main loop. Where the list came from
// (the refresh string, subtree mode, sort) is qenta/core/list_source.h.
#pragma once

#include "qenta/core/list_source.h"

constexpr int PROMPT_ENTRY_MAX = 155;    // "PROMPT=" and its value
constexpr int QUESTION_TEXT_SIZE = 264;

// What start-up leaves for the rest of the run.
struct StartupState {
    // The command-line arguments after the program name, upper-cased, each
    // followed by one blank.
    char SourceString[SOURCE_STRING_MAX + 1];
    // The answer field of the main loop's exit question, kept between uses.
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
// shortage report (the messages), the screen's full redraw (the app's
// redraw of the main screen) and shift mark (the list display), and the
// commands' selection step (the main loop). Start-up calls it first; so
// does every test set-up, through ResetGlobalState.
void InstallLayerHooks();

// Program entry (main.cpp calls it); returns only through ExitProgram.
int QentaMain(int argc, char** argv);

// Fills sourceString (SourceString at start-up) and sets listSource's
// SubtreeMode and SortSpec; does not return when it shows the usage text or
// runs /PROFILE.
void ParseCommandLine(int argumentCount, char** arguments, char* sourceString);
// Says on the screen which arguments were left out, and waits for a key.
void ReportLeftOutArguments();
// Puts the DOSMARK text in front of PROMPT for the child programs.
void SetPrompt();
// The 17 lines of the usage text on standard output.
void WriteUsage();
