#pragma once
// The text editor the log, sales, export and report files open in.

#include <QString>

// Starts the user's text editor on a file without waiting for it: the command
// of $VISUAL, else of $EDITOR (words split at blanks, double quotes keeping a
// word together; never run through a shell), else the desktop's opener. The
// path is one argument, as given.
bool startTextEditor(const QString& path);
// The same; when no editor starts it says what is missing ("No text editor
// could be started: set VISUAL or EDITOR", title "Error Opening Log File")
// and shows the file in the program's read-only text window. False when the
// file is shown nowhere.
bool openInTextEditor(const QString& path);
