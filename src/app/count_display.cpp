/*
 * Reads three record counts from the open database into the main window, and starts and stops the
 * timing of a modem connection. A count run has three ends: the counts are shown, the old ones
 * stay because the database is held elsewhere, or the failure is reported and the program's
 * windows are unloaded. The timing functions reach the main window without testing that it is
 * loaded, so their callers test first.
 */
#include "app/count_display.h"

#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "common/local_names.h"
#include "database/database_access.h"
#include "database/storage_rollback.h"
#include "faults/fs_guard.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QDateTime>
#include <QFileInfo>

using namespace platform::forms;
using namespace platform::dao;

QDateTime connectTime;

namespace {

// The SQL must name its count column N, since the value is fetched by that name. Count(*) without
// grouping gives one row even for an empty table, so no test for an empty record set is needed.
int32_t countOf(const QString& sql)
{
    RecordsetPtr rs = TheDatabase->OpenRecordset(sql, dbOpenSnapshot);
    const int32_t n = rs->Fields(QStringLiteral("N")).Value().toInt();
    rs->Close();
    return n;
}

}  // namespace

void UpdatePLUCountDisplay()
{
    FS_PROC("DatabaseTools", "Sub UpdatePLUCountDisplay");
    // The pointer found on entry goes back on each way out, so a caller that has set its own
    // hourglass keeps it.
    const int saved = mousePointer();
    setMousePointer(vbHourglass);
    int32_t total = 0, modified = 0, departments = 0;
    // Turns true after the third count has been read. With no open database, or an error part way
    // through, it stays false and the code falls to the failure messages below.
    bool readable = false;
    try {
        // Another program holding the database is no damage: the counts stay
        // as they were until the next action reads them.
        const QString held = database::storageFault([&] {
            if (TheDatabase) {
                total = countOf(QStringLiteral("SELECT Count(*) AS N FROM tblPluRetail WHERE [Delete] = No"));
                modified = countOf(
                    QStringLiteral("SELECT Count(*) AS N FROM tblPluRetail WHERE [Delete] = No AND Modified = Yes"));
                departments = countOf(QStringLiteral("SELECT Count(*) AS N FROM tblDepartments"));
                readable = true;
            }
        });
        // Text from storageFault means another program holds the database; leaving here keeps that
        // case away from the messages and the unloading below.
        if (!held.isEmpty()) {
            setMousePointer(saved);
            return;
        }
    } catch (const platform::RuntimeError&) {
        readable = false;
    }
    if (readable) {
        // instance() would create and load a main window that is not there, so its absence is
        // tested before it is fetched.
        if (!frmMain::loaded()) {
            setMousePointer(saved);
            return;
        }
        frmMain& f = frmMain::instance();
        f.txtTotalPLURecords->setText(QString::number(total));
        f.txtModifiedPLURecords->setText(QString::number(modified));
        f.cmdEditProducts->setToolTip(QStringLiteral("Edit Products (") + QString::number(total) +
                                      QStringLiteral(" records, ") + QString::number(modified) +
                                      QStringLiteral(" modified)"));
        f.cmdEditDepartments->setToolTip(QStringLiteral("Edit Departments (") + QString::number(departments) +
                                         QStringLiteral(" records)"));
        setMousePointer(saved);
        return;
    }
    setMousePointer(saved);
    const QString rest = QStringLiteral("directory.  You may have to restore from a backup.  Please correct this ") +
        QStringLiteral("error and try again.  ") + appDisplayName + QStringLiteral(" will now be un-loaded.");
    // The second file is looked at when the first exists, so at most one message appears. With
    // both files present nothing is said, yet the windows are still unloaded.
    if (!QFileInfo::exists(currentDatabasePath))
        MsgBox(QStringLiteral("There doesn't appear to be a valid '") + databaseBaseName +
                   QStringLiteral(".mdb' in the default ") + rest,
               vbOKOnly + vbCritical, QStringLiteral("Error Opening Database"));
    else if (!QFileInfo::exists(workgroupFilePath))
        MsgBox(QStringLiteral("There doesn't appear to be a valid 'Orvanix.mdw' in the default ") + rest,
               vbOKOnly + vbCritical, QStringLiteral("Error Opening Database"));
    frmSplash::unload();
    // unloadOnError copes with being called while the main window is still in its own load, which
    // happens when Form_Load asks for the first counts.
    if (frmMain::loaded())
        frmMain::instance().unloadOnError();
}

void StartTiming()
{
    FS_PROC("DatabaseTools", "Sub StartTiming");
    // The start time is stored before the timer is enabled, so a tick finds the time of this
    // connection and not of the last one.
    connectTime = QDateTime::currentDateTime();
    frmMain::instance().Timer1->setEnabled(true);
}

void StopTiming()
{
    FS_PROC("DatabaseTools", "Sub StopTiming");
    frmMain& f = frmMain::instance();
    f.Timer1->setEnabled(false);
    f.lblModemStatus->setCaption(QStringLiteral("Hanging Up"));
}
