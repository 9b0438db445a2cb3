/*
 * Runs a command's database check and turns a storage fault into a message and a false result.
 */
#include "tools/database_checks.h"

#include "database/storage_rollback.h"
#include "faults/fs_guard.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

namespace tools {

bool databaseAnswers(const std::function<void()>& check)
{
    FS_PROC("frmMain", "Function databaseAnswers");
    const QString fault = database::storageFault(check);
    if (fault.isEmpty())
        return true;
    using namespace platform::forms;
    // An hourglass set before the check must not stay on while the message waits for an answer.
    setMousePointer(vbDefault);
    MsgBox(QStringLiteral("The database cannot be read now (") + fault + QStringLiteral(").  Please try again later."),
           vbOKOnly + vbExclamation);
    return false;
}

}  // namespace tools
