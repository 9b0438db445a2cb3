// The condiment editor's commands: adding a table through the dialog (and
// the refusals of a missing layout, a number in use and the 99 tables),
// editing its link and description, deleting a table or one PLU, and adding
// PLUs through the picker.

#include "condiment_fixture.h"

#include "common/gui_common.h"
#include "database/database_access.h"
#include "editors/frm_add_edit_condos.h"
#include "editors/frm_plu_lookup.h"
#include "link/comms_context.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

using namespace platform::forms;
using condotest::addCondimentRegister;
using condotest::addTable;
using condotest::tableOf;
using menutest::addProduct;
using menutest::click;
using menutest::column;
using menutest::doubleClick;

namespace {

// The helpers set up the next dialog's script and return at once; the button click that follows
// runs it. Each test compares the editor's grids with the CondimentTables rows, as a command has
// to change both.
class CondimentCommands : public CondimentEditorFixture {
protected:
    // The next condiment table dialog: typed into and confirmed (or cancelled).
    void dialogAnswers(const QString& number, const QString& link, const QString& description, bool ok = true)
    {
        modals->onModal(QStringLiteral("frmAddEditCondos"), [=](Form& form) {
            makeReady(form);
            auto& d = static_cast<frmAddEditCondos&>(form);
            // A field the dialog has locked is left alone, as a user could not type there. The
            // values passed for it then have no effect.
            if (d.MaskEdBoxTable->isEnabled())
                d.MaskEdBoxTable->setText(number);
            d.MaskEdBoxNextTable->setText(link);
            if (d.txtDescription->isEnabled())
                d.txtDescription->setText(description);
            (ok ? d.btOk : d.btCancel)->click();
        });
    }
    // The next picker: the listed codes double-clicked in turn, then closed.
    void pickerAdds(const QStringList& codes)
    {
        // The values are copied into the script, because it runs after this function has returned.
        modals->onModal(QStringLiteral("frmPluLookup"), [=](Form& form) {
            makeReady(form);
            auto& p = static_cast<frmPluLookup&>(form);
            // The editor marks the picker's time with edit state 2; the dialog for editing a table
            // has 1, and 0 means nothing is being edited.
            EXPECT_EQ(EditState, 2);
            for (const QString& code : codes)
                doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(code, 1, 0));
            p.cmdClose->click();
        });
    }
    // This counts the table number over all registers, so a test with a second register has to
    // reckon with its rows too.
    int tableRows(int table) { return count(QStringLiteral("CondimentTables WHERE CondoTable = ?"), {table}); }
};

TEST_F(CondimentCommands, AddTableMakesItsSlotsEmptyWithLinkAndDescriptionOnSlotOne)
{
    addCondimentRegister(reg, 1300, {}, 7, 141);
    addTable(reg, 1300, 3, 0, QStringLiteral("Three"), {""});
    addTable(reg, 1300, 20, 0, QStringLiteral("Twenty"), {""});
    openWindow([&](frmCondiments& f) {
        dialogAnswers(QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("Sauces"));
        f.btAdd->click();
        EXPECT_EQ(EditState, 0);
        // Each entry reads slot, PLU, link and description, with a dash for an empty slot. Link
        // and description are kept on slot 1 alone, so the other 19 entries end after the dash.
        QStringList want{QStringLiteral("1:-:6:Sauces")};
        for (int i = 2; i <= 20; ++i)
            want << QStringLiteral("%1:-").arg(i);
        EXPECT_EQ(tableOf(reg, 5), want);
        // New slots carry no update date, and every one of the 20 must have the register's type.
        EXPECT_EQ(count(QStringLiteral("CondimentTables WHERE CondoTable = 5 AND RegType = 1300 AND "
                                       "DateUpdated IS NULL")),
                  20);
        // The tables are ordered by number and not as text, which would put 20 before 3. The new
        // table 5 is therefore at row 2, below the heading, and is the current one.
        EXPECT_EQ(column(f.vsFgCondTables, 0), (QStringList{"3", "5", "20"}));
        EXPECT_EQ(f.vsFgCondTables->Row(), 2);
        // Twenty slots and the heading row.
        EXPECT_EQ(f.vsFgCondPlus->Rows(), 21) << "the new table's slots";
        EXPECT_NE(f.defaultButton(), f.btAdd);
        EXPECT_TRUE(f.btEdit->isEnabled());
        // Both grids must be drawing again after the command, or later changes would not be shown.
        EXPECT_NE(f.vsFgCondTables->Redraw(), FlexGrid::flexRDNone);
        EXPECT_NE(f.vsFgCondPlus->Redraw(), FlexGrid::flexRDNone);

        // A cancelled dialog writes nothing.
        dialogAnswers(QStringLiteral("13"), QStringLiteral("0"), QStringLiteral("No"), false);
        f.btAdd->click();
        EXPECT_EQ(tableRows(13), 0);
        close(f);
    });
}

TEST_F(CondimentCommands, AddTableRefusesANumberInUseAndMakesTheNinetyNinthTable)
{
    addCondimentRegister(reg, 1300);
    // With 98 tables the next one is still allowed, and each has a single slot to keep the setup
    // small.
    for (int t = 1; t <= 98; ++t)
        addTable(reg, 1300, t, 0, QStringLiteral("T%1").arg(t), {""});
    openWindow([&](frmCondiments& f) {
        // The dialog's 4.5 is taken as table 4, so the check for a number in use has to work on
        // the whole number.
        dialogAnswers(QStringLiteral("4.5"), QString(), QStringLiteral("Again"));  // table 4
        dialogs->answer(vbOK, QStringLiteral("Condiment Table 4 already exists."));
        f.btAdd->click();
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Add Table Result"));
        EXPECT_EQ(dialogs->prompts().back().icon(), vbInformation);
        EXPECT_EQ(tableOf(reg, 4), QStringList{"1:-:0:T4"});
        EXPECT_EQ(f.vsFgCondTables->Row(), 4) << "the table of that number is current";
        // The recordset counts from 0 and the grid has a heading at row 0, so table 4 is position
        // 3 and row 4.
        EXPECT_EQ(f.datCondTables->Recordset().AbsolutePosition(), 3);
        EXPECT_EQ(f.cancelButton(), f.btClose);

        dialogAnswers(QStringLiteral("99"), QString(), QStringLiteral("Last"));
        f.btAdd->click();
        // This register's layout gives ten slots to a table, and the refusal before did not stop a
        // free number from being added.
        EXPECT_EQ(tableRows(99), 10);

        // The hundredth: the dialog opens, then the refusal; nothing is written.
        // (A retrieved table 0, which the dialog would not take, leaves 50 free.)
        addTable(reg, 1300, 0, 0, QString(), {""});
        // The sum is 98 + 1 + 1 - 1 = 99 tables. Number 50 is free, so the refusal must come from
        // the count and not from a number in use.
        exec(QStringLiteral("DELETE FROM CondimentTables WHERE CondoTable = 50"));
        dialogAnswers(QStringLiteral("50.5"), QString(), QStringLiteral("Too many"));
        dialogs->answer(vbOK, QStringLiteral("Sorry, you already have the maximum of 99 Condiment Tables."));
        f.btAdd->click();
        // The dialog was the last form shown, so the limit is checked after it has been confirmed.
        EXPECT_EQ(modals->shown().back(), QStringLiteral("frmAddEditCondos"));
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Error Adding Condiment Table"));
        EXPECT_EQ(dialogs->prompts().back().icon(), vbExclamation);
        EXPECT_EQ(tableRows(50), 0);
        close(f);
    });
}

TEST_F(CondimentCommands, AddTableWithoutASlotCountShowsTheLayoutMessageAndNoDialog)
{
    addCondimentRegister(reg, 1300, {}, -1, 141);  // no PLU layout
    openWindow([&](frmCondiments& f) {
        // The test depends on a capacity of 0; with any other the dialog would open without a
        // script to answer it.
        ASSERT_EQ(f.CondoPluCapacity, 0);
        dialogs->answer(vbOK, QStringLiteral("Sorry, there has been no File Data Structure (FDS) retrieved from this "
                                             "ECR.\r\n\r\nTo add Condiment tables you need at least the FDS as well "
                                             "as Product Data.  Without the Product Data you can't add any PLU's to "
                                             "the Condiment Table, and for it to be meaningful this should be the "
                                             "same as the ECR."));
        f.btAdd->click();
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Adding Condiment Table"));
        // The last modal form is still the editor itself, which shows the check comes before the
        // dialog.
        EXPECT_EQ(modals->shown().back(), QStringLiteral("frmCondiments")) << "no dialog";
        EXPECT_EQ(count(QStringLiteral("CondimentTables")), 0);
        close(f);
    });
}

TEST_F(CondimentCommands, EditChangesLinkAndDescriptionOnly)
{
    addCondimentRegister(reg, 1300);
    addTable(reg, 1300, 2, 0, QStringLiteral("Other"), {""});
    addTable(reg, 1300, 5, 6, QStringLiteral("Sauces"), {"", "11", "22"});
    openWindow([&](frmCondiments& f) {
        // Row 2 is table 5, since table 2 comes first; the command works on the current row.
        click(f.vsFgCondTables, 2);
        // The checks run while the dialog is open, so they see the values it was filled with and
        // the editor's state at that time.
        modals->onModal(QStringLiteral("frmAddEditCondos"), [&](Form& form) {
            auto& d = static_cast<frmAddEditCondos&>(form);
            EXPECT_EQ(EditState, 1);
            EXPECT_EQ(d.MaskEdBoxTable->Text(), QStringLiteral("5"));
            EXPECT_EQ(d.MaskEdBoxNextTable->Text(), QStringLiteral("6"));
            EXPECT_EQ(d.txtDescription->Text(), QStringLiteral("Sauces"));
            EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit Table"));
            d.MaskEdBoxNextTable->setText(QStringLiteral("8"));
            d.txtDescription->setText(QStringLiteral("Dips"));
            d.btOk->click();
        });
        f.btEdit->click();
        // Link and description change on slot 1, while the PLUs 11 and 22 stay in their slots.
        EXPECT_EQ(tableOf(reg, 5), (QStringList{"1:-:8:Dips", "2:11", "3:22"})) << "slots unchanged";
        EXPECT_EQ(tableOf(reg, 2), QStringList{"1:-:0:Other"});
        EXPECT_EQ(f.vsFgCondTables->Row(), 2);
        EXPECT_EQ(column(f.vsFgCondTables, 2), (QStringList{"Other", "Dips"}));
        EXPECT_EQ(EditState, 0);
        close(f);
    });
}

TEST_F(CondimentCommands, DeleteTableAsksAndTheLastOneLeavesAddAndClose)
{
    addCondimentRegister(reg, 1300);
    addTable(reg, 1300, 7, 0, QStringLiteral("Seven"), {"11", ""});
    // A second register has a table with the same number, so the deletion must go by register as
    // well as by table.
    addTable(QStringLiteral("000013"), 1300, 7, 0, QStringLiteral("Theirs"), {"1"});
    openWindow([&](frmCondiments& f) {
        const QString ask = QStringLiteral("Please confirm that you wish to delete the current Condiment Table [7].");
        dialogs->answer(vbNo, ask);
        f.btDelete->click();
        // Three rows: two slots of this register and one of the other.
        EXPECT_EQ(tableRows(7), 3) << "No keeps it";
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Deleting Condiment Table"));
        dialogs->answer(vbYes, ask);
        f.btDelete->click();
        EXPECT_TRUE(tableOf(reg, 7).isEmpty());
        EXPECT_EQ(tableOf(QStringLiteral("000013"), 7), QStringList{"1:1:0:Theirs"});
        // Just the heading row is left in either grid, and without a table there is nothing to
        // edit or delete.
        EXPECT_EQ(f.vsFgCondTables->Rows(), 1);
        EXPECT_EQ(f.vsFgCondPlus->Rows(), 1);
        EXPECT_TRUE(f.btAdd->isEnabled());
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.btDelete->isEnabled());
        EXPECT_TRUE(f.btClose->isEnabled());
        close(f);
    });
}

TEST_F(CondimentCommands, DeletePluEmptiesTheSlotAndRenumbers)
{
    addCondimentRegister(reg, 1300);
    // The empty slot between two filled ones serves both parts: deleting it is refused, and it has
    // to be closed up when slot 1 is deleted.
    addTable(reg, 1300, 3, 4, QStringLiteral("Three"), {"12345678", "", "22"});
    addTable(reg, 1300, 4, 0, QStringLiteral("One"), {"33", ""});
    openWindow([&](frmCondiments& f) {
        click(f.vsFgCondPlus, 2);
        dialogs->answer(vbOK, QStringLiteral("Condiment PLU 2 has already been deleted."));
        // The count is taken first so that exactly one more prompt, the message, can be shown to
        // have appeared, with no question before it.
        const size_t prompts = dialogs->prompts().size();
        f.btDelete->click();
        ASSERT_EQ(dialogs->prompts().size(), prompts + 1) << "nothing asked";
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Deleting Condiment PLU"));

        click(f.vsFgCondPlus, 1);
        // The question names the last six digits, so 12345678 appears as 345678, and a short code
        // such as 33 is padded to 000033.
        const QString ask = QStringLiteral("Please confirm that you wish to delete the current PLU [345678].");
        dialogs->answer(vbNo, ask);
        f.btDelete->click();
        EXPECT_EQ(tableOf(reg, 3).first(), QStringLiteral("1:12345678:4:Three"));
        dialogs->answer(vbYes, ask);
        f.btDelete->click();
        // The remaining PLU moves up to slot 1 and the emptied slots go to the end, so the table
        // keeps its three rows. Link 4 and the description belong to the table and stay on slot 1
        // whatever PLU is there.
        EXPECT_EQ(tableOf(reg, 3), (QStringList{"1:22:4:Three", "2:-", "3:-"}));
        // The grid shows PLUs with 14 digits, and an empty slot as 14 zeros.
        EXPECT_EQ(column(f.vsFgCondPlus, 1), (QStringList{"00000000000022", "00000000000000", "00000000000000"}));
        EXPECT_EQ(f.vsFgCondPlus->Row(), 1) << "the deleted slot's number";
        EXPECT_TRUE(f.btDelete->isEnabled());

        // The only filled slot of a table: then Add and Close only.
        click(f.vsFgCondTables, 2);
        click(f.vsFgCondPlus, 1);
        dialogs->answer(vbYes, QStringLiteral("Please confirm that you wish to delete the current PLU [000033]."));
        f.btDelete->click();
        // The table itself stays with its two empty slots when its last PLU goes.
        EXPECT_EQ(tableOf(reg, 4), (QStringList{"1:-:0:One", "2:-"}));
        EXPECT_TRUE(f.btAdd->isEnabled());
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.btDelete->isEnabled());
        EXPECT_TRUE(f.btClose->isEnabled());
        close(f);
    });
}

TEST_F(CondimentCommands, AddPluFillsTheFirstEmptySlotsAndSelectsTheLastOne)
{
    addCondimentRegister(reg, 1300);
    // Slot 2 is already filled, so the second PLU added has to pass over it.
    addTable(reg, 1300, 2, 0, QStringLiteral("Two"), {"", "11", "", ""});
    for (const char* code : {"11", "45", "123"})
        addProduct(QString::fromLatin1(code), QStringLiteral("P") + QString::fromLatin1(code));
    openWindow([&](frmCondiments& f) {
        click(f.vsFgCondPlus, 1);
        modals->onModal(QStringLiteral("frmPluLookup"), [&](Form& form) {
            makeReady(form);
            auto& p = static_cast<frmPluLookup&>(form);
            EXPECT_EQ(p.Caption(), QStringLiteral("Add PLU's to Condiment Table 2 [ECR 000012]"));
            EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add PLU"));
            EXPECT_FALSE(f.btClose->isEnabled());
            doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(QStringLiteral("45"), 1, 0));
            // The editor's grid is read while the picker is still open, so each double-click must
            // be carried out by itself and not on closing.
            EXPECT_EQ(column(f.vsFgCondPlus, 1).value(0), QStringLiteral("00000000000045")) << "shown at once";
            doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(QStringLiteral("123"), 1, 0));
            p.cmdClose->click();
        });
        f.btAdd->click();
        // 45 goes to slot 1, 123 skips the used slot 2 and goes to slot 3, and slot 4 stays empty.
        EXPECT_EQ(tableOf(reg, 2), (QStringList{"1:45:0:Two", "2:11", "3:123", "4:-"}));
        // The last PLU is kept in its 14-digit form, as the grid shows it, and the row selected
        // below is the one holding it.
        EXPECT_EQ(frmCondiments::LastCondoPluAdded, QStringLiteral("00000000000123"));
        EXPECT_EQ(f.vsFgCondPlus->Row(), 3) << "the last PLU added";
        EXPECT_EQ(EditState, 0);
        for (CommandButton* b : {f.btAdd, f.btDelete, f.btClose})
            EXPECT_TRUE(b->isEnabled());
        close(f);
    });
}

// A 1350 table's description follows its slot 1 through the commands too.
TEST_F(CondimentCommands, The1350sRenewTheDescriptionAfterAddsAndDeletes)
{
    // On this type the description is the name of the product in slot 1, so each command that
    // changes that slot has to write it again.
    addCondimentRegister(reg, 1350, {}, 7, 71);
    addTable(reg, 1350, 1, 0, QString(), {"", ""});
    addProduct(QStringLiteral("11"), QStringLiteral("Mayo"));
    addProduct(QStringLiteral("22"), QStringLiteral("Relish"));
    openWindow([&](frmCondiments& f) {
        click(f.vsFgCondPlus, 1);
        pickerAdds({QStringLiteral("11"), QStringLiteral("22")});
        f.btAdd->click();
        // 11 was added first and took slot 1, so its name Mayo becomes the description; 22 in slot
        // 2 has no say.
        EXPECT_EQ(tableOf(reg, 1).first(), QStringLiteral("1:11:0:Mayo"));
        click(f.vsFgCondPlus, 1);
        dialogs->answer(vbYes, QStringLiteral("Please confirm that you wish to delete the current PLU [000011]."));
        f.btDelete->click();
        // Deleting 11 moves 22 up to slot 1, and the description follows to Relish, in the table
        // and in the grid.
        EXPECT_EQ(tableOf(reg, 1), (QStringList{"1:22:0:Relish", "2:-"}));
        EXPECT_EQ(f.vsFgCondTables->TextMatrix(1, 2), QStringLiteral("Relish"));

        // The table dialog's description is locked, a new table's empty.
        click(f.vsFgCondTables, 1);
        // The last text is not typed in, as the description field is locked for this type. The
        // link 1 is, and is stored.
        dialogAnswers(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("ignored"));
        f.btAdd->click();
        // Slot 1 of the new table is empty, so there is no product to take a name from and the
        // description stays empty.
        EXPECT_EQ(tableOf(reg, 2).first(), QStringLiteral("1:-:1:"));
        EXPECT_EQ(tableRows(2), 20);
        close(f);
    });
}

}  // namespace
