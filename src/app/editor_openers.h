#pragma once
// The windows the main window opens live in folders above the shell's
// services; each installs its opener here by form name. An opener shows its
// window modally and returns when it has closed.

#include <QString>
#include <functional>

using EditorOpener = std::function<void()>;

void setEditorOpener(const QString& formName, EditorOpener opener);
// Runs the opener; false when none is installed (nothing is shown).
bool openEditor(const QString& formName);
