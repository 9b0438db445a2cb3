/*
 * Composes the texts behind the Help item and shows them in one message box before the help window
 * opens. The support notice is a function of its own because the About box and the main window's
 * Support item show it without the help note.
 */
#include "app/context_ids.h"

#include "faults/fs_guard.h"
#include "platform/forms/msgbox.h"

using namespace platform::forms;

// A namespace-scope const is private to its source file by default; the extern declaration in the
// header included above is what lets the About box link to this one.
const QString makerCompanyName = QStringLiteral("Orvanix Systems Ltd");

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
    // The box waits for its OK, so the contents tab opens after the user has dismissed the notice,
    // not behind it.
    MsgBox(helpFileNote() + QStringLiteral("\r\n\r\n") + supportNotice(), vbOKOnly + vbInformation,
           appTitle() + QStringLiteral(" Help"));
    ShowContentsTab();
}
