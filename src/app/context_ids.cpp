#include "app/context_ids.h"

#include "faults/fs_guard.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QWidget>

using namespace platform::forms;

const QString makerCompanyName = QStringLiteral("Orvanix Systems Ltd");

namespace {

QPointer<QWidget> g_owner;
QString g_helpFile;

void desktopHelp(QWidget*, const QString& helpFile, int command)
{
    // The help file's format has no engine here: the desktop opens it if it can.
    if (command == HELP_FINDER && QFileInfo(helpFile).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
}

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

QString helpFileNote()
{
    return QStringLiteral(
               "Please note that VeltraLink uses the RovanLink help file.  Some features shown and described ") +
        QStringLiteral("in the RovanLink helpfile are not available in VeltraLink.");
}

QString supportNotice()
{
    return QStringLiteral("VeltraLink is provided by Veltra to its dealers as a programming utility, ") +
        QStringLiteral(
               "and service tool.  Veltra advise their dealers that VeltraLink is provided on 'as is' basis.  ") +
        QStringLiteral("Therefore its suitability for use by any given business can only be determined by ") +
        QStringLiteral("consultation between the end user and the suppling dealer.  It is also Veltra's ") +
        QStringLiteral("expectation that if a dealer chooses to supply VeltraLink to an end user, ") +
        QStringLiteral("the dealer should provide support to such installations, and provide any required ") +
        QStringLiteral("training, documentation, and attend to installation and operation concerns.  ") +
        QStringLiteral("Veltra's role is to provide 'back up' to the installing dealer.") + QStringLiteral("\r\n\r\n") +
        QStringLiteral("Please note that ") + makerCompanyName +
        QStringLiteral(" do not provide support to end users or dealers.");
}

void mnuH_Help_Click()
{
    FS_PROC("ContextIDs", "Sub mnuH_Help_Click");
    MsgBox(helpFileNote() + QStringLiteral("\r\n\r\n") + supportNotice(), vbOKOnly + vbInformation,
           appTitle() + QStringLiteral(" Help"));
    ShowContentsTab();
}
