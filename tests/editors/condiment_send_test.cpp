// From the condiment editor to the register and back: tables made in the
// editor for an emulated 1300 and 1350 (over HTTP on loopback, the 1350 on a
// serial line too), sent with SEND "Condiment Tables", held in the register's
// file 20 with every slot, and retrieved into the same rows.

#include "command_fixture.h"
#include "condiment_support.h"
#include "menu_support.h"

#include "database/database_access.h"
#include "editors/slots/frm_add_edit_condos.h"
#include "editors/slots/frm_condiments.h"
#include "editors/slots/frm_plu_lookup.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "regsim_profiles.h"
#include "loopback.h"

#include <QApplication>
#include <QTest>

using namespace platform::forms;
using cmdtest::ok;
using platform::dao::Parameters;

namespace {

// Takes condiment tables from the editor to an emulated register and back, and expects the same
// rows at the end. The tests differ in register type and connection, and roundTrip does the rest:
// it sets up the file layout, makes two tables through the dialogs, sends them, reads the
// emulator's file 20 and retrieves. The layout has to be in place before the editor opens. What to
// do in a modal dialog must be registered before the click that opens it.
class CondimentSend : public cmdtest::CommandFixture {
protected:
    void TearDown() override
    {
        menutest::resetMenuState();
        CommandFixture::TearDown();
        // The main window goes now, not in the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The condiment file's layout as the emulated type has it, in the
    // register's layouts and in the emulator.
    void condimentLayout(cmdtest::Emulated& e, int16_t type)
    {
        // Goes through the type's file layouts and uses file 20 alone. The FDS row and the
        // emulator's file are built from the same layout, so both sides agree on record count,
        // label and field sizes.
        for (const regsim::FileLayout& l : regsim::profileFiles(type)) {
            if (l.file != 20)
                continue;
            QString cols = QStringLiteral("RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize");
            QString marks = QStringLiteral("?, ?, 20, ?, ?, ?");
            // The order must match the question marks; the file number is written into the SQL as
            // 20 and has no parameter.
            Parameters p{e.number, type, int(l.sizes.size()), l.records, l.label};
            for (int i = 0; i < l.sizes.size(); ++i) {
                // Column, mark and value grow together, one set per field: three sizes would add
                // F1Size, F2Size and F3Size with three marks and three values.
                cols += QStringLiteral(", F%1Size").arg(i + 1);
                marks += QStringLiteral(", ?");
                p.append(l.sizes[i]);
            }
            exec(QStringLiteral("INSERT INTO FDS (%1) VALUES (%2)").arg(cols, marks), p);
            e.store->defineFile(20, l.records, l.label, l.sizes);
        }
    }
    // The register's condiment rows but DateUpdated, in order. An empty
    // description comes back from the register as Null.
    static QStringList condimentRows()
    {
        // DateUpdated is left out because the retrieve sets it. The fixed order by table and slot
        // lets the lists from before and after be compared as a whole.
        return menutest::rowsOf(QStringLiteral("SELECT RegisterNumber, RegType, CondoTable, CondoLink, CondoDesc, "
                                               "CondoPluSeq, CondoPluNum FROM CondimentTables ORDER BY CondoTable, "
                                               "CondoPluSeq"),
                                true);
    }
    static void ready(Form& f)
    {
        // Focus and key handling need an exposed, active window, so each dialog handler calls this
        // before it touches the form.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        QApplication::setActiveWindow(&f);
        doEvents();
    }
    void addTableInEditor(frmCondiments& f, const QString& number, const QString& link, const QString& description)
    {
        // The handler copies the three strings and waits for the dialog that the click on btAdd
        // opens.
        modals->onModal(QStringLiteral("frmAddEditCondos"), [=](Form& form) {
            ready(form);
            auto& d = static_cast<frmAddEditCondos&>(form);
            d.MaskEdBoxTable->setText(number);
            d.MaskEdBoxNextTable->setText(link);
            // A 1350 locks this box, so the description passed in is not used there and the table
            // takes its name from a PLU.
            if (d.txtDescription->isEnabled())
                d.txtDescription->setText(description);
            d.btOk->click();
        });
        f.btAdd->click();
    }

    // Two tables made in the editor, the first with two PLUs; sent, checked
    // in the emulator's file 20, retrieved and compared.
    void roundTrip(cmdtest::Emulated& e, int16_t type, int16_t slotCount, const QString& firstDescription)
    {
        condimentLayout(e, type);
        menutest::addProduct(QStringLiteral("123"), QStringLiteral("Ketchup"));
        menutest::addProduct(QStringLiteral("45"), QStringLiteral("Mustard"));
        // Registered now, but run only when cmdCondiments is clicked further down. The handlers
        // for the inner dialogs are registered from within it.
        modals->onModal(QStringLiteral("frmCondiments"), [&](Form& form) {
            ready(form);
            auto& f = static_cast<frmCondiments&>(form);
            // The editor must offer as many slots as the register type has, since the row count
            // and the record length below depend on it.
            ASSERT_EQ(f.CondoPluCapacity, slotCount);
            addTableInEditor(f, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Sauces"));
            addTableInEditor(f, QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("Sides"));
            menutest::click(f.vsFgCondTables, 1);
            // The click in the PLU list decides what btAdd does next: it now opens the PLU lookup,
            // where it opened the table dialog before.
            menutest::click(f.vsFgCondPlus, 1);
            modals->onModal(QStringLiteral("frmPluLookup"), [](Form& form) {
                ready(form);
                auto& p = static_cast<frmPluLookup&>(form);
                // The order of the double clicks gives the slots: 123 lands in slot 1 and 45 in
                // slot 2.
                for (const char* code : {"123", "45"})
                    menutest::doubleClick(p.vsFgPluLookup,
                                          p.vsFgPluLookup->FindRow(QString::fromLatin1(code), 1, 0));
                p.cmdClose->click();
            });
            f.btAdd->click();
            f.btClose->click();
        });
        main().cmdCondiments->click();
        const QStringList made = condimentRows();
        // Unused slots have rows too: two tables make 20 rows with 10 slots each, and 40 rows with
        // 20.
        ASSERT_EQ(made.size(), 2 * slotCount);
        // Only the row of slot 1 carries the link and the description; in slot 2 both are Null.
        // Codes are padded with zeros to 14 digits, so 123 becomes 00000000000123.
        EXPECT_EQ(made[0], QStringLiteral("%1|%2|1|2|%3|1|00000000000123").arg(e.number).arg(type).arg(firstDescription));
        EXPECT_EQ(made[1], QStringLiteral("%1|%2|1|<null>|<null>|2|00000000000045").arg(e.number).arg(type));

        main().chkSendCondimentFile->setValue(vbChecked);
        choose();
        main().cmdSend->click();
        EXPECT_EQ(linesOf(e.number), (std::vector<cmdtest::Line>{ok(e.number, "Comms Test"),
                                                                 ok(e.number, "Condiment Table", "2 tables")}));
        // Applies to the serial register only. The file is read after the line has settled, as the
        // last bytes may still be on their way when the click returns.
        if (e.pty) {
            ASSERT_TRUE(e.pty->settle()) << "the register takes the end of the send";
        }
        regsim::RecordStore::File* tables = e.store->file(20);
        ASSERT_NE(tables, nullptr);
        ASSERT_EQ(tables->rows.keys(), (QList<QByteArray>{"01", "02"}));
        const int codeDigits = 14;
        // The record holds 14 digits for each slot, zeros where a slot is unused, and then the
        // link in two digits. Ten slots give 140 + 2 = 142 characters, twenty give 280 + 2 = 282.
        EXPECT_EQ(tables->rows.value("01").value(0), QByteArray("00000000000123") + "00000000000045" +
                                                         QByteArray((slotCount - 2) * codeDigits, '0') + "02")
            << "every slot of the table";

        main().chkGetCondiments->setValue(vbChecked);
        choose();
        main().cmdRetrieve->click();
        // Just the first and last lines are checked here; the rows themselves show what was
        // retrieved.
        const std::vector<cmdtest::Line> got = linesOf(e.number);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.front(), ok(e.number, "Comms Test"));
        EXPECT_EQ(got.back().word, QStringLiteral("Ok"));
        EXPECT_EQ(condimentRows(), made);
        EXPECT_EQ(count(QStringLiteral("CondimentTables WHERE DateUpdated IS NULL")), 0)
            << "the retrieve dates its rows";
    }
};

TEST_F(CondimentSend, TablesMadeForA1300ReachTheRegisterAndComeBackTheSame)
{
    cmdtest::Emulated& e = tcpRegister(testsupport::loopbackHost(45), 1, 1300);
    // A 1300 has ten slots and leaves the description open, so the typed name is expected.
    roundTrip(e, 1300, 10, QStringLiteral("Sauces"));
}

// The 1350s keep twenty slotCount a table, named after the PLU in slot 1.
TEST_F(CondimentSend, TablesMadeForA1350KeepAllTwentySlotsThere)
{
    cmdtest::Emulated& e = tcpRegister(testsupport::loopbackHost(46), 1, 1350);
    // "Sauces" cannot be typed here, so the name expected is that of product 123 in slot 1.
    roundTrip(e, 1350, 20, QStringLiteral("Ketchup"));
}

TEST_F(CondimentSend, TablesMadeForA1350OnASerialLineReachTheRegister)
{
    // The expectations equal those of the 1350 over TCP, so the connection must make no difference
    // to the data.
    cmdtest::Emulated& e = serialRegister(1, 1350);
    roundTrip(e, 1350, 20, QStringLiteral("Ketchup"));
}

}  // namespace
