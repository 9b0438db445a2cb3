#pragma once
// Help (module ContextIDs): the help file of the program folder and the window
// on whose behalf help is asked for.

#include <QString>
#include <functional>

class QWidget;

constexpr int HELP_QUIT = 2;
constexpr int HELP_FINDER = 11;

void SetAppHelp(QWidget* hWndMainWindow);
void ShowContentsTab();
void QuitHelp();

// The help engine: by default it opens the help file's topics with the
// desktop's viewer when the file exists, and ignores a quit. Tests replace it
// to record what was asked.
using HelpEngine = std::function<void(QWidget* owner, const QString& helpFile, int command)>;
HelpEngine setHelpEngine(HelpEngine engine);
