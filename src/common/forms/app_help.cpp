/*
 * Passes help requests to a replaceable engine. SetAppHelp stores the owner window and the file
 * path that go with each request, so it has to run before ShowContentsTab: until then the path is
 * empty and the default engine opens nothing.
 */
#include "common/forms/app_help.h"

#include "faults/fs_guard.h"
#include "platform/os.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace {

// A QPointer turns null when the window is destroyed, so a late QuitHelp passes null and not a
// dangling pointer.
QPointer<QWidget> g_owner;
QString g_helpFile;

void desktopHelp(QWidget*, const QString& helpFile, int command)
{
    // The help file's format has no engine here: the desktop opens it if it can.
    if (command == HELP_FINDER && QFileInfo(helpFile).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
}

// A function-local static is built at first use, whatever the order of static initialisation
// elsewhere.
HelpEngine& engine()
{
    static HelpEngine e = desktopHelp;
    return e;
}

void WinHelp(int command)
{
    if (engine())
        engine()(g_owner, g_helpFile, command);
}

}  // namespace

HelpEngine setHelpEngine(HelpEngine e)
{
    HelpEngine previous = std::move(engine());
    // An empty engine brings the desktop one back.
    engine() = e ? std::move(e) : HelpEngine(desktopHelp);
    return previous;
}

void SetAppHelp(QWidget* hWndMainWindow)
{
    FS_PROC("ContextIDs", "Sub SetAppHelp");
    g_owner = hWndMainWindow;
    QString dir = platform::os::appPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    g_helpFile = dir + QStringLiteral("RovanLink.HLP");
}

void ShowContentsTab()
{
    FS_PROC("ContextIDs", "Sub ShowContentsTab");
    WinHelp(HELP_FINDER);
}

void QuitHelp()
{
    FS_PROC("ContextIDs", "Sub QuitHelp");
    WinHelp(HELP_QUIT);
}
