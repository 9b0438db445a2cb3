#include "tools/file_commands.h"

#include "common/stored_data.h"
#include "faults/fs_guard.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "tools/database_checks.h"
#include "tools/frm_duplicate_data.h"
#include "tools/tools_hooks.h"

#include <algorithm>

using namespace platform::forms;

void mnuCopyDataFiles_Click()
{
    FS_PROC("frmMain", "Sub mnuCopyDataFiles_Click");
    // The tables of register data that can be copied, in the order they are asked.
    static const char* const kTables[] = {"FreeKey",  "tblAutoKey", "CondimentTables", "PluMenuPreset",
                                          "tblTcpConfig", "FuncText", "FreeKey3900",  "SRVParameter"};
    bool any = false;
    if (!tools::databaseAnswers([&] {
            any = std::any_of(std::begin(kTables), std::end(kTables),
                              [](const char* t) { return TableDataExists(QString::fromLatin1(t)); });
        }))
        return;
    if (!any) {
        MsgBox(QStringLiteral("Sorry, there is no register data to copy."), vbOKOnly + vbInformation);
        return;
    }
    setMousePointer(vbHourglass);
    // The copy window sets the default pointer when it activates.
    frmDuplicateData::instance().Show(vbModal, tools::hooks().mainWindow());
}
