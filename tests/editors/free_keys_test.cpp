// The free key editor from the main window's "Fre&e Keys" button: the register
// choice, the keys with their catalogue names, the grid's gestures, and the
// chooser whose choice is stored at once in that one key's KeyValue.

#include "editor_fixture.h"
#include "storage_faults.h"

#include "app/program_services.h"
#include "common/forms/gui_common.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "editors/keyboards/frm_fkey_edit.h"
#include "editors/keyboards/frm_free_keys.h"
#include "link/comms_context.h"
#include "platform/forms/events.h"
#include "platform/forms/modal_script.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QTest>

using namespace platform::forms;

namespace {

class FreeKeys : public EditorFixture<frmFreeKeys> {
protected:
    FreeKeys() : EditorFixture(QStringLiteral("frmFreeKeys"), &frmMain::cmdFreeKey) {}

    void addKey(const QString& regno, int type, int key, int value)
    {
        exec(QStringLiteral("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue, DateUpdated) "
                            "VALUES (?, ?, ?, ?, '01/02/2003')"),
             {regno, type, key, value});
    }
    // Register 000012, a 1020, with keys 1 to 4 and a catalogue in which key 2's
    // value has no row; listed by name: ALPHA, CASH, CHEQUE, CREDIT, INHIBIT.
    void barRegister()
    {
        addRegister(QStringLiteral("000012"), 1020, QStringLiteral("Bar"));
        addCatalogueRow(1020, 261, QStringLiteral("CASH"));
        addCatalogueRow(1020, 262, QStringLiteral("CHEQUE"));
        addCatalogueRow(1020, 263, QStringLiteral("CREDIT"));
        addCatalogueRow(1020, 264, QStringLiteral("ALPHA"));
        addKey(QStringLiteral("000012"), 1020, 1, 261);
        addKey(QStringLiteral("000012"), 1020, 2, 999);
        addKey(QStringLiteral("000012"), 1020, 3, 263);
        addKey(QStringLiteral("000012"), 1020, 4, 262);
    }
    QList<int> storedValues(const QString& regno = QStringLiteral("000012"))
    {
        QList<int> out;
        auto rs = TheDatabase->OpenRecordset(
            QStringLiteral("SELECT KeyValue FROM FreeKey WHERE RegisterNumber = ? ORDER BY KeyNumber"),
            platform::dao::dbOpenSnapshot, {regno});
        for (; !rs->EOF_(); rs->MoveNext())
            out << rs->Fields(0).Value().toInt();
        rs->Close();
        return out;
    }
    // The next chooser shown: what it showed, then action on it (which closes it).
    struct Shown {
        QString key, function;
        int selected = -2;
        int items = 0;
    };
    void chooser(const std::function<void(frFkeyEdit&)>& action)
    {
        auto shown = std::make_shared<Shown>();
        modals->onModal(QStringLiteral("frFkeyEdit"), [shown, action](Form& form) {
            auto& c = static_cast<frFkeyEdit&>(form);
            makeReady(c);
            shown->key = c.lblCurrentKey->Caption();
            shown->function = c.lblCurrentFunction->Caption();
            shown->selected = c.lstKeyFunctions->ListIndex();
            shown->items = c.lstKeyFunctions->ListCount();
            action(c);
        });
        pendingChooser = shown;
    }
    Shown lastChooser() const { return pendingChooser ? *pendingChooser : Shown{}; }

    std::shared_ptr<Shown> pendingChooser;
};

void pick(frFkeyEdit& c, int position)
{
    c.lstKeyFunctions->setListIndex(position);
    c.btOK->click();
}

TEST_F(FreeKeys, OpensOnTheLastRegisterUsedAndOnlyCloseRecordsTheRegisterShown)
{
    barRegister();
    addRegister(QStringLiteral("000030"), 1300);
    addRegister(QStringLiteral("10.0.0.5"), 1300);
    addCatalogueRow(1300, 770, QStringLiteral("VOID"));
    addKey(QStringLiteral("10.0.0.5"), 1300, 1, 770);
    lastRegisterNumberUsed = QStringLiteral("10.0.0.5");
    openWindow([&](frmFreeKeys& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Edit Free Keys"));
        EXPECT_EQ(f.ecr.cbRegno->Text(), QStringLiteral("10.0.0.5"));
        EXPECT_EQ(currentComms.layout.registerNumber(), QStringLiteral("10.0.0.5"));
        EXPECT_EQ(currentComms.layout.regtype, 1300);
        EXPECT_EQ(gridColumn(f.vsFgFreeKeys, 0), QStringList{"1"});
        EXPECT_EQ(gridColumn(f.vsFgFreeKeys, 1), QStringList{"VOID"});
        EXPECT_EQ(mousePointer(), vbDefault);

        // A register without free keys shows the message in the grid's place.
        f.ecr.cbRegno->setListIndex(1);
        EXPECT_FALSE(f.vsFgFreeKeys->isVisible());
        EXPECT_FALSE(f.lblSearchHelp->isVisible());
        EXPECT_TRUE(f.lblNoDatamessage->isVisible());
        EXPECT_EQ(f.lblNoDatamessage->Caption(),
                  QStringLiteral("There is no Free Key Data available to Edit for this ECR."));

        f.ecr.cbRegno->setListIndex(0);
        EXPECT_TRUE(f.vsFgFreeKeys->isVisible());
        EXPECT_TRUE(f.lblSearchHelp->isVisible());
        EXPECT_EQ(f.ecr.lblRegisterName->text(), QStringLiteral("Bar"));
        EXPECT_EQ(gridColumn(f.vsFgFreeKeys, 0), (QStringList{"1", "2", "3", "4"}));
        EXPECT_EQ(gridColumn(f.vsFgFreeKeys, 1), (QStringList{"CASH", "", "CREDIT", "CHEQUE"}));
        EXPECT_EQ(f.vsFgFreeKeys->Row(), 1);
        // Esc presses Close.
        f.vsFgFreeKeys->setFocus();
        QTest::keyClick(f.vsFgFreeKeys, Qt::Key_Escape);
    });
    EXPECT_FALSE(frmFreeKeys::loaded());
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000012"));

    // The next opening preselects it; the close box records nothing.
    openWindow([&](frmFreeKeys& f) {
        EXPECT_EQ(f.ecr.cbRegno->Text(), QStringLiteral("000012 - Bar"));
        f.ecr.cbRegno->setListIndex(2);
        f.close();
        doEvents();
    });
    EXPECT_FALSE(frmFreeKeys::loaded());
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000012"));
}

TEST_F(FreeKeys, TheRegisterIsQueriedInTheFormTheTablesStoreIt)
{
    // A register listed as 12 has its keys under 000012; Close records 000012.
    addRegister(QStringLiteral("12"), 1020);
    addCatalogueRow(1020, 261, QStringLiteral("CASH"));
    addKey(QStringLiteral("000012"), 1020, 1, 261);
    openWindow([&](frmFreeKeys& f) {
        EXPECT_EQ(currentComms.layout.registerNumber(), QStringLiteral("000012"));
        EXPECT_TRUE(f.vsFgFreeKeys->isVisible());
        EXPECT_EQ(gridColumn(f.vsFgFreeKeys, 1), QStringList{"CASH"});
        close(f);
    });
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000012"));
}

TEST_F(FreeKeys, AnEditAfterASortStoresOnlyThatKeysValue)
{
    barRegister();
    addKey(QStringLiteral("000030"), 1020, 4, 262);  // another register's key 4
    openWindow([&](frmFreeKeys& f) {
        FlexGrid* g = f.vsFgFreeKeys;
        // Key 2's value has no catalogue row: an empty current function, nothing preselected.
        g->setRow(2);
        chooser([](frFkeyEdit& c) { c.btCancel->click(); });
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(lastChooser().key, QStringLiteral("2"));
        EXPECT_EQ(lastChooser().function, QString());
        EXPECT_EQ(lastChooser().selected, -1);
        EXPECT_EQ(lastChooser().items, 5);  // the shipped INHIBIT row among them

        // Sorted by function: "", CASH, CHEQUE, CREDIT; row 3 is key 4.
        auto [heading, at] = gridPoint(g, 0, 1);
        QTest::mouseClick(heading, Qt::LeftButton, {}, at);
        ASSERT_EQ(gridColumn(g, 0), (QStringList{"2", "1", "4", "3"}));
        g->setRow(3);
        chooser([](frFkeyEdit& c) { pick(c, 0); });  // ALPHA
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(lastChooser().key, QStringLiteral("4"));
        EXPECT_EQ(lastChooser().function, QStringLiteral("CHEQUE"));
        EXPECT_EQ(lastChooser().selected, 2);
        EXPECT_TRUE(frmFreeKeys::FKeyEdit);
        EXPECT_EQ(storedValues(), (QList<int>{261, 999, 263, 264}));
        EXPECT_EQ(g->TextMatrix(3, 1), QStringLiteral("ALPHA"));
        EXPECT_EQ(g->Row(), 3);
        EXPECT_EQ(g->Col(), 1);

        // The next edit of that key shows its new function, preselected.
        chooser([](frFkeyEdit& c) { c.btCancel->click(); });
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(lastChooser().function, QStringLiteral("ALPHA"));
        EXPECT_EQ(lastChooser().selected, 0);
        EXPECT_FALSE(frmFreeKeys::FKeyEdit);
        close(f);
    });
    EXPECT_EQ(storedValues(QStringLiteral("000030")), QList<int>{262});
    // Only KeyValue changed: the row keeps its type and the retrieve's date.
    EXPECT_EQ(value(QStringLiteral("SELECT RegType & '|' & DateUpdated FROM FreeKey WHERE RegisterNumber = '000012' "
                                   "AND KeyNumber = 4"))
                  .toString(),
              QStringLiteral("1020|01/02/2003"));
    // The lists outlive the window.
    ASSERT_EQ(FreeKeyList.size(), 5u);
    EXPECT_EQ(FreeKeyList[4].KeyValue, 264);
    ASSERT_EQ(KeyFunctionList.size(), 6u);
    EXPECT_EQ(KeyFunctionList[1].KeyFunction, QStringLiteral("ALPHA"));
}

TEST_F(FreeKeys, AChoiceTheDatabaseRefusesLeavesTheKeyAsStored)
{
    barRegister();
    testsupport::StorageFaults reader(testsupport::StorageFault::Reader, dataFile(QStringLiteral("disk")));
    CloseVeltraDbase();
    ASSERT_TRUE(OpenVeltraDbase(false));  // with the short busy wait
    openWindow([&](frmFreeKeys& f) {
        FlexGrid* g = f.vsFgFreeKeys;
        g->setRow(1);
        g->setFocus();
        chooser([](frFkeyEdit& c) { pick(c, 0); });  // ALPHA for CASH
        reader.arm(currentDatabasePath);
        dialogs->answer(vbOK, QStringLiteral("The database is in use by another program"));
        QTest::keyClick(g, Qt::Key_Return);
        reader.release();
        EXPECT_EQ(storedValues(), (QList<int>{261, 999, 263, 262}));
        EXPECT_EQ(FreeKeyList[1].KeyValue, 261);
        EXPECT_EQ(FreeKeyList[1].KeyFunction, QStringLiteral("CASH"));
        EXPECT_EQ(g->TextMatrix(1, 1), QStringLiteral("CASH"));
        // The next edit shows what is stored.
        chooser([](frFkeyEdit& c) { c.btCancel->click(); });
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(lastChooser().function, QStringLiteral("CASH"));
        close(f);
    });
    EXPECT_EQ(storedValues(), (QList<int>{261, 999, 263, 262}));
}

TEST_F(FreeKeys, TheChooserHandsBackThePositionPlusOneAndAnythingButOkChangesNothing)
{
    barRegister();
    openWindow([&](frmFreeKeys& f) {
        FlexGrid* g = f.vsFgFreeKeys;
        g->setFocus();
        // Each case edits a row's key (1: CASH, 3: CREDIT); the values stored after
        // it, and the row's Key Function.
        struct Case {
            const char* what;
            int row;
            std::function<void(frFkeyEdit&)> act;
            bool ok;  // FKeyEdit
            QList<int> stored;
            const char* cell;
        };
        const Case cases[] = {
            // Position 4 is element 5, INHIBIT.
            {"OK at position 4", 1, [](frFkeyEdit& c) { pick(c, 4); }, true, {65535, 999, 263, 262}, "INHIBIT"},
            {"Cancel after moving", 1, [](frFkeyEdit& c) {
                 c.lstKeyFunctions->setListIndex(1);
                 c.btCancel->click();
             }, false, {65535, 999, 263, 262}, "INHIBIT"},
            // Upper-case C finds the first C item at every press; lower-case c finds nothing.
            {"typing C, C, c, then Enter", 1, [](frFkeyEdit& c) {
                 c.lstKeyFunctions->setFocus();
                 QTest::keyClick(c.lstKeyFunctions, 'C');
                 QTest::keyClick(c.lstKeyFunctions, 'C');
                 QTest::keyClick(c.lstKeyFunctions, 'c');
                 EXPECT_EQ(c.lstKeyFunctions->ListIndex(), 1);
                 QTest::keyClick(c.lstKeyFunctions, Qt::Key_Return);
             }, true, {261, 999, 263, 262}, "CASH"},
            {"a double click on ALPHA", 1, [](frFkeyEdit& c) {
                 const QRect item = c.lstKeyFunctions->visualItemRect(c.lstKeyFunctions->item(0));
                 doubleClickAt(c.lstKeyFunctions->viewport(), item.center());
             }, true, {264, 999, 263, 262}, "ALPHA"},
            // Closed by its box after that OK: this opening's outcome is Cancel,
            // not the earlier choice.
            {"the close box", 3, [](frFkeyEdit& c) {
                 c.lstKeyFunctions->setListIndex(4);
                 c.close();
             }, false, {264, 999, 263, 262}, "CREDIT"},
            // Nothing chosen: OK stores no key value 0, it cancels.
            {"OK with nothing chosen", 1, [](frFkeyEdit& c) {
                 c.lstKeyFunctions->setListIndex(-1);
                 c.btOK->click();
             }, false, {264, 999, 263, 262}, "ALPHA"},
        };
        for (const Case& c : cases) {
            g->setRow(c.row);
            chooser(c.act);
            QTest::keyClick(g, Qt::Key_Return);
            EXPECT_EQ(modals->pending(), 0u) << c.what;
            EXPECT_FALSE(frFkeyEdit::loaded()) << c.what;
            EXPECT_EQ(frmFreeKeys::FKeyEdit, c.ok) << c.what;
            EXPECT_EQ(storedValues(), c.stored) << c.what;
            EXPECT_EQ(g->TextMatrix(c.row, 1), QString::fromLatin1(c.cell)) << c.what;
        }
        EXPECT_EQ(ChosenFunctionIndex, 1);  // the last OK's, kept by what followed
        EXPECT_EQ(ChosenKeyFunction, QStringLiteral("ALPHA"));
        close(f);
    });
}

TEST_F(FreeKeys, DoubleClickEnterAndTheMenuEditTheRowTheyConcern)
{
    barRegister();
    openWindow([&](frmFreeKeys& f) {
        FlexGrid* g = f.vsFgFreeKeys;
        auto [row2, p2] = gridPoint(g, 2, 0);
        chooser([](frFkeyEdit& c) { c.btCancel->click(); });
        doubleClickAt(row2, p2);
        EXPECT_EQ(lastChooser().key, QStringLiteral("2"));

        // The right button moves the current cell first, then the menu edits its row.
        auto [row3, p3] = gridPoint(g, 3, 1);
        modals->chooseMenu(QStringLiteral("mnuEdit"), QStringLiteral("mnuEditFunction"));
        chooser([](frFkeyEdit& c) { c.btCancel->click(); });
        QTest::mouseClick(row3, Qt::RightButton, {}, p3);
        EXPECT_EQ(lastChooser().key, QStringLiteral("3"));
        EXPECT_EQ(g->Row(), 3);
        EXPECT_EQ(g->Col(), 1);
        EXPECT_EQ(modals->pending(), 0u);

        // On the heading and below the last row the menu's command finds no key.
        for (int row : {0, 5}) {
            auto [w, p] = gridPoint(g, row, 0);
            modals->chooseMenu(QStringLiteral("mnuEdit"), QStringLiteral("mnuEditFunction"));
            QTest::mouseClick(w, Qt::RightButton, {}, p);
            EXPECT_EQ(modals->pending(), 0u) << row;
            EXPECT_FALSE(frFkeyEdit::loaded()) << row;
        }
        auto [heading, top] = gridPoint(g, 0, 0);
        doubleClickAt(heading, top);
        EXPECT_FALSE(frFkeyEdit::loaded());

        // Type-ahead in the current column from the current row; the typed text
        // restarts after 8 s without typing, on the grid's clock.
        qint64 now = 0;
        g->setClock([&] { return now; });
        g->setRow(1);
        g->setCol(1);
        g->setFocus();
        QTest::keyClicks(g, QStringLiteral("C"));
        EXPECT_EQ(g->Row(), 1);  // CASH, from the current row
        now = 7900;
        QTest::keyClicks(g, QStringLiteral("R"));
        EXPECT_EQ(g->Row(), 3);  // "CR": CREDIT
        now = 15900;
        QTest::keyClicks(g, QStringLiteral("C"));
        EXPECT_EQ(g->Row(), 3);  // a new "C", from row 3
        QTest::keyClicks(g, QStringLiteral("H"));
        EXPECT_EQ(g->Row(), 4);  // "CH": CHEQUE
        close(f);
    });
    EXPECT_EQ(storedValues(), (QList<int>{261, 999, 263, 262}));
}

TEST_F(FreeKeys, ARegisterOfType0OrWithoutItsCatalogueShowsNoData)
{
    barRegister();
    addRegister(QStringLiteral("000020"), 1050);  // FreeKeyFunction1050: in no database
    addKey(QStringLiteral("000020"), 1050, 1, 261);
    addRegister(QStringLiteral("000040"), 0);
    addKey(QStringLiteral("000040"), 0, 1, 261);
    openWindow([&](frmFreeKeys& f) {
        ASSERT_EQ(f.ecr.cbRegno->List(0), QStringLiteral("000012 - Bar"));
        for (int index : {1, 2}) {
            f.ecr.cbRegno->setListIndex(index);
            SCOPED_TRACE(f.ecr.cbRegno->Text().toStdString());
            EXPECT_FALSE(f.vsFgFreeKeys->isVisible());
            EXPECT_TRUE(f.lblNoDatamessage->isVisible());
            // The keys of the register shown before are no longer editable.
            GridMouseRow = 1;
            f.editFreeKeyFunction();
            f.mnuEditFunction_Click();
            EXPECT_FALSE(frFkeyEdit::loaded());
            EXPECT_EQ(modals->pending(), 0u);
        }
        close(f);
    });
    EXPECT_EQ(storedValues(QStringLiteral("000020")), QList<int>{261});
    EXPECT_EQ(storedValues(QStringLiteral("000040")), QList<int>{261});
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000040"));
    // The lists still describe the register last loaded with data.
    EXPECT_EQ(FreeKeyList.size(), 5u);
}

}  // namespace

namespace {

// By keyboard alone: Enter on a row opens the chooser, whose list has the
// focus; a key moves the choice and Enter is OK.
TEST_F(FreeKeys, EnterOnARowOpensTheChooserAndEnterThereIsOk)
{
    barRegister();
    openWindow([&](frmFreeKeys& f) {
        chooser([](frFkeyEdit& c) {
            ASSERT_EQ(QApplication::focusWidget(), c.lstKeyFunctions);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);  // CASH -> ALPHA
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_FALSE(c.isLoaded());
        });
        f.vsFgFreeKeys->setRow(1);
        f.vsFgFreeKeys->setFocus();
        QTest::keyClick(f.vsFgFreeKeys, Qt::Key_Return);
        EXPECT_EQ(lastChooser().key, QStringLiteral("1"));
        close(f);
    });
    EXPECT_EQ(storedValues(), (QList<int>{264, 999, 263, 262}));
}

}  // namespace
