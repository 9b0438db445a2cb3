// The copy of each kind of register data from a source register to a target:
// rows replaced inside one transaction, written under the target's number and
// type, the progress they show, and a failed row rolling the kind back.

#include "copy_fixture.h"

#include "database/database_access.h"
#include "link/comms_context.h"
#include "link/fds_layouts.h"

#include <QDateTime>
#include <sqlite3.h>

namespace copydata = tools::copydata;

using copydata::Source;

namespace {

// The source is stored as type 1300 and the target as 1200, so a copy that kept the source's type
// would show up in the row comparisons. The third register, also 1300, is a bystander whose rows
// must stay as they were.
const QString kSource = QStringLiteral("000012");
const QString kTarget = QStringLiteral("000013");
const QString kOther = QStringLiteral("000014");

// One table of a copied kind, with its test rows. Each row in source and old lists its values in
// the order of columns, so the lengths must agree. For instance, the direct keys have 2 + 10 = 12
// columns, and their rows are padded with nulls or codes up to 12.
struct TableRows {
    QString table;
    QStringList columns;
    QList<QVariantList> source;  // the target holds other rows, dropped by the copy
    QVariantList old;
    // When set, columns must end with DateUpdated and each source row with its date, because seed
    // takes the date from the row's last value.
    bool keepsDate = false;  // DateUpdated comes from the source
    // True when the copy yields once per row of this table. The progress test adds the row count
    // to the expected yields only then.
    bool yields = true;
    // The pause expected once after a table that has rows. Zero means that no pause is recorded,
    // and an empty source gives none in either case.
    double pause = 0;
};

// A copy function with the tables it fills. The function gets only a Source, so the target has to
// be set in currentComms.layout before run is called.
struct Routine {
    const char* name;
    std::function<bool(const Source&)> run;
    // Listed in the order in which the copy fills them: the progress test matches the recorded
    // starts by index, and the rollback test relies on the last entry being filled last.
    std::vector<TableRows> tables;
};

// Both ends are included, so levels(1, 10) gives the ten names CodeLevel1 to CodeLevel10.
QStringList levels(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("CodeLevel%1").arg(i);
    return out;
}

// Builds the cases afresh on each call. Their order is relied on elsewhere: the label test pairs
// them with its texts by index, the keyboard order test takes the last one and the dotted-number
// test the first.
std::vector<Routine> routines()
{
    const QStringList directCols = QStringList{"KeyNumber", "IsPreset"} + levels(1, 10);
    QVariantList direct1{300, true, "FE0001", "00000000000123"};
    QVariantList direct2{301, false, "FF000000"};
    for (int i = 0; i < 8; ++i)
        direct1 << QVariant();
    for (int i = 0; i < 9; ++i)
        direct2 << QStringLiteral("0000000000%1").arg(i);
    // The old row shares key 300 with the first source row, while the old free key 9 has no
    // counterpart in the source. The cases therefore cover both a row that is replaced under the
    // same key and a stale one that must vanish.
    QVariantList directOld{300, false, "old"};
    for (int i = 0; i < 9; ++i)
        directOld << QVariant();
    const QStringList touchDirectCols = QStringList{"BlockNumber", "KeyPosition", "RowType"} + levels(1, 10);
    QVariantList touchDirect{1, 2, 0, "FE12"};
    for (int i = 0; i < 9; ++i)
        touchDirect << QVariant();
    // Same block and position as the source row but another RowType, so it would survive next to
    // the copied row if the target were not emptied first.
    QVariantList touchDirectOld{1, 2, 1, "99"};
    for (int i = 0; i < 9; ++i)
        touchDirectOld << QVariant();
    return {
        {"free and direct keys", copydata::CopyFreeKeys,
         {{"FreeKey", {"KeyNumber", "KeyValue"}, {{1, 300}, {2, 513}, {3, 301}}, {9, 9}, false, false},
          {"DirectKey", directCols, {direct1, direct2}, directOld}}},
        {"auto keys", copydata::CopyAutoKeys,
         {{"tblAutoKey",
           {"KeyNumber", "SKSN1", "SKSN2", "SKSN25", "Layout1", "Layout25"},
           {{1, 513, 514, 600, 7, 8}, {2, 0, 0, 0, 0, 0}},
           {5, 1, 1, 1, 1, 1}}}},
        {"SRV parameters", copydata::CopySrvParameters,
         {{"SRVParameter", {"SRVjob", "SRVvalue"}, {{901, "00FF"}, {902, "0001"}}, {901, "FFFF"}}}},
        {"function texts", copydata::CopyFunctionText,
         {{"FuncText", {"FuncNo", "FuncText", "FuncTextOrg"}, {{1, "CASH", "CASH"}, {2, "Card", "CARD"}},
           {1, "X", "X"}}}},
        {"logo", copydata::CopyLogo,
         {{"tblLogoText", {"LogoLine", "LogoText", "DateUpdated"},
           {{1, "THE BAR", "01/02/2024 10:11:12"}, {2, "Thank you", "01/02/2024 10:11:13"}},
           {1, "OLD", "02/02/2024"}, true}}},
        {"touch-screen keyboard", copydata::CopyTouchScreen,
         {{"FreeKey3900",
           {"KeySize", "KeyBoard", "Keye", "Xpos", "Ypos", "Height", "Width", "DataHeight", "DataWidth", "SKSN",
            "AttributeIndex"},
           {{1, 0, 0, 10, 20, 30, 40, 3, 4, 513, 7}, {1, 0, 1, 11, 21, 31, 41, 3, 4, 514, 8}},
           {1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
          {"DirectKey3900", touchDirectCols, {touchDirect}, touchDirectOld},
          {"KeyAttribute3900", {"AttributeIndex", "Attribute", "KeyName"}, {{7, 1, "Beer"}, {8, 2, "Wine"}},
           {9, 9, "Old"}},
          {"KeyboardName3900", {"KeyBoard", "Description"}, {{0, "Bar"}, {1, "Food"}}, {5, "Old"}, false, true, 1},
          {"KeySize3900", {"Address", "Data"}, {{0, 3}, {1, 4}}, {9, 9}, false, false, 1}}},
    };
}

// Registers the three numbers and offers the helpers to fill their tables and choose the target.
// The TCP/IP and slot fixtures below build on it.
class RegisterCopy : public CopyFixture {
protected:
    void SetUp() override
    {
        CopyFixture::SetUp();
        addRegister(kSource, 1300, QStringLiteral("Bar"));
        addRegister(kTarget, 1200, QStringLiteral("Food"));
        addRegister(kOther, 1300);
    }
    // Fills the tables of one routine for the source, the target and the bystander. No table
    // belongs to two routines, so a test can seed one routine after another without their rows
    // mixing.
    void seed(const Routine& r)
    {
        for (const TableRows& t : r.tables) {
            for (const QVariantList& row : t.source) {
                // Ordinary source rows get the date 01/01/2024, which makes a date wrongly carried
                // to the target visible, as a null is expected there. A logo row already ends with
                // its date: DateUpdated is then named twice, both times with the same value.
                insert(t.table, kSource, 1300, t.columns + QStringList{"DateUpdated"},
                       t.keepsDate ? row.mid(0, t.columns.size()) + QVariantList{row.last()}
                                   : row + QVariantList{QStringLiteral("01/01/2024")});
            }
            insert(t.table, kTarget, 1200, t.columns, t.old);
            insert(t.table, kOther, 1300, t.columns, t.old);
        }
    }
    // Removes the date from the logo's columns, since it is compared separately. Column lists
    // without a date come back unchanged.
    static QStringList withoutDate(const QStringList& columns)
    {
        QStringList out = columns;
        out.removeAll(QStringLiteral("DateUpdated"));
        return out;
    }
    // The copy functions run through Routine take their target from this global layout and not
    // from a parameter, so this must come before each run.
    void target(const QString& number, int16_t type)
    {
        currentComms.layout.setRegisterNumber(number);
        currentComms.layout.regtype = type;
    }
};

TEST_F(RegisterCopy, EachKindReplacesTheTargetsRowsByTheSourcesUnderTheTargetsNumberAndType)
{
    for (const Routine& r : routines()) {
        SCOPED_TRACE(r.name);
        seed(r);
        // Taken after seeding and before the first copy. The source's snapshot includes the date,
        // so even a changed time stamp on a source row would be noticed.
        std::vector<QStringList> sourceBefore, otherBefore;
        for (const TableRows& t : r.tables) {
            sourceBefore.push_back(rowsOf(t.table, kSource, t.columns + QStringList{"DateUpdated"}));
            otherBefore.push_back(rowsOf(t.table, kOther, t.columns));
        }
        // In the second pass the target holds the rows of the first copy instead of the old one.
        // Rows that were added without deleting first would appear twice here.
        for (int pass = 0; pass < 2; ++pass) {  // a second copy gives the same rows
            RecordingProgress progress;
            target(kTarget, 1200);
            ASSERT_TRUE(r.run(Source{kSource, progress}));
            QStringList starts;
            int yields = 0;
            std::vector<double> pauses;
            for (size_t i = 0; i < r.tables.size(); ++i) {
                const TableRows& t = r.tables[i];
                SCOPED_TRACE(t.table.toStdString());
                QStringList expected;
                // With false as the last argument rowsOf leaves out the leading register type,
                // which is then put in front as the target's. The source's free key "1|300" is
                // thus expected as "1200|1|300".
                for (const QString& row : rowsOf(t.table, kSource, withoutDate(t.columns), false))
                    expected << QStringLiteral("1200|") + row;
                EXPECT_EQ(rowsOf(t.table, kTarget, withoutDate(t.columns)), expected);
                // Only the logo keeps the source's date; the others carry none.
                QStringList dates = rowsOf(t.table, kTarget, {"DateUpdated"}, false);
                // Folds equal dates, so three rows without a date leave the single entry "<null>".
                // The two logo dates differ by a second and both remain, in row order.
                dates.removeDuplicates();
                const QStringList sourceDates{"01/02/2024 10:11:12", "01/02/2024 10:11:13"};
                EXPECT_EQ(dates, t.keepsDate ? sourceDates : QStringList{"<null>"});
                EXPECT_EQ(rowsOf(t.table, kSource, t.columns + QStringList{"DateUpdated"}), sourceBefore[i]);
                EXPECT_EQ(rowsOf(t.table, kOther, t.columns), otherBefore[i]);
                // A recorded start reads "count:label". Three free keys give the prefix "3:"; the
                // exact label texts are checked in a test of their own.
                starts << QStringLiteral("%1:").arg(t.source.size());
                if (t.yields)
                    yields += int(t.source.size());
                if (t.pause > 0)
                    pauses.push_back(t.pause);
            }
            // Asserted rather than expected, because the loop below indexes both lists and must
            // not run past the shorter one.
            ASSERT_EQ(progress.starts.size(), starts.size());
            for (int i = 0; i < starts.size(); ++i) {
                EXPECT_TRUE(progress.starts[i].startsWith(starts[i])) << progress.starts[i].toStdString();
                EXPECT_TRUE(progress.starts[i].endsWith(QStringLiteral(" to ECR 000013")))
                    << progress.starts[i].toStdString();
            }
            // The counter starts again for each table: the touch-screen copy writes 2 + 1 + 2 + 2
            // + 2 = 9 rows, but its last value is 2, the size of the last table.
            EXPECT_EQ(progress.values.back(), int(r.tables.back().source.size()));
            // For the touch-screen keyboard this is 2 + 1 + 2 + 2 = 7, as the two KeySize3900 rows
            // do not yield.
            EXPECT_EQ(progress.yields, yields);
            EXPECT_EQ(progress.pauses, pauses);
            EXPECT_EQ(progress.clears, int(r.tables.size()));
        }
    }
}

// Records the real order of the statements with triggers. The row comparisons could not tell
// whether the tables were emptied together at the start or one by one before being filled.
TEST_F(RegisterCopy, TheKeyboardTablesAreEmptiedAndFilledInTheirOrder)
{
    const Routine touch = routines().back();
    // Seeding comes before the triggers are created, so its own inserts are not recorded. It also
    // gives the target a row in each table, without which a row trigger would have no DELETE to
    // report.
    seed(touch);
    char* err = nullptr;
    // Temporary tables and triggers belong to this one SQLite connection, so the copy must run
    // through the same handle for its steps to be recorded.
    ASSERT_EQ(sqlite3_exec(TheDatabase->handle(), "CREATE TEMP TABLE steps (step TEXT)", nullptr, nullptr, &err),
              SQLITE_OK);
    for (const char* t : {"FreeKey3900", "DirectKey3900", "KeyAttribute3900", "KeyboardName3900", "KeySize3900"}) {
        for (const char* what : {"DELETE", "INSERT"}) {
            const QByteArray sql = QStringLiteral("CREATE TEMP TRIGGER step_%1_%2 AFTER %2 ON %1 "
                                                  "BEGIN INSERT INTO steps VALUES ('%2 %1'); END")
                                       .arg(QLatin1String(t), QLatin1String(what))
                                       .toUtf8();
            ASSERT_EQ(sqlite3_exec(TheDatabase->handle(), sql.constData(), nullptr, nullptr, &err), SQLITE_OK) << err;
        }
    }
    RecordingProgress progress;
    target(kTarget, 1200);
    ASSERT_TRUE(touch.run(Source{kSource, progress}));
    QStringList steps;
    sqlite3_exec(
        TheDatabase->handle(), "SELECT step FROM steps ORDER BY rowid",
        [](void* out, int, char** values, char**) {
            auto* list = static_cast<QStringList*>(out);
            const QString step = QString::fromUtf8(values[0]);
            // A trigger fires once per row, so neighbouring repeats are merged: two rows inserted
            // into FreeKey3900 count as one step. Steps that come back later are kept, so
            // alternating between tables would still fail the comparison.
            if (list->isEmpty() || list->last() != step)
                list->append(step);
            // Any other value would make sqlite3_exec stop after this row.
            return 0;
        },
        &steps, &err);
    // All five deletes come before the first insert. The two orders differ: DirectKey3900 is
    // emptied before FreeKey3900 but filled after it.
    EXPECT_EQ(steps, (QStringList{"DELETE DirectKey3900", "DELETE FreeKey3900", "DELETE KeyAttribute3900",
                                  "DELETE KeyboardName3900", "DELETE KeySize3900", "INSERT FreeKey3900",
                                  "INSERT DirectKey3900", "INSERT KeyAttribute3900", "INSERT KeyboardName3900",
                                  "INSERT KeySize3900"}));
}

// Checks the full wording, which is not uniform: some labels begin with "Copying" and others do
// not.
TEST_F(RegisterCopy, TheLabelsNameWhatIsCopied)
{
    const std::vector<Routine> all = routines();
    // Matched with routines() by index, so a routine added or moved there needs its entry added or
    // moved here as well.
    const QStringList expected[] = {
        {"Copying Free Keys to ECR 000013", "Copying Direct Keys to ECR 000013"},
        {"Copying Auto Keys to ECR 000013"},
        {"SRV Parameters to ECR 000013"},
        {"Function Text to ECR 000013"},
        {"Logo to ECR 000013"},
        {"Copying Free Keys to ECR 000013", "Copying Direct Keys to ECR 000013",
         "Copying Key Attributes to ECR 000013", "Copying Keyboard Names to ECR 000013",
         "Copying Key Sizes to ECR 000013"},
    };
    for (size_t i = 0; i < all.size(); ++i) {
        seed(all[i]);
        RecordingProgress progress;
        target(kTarget, 1200);
        ASSERT_TRUE(all[i].run(Source{kSource, progress}));
        QStringList labels;
        // Takes what follows the first colon, so "3:Copying Free Keys to ECR 000013" leaves
        // "Copying Free Keys to ECR 000013".
        for (const QString& s : progress.starts)
            labels << s.section(QLatin1Char(':'), 1);
        EXPECT_EQ(labels, expected[i]) << all[i].name;
    }
}

// Only the target gets rows, as seed is not called. The delete must still take place and the copy
// count as a success, while the progress display is not touched, not even by the pauses of the
// last two keyboard tables.
TEST_F(RegisterCopy, AnEmptySourceEmptiesTheTargetAndShowsNothing)
{
    for (const Routine& r : routines()) {
        SCOPED_TRACE(r.name);
        for (const TableRows& t : r.tables)
            insert(t.table, kTarget, 1200, t.columns, t.old);
        RecordingProgress progress;
        target(kTarget, 1200);
        ASSERT_TRUE(r.run(Source{kSource, progress}));
        for (const TableRows& t : r.tables)
            EXPECT_EQ(count(t.table + QStringLiteral(" WHERE RegisterNumber = '000013'")), 0) << t.table.toStdString();
        EXPECT_TRUE(progress.starts.isEmpty());
        EXPECT_EQ(progress.clears, 0);
        EXPECT_TRUE(progress.pauses.empty());
    }
}

// In the kinds with several tables, the earlier ones have already been emptied and refilled when
// the last one fails. Comparing each table with its snapshot shows that one transaction covers
// them together.
TEST_F(RegisterCopy, ARowThatCannotBeSavedRollsTheWholeKindBack)
{
    // The last table of each routine refuses its second source row.
    for (const Routine& r : routines()) {
        SCOPED_TRACE(r.name);
        seed(r);
        std::vector<QStringList> before;
        for (const TableRows& t : r.tables)
            before.push_back(rowsOf(t.table, kTarget, t.columns));
        const TableRows& last = r.tables.back();
        // The condition matches any row written under the target's number, so the first insert
        // into the last table is already refused. It is set after seeding, which itself inserts
        // such a row.
        failInserts(last.table, QStringLiteral("NEW.RegisterNumber = '000013'"));
        RecordingProgress progress;
        target(kTarget, 1200);
        EXPECT_FALSE(r.run(Source{kSource, progress}));
        // Removed before the next routine, so that the refusal stays limited to the table under
        // test.
        dropFailure(last.table);
        for (size_t i = 0; i < r.tables.size(); ++i)
            EXPECT_EQ(rowsOf(r.tables[i].table, kTarget, r.tables[i].columns), before[i]) << r.tables[i].table.toStdString();
        // The failed copy must close its transaction; one left open would enclose the next routine
        // of this loop.
        EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
    }
}

// Covers the two forms of number that differ from six digits. A dotted address is stored and shown
// as it is, whereas a short number is stored with leading zeros.
TEST_F(RegisterCopy, ATcpIpTargetKeepsItsDottedNumber)
{
    addRegister(QStringLiteral("127.0.0.9"), 1200);
    const Routine r = routines()[0];
    seed(r);
    insert(QStringLiteral("FreeKey"), QStringLiteral("127.0.0.9"), 1200, {"KeyNumber", "KeyValue"}, {9, 9});
    RecordingProgress progress;
    target(QStringLiteral("127.0.0.9"), 1200);
    ASSERT_TRUE(r.run(Source{kSource, progress}));
    EXPECT_EQ(rowsOf(QStringLiteral("FreeKey"), QStringLiteral("127.0.0.9"), {"KeyNumber", "KeyValue"}),
              (QStringList{"1200|1|300", "1200|2|513", "1200|3|301"}));
    EXPECT_EQ(progress.starts.first(), QStringLiteral("3:Copying Free Keys to ECR 127.0.0.9"));
    // A number its row holds unpadded is written padded, and shown as the row holds it.
    RecordingProgress again;
    target(QStringLiteral("13"), 1200);
    // The third member of Source supplies the number for the label. The rows go to 000013, where
    // the three copied keys replace the seeded old one, while the label says 13.
    ASSERT_TRUE(r.run(Source{kSource, again, QStringLiteral("13")}));
    EXPECT_EQ(count(QStringLiteral("FreeKey WHERE RegisterNumber = '000013'")), 3);
    EXPECT_EQ(count(QStringLiteral("FreeKey WHERE RegisterNumber = '13'")), 0);
    EXPECT_EQ(again.starts.first(), QStringLiteral("3:Copying Free Keys to ECR 13"));
}

// ---- TCP/IP configuration ---------------------------------------------------------

class TcpConfigCopy : public RegisterCopy {
protected:
    // The three transaction ids are not zero, so that their reset is visible, and the date lies
    // far back, so that a fresh stamp can be told from a copied one.
    void addConfig(const QString& regno, const QString& gateway, int systemId)
    {
        exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber, GatewayAddress, DNSServerAddress, "
                            "ISPPassword, GamingSystemID, GamingServerPort, GamingTransIdLow, GamingTransIdHigh, "
                            "GamingTransIdCurrent, GamingVoidsRedeem, TLogServerAddress, GamingModemBaudRate, "
                            "GamingMemberPriceLevel, ModemTimeout, DateUpdated) "
                            "VALUES (?, ?, '10.0.0.2', 'secret', ?, 5000, 100, 200, 150, Yes, '10.0.0.3', 9600, "
                            "3, 45, '01/01/2020')"),
             {regno, gateway, systemId});
    }
    // The last three columns are not filled by addConfig and show what the copy makes of a null:
    // SMTPServer becomes empty, GamingPointsTab 0, and GamingComputaGameReConvertRate stays null.
    // DateUpdated is left out because it changes with each copy.
    QStringList config(const QString& regno)
    {
        return rowsOf(QStringLiteral("tblTcpConfig"), regno,
                      {"GatewayAddress", "DNSServerAddress", "ISPPassword", "GamingSystemID", "GamingServerPort",
                       "GamingTransIdLow", "GamingTransIdHigh", "GamingTransIdCurrent", "GamingVoidsRedeem",
                       "TLogServerAddress", "GamingModemBaudRate", "GamingMemberPriceLevel", "ModemTimeout",
                       "SMTPServer", "GamingPointsTab", "GamingComputaGameReConvertRate"},
                      false);
    }
};

TEST_F(TcpConfigCopy, TheRowIsReplacedWithZeroTransactionIdsAndTheSystemIdBlankedOnRequest)
{
    addConfig(kSource, QStringLiteral("10.0.0.1"), 77);
    addConfig(kTarget, QStringLiteral("192.168.1.1"), 5);
    struct Case {
        bool blank;
        const char* systemId;
    };
    // The third case repeats the first after a blanked copy. It gets 77 again only if the blanking
    // touched the target's row and not the source's.
    for (const Case& c : {Case{false, "77"}, Case{true, "0"}, Case{false, "77"}}) {
        RecordingProgress progress;
        target(kTarget, 1200);
        // The stored stamp has whole seconds. A copy made at 12:00:00.700 is stamped 12:00:00,
        // which would lie before a start time taken with its milliseconds, hence the second of
        // slack.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        ASSERT_TRUE(copydata::CopyTcpConfig(Source{kSource, progress}, c.blank));
        // Missing numbers become 0, missing texts empty, missing flags stay missing.
        EXPECT_EQ(config(kTarget), QStringList{QStringLiteral("10.0.0.1|10.0.0.2|secret|%1|5000|0|0|0|true|10.0.0.3|"
                                                              "9600|3|45||0|<null>")
                                                   .arg(QLatin1String(c.systemId))});
        const QDateTime stamp = QDateTime::fromString(
            value(QStringLiteral("SELECT DateUpdated FROM tblTcpConfig WHERE RegisterNumber = ?"), {kTarget}).toString(),
            QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        EXPECT_GE(stamp, before);
        EXPECT_EQ(progress.starts, QStringList{"1:Copying TCP/IP Config to ECR 000013"});
        EXPECT_EQ(progress.yields, 1);
    }
    // One row each for source and target after three copies, so each copy replaced the target's
    // row instead of adding one.
    EXPECT_EQ(count(QStringLiteral("tblTcpConfig")), 2);
    // The source's own row is untouched.
    EXPECT_EQ(config(kSource),
              QStringList{"10.0.0.1|10.0.0.2|secret|77|5000|100|200|150|true|10.0.0.3|9600|3|45|<null>|<null>|<null>"});
}

TEST_F(TcpConfigCopy, ATargetWithoutARowGetsOneAndAnEmptySourceRemovesTheTargets)
{
    addConfig(kSource, QStringLiteral("10.0.0.1"), 77);
    addRegister(QStringLiteral("127.0.0.9"), 1200);
    RecordingProgress progress;
    target(QStringLiteral("127.0.0.9"), 1200);
    ASSERT_TRUE(copydata::CopyTcpConfig(Source{kSource, progress}, false));
    EXPECT_EQ(config(QStringLiteral("127.0.0.9")).size(), 1);
    EXPECT_EQ(progress.starts, QStringList{"1:Copying TCP/IP Config to ECR 127.0.0.9"});

    RecordingProgress none;
    // The next line overrides the number but not the type, so the target is the dotted register,
    // now with type 1300. Its row has to go all the same, since the source used here has no
    // configuration.
    target(kSource, 1300);
    currentComms.layout.setRegisterNumber(QStringLiteral("127.0.0.9"));
    ASSERT_TRUE(copydata::CopyTcpConfig(Source{kOther, none}, false));
    EXPECT_TRUE(config(QStringLiteral("127.0.0.9")).isEmpty());
    EXPECT_TRUE(none.starts.isEmpty());
}

TEST_F(TcpConfigCopy, ARefusedRowKeepsTheTargetsRow)
{
    addConfig(kSource, QStringLiteral("10.0.0.1"), 77);
    addConfig(kTarget, QStringLiteral("192.168.1.1"), 5);
    const QStringList before = config(kTarget);
    // The condition is true for any row, so the insert fails whatever it holds. The target's old
    // row must then come back, even though the copy replaces it.
    failInserts(QStringLiteral("tblTcpConfig"), QStringLiteral("1"));
    RecordingProgress progress;
    target(kTarget, 1200);
    EXPECT_FALSE(copydata::CopyTcpConfig(Source{kSource, progress}, true));
    dropFailure(QStringLiteral("tblTcpConfig"));
    EXPECT_EQ(config(kTarget), before);
}

// ---- condiment tables and PLU menus -------------------------------------------------

class SlotCopy : public RegisterCopy {
protected:
    void SetUp() override
    {
        RegisterCopy::SetUp();
        // The source: 3 tables (menus) of 4 slots of 7-byte PLU codes; the
        // target's own layouts are bigger and play no part.
        addLayoutField(kSource, 1300, 17, 7, 1000, 70);
        // A record of 28 bytes holds 28 / 7 = 4 slots, and there are 3 records. The target has 9
        // records of 70 / 7 = 10 slots; with those limits table 4 and slot 5 of the source would
        // wrongly be copied.
        addLayoutField(kSource, 1300, 20, 2, 3, 28);
        addLayoutField(kSource, 1300, 171, 2, 3, 28);
        addLayoutField(kTarget, 1200, 17, 7, 1000, 70);
        addLayoutField(kTarget, 1200, 20, 2, 9, 70);
        addLayoutField(kTarget, 1200, 171, 2, 9, 70);
    }
    // Stores type 1300 for whichever register is given, the target included. The target's old rows
    // therefore do not carry its type 1200, and the copy has to remove them nonetheless.
    void condiment(const QString& regno, int table, int link, const QVariant& desc, int seq, const QVariant& code)
    {
        insert(QStringLiteral("CondimentTables"), regno, 1300,
               {"CondoTable", "CondoLink", "CondoDesc", "CondoPluSeq", "CondoPluNum"}, {table, link, desc, seq, code});
    }
    void menu(const QString& regno, int number, const QVariant& desc, int seq, const QVariant& code)
    {
        insert(QStringLiteral("PluMenuPreset"), regno, 1300, {"MenuNumber", "MenuDesc", "MenuPluSeq", "MenuPluNum"},
               {number, desc, seq, code});
    }
    // The target's rows in the order they were appended.
    QStringList appended(const QString& table, const QStringList& columns)
    {
        // Reads by rowid, as the order of writing is part of the result: the filler slots of a
        // table must come before the rows of the next. The register type is field 0, which is why
        // the loop below runs up to and including columns.size().
        QStringList out;
        platform::dao::RecordsetPtr rs = TheDatabase->OpenRecordset(
            QStringLiteral("SELECT RegType, %1 FROM %2 WHERE RegisterNumber = ? ORDER BY rowid")
                .arg(columns.join(QStringLiteral(", ")), table),
            platform::dao::dbOpenSnapshot, platform::dao::Parameters{kTarget});
        while (!rs->EOF_()) {
            QStringList v;
            for (int i = 0; i <= columns.size(); ++i)
                v << (platform::dao::isNull(rs->Fields(i).Value()) ? QStringLiteral("<null>")
                                                                  : rs->Fields(i).Value().toString());
            out << v.join(QLatin1Char('|'));
            rs->MoveNext();
        }
        rs->Close();
        return out;
    }
    const QStringList condoCols{"CondoTable", "CondoLink", "CondoDesc", "CondoPluSeq", "CondoPluNum", "DateUpdated"};
    const QStringList menuCols{"MenuNumber", "MenuDesc", "MenuPluSeq", "MenuPluNum", "DateUpdated"};
};

// Filling starts after the last slot copied, not at the first gap. Table 1 has slots 1 and 3, so
// only slot 4 is added and 2 stays missing. A null description becomes empty and a null code
// becomes "0".
TEST_F(SlotCopy, CondimentTablesAreCutToTheSourcesLayoutAndCompletedWithEmptySlots)
{
    const QString e = QStringLiteral("00000000000000");
    condiment(kSource, 1, 5, "Sauces", 1, "00000000000101");
    condiment(kSource, 1, 0, QVariant(), 3, QVariant());  // slot 2 missing: the gap stays
    // The spaces around the code are there to be trimmed by the copy.
    condiment(kSource, 2, 6, "Sides", 1, " 00000000000201 ");
    // Slot 5 exceeds the 4 slots and leaves no trace: slots 2 to 4 are still filled, and they keep
    // the description "Sides" of the last copied row instead of this row's null.
    condiment(kSource, 2, 0, QVariant(), 5, "00000000000205");  // beyond S: not copied
    condiment(kSource, 3, 7, "Dips", 1, "00000000000301");
    condiment(kSource, 4, 8, "Beyond", 1, "00000000000401");  // beyond T: stops the walk
    condiment(kTarget, 9, 1, "Old", 1, e);
    for (int pass = 0; pass < 2; ++pass) {
        RecordingProgress progress;
        currentComms.layout.setRegisterNumber(kTarget);
        currentComms.layout.regtype = 1200;
        ASSERT_TRUE(copydata::CopyCondiments(Source{kSource, progress}, kSource, 1300, kTarget, 1200));
        EXPECT_EQ(appended(QStringLiteral("CondimentTables"), condoCols),
                  (QStringList{"1200|1|5|Sauces|1|00000000000101|<null>", "1200|1|0||3|0|<null>",
                               // completed with the link of the next table's first row
                               "1200|1|6||4|" + e + "|<null>",
                               "1200|2|6|Sides|1|00000000000201|<null>",
                               "1200|2|7|Sides|2|" + e + "|<null>", "1200|2|7|Sides|3|" + e + "|<null>",
                               "1200|2|7|Sides|4|" + e + "|<null>",
                               "1200|3|7|Dips|1|00000000000301|<null>",
                               // the last table: the link of the row that stopped the walk
                               "1200|3|8|Dips|2|" + e + "|<null>", "1200|3|8|Dips|3|" + e + "|<null>",
                               "1200|3|8|Dips|4|" + e + "|<null>"}));
        // The maximum counts all six source rows, including the one in slot 5 and the one in table
        // 4, although the walk ends after five.
        EXPECT_EQ(progress.starts, QStringList{"6:Copying Condiments to ECR 000013"});
        EXPECT_EQ(progress.values.back(), 5);  // the row beyond T is not walked
        EXPECT_EQ(progress.clears, 0);         // the label keeps its text
        // The copy gets both registers as arguments, yet must leave the global layout on the
        // target, because the copies of the other kinds read their target from there.
        EXPECT_EQ(currentComms.layout.registerNumber(), kTarget);
        EXPECT_EQ(currentComms.layout.regtype, 1200);
    }
}

// Unlike the condiments, a null code becomes an empty text and not "0". Menu 1 ends at slot 2 with
// no description, so slots 3 and 4 are added without one; menu 2 gets slots 2 to 4 named "Wine".
// Menu 3 has no source row and none is made up for it.
TEST_F(SlotCopy, MenusKeepTheirLinksAndEmptyCodes)
{
    const QString e = QStringLiteral("00000000000000");
    menu(kSource, 1, "Drinks", 1, "FC000000000002");
    menu(kSource, 1, QVariant(), 2, QVariant());
    menu(kSource, 2, "Wine", 1, "00000000000201");
    RecordingProgress progress;
    currentComms.layout.setRegisterNumber(kTarget);
    currentComms.layout.regtype = 1200;
    ASSERT_TRUE(copydata::CopyPluMenus(Source{kSource, progress}, kSource, 1300, kTarget, 1200));
    EXPECT_EQ(appended(QStringLiteral("PluMenuPreset"), menuCols),
              (QStringList{"1200|1|Drinks|1|FC000000000002|<null>", "1200|1||2||<null>", "1200|1||3|" + e + "|<null>",
                           "1200|1||4|" + e + "|<null>", "1200|2|Wine|1|00000000000201|<null>",
                           "1200|2|Wine|2|" + e + "|<null>", "1200|2|Wine|3|" + e + "|<null>",
                           "1200|2|Wine|4|" + e + "|<null>"}));
    EXPECT_EQ(progress.starts, QStringList{"3:PLU Menus to ECR 000013"});
    EXPECT_EQ(progress.clears, 1);
}

// The limits come from the source's layouts, so without them the copy must fail before the target
// loses anything.
TEST_F(SlotCopy, ASourceWithoutItsLayoutsFailsAndKeepsTheTargetsRows)
{
    // The target's cached layout must not stand in for the source's.
    exec(QStringLiteral("DELETE FROM FDS WHERE RegisterNumber = ? AND FileNumber <> 17"), {kSource});
    condiment(kSource, 1, 5, "Sauces", 1, "00000000000101");
    condiment(kTarget, 9, 1, "Old", 1, "00000000000000");
    menu(kSource, 1, "Drinks", 1, "00000000000101");
    menu(kTarget, 9, "Old", 1, "00000000000000");
    // The first pass lacks the source's files 20 and 171 but still has file 17. The delete at the
    // end of the loop body takes that one too, so the second pass runs without any layout of the
    // source.
    for (int pass = 0; pass < 2; ++pass) {
        const QStringList condimentsBefore = appended(QStringLiteral("CondimentTables"), condoCols);
        const QStringList menusBefore = appended(QStringLiteral("PluMenuPreset"), menuCols);
        currentComms.layout.setRegisterNumber(kTarget);
        currentComms.layout.regtype = 1200;
        // Puts the target's entry in the cache on purpose: a copy that took whatever was cached
        // would find usable limits and succeed.
        ASSERT_TRUE(GetFDSEntry(currentComms.layout, 20));  // the target's layout in the cache
        RecordingProgress progress;
        EXPECT_FALSE(copydata::CopyCondiments(Source{kSource, progress}, kSource, 1300, kTarget, 1200));
        EXPECT_FALSE(copydata::CopyPluMenus(Source{kSource, progress}, kSource, 1300, kTarget, 1200));
        EXPECT_EQ(appended(QStringLiteral("CondimentTables"), condoCols), condimentsBefore);
        EXPECT_EQ(appended(QStringLiteral("PluMenuPreset"), menuCols), menusBefore);
        EXPECT_EQ(currentComms.layout.registerNumber(), kTarget);
        // Without file 17 either.
        exec(QStringLiteral("DELETE FROM FDS WHERE RegisterNumber = ?"), {kSource});
    }
}

// Here the layouts exist and only the rows are missing, which is a success and not a failure. The
// registers are passed as arguments, so the test does not set the global target.
TEST_F(SlotCopy, ASourceWithoutRowsOrWithAllTablesBeyondTheLayoutEmptiesTheTarget)
{
    condiment(kTarget, 9, 1, "Old", 1, "00000000000000");
    menu(kTarget, 9, "Old", 1, "00000000000000");
    RecordingProgress empty;
    ASSERT_TRUE(copydata::CopyCondiments(Source{kSource, empty}, kSource, 1300, kTarget, 1200));
    ASSERT_TRUE(copydata::CopyPluMenus(Source{kSource, empty}, kSource, 1300, kTarget, 1200));
    EXPECT_TRUE(empty.starts.isEmpty());
    EXPECT_EQ(empty.clears, 1);  // the menu copy empties the label all the same
    // The only source row lies in table 4 of 3, so the walk stops at once. With no table begun, no
    // filler slots may be written either.
    condiment(kSource, 4, 8, "Beyond", 1, "00000000000401");
    RecordingProgress beyond;
    ASSERT_TRUE(copydata::CopyCondiments(Source{kSource, beyond}, kSource, 1300, kTarget, 1200));
    EXPECT_EQ(count(QStringLiteral("CondimentTables WHERE RegisterNumber = '000013'")), 0);
    EXPECT_EQ(count(QStringLiteral("PluMenuPreset WHERE RegisterNumber = '000013'")), 0);
}

}  // namespace
