// Renumbering and retyping one register across every per-register table.

#include "db_fixture.h"

#include "database/register_numbers.h"

using namespace platform::dao;

namespace {

// Renumbers and retypes register 000012 in a site database where nine tables each hold one row for
// it and one for 000034. Each test changes the first register through TheDatabase and then reads
// every table back, so the second shows whether a change reached too far. Two more tables act as
// controls: one has no register number, the other spells its columns in different case. The
// refused and failed calls must leave all rows as they were and no transaction open in
// mainWorkspace.
const QStringList kRegisterTables{"RegisterParameters", "FDS",          "AllRam",
                                  "FuncText",           "SRVParameter", "FreeKey",
                                  "DirectKey",          "tblTcpConfig", "PluMenuPreset"};

class Registers : public dbtest::SiteDatabase {
protected:
    void SetUp() override
    {
        SiteDatabase::SetUp();
        QStringList sql;
        for (const QString& t : kRegisterTables) {
            sql << QStringLiteral("CREATE TABLE %1 (RegisterNumber TEXT(20), RegType INTEGER, Info TEXT(20))").arg(t);
            for (const char* r : {"000012", "000034"})
                sql << QStringLiteral("INSERT INTO %1 VALUES ('%2', 1370, '%1')").arg(t, QString::fromLatin1(r));
        }
        // FreeKeyFunction1370 has a RegType but no register number. Spelled has both columns in
        // other letter case, and the tests expect its rows to stay unchanged.
        sql << QStringLiteral("CREATE TABLE FreeKeyFunction1370 (RegType INTEGER, KeyValue LONG, KeyFunction TEXT(40))")
            << QStringLiteral("INSERT INTO FreeKeyFunction1370 VALUES (1370, 1, 'PLU')")
            << QStringLiteral("CREATE TABLE Spelled (registerNumber TEXT(20), regtype INTEGER)")
            << QStringLiteral("INSERT INTO Spelled VALUES ('000012', 1370)")
            << QStringLiteral("CREATE TABLE DatabaseVersion (DatabaseVersionNumber LONG)")
            << QStringLiteral("INSERT INTO DatabaseVersion VALUES (38)");
        createDatabase(QStringLiteral("VeltraLink.mdb"), sql);
        ASSERT_TRUE(OpenVeltraDbase(false));
    }
    QStringList numbers(const QString& table)
    {
        QStringList out;
        auto rs = TheDatabase->OpenRecordset(
            QStringLiteral("SELECT RegisterNumber FROM %1 ORDER BY RegisterNumber").arg(table), dbOpenSnapshot);
        for (; !rs->EOF_(); rs->MoveNext())
            out << rs->Fields(0).text();
        return out;
    }
    // Joins number and type, as in 000012:1200, so a type that landed on the wrong register shows
    // up.
    QStringList types(const QString& table)
    {
        QStringList out;
        auto rs = TheDatabase->OpenRecordset(
            QStringLiteral("SELECT RegisterNumber & ':' & RegType FROM %1 ORDER BY RegisterNumber").arg(table),
            dbOpenSnapshot);
        for (; !rs->EOF_(); rs->MoveNext())
            out << rs->Fields(0).text();
        return out;
    }
};

TEST_F(Registers, ConversionToAnAddressDeletesWhatNoLongerFitsAndRenumbersTheRest)
{
    const QString ip = QStringLiteral("192.168.1.20");
    const QStringList moved{"000034", ip};
    const QStringList gone{"000034"};
    // After the type come the two arguments that vary, then three expected outcomes. Type 1200
    // loses its FDS and AllRam rows but keeps the SRV tables even when asked; type 1370 loses
    // those too, but only when asked. Type 1020 reports success and changes nothing.
    struct Case {
        const char* name;
        int16_t type;
        bool renumberOnly, withSrv;
        bool layoutsGone, srvGone, renumbered;
    } cases[] = {
        {"1200, SRV asked", 1200, false, true, true, false, true},
        {"1370, SRV asked", 1370, false, true, true, true, true},
        {"1370, SRV kept", 1370, false, false, true, false, true},
        {"renumber only", 1370, true, true, false, false, true},
        {"type without conversion", 1020, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rollback at the end of the loop restores the rows. Without it the second case would
        // find no register 000012 left to change.
        mainWorkspace->BeginTrans();
        EXPECT_EQ(ChangeRegisterNumber(ip, QStringLiteral("000012"), c.type, c.renumberOnly, c.withSrv), 0);
        const QStringList kept = c.renumbered ? moved : QStringList{"000012", "000034"};
        for (const QString& t : kRegisterTables) {
            const bool isLayout = t == QLatin1String("FDS") || t == QLatin1String("AllRam");
            const bool isSrv = t == QLatin1String("FuncText") || t == QLatin1String("SRVParameter");
            // Deletion concerns only the rows of the renumbered register, so such a table still
            // lists 000034.
            const bool deleted = (isLayout && c.layoutsGone) || (isSrv && c.srvGone);
            EXPECT_EQ(numbers(t), deleted ? gone : kept) << t.toStdString();
        }
        EXPECT_EQ(numbers(QStringLiteral("Spelled")), QStringList{"000012"});
        mainWorkspace->Rollback();
    }
}

// 000034 already has rows, so giving it to 000012 would merge two registers. Both the full change
// and the plain renumbering must refuse.
TEST_F(Registers, RenumberingOntoANumberInUseIsRefused)
{
    EXPECT_EQ(ChangeRegisterNumber(QStringLiteral("000034"), QStringLiteral("000012"), 1370, false, true),
              kRegisterNumberInUse);
    EXPECT_EQ(UpdateRegisterNumber(*TheDatabase, QStringLiteral("RegisterNumber"), QStringLiteral("000034"),
                                   QStringLiteral("000012")),
              kRegisterNumberInUse);
    for (const QString& t : kRegisterTables)
        EXPECT_EQ(numbers(t), (QStringList{"000012", "000034"})) << t.toStdString();
    // A refusal must not leave a transaction open, or later work would silently become part of it.
    EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
}

TEST_F(Registers, FailedRenumberingChangesNothing)
{
    // This table accepts neither a null nor, after the setting below, a zero-length number.
    // Renumbering to an empty number therefore has to fail here.
    TheDatabase->Execute(QStringLiteral("CREATE TABLE Narrow (RegisterNumber TEXT(20) NOT NULL)"), dbFailOnError);
    TheDatabase->Execute(QStringLiteral("INSERT INTO Narrow VALUES ('000012')"), dbFailOnError);
    TheDatabase->TableDefs()(QStringLiteral("Narrow"))
        .Fields()(QStringLiteral("RegisterNumber"))
        .AllowZeroLength(false);
    EXPECT_NE(UpdateRegisterNumber(*TheDatabase, QStringLiteral("RegisterNumber"), QString(), QStringLiteral("000012")),
              0);
    // Tables changed before the failure must have been put back, so all nine still show both
    // registers.
    for (const QString& t : kRegisterTables)
        EXPECT_EQ(numbers(t), (QStringList{"000012", "000034"})) << t.toStdString();
    EXPECT_EQ(numbers(QStringLiteral("Narrow")), QStringList{"000012"});
    EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
}

TEST_F(Registers, NumbersAreValuesNotSql)
{
    // Pasted into the SQL text, the quote would end the literal and the OR would match every row.
    // Passed as a value it matches no register, so the call returns 0 and changes nothing.
    const QString hostile = QStringLiteral("x' OR '1'='1");
    EXPECT_EQ(UpdateRegisterNumber(*TheDatabase, QStringLiteral("RegisterNumber"), QStringLiteral("000099"), hostile),
              0);
    for (const QString& t : kRegisterTables)
        EXPECT_EQ(numbers(t), (QStringList{"000012", "000034"})) << t.toStdString();
}

TEST_F(Registers, RetypingChangesEveryRowOfTheRegisterOnly)
{
    EXPECT_EQ(ChangeRegTypeInAllTables(*TheDatabase, QStringLiteral("000012"), 1200), 0);
    for (const QString& t : kRegisterTables)
        EXPECT_EQ(types(t), (QStringList{"000012:1200", "000034:1370"})) << t.toStdString();
    // With no register number to match, this row keeps its type.
    EXPECT_EQ(column(sitePath, QStringLiteral("SELECT RegType FROM FreeKeyFunction1370")), QStringList{"1370"});
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT regtype FROM Spelled"), dbOpenSnapshot);
    EXPECT_EQ(rs->Fields(0).Value().toInt(), 1370);
}

TEST_F(Registers, StoredFormOfARegisterNumber)
{
    using database::storedRegisterNumber;
    EXPECT_EQ(storedRegisterNumber(12), QStringLiteral("000012"));
    EXPECT_EQ(storedRegisterNumber(QStringLiteral("12")), QStringLiteral("000012"));
    // Longer numbers keep their last six digits: 1234567 becomes 234567. Shorter ones are padded
    // with zeros, null becomes 000000, and an address is left as it is.
    EXPECT_EQ(storedRegisterNumber(1234567), QStringLiteral("234567"));
    EXPECT_EQ(storedRegisterNumber(QVariant()), QStringLiteral("000000"));
    EXPECT_EQ(storedRegisterNumber(QStringLiteral("192.168.1.20")), QStringLiteral("192.168.1.20"));
}

}  // namespace
