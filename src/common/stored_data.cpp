/*
 * Answers yes-or-no questions about the working folder and the open site database. Apart from the
 * file check, the functions open a snapshot on the shared TheDatabase, directly or through
 * TableDataExists, read no more rows than the answer needs, close the recordset and return a bool.
 * TheDatabase must therefore be open before they run; nothing is kept between calls. Searched
 * values go in as query parameters, and only a table name is joined into the SQL text.
 */
#include "common/stored_data.h"

#include "common/null_safe.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/fds.h"
#include "link/veltra_comms.h"
#include "platform/dao/dao.h"
#include "platform/os.h"

#include <QFileInfo>

using namespace platform::dao;

namespace {
constexpr const char* kModule = "DatabaseTools";
}  // namespace

bool CheckIfFileExists(const QString& tgtFile)
{
    FS_PROC(kModule, "Function CheckIfFileExists", faults::fsArgs("tgtFile", tgtFile));
    const QString found = platform::os::findFile(platform::os::localPath(tgtFile));
    // An empty result means no match was found; isFile then turns away a folder of that name.
    return !found.isEmpty() && QFileInfo(found).isFile();
}

bool TableDataExists(const QString& tbl)
{
    FS_PROC(kModule, "Function TableDataExists", faults::fsArgs("tbl", tbl));
    // A fixed table name from the callers, never outside input. A snapshot reads
    // rows as it moves, so only the first row is read.
    RecordsetPtr rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * from ") + tbl, dbOpenSnapshot);
    const bool any = AnyData(*rs);
    rs->Close();
    return any;
}

bool FdsEntryExists(int16_t fileNumber)
{
    FS_PROC(kModule, "Function FdsEntryExists", faults::fsArgs("fileNumber", fileNumber));
    RecordsetPtr rs = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT RegisterNumber FROM FDS WHERE FileNumber = ? ORDER BY RegisterNumber"), dbOpenSnapshot,
        Parameters{int(fileNumber)});
    bool found = false;
    // The loop ends at the first register whose layout is found. With no FDS row for the file the
    // body never runs and the answer is false.
    while (!found && !rs->EOF_()) {
        FDSEntry entry;
        found = getRVFDSEntry(rs->Fields(QStringLiteral("RegisterNumber")).Value().toString(), fileNumber, entry);
        rs->MoveNext();
    }
    rs->Close();
    return found;
}

bool NoRegistersExist()
{
    FS_PROC(kModule, "Function NoRegistersExist");
    return !TableDataExists(QStringLiteral("RegisterParameters"));
}

bool CheckIfRegisterExists(const QString& tgtRegister)
{
    FS_PROC(kModule, "Function CheckIfRegisterExists", faults::fsArgs("tgtRegister", tgtRegister));
    // The comparison is for equality, so the number must first take the stored form.
    RecordsetPtr rs =
        TheDatabase->OpenRecordset(QStringLiteral("SELECT RegisterNumber FROM RegisterParameters WHERE RegisterNumber = ?"),
                                   dbOpenSnapshot, Parameters{RNFormat(tgtRegister)});
    const bool any = AnyData(*rs);
    rs->Close();
    return any;
}

bool isCalveraGamingConfig(const QString& reg_Num)
{
    FS_PROC(kModule, "Function isCalveraGamingConfig", faults::fsArgs("reg_Num", reg_Num));
    RecordsetPtr rs =
        TheDatabase->OpenRecordset(QStringLiteral("SELECT GamingInterface FROM tblTcpConfig WHERE RegisterNumber = ?"),
                                   dbOpenSnapshot, Parameters{reg_Num});
    double n = 0;
    // The order matters: a row must exist before its field is read, and n counts only once
    // isNumericValue has accepted the value.
    const bool calvera =
        !rs->EOF_() && isNumericValue(rs->Fields(QStringLiteral("GamingInterface")).Value(), &n) && n == 2;
    rs->Close();
    return calvera;
}
