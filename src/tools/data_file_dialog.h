#pragma once
// The main window's file dialog as its file commands set it up.

#include "platform/forms/common_dialog.h"

#include <QString>

// An open or save dialog over the main window, starting in the data
// directory with the first filter chosen; Cancel raises 32755 (cdlCancel).
platform::forms::CommonDialog dataFileDialog(const QString& title, const QString& filter, const QString& fileName);
