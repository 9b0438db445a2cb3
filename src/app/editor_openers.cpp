/*
 * Keeps a table from form name to the function that opens the window, so the main window can open
 * editors without knowing their classes.
 */
#include "app/editor_openers.h"

#include <QHash>

namespace {

// The static local is built on first use, whatever the order of static initialisation.
QHash<QString, EditorOpener>& openers()
{
    static QHash<QString, EditorOpener> o;
    return o;
}

}  // namespace

void setEditorOpener(const QString& formName, EditorOpener opener)
{
    if (opener)
        openers().insert(formName, std::move(opener));
    else
        openers().remove(formName);
}

bool openEditor(const QString& formName)
{
    const auto it = openers().constFind(formName);
    if (it == openers().constEnd())
        return false;
    const EditorOpener opener = *it;  // the opener may replace itself
    opener();
    return true;
}
