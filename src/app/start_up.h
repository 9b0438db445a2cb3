#pragma once
// The program's start: the splash window is its start-up object.

// Loads and shows the splash window, whose activation shows the main window.
// False when the load ended the program (a second instance).
bool startProgram();
