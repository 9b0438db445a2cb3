#pragma once
// The run command: the SEND and RETRIEVE runs and the sales reads without a
// window, for timers and scripts ("VeltraLink run ...", see --help). It starts
// as the window's start-up does, answers every question by its option or its
// default button, writes the result lines to standard output and runs many
// TCP/IP registers at once in processes of their own.

// argv[1] is "run".
bool isRunCommand(int argc, char** argv);

// Runs the command in a process that has no QApplication yet; the exit status:
// 0 every line Ok, 1 a step failed, 2 a bad command line, 3 the database
// cannot be opened, is no site database or stays held by another program.
int runCommandMain(int argc, char** argv);
