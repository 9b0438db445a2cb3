// The copy run behind the Copy button: its questions, the kinds copied to
// each marked target in order, the comms-log block, the targets' flags and
// the report, and what a failed or refused kind leaves.

#include "copy_fixture.h"

#include "app/program_services.h"
#include "common/local_names.h"
#include "common/reg_lookups.h"
#include "comms_runs/run_globals.h"
#include "database/database_access.h"
#include "link/comms_context.h"
#include "platform/forms/events.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/msgbox.h"

#include <QFile>
#include <QScopeGuard>

using namespace platform::forms;

namespace {

// Expected prompts are given as fragments: kSystemId is the tail of its question, kDone and
// kErrors are the heads of the two reports. Those two part right after "Copy completed" (a full
// stop against a comma), so neither can stand in for the other.
const QString kConfirm = QStringLiteral(
    "You are about to overwrite data stored in the database for the Target ECR's.  It may be a good idea to "
    "backup your database before doing this operation, as the original Target ECR Data cannot be restored if "
    "you continue!");
const QString kSystemId = QStringLiteral("Blank System ID?");
const QString kDone = QStringLiteral("Copy completed.  The Log File (");
const QString kErrors = QStringLiteral("Copy completed, but there were some errors.  The Log File (");

// Source 000012 holds one row in each table that kinds 1 and 9 copy, and 000013 to 000015 are
// empty targets of the same type, already marked. Tests change this state before openCopy, because
// the window takes its marks from the stored flags.
class CopyRun : public CopyFixture {
protected:
    void SetUp() override
    {
        CopyFixture::SetUp();
        addRegister(QStringLiteral("000012"), 1300, QStringLiteral("Bar"));
        for (const char* t : {"000013", "000014", "000015"})
            addRegister(QString::fromLatin1(t), 1300);
        // Kind 1 copies FreeKey and DirectKey together, so both need a source row.
        insert(QStringLiteral("FreeKey"), QStringLiteral("000012"), 1300, {"KeyNumber", "KeyValue"}, {1, 300});
        insert(QStringLiteral("DirectKey"), QStringLiteral("000012"), 1300, {"KeyNumber", "CodeLevel1"},
               {300, "00000000000123"});
        insert(QStringLiteral("tblLogoText"), QStringLiteral("000012"), 1300, {"LogoLine", "LogoText"}, {1, "THE BAR"});
        // This marks just the registers that exist by now; a test that adds a target later has to
        // mark it itself.
        exec(QStringLiteral("UPDATE RegisterParameters SET RegisterTicked = Yes WHERE RegisterNumber <> '000012'"));
        // The window opens with this register as its source.
        lastRegisterNumberUsed = QStringLiteral("000012");
        // copyLines expects exactly one header, so no log from an earlier test may remain.
        QFile::remove(logFileName);
    }
    // The copy lines of the comms log: those after its last header.
    static QStringList copyLines()
    {
        QFile f(logFileName);
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<no log>")};
        // Empty parts are kept, since the blank lines around the header are checked too.
        const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        QStringList out;
        int headers = 0;
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].startsWith(QStringLiteral("Date/Time: "))) {
                ++headers;
                // The "Ver:" line just above the date was already gathered as if it were a copy
                // line; clearing drops it along with whatever stood before the header.
                out.clear();
                EXPECT_TRUE(lines[i - 1].contains(QStringLiteral("Ver:")));
                EXPECT_TRUE(lines[i - 2].isEmpty());
                EXPECT_TRUE(i + 1 < lines.size() && lines[i + 1].isEmpty());
                // Steps over the blank line that closes the header.
                ++i;
            } else if (!lines[i].isEmpty()) {
                out << lines[i];
            }
        }
        // A run writes one header, however many targets it copies to.
        EXPECT_EQ(headers, 1);
        return out;
    }
    // One line per register: T for marked as a target, K for holding copied keys. A freshly marked
    // 000013 reads "000013 T -", and after a copy of kind 1 "000013 - K".
    QStringList flags()
    {
        QStringList out;
        platform::dao::RecordsetPtr rs = TheDatabase->OpenRecordset(
            QStringLiteral("SELECT RegisterNumber, RegisterTicked, RegisterKbdCopied FROM RegisterParameters "
                           "ORDER BY RegisterNumber"),
            platform::dao::dbOpenSnapshot);
        while (!rs->EOF_()) {
            out << QStringLiteral("%1 %2 %3")
                       .arg(rs->Fields(0).Value().toString())
                       .arg(rs->Fields(1).Value().toBool() ? QLatin1Char('T') : QLatin1Char('-'))
                       .arg(rs->Fields(2).Value().toBool() ? QLatin1Char('K') : QLatin1Char('-'));
            rs->MoveNext();
        }
        rs->Close();
        return out;
    }
    // The run and its dialogs take place inside this call, so the answers must be queued
    // beforehand.
    static void copy(frmDuplicateData& f)
    {
        f.cmdCopy->click();
        doEvents();
    }
    // Needs at least one prompt to have been shown.
    const DialogPrompt& last() const { return dialogs->prompts().back(); }
};

TEST_F(CopyRun, WithoutAMarkedTargetNothingHappens)
{
    // Undoes the marks from SetUp before the window reads them.
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterTicked = No"));
    openCopy([&](frmDuplicateData& f) {
        tick(f, 1);
        dialogs->answer(vbOK, QStringLiteral("It helps to select at least one register before pressing Copy!"));
        copy(f);
        EXPECT_EQ(last().icon(), vbExclamation);
        EXPECT_EQ(last().title, appTitle());
        // With no target marked, the list is not empty but holds a single entry with a blank
        // register number.
        ASSERT_EQ(selectedRegisters.size(), 1u);
        EXPECT_TRUE(selectedRegisters[0].RegisterNumber.isEmpty());
        EXPECT_EQ(f.chkThingToCopy(1).Value(), vbChecked);
        f.btClose->click();
    });
    // The one row is the source's own.
    EXPECT_EQ(count(QStringLiteral("FreeKey")), 1);
    EXPECT_FALSE(QFile::exists(logFileName));
}

TEST_F(CopyRun, CancelWritesNothing)
{
    QFile::remove(logFileName);
    {
        // The inner scope closes the file, so its bytes are on disk before they are compared.
        QFile log(logFileName);
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("earlier runs\r\n");
    }
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    openCopy([&](frmDuplicateData& f) {
        tick(f, 1);
        tick(f, 9);
        press(f, 1);
        release(f, 1);  // row 1 cleared by the click; rows 2 and 3 marked by their flags
        // Taken after the window has opened and the row was clicked, so the comparison covers only
        // what pressing Copy and cancelling did.
        const QByteArray db = bytes(currentDatabasePath);
        const QByteArray log = bytes(logFileName);
        dialogs->answer(vbCancel, kConfirm);
        copy(f);
        EXPECT_EQ(last().title, QStringLiteral("Copy Keyboard Data Warning"));
        // The second button, Cancel, is the default, so pressing Enter by habit does not overwrite
        // the targets.
        EXPECT_EQ(last().buttons, vbOKCancel + vbExclamation + vbDefaultButton2);
        EXPECT_EQ(bytes(currentDatabasePath), db);
        EXPECT_EQ(bytes(logFileName), log);
        // The marks are the stored flags again; the kinds stay ticked.
        EXPECT_EQ(gridRows(f), (QStringList{"000013|1300|Yes", "000014|1300|Yes", "000015|1300|Yes"}));
        EXPECT_EQ(f.chkThingToCopy(1).Value(), vbChecked);
        EXPECT_EQ(f.chkThingToCopy(9).Value(), vbChecked);
        f.btClose->click();
    });
    EXPECT_EQ(count(QStringLiteral("FreeKey")), 1);
}

// A log on a disk with no room: the log's own message, then a report that
// does not send the user to it.
TEST_F(CopyRun, ALogThatCouldNotBeWrittenIsNotPointedTo)
{
    // logFileName is global; the guard restores it even when an assertion leaves the test early.
    const auto restore = qScopeGuard([saved = logFileName] { logFileName = saved; });
    // On Linux this device opens normally and then refuses each write with "No space left on
    // device", so the failure appears at the write and not at the open.
    logFileName = QStringLiteral("/dev/full");
    openCopy([&](frmDuplicateData& f) {
        tick(f, 9);
        dialogs->answer(vbOK, kConfirm);
        dialogs->answer(vbOK,
                        QStringLiteral("The comms log file /dev/full cannot be written: No space left on device."));
        // The report is the one without errors: a log that cannot be written does not count as a
        // failed copy.
        dialogs->answer(vbOK, kDone);
        copy(f);
        EXPECT_EQ(last().icon(), vbInformation);
        EXPECT_EQ(
            last().text,
            kDone + QStringLiteral("/dev/full) could not be written: it lacks the details of the copy operation."));
        f.btClose->click();
    });
    // The rows reached all three targets although nothing could be logged.
    for (const char* t : {"000013", "000014", "000015"})
        EXPECT_EQ(rowsOf(QStringLiteral("tblLogoText"), QString::fromLatin1(t), {"LogoText"}),
                  QStringList{"1300|THE BAR"});
}

TEST_F(CopyRun, ThreeTargetsAndTwoKinds)
{
    openCopy([&](frmDuplicateData& f) {
        // Kind 9 is ticked before kind 1, yet each target's log lines start with kind 1: the run
        // goes by kind number, not by the order of ticking. It also finishes one target before it
        // begins the next.
        tick(f, 9);
        tick(f, 1);
        dialogs->answer(vbOK, kConfirm);
        dialogs->answer(vbOK, kDone);
        copy(f);
        EXPECT_EQ(last().title, QStringLiteral("Copy Keyboard Data"));
        EXPECT_EQ(last().icon(), vbInformation);
        // The log the copy wrote, by its own name.
        EXPECT_EQ(logFileName, appShortName + QStringLiteral("Log.Txt"));
        EXPECT_EQ(last().text, kDone + logFileName + QStringLiteral("), contains details of the copy operation."));
        EXPECT_EQ(copyLines(), (QStringList{"Copy: Free & Direct Keys - ECR 000012 to 000013",
                                            "Copy: Logo - ECR 000012 to 000013",
                                            "Copy: Free & Direct Keys - ECR 000012 to 000014",
                                            "Copy: Logo - ECR 000012 to 000014",
                                            "Copy: Free & Direct Keys - ECR 000012 to 000015",
                                            "Copy: Logo - ECR 000012 to 000015"}));
        // The run clears the targets' marks and sets their copied flag; the source's flags stay as
        // they were.
        EXPECT_EQ(flags(), (QStringList{"000012 - -", "000013 - K", "000014 - K", "000015 - K"}));
        for (const char* t : {"000013", "000014", "000015"}) {
            EXPECT_EQ(rowsOf(QStringLiteral("FreeKey"), QString::fromLatin1(t), {"KeyNumber", "KeyValue"}),
                      QStringList{"1300|1|300"});
            EXPECT_EQ(rowsOf(QStringLiteral("DirectKey"), QString::fromLatin1(t), {"KeyNumber", "CodeLevel1"}),
                      QStringList{"1300|300|00000000000123"});
            EXPECT_EQ(rowsOf(QStringLiteral("tblLogoText"), QString::fromLatin1(t), {"LogoText"}),
                      QStringList{"1300|THE BAR"});
        }
        // The window after a run.
        for (int k = 1; k <= 9; ++k)
            EXPECT_EQ(f.chkThingToCopy(k).Value(), vbUnchecked) << k;
        // The Select column is blank again, in step with the cleared flags, so pressing Copy again
        // would find no target.
        EXPECT_EQ(gridRows(f), (QStringList{"000013|1300|", "000014|1300|", "000015|1300|"}));
        EXPECT_EQ(f.ProgressBar->Value(), 0);
        // While a run is on, this label is 0xFF0000; this colour and the warning caption are its
        // idle state.
        EXPECT_EQ(f.lblOperation->ForeColor(), 0x0000FF);
        EXPECT_TRUE(f.lblOperation->Caption().startsWith(QStringLiteral("Warning")));
        EXPECT_TRUE(Enabled(f.btClose));
        EXPECT_FALSE(f.running());
        // The run must give up the comms log when it ends, not only its own running state.
        EXPECT_FALSE(commsLogActive);
        f.btClose->click();
    });
}

TEST_F(CopyRun, AKindThatFailsAtOneTargetIsReportedAndTheRestStays)
{
    // This row has to go in before the trigger exists, which would refuse it as well. It shows
    // whether the target's old rows survive a failed replacement.
    insert(QStringLiteral("tblLogoText"), QStringLiteral("000014"), 1300, {"LogoLine", "LogoText"}, {1, "KEEP"});
    // The condition picks out one register, so the same kind still succeeds at 000013 and 000015.
    failInserts(QStringLiteral("tblLogoText"), QStringLiteral("NEW.RegisterNumber = '000014'"));
    openCopy([&](frmDuplicateData& f) {
        tick(f, 1);
        tick(f, 9);
        dialogs->answer(vbOK, kConfirm);
        // One failure among six copies is enough to change the report and its icon.
        dialogs->answer(vbOK, kErrors);
        copy(f);
        EXPECT_EQ(last().icon(), vbExclamation);
        EXPECT_EQ(copyLines(), (QStringList{"Copy: Free & Direct Keys - ECR 000012 to 000013",
                                            "Copy: Logo - ECR 000012 to 000013",
                                            "Copy: Free & Direct Keys - ECR 000012 to 000014",
                                            "Copy: Logo - ECR 000012 to 000014 - Failed",
                                            "Copy: Free & Direct Keys - ECR 000012 to 000015",
                                            "Copy: Logo - ECR 000012 to 000015"}));
        f.btClose->click();
    });
    dropFailure(QStringLiteral("tblLogoText"));
    // The old row is still there and "THE BAR" is not: the failed kind left its table as it was.
    EXPECT_EQ(rowsOf(QStringLiteral("tblLogoText"), QStringLiteral("000014"), {"LogoText"}), QStringList{"1300|KEEP"});
    // Kind 1 was copied to the same target before the logo failed, and it stays. Each kind stands
    // or falls alone, so a failure does not undo the ones before it.
    EXPECT_EQ(rowsOf(QStringLiteral("FreeKey"), QStringLiteral("000014"), {"KeyValue"}), QStringList{"1300|300"});
    // The run went on to the next target after the failure.
    EXPECT_EQ(rowsOf(QStringLiteral("tblLogoText"), QStringLiteral("000015"), {"LogoText"}), QStringList{"1300|THE BAR"});
    // Failed or not, the flags are written.
    EXPECT_EQ(flags(), (QStringList{"000012 - -", "000013 - K", "000014 - K", "000015 - K"}));
}

TEST_F(CopyRun, ATargetWithoutThePluLayoutIsRefusedTheTablesWithoutCountingAsAFailure)
{
    // Leaves two targets: 000013, which gets a layout below, and 000014, which does not.
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterTicked = No WHERE RegisterNumber = '000015'"));
    insert(QStringLiteral("CondimentTables"), QStringLiteral("000012"), 1300,
           {"CondoTable", "CondoLink", "CondoDesc", "CondoPluSeq", "CondoPluNum"}, {1, 0, "Sauces", 1, "00000000000101"});
    insert(QStringLiteral("PluMenuPreset"), QStringLiteral("000012"), 1300,
           {"MenuNumber", "MenuDesc", "MenuPluSeq", "MenuPluNum"}, {1, "Drinks", 1, "00000000000101"});
    // File 17 is laid out for the source and 000013 only. Its absence at 000014 is what gets both
    // kinds refused there.
    for (const char* r : {"000012", "000013"})
        addLayoutField(QString::fromLatin1(r), 1300, 17, 7, 100, 70);
    // Files 20 and 171 are laid out at the source only, and 000013 is still accepted: the target
    // is not required to have them.
    addLayoutField(QStringLiteral("000012"), 1300, 20, 2, 1, 14);
    addLayoutField(QStringLiteral("000012"), 1300, 171, 2, 1, 14);
    openCopy([&](frmDuplicateData& f) {
        tick(f, 3);
        tick(f, 4);
        dialogs->answer(vbOK, kConfirm);
        // Each refused kind shows its own message, in kind order, so 000014 causes two prompts.
        for (const char* what : {"Condiment Tables.", "PLU Menu Presets."})
            dialogs->answer(vbOK, appShortName +
                                      QStringLiteral(" requires FDS Data for the target register before copying the ") +
                                      QString::fromLatin1(what));
        // The log says "Failed [No FDS]", but the report is still the one without errors, because
        // the user has already been told of each refusal.
        dialogs->answer(vbOK, kDone);
        copy(f);
        const auto& p = dialogs->prompts();
        // The confirmation, two refusals and the report. ASSERT stops here on another count, since
        // the lines below index up to p[3].
        ASSERT_EQ(p.size(), 4u);
        EXPECT_EQ(p[1].title, QStringLiteral("Copy Data Error"));
        EXPECT_EQ(p[1].icon(), vbExclamation);
        EXPECT_EQ(p[3].icon(), vbInformation);
        EXPECT_EQ(copyLines(), (QStringList{"Copy: Condiment Tables - ECR 000012 to 000013",
                                            "Copy: PLU Menu Presets - ECR 000012 to 000013",
                                            "Copy: Condiment Tables - ECR 000012 to 000014 - Failed [No FDS]",
                                            "Copy: PLU Menu Presets - ECR 000012 to 000014 - Failed [No FDS]"}));
        f.btClose->click();
    });
    EXPECT_EQ(count(QStringLiteral("CondimentTables WHERE RegisterNumber = '000013'")), 2);
    EXPECT_EQ(count(QStringLiteral("PluMenuPreset WHERE RegisterNumber = '000013'")), 2);
    // A refusal comes before any row is written for that target.
    EXPECT_EQ(count(QStringLiteral("CondimentTables WHERE RegisterNumber = '000014'")), 0);
    // Kind 1 was not ticked: no target is marked as holding copied keys.
    EXPECT_EQ(flags(), (QStringList{"000012 - -", "000013 - -", "000014 - -", "000015 - -"}));
}

TEST_F(CopyRun, TheKeyboardCopyPausesThroughTheWindowsSeam)
{
    addRegister(QStringLiteral("000020"), 3901);
    addRegister(QStringLiteral("000021"), 3901);
    // SetUp marked its targets before this register existed.
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterTicked = Yes WHERE RegisterNumber = '000021'"));
    insert(QStringLiteral("FreeKey3900"), QStringLiteral("000020"), 3901, {"KeySize", "KeyBoard", "Keye", "SKSN"},
           {1, 0, 0, 513});
    insert(QStringLiteral("KeyboardName3900"), QStringLiteral("000020"), 3901, {"KeyBoard", "Description"}, {0, "Bar"});
    insert(QStringLiteral("KeySize3900"), QStringLiteral("000020"), 3901, {"Address", "Data"}, {0, 3});
    // Must be set before the window opens, so that the 3901 register becomes the source.
    lastRegisterNumberUsed = QStringLiteral("000020");
    std::vector<double> pauses;
    openCopy([&](frmDuplicateData& f) {
        // Replaces the window's pause, so the test records the seconds asked for and does not wait
        // them out.
        f.pause = [&](double s) { pauses.push_back(s); };
        // Stops here if the kind is not offered for this source, as ticking it would then do
        // nothing.
        ASSERT_TRUE(Enabled(&f.chkThingToCopy(5)));
        tick(f, 5);
        // 000013 to 000015 are still marked in the database but are of type 1300, so the grid
        // leaves them out for a 3901 source.
        EXPECT_EQ(gridRows(f), QStringList{"000021|3901|Yes"});
        dialogs->answer(vbOK, kConfirm);
        dialogs->answer(vbOK, kDone);
        copy(f);
        EXPECT_EQ(copyLines(), QStringList{"Copy: Touch Screen Keyboard - ECR 000020 to 000021"});
        f.btClose->click();
    });
    // Copying the keyboard to one target asks for two pauses of one second.
    EXPECT_EQ(pauses, (std::vector<double>{1, 1}));
    EXPECT_EQ(rowsOf(QStringLiteral("FreeKey3900"), QStringLiteral("000021"), {"SKSN"}), QStringList{"3901|513"});
    EXPECT_EQ(rowsOf(QStringLiteral("KeySize3900"), QStringLiteral("000021"), {"Data"}), QStringList{"3901|3"});
}

TEST_F(CopyRun, TheSystemIdQuestionComesOnceAndNothingElseCanStartMeanwhile)
{
    // Written directly because insert() would name a RegType column, and this table is used
    // without one. 000015 gets no row here, so the copy has to create it.
    for (const char* r : {"000012", "000013", "000014"})
        exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber, GamingSystemID, GatewayAddress) "
                            "VALUES (?, 5, '10.0.0.1')"),
             {QString::fromLatin1(r)});
    openCopy([&](frmDuplicateData& f) {
        tick(f, 8);
        dialogs->answer(vbOK, kConfirm);
        // The callback runs while the question is on screen, which puts its checks in the middle
        // of the run. A single answer is queued for three targets, so asking once per target would
        // fail the test.
        dialogs->answer(vbYes, kSystemId, [&] {
            // During the run: no second run, no other source, no other kinds or marks.
            EXPECT_TRUE(f.running());
            EXPECT_FALSE(f.btClose->isEnabled());
            EXPECT_EQ(f.lblOperation->ForeColor(), 0xFF0000);
            // The handlers are called directly, past the disabled controls, so each has to refuse
            // by itself while a run is on.
            f.cmdCopy_Click();
            f.cbRegno->setListIndex(1);
            EXPECT_EQ(f.sourceRegisterNumber, QStringLiteral("000012"));
            f.cmdSelectNone_Click();
            // Row 3 is 000015 and column 2 is Select: the mark outlives the call to clear them
            // all.
            EXPECT_EQ(f.vsFgTarget->TextMatrix(3, 2), QStringLiteral("Yes"));
            EXPECT_FALSE(f.chkThingToCopy(1).isEnabled());
            f.btClose_Click();
            EXPECT_TRUE(frmDuplicateData::loaded());
        });
        dialogs->answer(vbOK, kDone);
        copy(f);
        const auto& p = dialogs->prompts();
        // The confirmation, the question and the report: the question came once for the whole run.
        ASSERT_EQ(p.size(), 3u);
        EXPECT_EQ(p[1].title, QStringLiteral("TCP/IP Copy Settings"));
        EXPECT_EQ(p[1].buttons, vbYesNo + vbQuestion);
        EXPECT_EQ(p[1].text, QStringLiteral("Some Gaming Servers require a unique 'System ID' \r\nfor each register.  "
                                            "To blank the System ID in the \r\ntarget registers select YES. \r\n\r\n"
                                            "Blank System ID?"));
        f.btClose->click();
    });
    // Yes turned the target's 5 into 0, while the gateway address is the source's. The last
    // argument leaves RegType out of the query.
    EXPECT_EQ(rowsOf(QStringLiteral("tblTcpConfig"), QStringLiteral("000013"), {"GamingSystemID", "GatewayAddress"},
                     false),
              QStringList{"0|10.0.0.1"});
    // The row created for 000015 has its System ID blanked too, though the source row holds 5.
    EXPECT_EQ(rowsOf(QStringLiteral("tblTcpConfig"), QStringLiteral("000015"), {"GamingSystemID"}, false),
              QStringList{"0"});
    // Only targets are blanked; the source keeps its own ID.
    EXPECT_EQ(rowsOf(QStringLiteral("tblTcpConfig"), QStringLiteral("000012"), {"GamingSystemID"}, false),
              QStringList{"5"});
}

}  // namespace
