#pragma once
// The X/Z sales read and the GLU buffer read the retrieve run starts (module
// frmMain): a proposed file name, the save dialog, then the sales layer's reader.

#include <QString>

// Reads the sales of the register in currentComms into the file chosen in
// the save dialog ("Save Sales"); a Z read then clears them. False with
// bUserCancelled set when the dialog was cancelled. Writes no result line.
bool MainGetSales();
// Reads the GLU buffer (ReportModeLetter set by the caller) into the working
// folder under the chosen name; a Z read then clears it. Writes its own
// result lines. True when the buffer was read, and after a cancelled dialog.
bool CallInGLUBuffer(const QString& regnum);
