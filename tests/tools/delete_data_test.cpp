// File > Delete Files > "Delete Data Files": the refusal, the warning and the
// window that deletes one register or every product and department.

#include "tools_fixture.h"

#include "app/program_services.h"
#include "common/local_names.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "link/comms_context.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "tools/frm_delete_data.h"

#include <QTest>
#include <functional>

using namespace platform::forms;

namespace {

// Drives the delete window from its menu item on the main window and checks the database, the
// labels and the counters afterwards. Scripted answers are queued before the menu item is
// triggered, because the message boxes and the modal window run inside that call. openWindow
// answers the warning and hands the live window to a lambda, which has to close it again. Inside
// the lambda, deleteWith picks an option and presses Delete, and expectState compares the options
// and the label with the data that is left.
const QString kWarning = QStringLiteral(
    "BE WARNED! This option allows you to delete data from the database.  Are you sure you want to continue?");

class DeleteData : public ToolsFixture {
protected:
    void TearDown() override
    {
        // The window goes before the base teardown, so no instance outlives the fixture it was
        // opened from.
        frmDeleteData::unload();
        ToolsFixture::TearDown();
    }
    // Opens the window from the menu item (Yes to the warning); action runs
    // once it has been activated and closes it.
    void openWindow(const std::function<void(frmDeleteData&)>& action)
    {
        // Queued ahead of the trigger below, since the warning appears while the menu item is
        // still running.
        dialogs->answer(vbYes, kWarning);
        openModal(
            QStringLiteral("frmDeleteData"), [this] { trigger("mnuDeleteData"); },
            [action](Form& form) { action(static_cast<frmDeleteData&>(form)); });
        // A script still pending would mean that the window never opened and that the expectations
        // inside action never ran.
        EXPECT_EQ(modals->pending(), 0u);
    }
    static QStringList entries(frmDeleteData& f)
    {
        QStringList out;
        for (int i = 0; i < f.cbRegno->ListCount(); ++i)
            out << f.cbRegno->List(i);
        return out;
    }
    static void deleteWith(frmDeleteData& f, int option)
    {
        // Option 0 deletes products and departments, option 1 the register chosen in cbRegno;
        // option 2 is the one that deletes nothing.
        f.optDeleteData(option).click();
        f.btDelete->click();
    }
    // An empty message means that the label has to be hidden. The pointer is dereferenced, so pass
    // "" and not null.
    static void expectState(frmDeleteData& f, bool stock, bool registers, const char* message)
    {
        EXPECT_EQ(Enabled(&f.optDeleteData(0)), stock);
        EXPECT_EQ(Enabled(&f.optDeleteData(1)), registers);
        // Option 2 is expected both on opening and after each delete, so a second press of Delete
        // without a new choice removes nothing more.
        EXPECT_TRUE(f.optDeleteData(2).Value());
        // isVisibleTo asks whether the label would show if the window did, so the result does not
        // depend on the window itself being on screen.
        EXPECT_EQ(f.lblNoData->isVisibleTo(&f), *message != 0);
        if (*message) {
            EXPECT_EQ(f.lblNoData->Caption(), QString::fromLatin1(message));
        }
    }
    void addStock()
    {
        exec(QStringLiteral("INSERT INTO tblDepartments (DeptNum) VALUES (1)"));
        // Modified is set so that a later count of 0 modified products shows a real change.
        exec(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, Modified) VALUES ('5', '00000000000005', Yes)"));
        exec(QStringLiteral("INSERT INTO tblLinkedBarcodes (PluNum, EanNum) VALUES ('5', '5012345678900')"));
    }
};

TEST_F(DeleteData, NothingToDeleteIsRefusedAndNoToTheWarningOpensNothing)
{
    dialogs->answer(vbOK);
    trigger("mnuDeleteData");
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].text, QStringLiteral("Sorry, there is no data to delete."));
    EXPECT_EQ(dialogs->prompts()[0].title, appTitle());
    EXPECT_EQ(dialogs->prompts()[0].icon(), vbInformation);
    // The refusal makes no sound, whereas the warning further down does: the counter goes from 0
    // to 1.
    EXPECT_EQ(beeps, 0);

    // Departments without products are data to delete.
    exec(QStringLiteral("INSERT INTO tblDepartments (DeptNum) VALUES (1)"));
    dialogs->answer(vbNo, kWarning);
    trigger("mnuDeleteData");
    EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Enter Delete Data"));
    // The second button is No, so pressing Enter on the warning declines.
    EXPECT_EQ(dialogs->prompts().back().buttons, vbYesNo + vbDefaultButton2 + vbCritical);
    EXPECT_EQ(beeps, 1);
    // No window was shown, and the department is still there: declining stops before anything is
    // opened or deleted.
    EXPECT_TRUE(modals->shown().empty());
    EXPECT_EQ(rows(QStringLiteral("tblDepartments")), 1);
}

TEST_F(DeleteData, OptionsWithoutDataStartDisabledAndTheLabelSaysWhich)
{
    // Departments, no registers.
    exec(QStringLiteral("INSERT INTO tblDepartments (DeptNum) VALUES (1)"));
    openWindow([](frmDeleteData& f) {
        expectState(f, true, false, "No registers to delete.");
        EXPECT_EQ(f.cbRegno->ListCount(), 0);
        f.btCancel->click();
    });
    // A register, no products or departments.
    exec(QStringLiteral("DELETE * FROM tblDepartments"));
    // With the department gone and one register added, the two options swap their states compared
    // with the first opening.
    addRegister(QStringLiteral("000001"), 1170);
    openWindow([](frmDeleteData& f) {
        expectState(f, false, true, "No Plu or Department data to delete.");
        f.btCancel->click();
    });
    // Both.
    exec(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14) VALUES ('5', '00000000000005')"));
    openWindow([](frmDeleteData& f) {
        expectState(f, true, true, "");
        EXPECT_EQ(f.Caption(), QStringLiteral("Delete Data"));
        // The register list has the focus on opening, so the arrow keys work on it at once.
        EXPECT_EQ(f.cbRegno, f.focusWidget());
        f.btCancel->click();
    });
}

TEST_F(DeleteData, DeletingRegistersRefillsTheListUntilNoneIsLeftThenTheStockGoes)
{
    addRegister(QStringLiteral("000001"), 1170, QStringLiteral("Bar"));
    addRegister(QStringLiteral("000002"), 1300);
    // A key row that belongs to register 000001; it has to disappear together with that register.
    exec(QStringLiteral("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue) VALUES ('000001', 1170, 1, 0)"));
    addStock();
    // Names the second entry on purpose: if the window ignored it and took the first, the type
    // would read 1170 instead of 1300.
    lastRegisterNumberUsed = QStringLiteral("000002");
    openWindow([&](frmDeleteData& f) {
        EXPECT_EQ(entries(f), (QStringList{"000001 - Bar", "000002"}));
        EXPECT_EQ(f.cbRegno->Text(), QStringLiteral("000002"));
        EXPECT_EQ(f.lblRegisterType->text(), QStringLiteral("1300"));
        // Moving the selection has to refresh both labels, not just the text of the list.
        f.cbRegno->setListIndex(0);
        EXPECT_EQ(f.lblRegisterName->text(), QStringLiteral("Bar"));
        EXPECT_EQ(f.lblRegisterType->text(), QStringLiteral("1170"));

        // Cleared so that the selection after the refill cannot come from the remembered number;
        // 000002 has to be picked because it is the entry left.
        lastRegisterNumberUsed.clear();
        dialogs->answer(vbOK, QStringLiteral("Register 000001 successfully deleted from database."));
        deleteWith(f, 1);
        EXPECT_EQ(entries(f), QStringList{"000002"});
        EXPECT_EQ(f.lblRegisterType->text(), QStringLiteral("1300"));
        EXPECT_EQ(rows(QStringLiteral("FreeKey")), 0);
        // One register and the stock remain, so both options stay enabled and the label stays
        // hidden.
        expectState(f, true, true, "");

        dialogs->answer(vbOK, QStringLiteral("Register 000002 successfully deleted from database."));
        deleteWith(f, 1);
        EXPECT_TRUE(entries(f).isEmpty());
        EXPECT_EQ(f.lblRegisterName->text(), QString());
        // Deleting the last register disables option 1 while the window stays open, and the stock
        // can still be deleted.
        expectState(f, true, false, "No registers to delete.");

        dialogs->answer(vbOK, QStringLiteral("All PLU and Department data has been removed from the database."));
        deleteWith(f, 0);
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Delete Confirmed"));
        // With nothing left, both options are off and the label names registers and stock in one
        // message.
        expectState(f, false, false, "No Register, Plu or Department data to delete.");
        EXPECT_EQ(mousePointer(), vbDefault);
        f.btCancel->click();
    });
    EXPECT_EQ(rows(QStringLiteral("RegisterParameters")), 0);
    EXPECT_EQ(rows(QStringLiteral("tblPluRetail")), 0);
    EXPECT_EQ(rows(QStringLiteral("tblDepartments")), 0);
    // The linked barcode row from addStock is expected to stay; the delete empties the product and
    // department tables.
    EXPECT_EQ(rows(QStringLiteral("tblLinkedBarcodes")), 1);
    // The main window's counters and tooltip have to follow the delete without a restart.
    EXPECT_EQ(mainWindow().txtTotalPLURecords->text(), QStringLiteral("0"));
    EXPECT_EQ(mainWindow().txtModifiedPLURecords->text(), QStringLiteral("0"));
    EXPECT_EQ(mainWindow().cmdEditProducts->toolTip(), QStringLiteral("Edit Products (0 records, 0 modified)"));
    EXPECT_TRUE(QString::fromLatin1(readFile(programFile(logFileName)))
                    .endsWith(QStringLiteral("\r\nInfo: PLU, EAN & Department data removed from the database.\r\n")));
}

TEST_F(DeleteData, DeleteWithNoChoiceDeletesNothingButRecountsTheProducts)
{
    addRegister(QStringLiteral("000001"), 1170);
    addStock();
    openWindow([&](frmDeleteData& f) {
        // Added behind the open window's back: one product from addStock plus this one makes 2, a
        // total that only a fresh count can give.
        exec(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14) VALUES ('6', '00000000000006')"));
        // Option 2 is still selected here, so Delete runs without a choice of registers or stock.
        f.btDelete->click();
        EXPECT_EQ(mainWindow().txtTotalPLURecords->text(), QStringLiteral("2"));
        expectState(f, true, true, "");
        f.btCancel->click();
    });
    EXPECT_EQ(rows(QStringLiteral("RegisterParameters")), 1);
    EXPECT_EQ(rows(QStringLiteral("tblPluRetail")), 2);
}

TEST_F(DeleteData, EnterPressesCancelWhichRecordsTheCommsContextsRegister)
{
    addRegister(QStringLiteral("000001"), 1170);
    addRegister(QStringLiteral("000002"), 1170);
    // A number unlike both registers, and unpadded: closing has to record it as 000009, six digits
    // long, and not the register chosen in the list.
    currentComms.layout.setRegisterNumber(QStringLiteral("9"));
    openWindow([&](frmDeleteData& f) {
        EXPECT_EQ(f.defaultButton(), f.btCancel);
        EXPECT_EQ(f.cancelButton(), f.btCancel);
        f.cbRegno->setListIndex(1);
        // Register deletion is armed, so if Enter reached Delete instead of Cancel a register
        // would be lost and the row count below would fall to 1.
        f.optDeleteData(1).click();
        // Sent to the list and not to the button, which shows that the window's default button
        // gets Enter even while the list has the focus.
        QTest::keyClick(f.cbRegno, Qt::Key_Return);
        doEvents();
        EXPECT_FALSE(f.isVisible());
    });
    // Cancel has to unload the window and not just hide it.
    EXPECT_FALSE(frmDeleteData::loaded());
    EXPECT_EQ(rows(QStringLiteral("RegisterParameters")), 2);
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000009"));
}

}  // namespace
