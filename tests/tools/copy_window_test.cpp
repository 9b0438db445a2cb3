// The copy window: opening from the Tools menu, its controls, the kinds a
// source offers, the registers offered as targets and the marks made in the
// target grid with the mouse.

#include "copy_fixture.h"

#include "app/program_services.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "common/forms/gui_common.h"
#include "platform/forms/data_control.h"
#include "platform/forms/events.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/vb.h"

#include <QGroupBox>
#include <QTest>
#include <set>
#include <sqlite3.h>

using namespace platform::forms;

namespace {

const int kAllTypes[] = {801,  820,  1010, 1020, 1040, 1044, 1050, 1054, 1060, 1070, 1150, 1170, 1171,
                         1200, 1210, 1211, 1300, 1350, 1351, 1352, 1370, 1371, 3900, 3901, 3999};

QString numberOf(int code, int twin = 0)
{
    return QStringLiteral("%1").arg(twin * 100000 + code, 6, 10, QLatin1Char('0'));
}

class CopyWindow : public CopyFixture {
protected:
    // Chooses the source register in the list.
    static void choose(frmDuplicateData& f, const QString& number)
    {
        for (int i = 0; i < f.cbRegno->ListCount(); ++i) {
            if (f.cbRegno->List(i).startsWith(number)) {
                f.cbRegno->setListIndex(i);
                doEvents();
                return;
            }
        }
        ADD_FAILURE() << "no entry " << number.toStdString();
    }
    static std::set<int> offeredTypes(frmDuplicateData& f)
    {
        std::set<int> out;
        for (int r = 1; r < f.vsFgTarget->Rows(); ++r)
            out.insert(f.vsFgTarget->TextMatrix(r, 1).toInt());
        return out;
    }
    static QStringList offeredNumbers(frmDuplicateData& f)
    {
        QStringList out;
        for (int r = 1; r < f.vsFgTarget->Rows(); ++r)
            out << f.vsFgTarget->TextMatrix(r, 0);
        return out;
    }
    static void rename(const QString& table, const QString& to)
    {
        const QByteArray sql = QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(table, to).toUtf8();
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(TheDatabase->handle(), sql.constData(), nullptr, nullptr, &err), SQLITE_OK) << err;
    }
    void addFreeKey(const QString& regno, int type)
    {
        insert(QStringLiteral("FreeKey"), regno, type, {"KeyNumber", "KeyValue"}, {1, 300});
    }
};

TEST_F(CopyWindow, NoRegisterDataRefusesAndTheItemIsGuarded)
{
    dialogs->answer(vbOK, QStringLiteral("Sorry, there is no register data to copy."));
    trigger("mnuCopyDataFiles");
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].icon(), vbInformation);
    EXPECT_EQ(dialogs->prompts()[0].title, appTitle());
    EXPECT_TRUE(modals->shown().empty());
    // Direct keys and logo lines are not data to copy; while an earlier
    // choice is being handled, the item does nothing.
    insert(QStringLiteral("DirectKey"), QStringLiteral("000001"), 1300, {"KeyNumber"}, {1});
    insert(QStringLiteral("tblLogoText"), QStringLiteral("000001"), 1300, {"LogoLine"}, {1});
    addRegister(QStringLiteral("000001"), 1300);
    dialogs->answer(vbOK, QStringLiteral("Sorry, there is no register data to copy."));
    trigger("mnuCopyDataFiles");
    frmMain::instance().editorLaunchBusy = true;
    insert(QStringLiteral("SRVParameter"), QStringLiteral("000001"), 1300, {"SRVjob"}, {901});
    trigger("mnuCopyDataFiles");
    EXPECT_TRUE(modals->shown().empty());
    frmMain::instance().editorLaunchBusy = false;
    EXPECT_EQ(dialogs->prompts().size(), 2u);
}

TEST_F(CopyWindow, TheWindowAsItOpens)
{
    addRegister(QStringLiteral("000012"), 1300, QStringLiteral("Bar"));
    addRegister(QStringLiteral("000013"), 1300, QStringLiteral("Food"));
    addFreeKey(QStringLiteral("000012"), 1300);
    lastRegisterNumberUsed = QStringLiteral("000012");
    openCopy([&](frmDuplicateData& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Copy Register Data"));
        EXPECT_EQ(f.Frame1->title(), QStringLiteral("Source ECR"));
        EXPECT_EQ(f.cbRegno->List(f.cbRegno->ListIndex()), QStringLiteral("000012 - Bar"));
        EXPECT_EQ(f.lblRegisterName->text(), QStringLiteral("Bar"));
        EXPECT_EQ(f.lblRegisterType->text(), QStringLiteral("1300"));
        EXPECT_EQ(f.focusWidget(), f.cbRegno);
        EXPECT_EQ(f.cmdCopy->Caption(), QStringLiteral("Cop&y"));
        EXPECT_EQ(f.btClose->Caption(), QStringLiteral("&Close"));
        EXPECT_TRUE(f.btClose->Cancel());
        EXPECT_EQ(f.chkThingToCopy(1).text(), QStringLiteral("Free Keys && Direct Keys"));
        // Two columns: 5, 1, 2, 3, 4 on the left and 8, 6, 7, 9 on the right.
        const int left[] = {5, 1, 2, 3, 4}, right[] = {8, 6, 7, 9};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(pixelsToTwips(f.chkThingToCopy(left[i]).y()), 360 + 360 * i) << left[i];
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(pixelsToTwips(f.chkThingToCopy(right[i]).y()), 360 + 360 * i) << right[i];
            EXPECT_GT(f.chkThingToCopy(right[i]).x(), f.chkThingToCopy(1).x());
        }
        EXPECT_EQ(f.vsFgTarget->height(), twipsToPixels(f.vsFgTarget->RowHeight(0) * 10 + 50));
        EXPECT_EQ(f.lblOperation->ForeColor(), 0x0000FF);
        EXPECT_TRUE(f.lblOperation->Caption().startsWith(QStringLiteral("Warning - use this option with caution.")));
        // The kinds the source holds: free keys only.
        for (int k = 1; k <= 9; ++k)
            EXPECT_EQ(Enabled(&f.chkThingToCopy(k)), k == 1) << k;
        EXPECT_EQ(offeredNumbers(f), QStringList{"000013"});
        EXPECT_EQ(vbDefault, mousePointer());
        choose(f, QStringLiteral("000013"));
        // Esc (and Close) record the source as the last register used.
        QTest::keyClick(f.cbRegno, Qt::Key_Escape);
    });
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000013"));
    EXPECT_FALSE(frmDuplicateData::loaded());
    // The close box records nothing.
    openCopy([&](frmDuplicateData& f) {
        EXPECT_EQ(f.sourceRegisterNumber, QStringLiteral("000013"));
        choose(f, QStringLiteral("000012"));
        f.Unload(vbFormControlMenu);
    });
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000013"));
}

TEST_F(CopyWindow, TheTargetsOfferedFollowTheSourcesFamilyAndTheTickedKinds)
{
    for (int code : kAllTypes) {
        for (int twin = 0; twin < 2; ++twin) {
            const QString regno = numberOf(code, twin);
            addRegister(regno, code);
            addFreeKey(regno, code);
            insert(QStringLiteral("tblAutoKey"), regno, code, {"KeyNumber"}, {1});
            insert(QStringLiteral("PluMenuPreset"), regno, code, {"MenuNumber"}, {1});
            insert(QStringLiteral("FreeKey3900"), regno, code, {"KeySize", "KeyBoard", "Keye"}, {1, 0, 0});
        }
    }
    std::set<int> every(std::begin(kAllTypes), std::end(kAllTypes));
    const std::set<int> f1200{1200, 1300, 1350, 1351, 1352, 1370, 1371, 3900, 3901};
    struct Case {
        int source;
        std::vector<int> ticks;  // kinds ticked, or unticked again, in turn
        std::set<int> offered;
    };
    const Case cases[] = {
        {820, {}, {801, 820}},
        {1150, {}, {1150}},
        {3999, {}, every},
        {1351, {}, f1200},
        {1351, {1}, {1351}},
        {1351, {1, 2}, {1351}},
        {1351, {1, 2, 1}, {1350, 1351, 1352}},
        {1351, {2}, {1350, 1351, 1352}},
        {3901, {5}, {3901}},
        {1300, {4}, {1200, 1300, 1370, 1371, 3900, 3901}},
        {1300, {4, 4}, f1200},
    };
    openCopy([&](frmDuplicateData& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "source " << c.source << ", " << c.ticks.size() << " clicks");
            choose(f, numberOf(3999, 1));  // a new choice unticks every kind
            choose(f, numberOf(c.source));
            for (int k : c.ticks)
                tick(f, k);
            EXPECT_EQ(offeredTypes(f), c.offered);
            // The source is never a row, its twin is.
            const QStringList numbers = offeredNumbers(f);
            EXPECT_FALSE(numbers.contains(numberOf(c.source)));
            EXPECT_TRUE(numbers.contains(numberOf(c.source, 1)));
        }
        f.btClose->click();
    });
}

// Targets chosen by the mouse, then a kind ticked that offers fewer: the
// chosen ones still offered stay chosen and Copy copies to them; a register
// the kind left out and offered again later comes back unchosen.
TEST_F(CopyWindow, TickingAKindKeepsTheChosenTargetsItStillOffers)
{
    addRegister(QStringLiteral("000001"), 1351);
    addFreeKey(QStringLiteral("000001"), 1351);
    addRegister(QStringLiteral("000002"), 1351);
    addRegister(QStringLiteral("000003"), 1350);
    addRegister(QStringLiteral("000004"), 1351);
    lastRegisterNumberUsed = QStringLiteral("000001");
    openCopy([&](frmDuplicateData& f) {
        ASSERT_EQ(offeredNumbers(f), (QStringList{"000002", "000003", "000004"}));
        press(f, 1);
        release(f, 2);
        ASSERT_EQ(gridRows(f), (QStringList{"000002|1351|Yes*", "000003|1350|Yes*", "000004|1351|"}));
        tick(f, 1);  // free keys: only the source's own type
        EXPECT_EQ(gridRows(f), (QStringList{"000002|1351|Yes*", "000004|1351|"}));
        dialogs->answer(vbOK, QStringLiteral("You are about to overwrite data"));
        dialogs->answer(vbOK, QStringLiteral("Copy completed."));
        f.cmdCopy->click();
        doEvents();
        EXPECT_EQ(rowsOf(QStringLiteral("FreeKey"), QStringLiteral("000002"), {"KeyNumber", "KeyValue"}),
                  (QStringList{"1351|1|300"}));
        EXPECT_TRUE(rowsOf(QStringLiteral("FreeKey"), QStringLiteral("000003"), {"KeyNumber"}).isEmpty());
        // Chosen again, then left out by the kind and offered again: unchosen.
        press(f, 1);
        release(f, 2);
        tick(f, 1);
        press(f, 2);
        release(f, 2);
        EXPECT_EQ(gridRows(f), (QStringList{"000002|1351|Yes*", "000004|1351|Yes*"}));
        tick(f, 1);
        EXPECT_EQ(gridRows(f), (QStringList{"000002|1351|Yes*", "000003|1350|", "000004|1351|Yes*"}));
        f.btClose->click();
    });
}

TEST_F(CopyWindow, KindsAreOfferedByTheDataTheSourceHolds)
{
    addRegister(QStringLiteral("000012"), 3900);
    addRegister(QStringLiteral("000013"), 1300);
    addRegister(QStringLiteral("000014"), 1300);
    addRegister(QStringLiteral("000015"), 3900);
    insert(QStringLiteral("tblAutoKey"), QStringLiteral("000012"), 3900, {"KeyNumber"}, {1});
    exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber) VALUES ('000012')"));
    insert(QStringLiteral("FreeKey3900"), QStringLiteral("000013"), 1300, {"KeySize", "KeyBoard", "Keye"}, {1, 0, 0});
    insert(QStringLiteral("FuncText"), QStringLiteral("000013"), 1300, {"FuncNo"}, {1});
    insert(QStringLiteral("tblLogoText"), QStringLiteral("000013"), 1300, {"LogoLine", "LogoText"}, {1, "THE BAR"});
    openCopy([&](frmDuplicateData& f) {
        struct Case {
            const char* source;
            std::set<int> enabled;
        };
        // 3900 without keyboard rows: no touch-screen copy; a 1300 is never
        // offered one; the logo only from a source with logo lines.
        for (const Case& c : {Case{"000012", {2, 8}}, Case{"000013", {7, 9}}, Case{"000012", {2, 8}}}) {
            choose(f, QString::fromLatin1(c.source));
            std::set<int> enabled;
            for (int k = 1; k <= 9; ++k) {
                if (Enabled(&f.chkThingToCopy(k)))
                    enabled.insert(k);
            }
            EXPECT_EQ(enabled, c.enabled) << c.source;
            EXPECT_TRUE(Enabled(f.cmdCopy));
            EXPECT_TRUE(Enabled(f.vsFgTarget));
        }
        f.btClose->click();
    });
}

TEST_F(CopyWindow, ASourceWithoutDataLeavesTheCopyDisabled)
{
    addRegister(QStringLiteral("000012"), 1300);
    addRegister(QStringLiteral("000013"), 1300);
    addFreeKey(QStringLiteral("000013"), 1300);
    // Another register's logo is no data of the source.
    insert(QStringLiteral("tblLogoText"), QStringLiteral("000013"), 1300, {"LogoLine", "LogoText"}, {1, "THE BAR"});
    lastRegisterNumberUsed = QStringLiteral("000012");
    openCopy([&](frmDuplicateData& f) {
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            for (int k = 1; k <= 9; ++k)
                EXPECT_FALSE(Enabled(&f.chkThingToCopy(k))) << k;
            for (QWidget* w : {static_cast<QWidget*>(f.cmdCopy), static_cast<QWidget*>(f.cmdSelectAll),
                               static_cast<QWidget*>(f.cmdSelectNone), static_cast<QWidget*>(f.vsFgTarget)})
                EXPECT_FALSE(Enabled(w)) << w->objectName().toStdString();
            // Back from a source that has a logo.
            choose(f, QStringLiteral("000013"));
            EXPECT_TRUE(Enabled(&f.chkThingToCopy(9)));
            choose(f, QStringLiteral("000012"));
        }
        f.btClose->click();
    });
}

TEST_F(CopyWindow, ADataTestThatCannotBeMadeLeavesItsKindDisabledAndTheSetUpGoesOn)
{
    addRegister(QStringLiteral("000012"), 3900);
    addRegister(QStringLiteral("000013"), 3900);
    addFreeKey(QStringLiteral("000012"), 3900);
    insert(QStringLiteral("tblAutoKey"), QStringLiteral("000012"), 3900, {"KeyNumber"}, {1});
    insert(QStringLiteral("FreeKey3900"), QStringLiteral("000012"), 3900, {"KeySize", "KeyBoard", "Keye"}, {1, 0, 0});
    insert(QStringLiteral("FuncText"), QStringLiteral("000012"), 3900, {"FuncNo"}, {1});
    insert(QStringLiteral("tblLogoText"), QStringLiteral("000012"), 3900, {"LogoLine", "LogoText"}, {1, "THE BAR"});
    exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber) VALUES ('000012')"));
    lastRegisterNumberUsed = QStringLiteral("000013");
    struct Case {
        const char* table;  // cannot be read while the source is chosen
        int kind;
    };
    const Case cases[] = {{"FreeKey", 1},  {"tblAutoKey", 2},   {"FreeKey3900", 5},
                          {"FuncText", 7}, {"tblTcpConfig", 8}, {"tblLogoText", 9}};
    openCopy([&](frmDuplicateData& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.table);
            const QString table = QString::fromLatin1(c.table);
            rename(table, table + QStringLiteral("Away"));
            choose(f, QStringLiteral("000012"));
            rename(table + QStringLiteral("Away"), table);
            std::set<int> enabled;
            for (int k = 1; k <= 9; ++k) {
                if (Enabled(&f.chkThingToCopy(k)))
                    enabled.insert(k);
            }
            std::set<int> expected{1, 2, 5, 7, 8, 9};
            expected.erase(c.kind);
            EXPECT_EQ(enabled, expected);
            EXPECT_TRUE(Enabled(f.cmdCopy));
            EXPECT_EQ(offeredNumbers(f), QStringList{"000013"});
            choose(f, QStringLiteral("000013"));
        }
        EXPECT_TRUE(dialogs->prompts().empty());
        f.btClose->click();
    });
}

TEST_F(CopyWindow, AnEmptyAllowedListShowsNoRows)
{
    addRegister(QStringLiteral("000012"), 1300);
    addRegister(QStringLiteral("000013"), 1300);
    addFreeKey(QStringLiteral("000012"), 1300);
    openCopy([&](frmDuplicateData& f) {
        for (auto& e : f.regTypeList)
            e.typeExcluded = true;
        f.SetTargetEcrRecordsource(QString());
        EXPECT_EQ(f.vsFgTarget->Rows(), 1);
        EXPECT_FALSE(Enabled(f.vsFgTarget));
        f.btClose->click();
    });
}

TEST_F(CopyWindow, TheLastEntryOfATypeDecides)
{
    addRegister(QStringLiteral("000012"), 1300);
    addFreeKey(QStringLiteral("000012"), 1300);
    openCopy([&](frmDuplicateData& f) {
        // tblRegisterTypes has 25 rows: entries 26 to 30 keep code 0.
        EXPECT_EQ(f.regTypeList[25].regCode, 3999);
        EXPECT_EQ(f.regTypeList[26].regCode, 0);
        f.regTypeList[30] = {1300};
        EXPECT_TRUE(f.isAllowedRegType(1300));
        f.regTypeList[30].thingExcluded[4] = true;
        EXPECT_FALSE(f.isAllowedRegType(1300));
        f.regTypeList[30].thingExcluded[4] = false;
        f.regTypeList[30].thingExcluded[9] = true;  // never read
        EXPECT_TRUE(f.isAllowedRegType(1300));
        f.regTypeList[17].typeExcluded = true;  // the earlier 1300 entry
        EXPECT_TRUE(f.isAllowedRegType(1300));
        f.btClose->click();
    });
}

// ---- marking targets --------------------------------------------------------------

class CopyMarks : public CopyWindow {
protected:
    void SetUp() override
    {
        CopyWindow::SetUp();
        addRegister(QStringLiteral("000001"), 1300);
        addFreeKey(QStringLiteral("000001"), 1300);
        for (int i = 2; i <= 7; ++i)
            addRegister(numberOf(i), 1300);
        exec(QStringLiteral("UPDATE RegisterParameters SET RegisterTicked = Yes WHERE RegisterNumber = '000004'"));
        lastRegisterNumberUsed = QStringLiteral("000001");
    }
    // The marks of rows 1 to 6 (registers 2 to 7): "Y" marked and bold, "y"
    // marked by the stored flag, "-" not marked.
    static QString marks(frmDuplicateData& f)
    {
        QString out;
        for (const QString& row : gridRows(f))
            out += row.endsWith(QLatin1Char('*')) ? QLatin1Char('Y')
                   : row.endsWith(QStringLiteral("Yes")) ? QLatin1Char('y')
                                                         : QLatin1Char('-');
        return out;
    }
};

TEST_F(CopyMarks, ClicksToggleDragsMarkAndPressesOffTheRowsDoNothing)
{
    openCopy([&](frmDuplicateData& f) {
        ASSERT_EQ(marks(f), QStringLiteral("--y---"));
        struct Step {
            int pressRow, releaseRow;
            const char* after;
        };
        const Step steps[] = {
            {1, 1, "Y-y---"},   // a click marks and bolds
            {1, 1, "--y---"},   // and clears again
            {3, 3, "------"},   // a mark of the stored flag is cleared too
            {6, 3, "--YYYY"},   // a drag upwards marks every row it spans
            {2, 4, "-YYYYY"},   // and never clears a marked row
            {-1, 2, "-YYYYY"},  // a press below the last row does nothing
            {0, 0, "-YYYYY"},   // nor does a click on the heading
        };
        for (const Step& s : steps) {
            press(f, s.pressRow);
            release(f, s.releaseRow);
            EXPECT_EQ(marks(f), QString::fromLatin1(s.after)) << s.pressRow << " to " << s.releaseRow;
        }
        // A kind ticked keeps the marks of the rows it still offers.
        tick(f, 1);
        EXPECT_EQ(marks(f), QStringLiteral("-YYYYY"));
        // Select None brings the stored flags back.
        f.cmdSelectNone->click();
        EXPECT_EQ(marks(f), QStringLiteral("--y---"));
        // Released where no row is: rows 1 to the pressed one.
        press(f, 4);
        release(f, -1);
        EXPECT_EQ(marks(f), QStringLiteral("YYYY--"));
        tick(f, 1);
        EXPECT_EQ(marks(f), QStringLiteral("YYYY--"));
        f.cmdSelectAll->click();
        EXPECT_EQ(marks(f), QStringLiteral("YYYYYY"));
        f.cmdSelectNone->click();
        EXPECT_EQ(marks(f), QStringLiteral("--y---"));
        f.btClose->click();
    });
}

}  // namespace
