#pragma once
// The program's start: the splash window is its start-up object.

// Loads and shows the splash window, whose activation shows the main window.
// An installed program first makes the user's program folder. False when the
// start ended the program (a second instance, a program folder that cannot be
// made).
bool startProgram();
// False after a start that could not make the user's program folder.
bool userProgramFolderReady();
// An installed program's user program folder, made from the shipped files
// where files are missing; says why and gives false when it cannot be made.
// True at once for a program run from its build folder.
bool prepareProgramFolder();
