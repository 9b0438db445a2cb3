#pragma once
// The database tools' upward calls, all to the main window. The program's shell
// installs them (app/tool_windows); a call while one is missing raises 91
// naming it.

#include "platform/hooks.h"

#include <QString>

class QWidget;

namespace tools {

struct Hooks {
    // The main window, owner of the folder browser and the file dialogs.
    platform::Hook<QWidget*()> mainWindow{"tools::hooks().mainWindow"};
    // After a database switch: the "All ECR Files" boxes by setting 20, the
    // caption and the edit frame's title from the new database and folder.
    platform::Hook<void()> showCurrentDatabase{"tools::hooks().showCurrentDatabase"};
};
Hooks& hooks();

}  // namespace tools
