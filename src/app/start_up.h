#pragma once
// The program's start: the splash window is its start-up object.

// Loads and shows the splash window, whose activation shows the main window.
// An installed program first makes the user's program folder. False when the
// start ended the program (a second instance, a program folder that cannot be
// made).
bool startProgram();
// False after a start that could not make the user's program folder.
bool userProgramFolderReady();
