// From the department editor to the register and back: the product editor
// waits for a first department, departments added in the editor are sent to an
// emulated register with the department sender and retrieved again, as a send
// and a retrieve run call them.

#include "department_fixture.h"
#include "loopback.h"
#include "site_register.h"

#include "app/frm_main.h"
#include "common/forms/gui_common.h"
#include "database/database_access.h"
#include "editors/products/frm_products39.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "receive/data_handlers.h"
#include "send/product_senders.h"

#include <QTest>

using namespace platform::forms;

namespace {

// The columns of a department's row but its display description, in a fixed
// order, without those left out.
QStringList departmentRow(const testsupport::SiteStatements& db, int number, const QStringList& leftOut = {})
{
    // DEPTDispDesc is compared on its own in the round trip, because neither register is expected
    // to return the "Fresh bread" typed there.
    static const QStringList columns = {"DeptNum",
                                        "DEPTDescription",
                                        "Price",
                                        "Group",
                                        "Discount",
                                        "Halo",
                                        "KeyAttribute",
                                        "CommissionNo",
                                        "PromoGroup",
                                        "PointsX",
                                        "KP1",
                                        "KP2",
                                        "ProgramAmountEntry",
                                        "ProgramReceiptType",
                                        "ProgramSICS",
                                        "ProgramPrintOnClerkReport",
                                        "ProgramItemVP",
                                        "ProgramTax",
                                        "PS2PrintOnReceipt",
                                        "TareTableTareNo",
                                        "TareTableScaleEntry",
                                        "GamingAllowAccrue",
                                        "GamingAllowRedeem",
                                        "GamingUseMultiplier"};
    QStringList out;
    for (const QString& c : columns) {
        if (leftOut.contains(c))
            continue;
        // A column name can't be a bound parameter, so it is put into the text, while the number
        // is bound.
        QVariant v = db.value(QStringLiteral("SELECT [%1] FROM tblDepartments WHERE DeptNum = ?").arg(c), {number});
        // Numbers compare by value whatever type the column hands back.
        if (v.isValid() && !v.isNull() && c != QLatin1String("DEPTDescription"))
            v = v.toDouble();
        // Null is written as a word so that it differs from zero: "Group=Null" against "Group=0".
        // A missing row therefore gives "Null" for its columns instead of an empty list.
        out << QStringLiteral("%1=%2").arg(c, v.isNull() ? QStringLiteral("Null") : v.toString());
    }
    return out;
}

class DepartmentSend : public DepartmentEditorFixture {
protected:
    // The register is destroyed before the base fixture is torn down, also when a failed ASSERT
    // left the test with the register still in place.
    void TearDown() override
    {
        reg.reset();
        DepartmentEditorFixture::TearDown();
    }
    // Opens the product editor from the main window's button and closes it.
    bool productsOpen()
    {
        // Set inside the callback, so it stays false when the click brings up no product editor.
        bool opened = false;
        openModal(
            QStringLiteral("frmProducts39"), [] { frmMain::instance().cmdEditProducts->click(); },
            [&](Form& form) {
                opened = true;
                static_cast<frmProducts39&>(form).btClose_Click();
            });
        return opened;
    }
    // Adds a department in the editor as a user types it.
    void addInEditor(const std::function<void(frmDepartments&)>& fill)
    {
        // The same button is clicked twice: the first click opens the addition, fill enters the
        // values, and the second click confirms them. EditState is back at 0 only once the
        // addition has ended, so a refused entry shows up here and not in a later comparison.
        openWindow([&](frmDepartments& f) {
            QTest::mouseClick(f.btAdd, Qt::LeftButton);
            fill(f);
            QTest::mouseClick(f.btAdd, Qt::LeftButton);
            EXPECT_EQ(EditState, 0);
            close(f);
        });
    }
    bool retrieve()
    {
        // getDepts runs inside a transaction: on failure the rollback drops whatever it had
        // written, so a broken retrieve leaves no half-filled table.
        mainWorkspace->BeginTrans();
        const bool ok = getDepts(currentComms);
        if (ok)
            mainWorkspace->CommitTrans();
        else
            mainWorkspace->Rollback();
        return ok;
    }

    // Held by the fixture so that TearDown can release it; the test resets it at the end of a
    // case, before the next case builds its own.
    std::unique_ptr<SiteRegister> reg;
};

// With no department stored, the button gives a message instead of the window. After one has been
// added, the same button opens the editor.
TEST_F(DepartmentSend, TheProductEditorWaitsForAFirstDepartmentAddedHere)
{
    dialogs->answer(vbOK, QStringLiteral("You must have some Department Data before Modifying the Product Data."));
    frmMain::instance().cmdEditProducts->click();
    doEvents();
    EXPECT_FALSE(frmProducts39::loaded());
    expectMessage(QStringLiteral("You must have some Department Data before Modifying the Product Data."),
                  QStringLiteral("Missing Data"), vbOKOnly | vbExclamation);
    addInEditor([&](frmDepartments& f) {
        type(f.mebCode, QStringLiteral("12"));
        type(f.txtDesc, QStringLiteral("Bakery"));
    });
    EXPECT_TRUE(productsOpen());
    // Still the one prompt from the first click: the second opening asked nothing.
    EXPECT_EQ(dialogs->prompts().size(), 1u);
}

TEST_F(DepartmentSend, DepartmentsAddedHereComeBackFromTheRegisterAsTheyWereStored)
{
    struct Case {
        const char* name;
        int16_t type;
        int kind;
        const char* number;
        QStringList notKept;      // columns the register has no place for
        const char* displayBack;  // the display description retrieved
    };
    // Both cases run the same steps. They differ in the transport, in the columns left out of the
    // comparison and in the display description expected back.
    const std::vector<Case> cases = {
        {"1370 over MWS", 1370, commsMws, "127.0.0.58", {}, ""},
        {"820 over serial", 820, commsSerial, "14", {"Halo", "KeyAttribute", "PS2PrintOnReceipt"}, "Bakery"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM tblDepartments"));
        addInEditor([&](frmDepartments& f) {
            type(f.mebCode, QStringLiteral("12"));
            type(f.txtDesc, QStringLiteral("Bakery"));
            type(f.txtDispDesc, QStringLiteral("Fresh bread"));
            type(f.mebPrice, QStringLiteral("2.5"));
            f.cboKeyAttribute->setListIndex(3);
            f.cboDeptEntryType->setListIndex(1);
            // The taxable boxes are on the second page, so it is brought to the front before they
            // are set. Boxes 0 and 2 give tax bits 1 and 4, a stored 5.
            f.SSTab1->setTab(1);
            f.chkTaxable(0).setValue(vbChecked);
            f.chkTaxable(2).setValue(vbChecked);
        });
        // A minus department goes out as group 10: as a plain department of group 10 does.
        addInEditor([&](frmDepartments& f) {
            type(f.mebCode, QStringLiteral("20"));
            type(f.txtDesc, QStringLiteral("Refunds"));
            QTest::mouseClick(f.chkMinus, Qt::LeftButton);
            // Ticking Minus has changed the group from the new department's 1 to 0.
            ASSERT_EQ(f.mebGroup->Text(), QStringLiteral("0"));
        });
        ASSERT_TRUE(stored(20, QStringLiteral("Discount")).toBool());
        // Written straight to the table with the values a new department gets, but in group 10 and
        // without the minus flag. Its register record can then be compared with that of department
        // 20.
        addDepartment(21, QStringLiteral("Refunds"),
                      {{"Group", 10},
                       {"Discount", false},
                       {"Halo", 17},
                       {"KeyAttribute", 11},
                       {"ProgramAmountEntry", 3},
                       {"PS2PrintOnReceipt", 1}});
        // Taken before the send, because the table is emptied before the retrieve and these rows
        // are what the result is compared with.
        const QStringList bakery = departmentRow(*this, 12, c.notKept), refunds = departmentRow(*this, 20, c.notKept);

        reg = std::make_unique<SiteRegister>(c.type, c.kind, testsupport::inLoopbackBlock(QString::fromLatin1(c.number)));
        ASSERT_TRUE(reg->ready());
        ASSERT_TRUE(sendDEPTFile(currentComms, false)) << commsErrorCode;
        // A serial register takes the records when the closing EOT reaches it.
        ASSERT_TRUE(waitUntil([&] { return reg->keys(1).size() == 3; }, 3000)) << reg->keys(1).join(' ').toStdString();
        // The keys are used in the order 12, 20, 21, so index 1 is the minus department and index
        // 2 the plain one of group 10.
        const auto* file = reg->store().file(1);
        const QByteArray minusKey = reg->keys(1)[1].toLatin1(), group10Key = reg->keys(1)[2].toLatin1();
        EXPECT_EQ(file->rows.value(minusKey).value(0), file->rows.value(group10Key).value(0));

        // With the table empty, the rows compared below can only have come from the register.
        exec(QStringLiteral("DELETE FROM tblDepartments"));
        ASSERT_TRUE(retrieve()) << commsErrorCode;
        EXPECT_EQ(departmentRow(*this, 12, c.notKept), bakery);
        EXPECT_EQ(departmentRow(*this, 20, c.notKept), refunds);
        EXPECT_EQ(stored(12, QStringLiteral("DEPTDispDesc")).toString(), QString::fromLatin1(c.displayBack));
        // Department 21 went out as group 10 with Discount false, yet returns like 20, as group 0
        // with Discount true: the register's record doesn't tell the two apart.
        for (int n : {20, 21}) {
            EXPECT_EQ(stored(n, QStringLiteral("Group")), 0) << n;
            EXPECT_TRUE(stored(n, QStringLiteral("Discount")).toBool()) << n;
        }
        // The register goes first, then the settings rows, so the next case starts without those
        // of this one.
        reg.reset();
        exec(QStringLiteral("DELETE FROM RegisterParameters"));
        exec(QStringLiteral("DELETE FROM FDS"));
    }
}

}  // namespace
