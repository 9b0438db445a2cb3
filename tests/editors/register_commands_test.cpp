// The register settings window's commands on one register: convert to
// TCP/IP, change the type, delete, and the firmware details.

#include "register_fixture.h"

#include "app/frm_main.h"
#include "app/program_services.h"
#include "common/forms/gui_common.h"
#include "common/local_names.h"
#include "common/reg_lookups.h"
#include "editors/register_settings/frm_rom_version.h"
#include "platform/comm/mscomm.h"
#include "platform/forms/events.h"
#include "platform/forms/vb.h"
#include "regsim.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cstdlib>

using namespace platform::forms;

namespace {

// Each test queues its message box and input answers before the click that asks for them, since a
// command runs through all its prompts before the click returns. Checks inside the openWindow
// action see the live window; those after it read the tables, the globals and the comms log.
class RegisterCommands : public RegisterWindowFixture {
protected:
    // One row of the register in each table a conversion may empty, and in a
    // table it never touches.
    void addData(const QString& regno, int type)
    {
        // The insert binds the number and the type and writes the key as a literal 1, so one call
        // leaves exactly one row per table and rows() can be compared with 1 or 0.
        struct Table {
            const char* name;
            const char* key;  // the second column of its primary key
        };
        // Table and column names cannot be bound as SQL parameters, so they go in through arg()
        // while the values stay bound. The two-argument arg() fills %1 and %2 in one pass.
        for (const Table& t : {Table{"FDS", "FileNumber"}, Table{"AllRam", "RecordNumber"}, Table{"FuncText", "FuncNo"},
                               Table{"SRVParameter", "SRVjob"}, Table{"FreeKey", "KeyNumber"}})
            exec(QStringLiteral("INSERT INTO %1 (RegisterNumber, RegType, %2) VALUES (?, ?, 1)")
                     .arg(QLatin1String(t.name), QLatin1String(t.key)),
                 {regno, type});
    }
    int rows(const char* table, const QString& regno)
    {
        // count() is handed the text from the table name on, condition included. The type is left
        // out of the condition, so rows of the number count whatever their RegType.
        return count(QStringLiteral("%1 WHERE RegisterNumber = ?").arg(QLatin1String(table)), {regno});
    }
    static QString convertPrompt()
    {
        // Passed as the second argument of answerInput where a test also wants to pin the wording;
        // other inputs are queued without it.
        return QStringLiteral("Enter a TCP/IP Address to change the ECR to and select OK.");
    }
};

TEST_F(RegisterCommands, ConvertRefusesTypesThatCannotChangeAndAnEmptyChoice)
{
    addRegister(QStringLiteral("000012"), 1350);
    openWindow([&](frCommSettings& f) {
        EXPECT_FALSE(f.btChangeSerialToTcp->isEnabled());  // until a save or cancel
        dialogs->answer(vbOK, QStringLiteral("You cannot convert these register types to TCP/IP!"));
        // The handler is called directly because the button is disabled here, and a click on a
        // disabled button would do nothing.
        f.btChangeSerialToTcp_Click();
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Selection Error"));
        EXPECT_EQ(dialogs->prompts().back().icon(), vbExclamation);
        // Index -1 clears the choice, so the second call gets the message about having no register
        // instead of the one about the type.
        f.cbRegisterType->setListIndex(-1);
        dialogs->answer(vbOK, QStringLiteral("Probably be useful to have a register to start with!"));
        f.btChangeSerialToTcp_Click();
        f.btCancel->click();
    });
    // Neither refusal may touch the register's row.
    EXPECT_EQ(rows("RegisterParameters", QStringLiteral("000012")), 1);
}

TEST_F(RegisterCommands, ConvertReasksForBadOrTakenAddressesThenDeletesByTheAnswer)
{
    addRegister(QStringLiteral("000012"), 1170);
    addRegister(QStringLiteral("000013"), 1170);
    addRegister(QStringLiteral("10.0.0.9"), 1300);
    addData(QStringLiteral("000012"), 1170);
    addData(QStringLiteral("000013"), 1170);
    openWindow([&](frCommSettings& f) {
        f.cbRegno->setListIndex(0);
        // All the answers down to the result belong to one click: a refused entry gets its message
        // and the input is asked again, until an address is accepted.
        dialogs->answerInput(QStringLiteral("12"), convertPrompt());
        // The typed 12 is reported as 000012, so the entry is filled with zeros before it is
        // looked up. The 14 below belongs to no register and so gets the address message instead.
        dialogs->answer(vbOK, QStringLiteral("Register 000012 is already defined."));
        dialogs->answerInput(QStringLiteral("10.0.0"));
        dialogs->answer(vbOK, QStringLiteral("10.0.0 is not a valid IP Address, please re-enter."));
        dialogs->answerInput(QStringLiteral("14"));
        dialogs->answer(vbOK, QStringLiteral("14 is not a valid IP Address, please re-enter."));
        dialogs->answerInput(QStringLiteral("10.0.0.9"));
        dialogs->answer(vbOK, QStringLiteral("Register 10.0.0.9 is already defined."));
        // The blanks around the address are dropped: the result message and the list both show
        // 10.0.0.7.
        dialogs->answerInput(QStringLiteral(" 10.0.0.7 "));
        dialogs->answer(vbYes, QStringLiteral("Please confirm deletion of this data."));
        dialogs->answer(vbOK,
                        QStringLiteral("Register number 000012 has been converted to 10.0.0.7.\r\n\r\nDon't forget"));
        f.btChangeSerialToTcp_Click();
        const auto& p = dialogs->prompts();
        // Five inputs, four refusals, the deletion question and the result make 11. Inputs thus
        // sit at 0, 2, 4, 6 and 8, the first address refusal at 3, the question at 9 and the
        // result at 10. The assertion also guards the indexing below.
        ASSERT_EQ(p.size(), 11u);
        EXPECT_EQ(p[0].kind, DialogPrompt::Input);
        EXPECT_EQ(p[0].title, QStringLiteral("Change Register Number"));
        EXPECT_TRUE(
            p[0].text.startsWith(QStringLiteral("Current ECR Number is: 000012\r\n\r\nPlease note that only ")));
        EXPECT_EQ(p[3].title, QStringLiteral("Entry Error"));
        EXPECT_EQ(p[9].title, QStringLiteral("Change to IP Address"));
        EXPECT_EQ(p[9].buttons, vbYesNo | vbQuestion);
        EXPECT_EQ(p[10].icon(), vbInformation);
        EXPECT_EQ(f.cbRegno->Text(), QStringLiteral("10.0.0.7"));  // preselected
        EXPECT_EQ(mousePointer(), vbDefault);

        // No: only the layouts and the memory image go.
        f.cbRegno->setListIndex(0);
        // The first place in the list now belongs to 000013, because 000012 is gone. The test
        // stops here if it does not, since the next answers would otherwise convert another
        // register.
        ASSERT_EQ(f.cbRegno->Text(), QStringLiteral("000013"));
        dialogs->answerInput(QStringLiteral("10.0.0.8"));
        dialogs->answer(vbNo);
        dialogs->answer(vbOK, QStringLiteral("has been converted to 10.0.0.8."));
        f.btChangeSerialToTcp_Click();

        // Address to address renumbers only, whatever the answer.
        dialogs->answerInput(QStringLiteral("10.0.0.6"));
        // The converted register is preselected, so this click starts from 10.0.0.8. The question
        // is asked here too, but Yes deletes nothing when the old number is already an address.
        dialogs->answer(vbYes);
        dialogs->answer(vbOK, QStringLiteral("Register number 10.0.0.8 has been converted to 10.0.0.6."));
        f.btChangeSerialToTcp_Click();
        f.btCancel->click();
    });
    // The remembered number follows each conversion, so the last one wins.
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("10.0.0.6"));
    EXPECT_EQ(rows("RegisterParameters", QStringLiteral("000012")), 0);
    const QString seven = QStringLiteral("10.0.0.7"), six = QStringLiteral("10.0.0.6");
    // 000012 was converted with Yes: these four tables lose its rows.
    for (const char* t : {"FDS", "AllRam", "FuncText", "SRVParameter"})
        EXPECT_EQ(rows(t, seven), 0) << t;
    // FreeKey is not emptied by the conversion, but its row must still move to the new number.
    EXPECT_EQ(rows("FreeKey", seven), 1);
    // These two went with the No answer on the way from 000013 to 10.0.0.8.
    for (const char* t : {"FDS", "AllRam"})
        EXPECT_EQ(rows(t, six), 0) << t;
    for (const char* t : {"FuncText", "SRVParameter", "FreeKey"})
        EXPECT_EQ(rows(t, six), 1) << t;
    // Marked modified, transport kept.
    EXPECT_EQ(count(QStringLiteral("RegisterParameters WHERE RegisterNumber = ? AND RegisterModified = True "
                                   "AND RegisterTransportType = 0"),
                    {seven}),
              1);
    EXPECT_TRUE(commsLog().contains(QStringLiteral("Changed ECR 000012, an RZ-1170 --> 10.0.0.7")));
    EXPECT_TRUE(commsLog().contains(QStringLiteral("Changed ECR 10.0.0.8, an RZ-1170 --> 10.0.0.6")));
}

TEST_F(RegisterCommands, RefusedRenumberingIsReportedAsAFailureAndChangesNothing)
{
    addRegister(QStringLiteral("000012"), 1300);
    addData(QStringLiteral("000012"), 1300);
    // Another table already holds rows of the new number.
    exec(QStringLiteral("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber) VALUES ('10.0.0.7', 1300, 1)"));
    // A successful conversion sets this flag, so it is cleared first to show that the failed one
    // leaves it alone.
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterModified = False"));
    lastRegisterNumberUsed = QStringLiteral("000012");
    openWindow([&](frCommSettings& f) {
        dialogs->answerInput(QStringLiteral("10.0.0.7"));
        // Yes asks for the data to be deleted as well, so the failure has to spare the rows in
        // addition to the number.
        dialogs->answer(vbYes);
        dialogs->answer(vbOK, QStringLiteral("Nothing has been changed."));
        f.btChangeSerialToTcp_Click();
        EXPECT_EQ(dialogs->prompts().back().icon(), vbCritical);
        // The list still stands on the old number, where a success would have selected the new
        // one.
        EXPECT_EQ(f.cbRegno->Text(), QStringLiteral("000012"));
        f.btCancel->click();
    });
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000012"));
    EXPECT_EQ(count(QStringLiteral("RegisterParameters WHERE RegisterNumber = '000012' AND RegisterModified = False")),
              1);
    // The old number keeps its data row, so the failed command has left no half-done change
    // behind.
    EXPECT_EQ(rows("FDS", QStringLiteral("000012")), 1);
    // The log records a conversion when it has succeeded, not when it is tried.
    EXPECT_FALSE(commsLog().contains(QStringLiteral("Changed ECR")));
}

TEST_F(RegisterCommands, RetypeInDeveloperMode)
{
    // The type button is shown in developer mode. The fixture's TearDown clears the flag again, so
    // it does not reach the next test.
    developerPc = true;
    // The simulated register is a local and is destroyed at the end of the test body, before
    // TearDown runs. That is why the test closes the port itself after the window has gone,
    // instead of leaving it to the fixture.
    regsim::PtyRegister line(1170, 12);
    ASSERT_TRUE(line.open());
    platform::comm::setPortDevice(1, line.devicePath());
    addRegister(QStringLiteral("000012"), 1170, QStringLiteral("Bar"));
    addData(QStringLiteral("000012"), 1170);
    openWindow([&](frCommSettings& f) {
        EXPECT_TRUE(f.cmdChangeRegType->isVisibleTo(&f));
        // Visible is not enough: the button stays disabled until Change Details has opened an
        // entry.
        EXPECT_FALSE(f.cmdChangeRegType->isEnabled());
        QTest::mouseClick(f.btChangeDetails, Qt::LeftButton);
        EXPECT_TRUE(f.cmdChangeRegType->isEnabled());
        // Typed but not saved. The successful retype below also stores it, as the check on
        // RegisterName shows.
        f.tbRegisterName->setText(QStringLiteral("Bar 2"));
        dialogs->answerInput(QStringLiteral("1170"),
                             QStringLiteral("Current ECR Type is 1170.  Please enter a new Type."));
        dialogs->answer(vbOK, QStringLiteral("Well that would be a waste of time.  The register is already a 1170!"));
        dialogs->answerInput(QStringLiteral("abc"));
        dialogs->answer(vbOK, QStringLiteral("Be reasonable!  What is a 'abc'?"));
        dialogs->answerInput(QStringLiteral("9999"));
        dialogs->answer(vbOK, QStringLiteral("Be reasonable!  What is a '9999'?"));
        dialogs->answerInput(QString());  // cancelled
        // Unlike the conversion, this command asks once per click and does not ask again after a
        // bad entry, so four queued inputs need four clicks.
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(f.cmdChangeRegType, Qt::LeftButton);
        const auto& p = dialogs->prompts();
        // Four inputs and three replies: the cancelled input gets no message. The replies are at
        // 1, 3 and 5.
        ASSERT_EQ(p.size(), 7u);
        EXPECT_EQ(p[0].title, QStringLiteral("Change Register Type"));
        EXPECT_EQ(p[1].title, QStringLiteral("Why"));
        EXPECT_EQ(p[3].title, QStringLiteral("Wrong!"));
        // Refusals and a cancel leave the entry open, with the typed name still pending and no
        // beep.
        EXPECT_EQ(EditState, 1);
        EXPECT_EQ(beeps, 0);
        dialogs->answerInput(QStringLiteral("1171"));
        dialogs->answer(vbOK, QStringLiteral("Register 000012 has been changed from a 1170 to a 1171."));
        QTest::mouseClick(f.cmdChangeRegType, Qt::LeftButton);
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Finished"));
        EXPECT_EQ(beeps, 1);
        // Success closes the entry as a save would: the state returns to 0 and the button gets its
        // browsing caption back.
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(f.btChangeDetails->Caption(), QStringLiteral("Change Details"));
        EXPECT_TRUE(f.cbRegisterType->Text().startsWith(QStringLiteral("1171 ")));
        f.btCancel->click();
    });
    frmMain::instance().MSComm1->setPortOpen(false);  // before the line goes
    EXPECT_EQ(value(QStringLiteral("SELECT RegisterName FROM RegisterParameters")).toString(), QStringLiteral("Bar 2"));
    // A change of type keeps all the data: each of the six tables still has its one row, now under
    // 1171.
    for (const char* t : {"RegisterParameters", "FDS", "AllRam", "FuncText", "SRVParameter", "FreeKey"})
        EXPECT_EQ(count(QStringLiteral("%1 WHERE RegType = 1171").arg(QLatin1String(t))), 1) << t;
}

TEST_F(RegisterCommands, DeleteAsksOnceWithoutLayoutsTwiceWithThem)
{
    // 000012 has no FDS row and 000013 has one, which is what decides between one question and
    // two.
    addRegister(QStringLiteral("000012"), 1020);
    addRegister(QStringLiteral("000013"), 1170);
    exec(QStringLiteral("INSERT INTO FDS (RegisterNumber, RegType, FileNumber) VALUES ('000013', 1170, 15)"));
    const QString dump = QDir::current().filePath(QStringLiteral("Suck000013.txt"));
    writeFile(dump, "dump");
    // The dump is made read-only, so the test also shows that deleting the register removes a file
    // with no write permission.
    QFile::setPermissions(dump, QFile::ReadOwner);
    openWindow([&](frCommSettings& f) {
        // The confirmation is followed straight by the result, with no second question in between.
        dialogs->answer(vbOK, QStringLiteral("Confirm Delete of Register 000012."));
        dialogs->answer(vbOK, QStringLiteral("Register 000012 successfully deleted from database."));
        QTest::mouseClick(f.btDeleteRegister, Qt::LeftButton);
        EXPECT_EQ(dialogs->prompts()[0].buttons, vbOKCancel | vbQuestion);
        EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Delete Register"));
        EXPECT_EQ(dialogs->prompts()[1].title, QStringLiteral("Delete Result"));
        // The list moves on to the remaining register. The next answers name it, so the test stops
        // if another one is selected.
        ASSERT_EQ(f.cbRegno->Text(), QStringLiteral("000013"));
        // Cancel at the second question keeps it.
        dialogs->answer(vbOK, QStringLiteral("Confirm Delete of Register 000013."));
        dialogs->answer(vbCancel, QStringLiteral("Register 000013 has data. Are you sure you want to delete it?"));
        QTest::mouseClick(f.btDeleteRegister, Qt::LeftButton);
        EXPECT_EQ(f.cbRegno->ListCount(), 1);
        // The same two questions again, this time both with OK and with their wording left
        // unchecked, and then the result.
        dialogs->answer(vbOK);
        dialogs->answer(vbOK);
        dialogs->answer(vbOK, QStringLiteral("Register 000013 successfully deleted from database."));
        QTest::mouseClick(f.btDeleteRegister, Qt::LeftButton);
        // With the last register gone the list is empty, and the buttons that need a chosen
        // register must be disabled.
        EXPECT_EQ(f.cbRegno->ListCount(), 0);
        EXPECT_FALSE(f.btDeleteRegister->isEnabled());
        EXPECT_FALSE(f.btCommand->isEnabled());
        f.btCancel->click();
    });
    EXPECT_EQ(count(QStringLiteral("RegisterParameters")), 0);
    EXPECT_EQ(count(QStringLiteral("FDS")), 0);
    EXPECT_FALSE(QFile::exists(dump));
    // The removal is logged with number and type, which the database can no longer tell.
    EXPECT_TRUE(
        commsLog().contains(QStringLiteral("Info: Register 000013, an RZ-1170, was removed from the database.")));
}

TEST_F(RegisterCommands, FirmwareVersionShowsTheStoredIdentityOrSaysThereIsNone)
{
    // Only 000012 gets identity fields below; 000013 keeps none, so the same button must answer
    // with a message instead of the window.
    addRegister(QStringLiteral("000012"), 1370);
    addRegister(QStringLiteral("000013"), 1370, QStringLiteral("Bar"));
    exec(QStringLiteral("UPDATE RegisterParameters SET ECRDeveloperName = 'Orvanix', ECRModel = 'RZ-1370', "
                        "ECRVeltraBaseVersion = '2.10', ECRDeveloperVersion = 'G4.02', ECRBuildOptions = 'GAMING', "
                        "ECRSoftwareBuildDate = '01/02/2026' WHERE RegisterNumber = '000012'"));
    openWindow([&](frCommSettings& f) {
        ASSERT_EQ(f.cbRegno->Text(), QStringLiteral("000012"));
        // The handler runs while the modal window is open, that is, inside the click below. It has
        // to close the window with its own OK, or that click would not return.
        modals->onModal(QStringLiteral("frmRomVersion"), [&](Form& form) {
            auto& r = static_cast<frmRomVersion&>(form);
            EXPECT_EQ(r.Caption(), QStringLiteral("Firmware Version Info"));
            EXPECT_EQ(r.lblEcrNumber->Caption(), QStringLiteral("000012"));
            // The register was added without a name, and the label says so instead of staying
            // blank.
            EXPECT_EQ(r.lblEcrName->Caption(), QStringLiteral("Not Named"));
            EXPECT_EQ(r.lblModel->Caption(), QStringLiteral("RZ-1370"));
            EXPECT_EQ(r.lblBaseVersion->Caption(), QStringLiteral("2.10"));
            EXPECT_EQ(r.lblName->Caption(), QStringLiteral("Orvanix"));
            EXPECT_EQ(r.lblVersion->Caption(), QStringLiteral("G4.02"));
            EXPECT_EQ(r.lblBuildOptions->Caption(), QStringLiteral("GAMING"));
            EXPECT_EQ(r.lblBuildDate->Caption(), QStringLiteral("01/02/2026"));
            EXPECT_EQ(mousePointer(), vbDefault);
            EXPECT_TRUE(r.cmdOK->Cancel());
            // Pictures are saved when the environment variable names a directory; without it the
            // test writes no file.
            if (const char* dir = getenv("ORV_EDITORS_SCREENSHOTS"))
                r.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmRomVersion.png")));
            r.cmdOK->click();
        });
        QTest::mouseClick(f.btROMVersion, Qt::LeftButton);
        // The details window is unloaded after OK, while the settings window beneath it stays
        // open.
        EXPECT_FALSE(frmRomVersion::loaded());
        EXPECT_TRUE(frCommSettings::loaded());
        f.cbRegno->setListIndex(1);
        dialogs->answer(vbOK, QStringLiteral("No data available for this ECR."));
        QTest::mouseClick(f.btROMVersion, Qt::LeftButton);
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Firmware Version Details"));
        EXPECT_EQ(dialogs->prompts().back().icon(), vbInformation);
        // The expected size is given in twips. At 15 twips to the pixel, for example, it would be
        // 619 by 384.
        EXPECT_EQ(f.size(), QSize(twipsToPixels(9285), twipsToPixels(5760)));
        if (const char* dir = getenv("ORV_EDITORS_SCREENSHOTS"))
            f.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frCommSettings.png")));
        f.btCancel->click();
    });
}

}  // namespace
