// Tools > "Change ECR Type to SmartCard": one register turned into its
// smart-card variant, by the tables or, for a touch-screen keyboard, by the
// keyboard upgrade.

#include "kbd_upgrade_double.h"
#include "tools_fixture.h"

#include "app/program_services.h"
#include "common/local_names.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "platform/forms/events.h"
#include "platform/forms/form.h"
#include "tools/frm_change_type.h"

#include <QDir>
#include <QTest>

using namespace platform::forms;

namespace {

// Paired by position with kKeyColumns: storedRegister walks both lists with one index, so a table
// added here needs its column at the same place there.
const QStringList kTypedTables{QStringLiteral("tblLogoText"), QStringLiteral("FreeKey"),
                               QStringLiteral("tblAutoKey"),  QStringLiteral("FuncText"),
                               QStringLiteral("DirectKey"),   QStringLiteral("CondimentTables"),
                               QStringLiteral("PluMenuPreset"), QStringLiteral("SRVParameter")};
// The column of each that its key needs besides the register.
const QStringList kKeyColumns{QStringLiteral("LogoLine"),   QStringLiteral("KeyNumber"),
                              QStringLiteral("KeyNumber"),  QStringLiteral("FuncNo"),
                              QStringLiteral("KeyNumber"),  QStringLiteral("CondoTable"),
                              QStringLiteral("MenuNumber"), QStringLiteral("SRVjob")};

// Stores registers with a row in each table of interest, then drives the window from its menu
// item. Answers to the message boxes must be queued before openWith, because the whole life of the
// window passes inside that call.
class ChangeType : public ToolsFixture {
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        // Setting 24 shows the item.
        mainWindow().menu(QStringLiteral("mnuChangeType"))->setVisible(true);
    }
    void TearDown() override
    {
        // The double is shared by the tests, and a test's lambda may hold references to its
        // locals, so it is cleared before the next test.
        tooltest::kbdUpgrade = {};
        frmChangeType::unload();
        ToolsFixture::TearDown();
    }
    // A register with rows in every table a conversion could touch.
    void storedRegister(const QString& regno, int type)
    {
        addRegister(regno, type, QStringLiteral("Till"));
        // Starts at No, so that a Yes found later shows that the conversion marked the register.
        exec(QStringLiteral("UPDATE RegisterParameters SET RegisterModified = No WHERE RegisterNumber = ?"), {regno});
        for (qsizetype i = 0; i < kTypedTables.size(); ++i)
            exec(QStringLiteral("INSERT INTO [%1] (RegisterNumber, RegType, [%2]) VALUES (?, ?, 1)")
                     .arg(kTypedTables[i], kKeyColumns[i]),
                 {regno, type});
        // The FDS and AllRam rows are the ones the table path must delete.
        exec(QStringLiteral("INSERT INTO FDS (RegisterNumber, RegType, FileNumber) VALUES (?, ?, 17)"), {regno, type});
        exec(QStringLiteral("INSERT INTO AllRam (RegisterNumber, RegType, RecordNumber, Data) VALUES (?, ?, 0, 'AA')"),
             {regno, type});
        // This row has no RegType here; a conversion has to leave it in place.
        exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber, GamingInterface) VALUES (?, '2')"), {regno});
    }
    int typeIn(const QString& table, const QString& regno)
    {
        // A missing row reads as 0, so comparing with a real type also proves that the row is
        // still there.
        return value(QStringLiteral("SELECT RegType FROM [%1] WHERE RegisterNumber = ?").arg(table), {regno}).toInt();
    }
    int rowsOf(const QString& table, const QString& regno)
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE RegisterNumber = ?").arg(table), {regno}).toInt();
    }
    // Opens the window on the register last used; action acts on it.
    void openWith(const QString& regno, const std::function<void(frmChangeType&)>& action)
    {
        lastRegisterNumberUsed = regno;
        // Registered before the menu item is triggered, since the window runs modally inside that
        // call.
        modals->onModal(QStringLiteral("frmChangeType"), [action](Form& form) {
            auto& f = static_cast<frmChangeType&>(form);
            doEvents();
            action(f);
            // The action may already have unloaded the window, and then f must not be touched.
            // Otherwise Close is clicked, so that the modal window ends and the test goes on.
            if (frmChangeType::loaded())
                f.cmdExit->click();
        });
        trigger("mnuChangeType");
        // A handler still pending would mean that the window never opened and the action's checks
        // never ran.
        EXPECT_EQ(modals->pending(), 0u);
    }
};

// Neither type can be converted: 1200 has no smart-card variant, and 1371 is already what a 1370
// becomes. The warning must therefore take the window's place.
TEST_F(ChangeType, ADatabaseWithoutConvertibleRegistersShowsTheWarningOnly)
{
    addRegister(QStringLiteral("000012"), 1200);
    addRegister(QStringLiteral("000013"), 1371);
    dialogs->answer(vbOK, QStringLiteral("There are no registers in the VeltraLink Database capable of having their "
                                         "Type changed to support SmartCard."));
    trigger("mnuChangeType");
    // Stops the test here when no prompt came, as back() needs a list that is not empty.
    ASSERT_FALSE(dialogs->prompts().empty());
    EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Change ECR Type"));
    EXPECT_TRUE(modals->shown().empty());
}

// Converts one register of each type on the table path, beside a second register of the same type
// that must keep its rows. Which tables follow the new type depends on the type, so the expected
// result is written out for each case.
TEST_F(ChangeType, TheTablePathRetypesTheRegisterAndDropsItsLayoutsAndImage)
{
    // A 1350 takes its condiments along to 1351 but leaves its menus at 1350; a 1170 or 1210
    // leaves both behind.
    const struct {
        int from, to;
        bool condiments, menus;  // retyped: the new type sends them
    } cases[] = {{1370, 1371, true, true}, {1350, 1351, true, false}, {1170, 1171, false, false},
                 {1210, 1211, false, false}};
    int n = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // n rises twice in each case, giving 000021 and 000022 first and 000027 and 000028 last.
        // No case meets the rows of another, and the numbers stay six digits long.
        const QString regno = QStringLiteral("0000%1").arg(++n);
        const QString other = QStringLiteral("0000%1").arg(++n);
        storedRegister(regno, c.from);
        storedRegister(other, c.from);
        const QString to = QString::number(c.to);
        // Two boxes come up in one conversion: the announcement before anything is changed, then
        // the report of the result.
        dialogs->answer(vbOK, QStringLiteral("You are about to change the Type of ECR ") + regno +
                                  QStringLiteral(" in the VeltraLink Database from a %1 to a %2.").arg(c.from).arg(c.to));
        dialogs->answer(vbOK, QStringLiteral("ECR ") + regno + QStringLiteral(" has been changed in the VeltraLink "
                                                                              "Database to a ") +
                                  to + QStringLiteral(".  As it is not compatible"));
        openWith(regno, [&](frmChangeType& f) {
            EXPECT_EQ(f.txtNewType->Text(), to);
            f.cmdConvert->click();
        });
        EXPECT_EQ(typeIn(QStringLiteral("RegisterParameters"), regno), c.to);
        EXPECT_TRUE(value(QStringLiteral("SELECT RegisterModified FROM RegisterParameters WHERE RegisterNumber = ?"),
                          {regno})
                        .toBool());
        // The layouts and the memory image belong to the old type, so they are deleted and not
        // retyped.
        EXPECT_EQ(rowsOf(QStringLiteral("FDS"), regno), 0);
        EXPECT_EQ(rowsOf(QStringLiteral("AllRam"), regno), 0);
        // These five follow the register in all four cases.
        for (const char* t : {"tblLogoText", "FreeKey", "tblAutoKey", "FuncText", "DirectKey"})
            EXPECT_EQ(typeIn(QString::fromLatin1(t), regno), c.to) << t;
        EXPECT_EQ(typeIn(QStringLiteral("CondimentTables"), regno), c.condiments ? c.to : c.from);
        EXPECT_EQ(typeIn(QStringLiteral("PluMenuPreset"), regno), c.menus ? c.to : c.from);
        // SRVParameter keeps the old type in every case, even where condiments and menus are
        // retyped.
        EXPECT_EQ(typeIn(QStringLiteral("SRVParameter"), regno), c.from);
        EXPECT_EQ(rowsOf(QStringLiteral("tblTcpConfig"), regno), 1);
        // The other register keeps everything.
        for (const QString& t : kTypedTables)
            EXPECT_EQ(typeIn(t, other), c.from) << t.toStdString();
        EXPECT_EQ(rowsOf(QStringLiteral("FDS"), other), 1);
        EXPECT_EQ(rowsOf(QStringLiteral("AllRam"), other), 1);
        EXPECT_FALSE(frmChangeType::loaded());
        // For the first case the log must hold "Type: ECR 000021 changed from a 1370 to a 1371."
        const QString log = QString::fromLatin1(readFile(QDir(dataDirectory).filePath(logFileName)));
        EXPECT_TRUE(log.contains(QStringLiteral("Type: ECR %1 changed from a %2 to a %3.").arg(regno).arg(c.from).arg(c.to)));
    }
}

// Covers two ways out that must leave the data alone: converting a register with no smart-card
// variant, and cancelling at the first question. The layout and image rows are counted because a
// conversion would delete them.
TEST_F(ChangeType, ARegisterOfAnotherTypeHasNothingToDoAndCancelChangesNothing)
{
    storedRegister(QStringLiteral("000012"), 1370);
    storedRegister(QStringLiteral("000013"), 1200);
    dialogs->answer(vbOK, QStringLiteral("Something wrong here, nothing to do!"));
    openWith(QStringLiteral("000012"), [](frmChangeType& f) {
        // Index 1 is 000013, the second register stored. Its type 1200 has no counterpart, so the
        // new type still shows the 1371 worked out for 000012.
        f.cbRegno->setListIndex(1);
        doEvents();
        EXPECT_EQ(f.lblRegisterType->text(), QStringLiteral("1200"));
        EXPECT_EQ(f.txtNewType->Text(), QStringLiteral("1371"));  // left as it was
        f.cmdConvert->click();
        // Both buttons must be usable again after the refusal, and openWith itself needs Close to
        // end the window.
        EXPECT_TRUE(f.cmdConvert->isEnabled());
        EXPECT_TRUE(f.cmdExit->isEnabled());
    });
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000013"));  // Close records the choice

    dialogs->answer(vbCancel, QStringLiteral("It may be a good idea to backup your database"));
    // The first opening left 000013 as the last used register; openWith sets it back to 000012,
    // which could be converted, so only the Cancel stops it.
    openWith(QStringLiteral("000012"), [](frmChangeType& f) { f.cmdConvert->click(); });
    for (const char* regno : {"000012", "000013"}) {
        EXPECT_EQ(rowsOf(QStringLiteral("FDS"), QString::fromLatin1(regno)), 1);
        EXPECT_EQ(rowsOf(QStringLiteral("AllRam"), QString::fromLatin1(regno)), 1);
    }
    EXPECT_EQ(typeIn(QStringLiteral("RegisterParameters"), QStringLiteral("000012")), 1370);
}

// Follows the number of KeyAttribute3900 rows through to the flag given to the upgrade: 609 and
// 610 rows count as extended, 569 and 0 do not. The double only deletes layouts, so the new type,
// the modified mark and the retyped condiments and menus must come from the code around the
// upgrade.
TEST_F(ChangeType, TheKeyboardPathPassesWhetherTheKeyboardIsExtendedAndStoresTheNewType)
{
    const struct {
        int attributes;
        bool extended;
    } cases[] = {{609, true}, {610, true}, {569, false}, {0, false}};
    int n = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        const QString regno = QStringLiteral("0000%1").arg(++n);
        storedRegister(regno, 3900);
        // One transaction holds up to 610 inserts, which would otherwise be committed one by one.
        mainWorkspace->BeginTrans();
        for (int i = 0; i < c.attributes; ++i)
            exec(QStringLiteral("INSERT INTO KeyAttribute3900 (RegisterNumber, RegType, AttributeIndex) VALUES (?, 3900, ?)"),
                 {regno, i});
        mainWorkspace->CommitTrans();
        // Starts as the opposite of the expected flag, so the check below fails if the double is
        // never called.
        bool passed = !c.extended;
        QString upgraded;
        tooltest::kbdUpgrade = [&](platform::dao::Workspace&, platform::dao::Database& db, const QString& reg,
                                   bool already, bool isVeltraLinkDB, bool) {
            upgraded = reg;
            passed = already;
            EXPECT_TRUE(isVeltraLinkDB);
            db.Execute(QStringLiteral("DELETE * FROM FDS WHERE RegisterNumber = ?"), {reg});
            return true;
        };
        dialogs->answer(vbOK, QStringLiteral("from a 3900 to a 3901."));
        dialogs->answer(vbOK, QStringLiteral("has been changed in the VeltraLink Database to a 3901."));
        openWith(regno, [](frmChangeType& f) { f.cmdConvert->click(); });
        EXPECT_EQ(upgraded, regno);
        EXPECT_EQ(passed, c.extended);
        EXPECT_EQ(typeIn(QStringLiteral("RegisterParameters"), regno), 3901);
        EXPECT_TRUE(value(QStringLiteral("SELECT RegisterModified FROM RegisterParameters WHERE RegisterNumber = ?"),
                          {regno})
                        .toBool());
        // The senders pick condiments and menus by type: they follow the register.
        EXPECT_EQ(typeIn(QStringLiteral("CondimentTables"), regno), 3901);
        EXPECT_EQ(typeIn(QStringLiteral("PluMenuPreset"), regno), 3901);
    }
}

// The double reports failure without writing anything. The register must keep its type, its rows
// and its unmodified mark, and the window must stay open for another try.
TEST_F(ChangeType, AFailedKeyboardUpgradeKeepsEverythingAndTheWindowOpen)
{
    storedRegister(QStringLiteral("000012"), 3900);
    tooltest::kbdUpgrade = [](platform::dao::Workspace&, platform::dao::Database&, const QString&, bool, bool,
                              bool) { return false; };
    dialogs->answer(vbOK, QStringLiteral("from a 3900 to a 3901."));
    dialogs->answer(vbOK, QStringLiteral("An error occured during the upgrade of Register 000012.\r\nThe upgrade has "
                                         "been aborted."));
    openWith(QStringLiteral("000012"), [](frmChangeType& f) {
        f.cmdConvert->click();
        // Checked inside the action, because openWith closes the window straight afterwards.
        EXPECT_TRUE(frmChangeType::loaded());
        EXPECT_TRUE(f.cmdConvert->isEnabled());
        EXPECT_TRUE(f.cmdExit->isEnabled());
    });
    EXPECT_EQ(typeIn(QStringLiteral("RegisterParameters"), QStringLiteral("000012")), 3900);
    EXPECT_FALSE(value(QStringLiteral("SELECT RegisterModified FROM RegisterParameters")).toBool());
    EXPECT_EQ(rowsOf(QStringLiteral("FDS"), QStringLiteral("000012")), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("AllRam"), QStringLiteral("000012")), 1);
    const QString log = QString::fromLatin1(readFile(QDir(dataDirectory).filePath(logFileName)));
    // The upgrade failed by its return value and raised no error, hence the number 0.
    EXPECT_TRUE(log.contains(QStringLiteral("Type: Error 0, type change aborted.")));
}

}  // namespace
