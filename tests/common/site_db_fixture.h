/*
 * Gives each test a fresh database file in a temporary folder and publishes it through the
 * program's own globals, TheDatabase and mainWorkspace, so tested code finds it as it would in the
 * program. The tables start empty; tests fill them through the add helpers and check the outcome
 * with count. Derived fixtures must call SetUp here before adding rows and TearDown after they
 * have let go of anything that uses the database.
 */
#pragma once
// A site database built through the data-access layer: the register tables,
// their layouts, the product tables, and the log's names.

#include "common/comms_log.h"
#include "common/local_names.h"
#include "common/reg_records.h"
#include "database/database_access.h"
#include "fixtures.h"
#include "link/comms_context.h"
#include "platform/dao/dao.h"

namespace commontest {

using platform::dao::Parameters;

class SiteDatabase : public testsupport::TempFolders {
protected:
    void SetUp() override
    {
        // Comes first because dataFile below needs the temporary folder.
        TempFolders::SetUp();
        auto& ws = platform::dao::DBEngine().Workspaces(0);
        TheDatabase = ws.CreateDatabase(dataFile(QStringLiteral("site.mdb")));
        // Borrowed from the engine, not owned, which is why TearDown clears it before resetting
        // the engine.
        mainWorkspace = &ws;
        auto& d = *TheDatabase;
        // The primary key means that a register can be added only once per test.
        d.Execute(QStringLiteral(
            "CREATE TABLE RegisterParameters (RegisterNumber TEXT(15) CONSTRAINT pk PRIMARY KEY, RegType SHORT, "
            "RegisterName TEXT(50), RegisterPort SHORT, RegisterBaudRate LONG, RegisterParity TEXT(10), "
            "RegisterDataBits SHORT, RegisterStopBits SHORT, RegisterModemNumber TEXT(30), RegisterModemHangup BIT, "
            "RegisterModemTimeout SHORT, RegisterCommsRetries TEXT(10), RegisterCommsLog TEXT(5), "
            "RegisterLogoWidth TEXT(10), RegisterNetName TEXT(50), RegisterNetPassword TEXT(50), "
            "RegisterTransportType SHORT, RegisterModified BIT)"));
        d.Execute(
            QStringLiteral("CREATE TABLE FDS (RegisterNumber TEXT(15), RegType SHORT, FileNumber SHORT, "
                           "NumRecords LONG, NumFields SHORT, LabelSize SHORT, DateUpdated TEXT(30), F1Size SHORT)"));
        // The remaining register tables share one small shape, enough to follow rows by register.
        // The two made above are left out because creating a table twice would fail.
        for (const QString& t : registerTables())
            if (t != QLatin1String("RegisterParameters") && t != QLatin1String("FDS"))
                d.Execute(
                    QStringLiteral("CREATE TABLE [%1] (RegisterNumber TEXT(15), RegType SHORT, Data TEXT(20))").arg(t));
        for (const char* t : {"tblPluRetail", "tblDepartments", "tblLinkedBarcodes"})
            d.Execute(QStringLiteral("CREATE TABLE %1 (Code TEXT(14), Descr TEXT(20))").arg(QLatin1String(t)));
        appShortName = QStringLiteral("VeltraLink");
        logFileName = QStringLiteral("VeltraLinkLog.Txt");
        versionText = QStringLiteral("5.07.WD [build 0012]");
    }
    void TearDown() override
    {
        // The log and the database are closed before the temporary folder goes, as Windows does
        // not delete files that are open.
        CloseTheLogFile();
        TheDatabase->Close();
        TheDatabase.reset();
        mainWorkspace = nullptr;
        platform::dao::DBEngine().reset();
        TempFolders::TearDown();
    }
    // Without a name the column is null, which differs from a blank name. The line settings are
    // the same for each register, and columns not listed stay null.
    void addRegister(const QString& regno, int type, const QVariant& name = QVariant())
    {
        TheDatabase->Execute(
            QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType, RegisterName, "
                           "RegisterPort, RegisterBaudRate, RegisterParity, RegisterDataBits, "
                           "RegisterStopBits, RegisterCommsRetries) VALUES (?, ?, ?, 1, 9600, 'None', 8, 1, '3')"),
            Parameters{regno, type, name});
    }
    // Enters a layout for one file of the register; the sizes are fixed, and RegType stays null.
    void addFds(const QString& regno, int file)
    {
        TheDatabase->Execute(QStringLiteral("INSERT INTO FDS (RegisterNumber, FileNumber, NumRecords, NumFields, "
                                            "LabelSize, F1Size) VALUES (?, ?, 10, 1, 2, 4)"),
                             Parameters{regno, file});
    }
    // Puts one row for the register into each register table except RegisterParameters and FDS,
    // which have their own helpers.
    void addRows(const QString& regno, int type)
    {
        for (const QString& t : registerTables())
            if (t != QLatin1String("RegisterParameters") && t != QLatin1String("FDS"))
                TheDatabase->Execute(
                    QStringLiteral("INSERT INTO [%1] (RegisterNumber, RegType, Data) VALUES (?, ?, 'x')").arg(t),
                    Parameters{regno, type});
    }
    // A table name cannot be a query parameter, so it is put into the text, in brackets. The table
    // must have a RegisterNumber column, which the three product tables do not.
    long count(const QString& table, const QString& regno)
    {
        auto rs = TheDatabase->OpenRecordset(
            QStringLiteral("SELECT COUNT(*) AS n FROM [%1] WHERE RegisterNumber = ?").arg(table),
            platform::dao::dbOpenSnapshot, Parameters{regno});
        const long n = rs->Fields(QStringLiteral("n")).Value().toLongLong();
        rs->Close();
        return n;
    }
};

}  // namespace commontest
