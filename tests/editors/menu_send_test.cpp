// From the PLU menu editor to the register and back: menus and links made in
// the editor for an emulated 1300 (over HTTP and MWS on loopback), sent with
// SEND "PLU Menu Presets", held in the register's file 171, and retrieved
// with RETRIEVE into the same rows.

#include "command_fixture.h"
#include "menu_support.h"

#include "database/database_access.h"
#include "editors/slots/frm_add_edit_menus.h"
#include "editors/slots/frm_plu_lookup.h"
#include "editors/slots/frm_plu_menus.h"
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

// The parameter goes to tcpRegister unchanged, so the whole round trip runs once for each value
// listed in the instantiation at the end.
class MenuSend : public cmdtest::CommandFixture, public ::testing::WithParamInterface<int> {
protected:
    // The order matters: the editor forms are unloaded and their globals cleared first, then the
    // base fixture takes down the rest. resetMenuState flushes deferred deletes as well, but it
    // does so before the base has run, which is why a second flush follows here.
    void TearDown() override
    {
        menutest::resetMenuState();
        CommandFixture::TearDown();
        // The main window goes now, not in the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The register's menu rows but DateUpdated, in order.
    static QStringList menuRows()
    {
        // DateUpdated is left out because the retrieve sets it, and the lists taken before and
        // after would then differ. The ordering puts slot 1 of the first menu at index 0 and its
        // slot 3 at index 2.
        return menutest::rowsOf(QStringLiteral("SELECT RegisterNumber, RegType, MenuNumber, MenuDesc, MenuPluSeq, "
                                               "MenuPluNum FROM PluMenuPreset ORDER BY MenuNumber, MenuPluSeq"));
    }
    static void ready(Form& f)
    {
        // A failed ASSERT returns from this helper alone, and the calling handler carries on with
        // the form.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        QApplication::setActiveWindow(&f);
        doEvents();
    }
    void addMenuInEditor(frmPluMenus& f, const QString& number, const QString& description)
    {
        // The answer is registered before btAdd is clicked because the dialog opens during that
        // click. The two strings are captured by value, so the handler does not depend on the
        // caller's arguments.
        modals->onModal(QStringLiteral("frmAddEditMenus"), [=](Form& form) {
            ready(form);
            auto& d = static_cast<frmAddEditMenus&>(form);
            d.MaskEdBoxMenu->setText(number);
            d.txtDescription->setText(description);
            d.btOk->click();
        });
        f.btAdd->click();
    }
};

TEST_P(MenuSend, MenusMadeInTheEditorReachTheRegisterAndComeBackTheSame)
{
    const QString address = testsupport::loopbackHost(44);
    cmdtest::Emulated& e = tcpRegister(address, GetParam(), 1300);
    // The profile's layout of file 171 is written both to the FDS table, from which the editor
    // gets its slot count, and to the emulated register's store, so both ends work with the same
    // field sizes.
    for (const regsim::FileLayout& l : regsim::profileFiles(1300)) {
        if (l.file != 171)
            continue;
        QString cols = QStringLiteral("RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize");
        QString marks = QStringLiteral("?, 1300, 171, ?, ?, ?");
        Parameters p{address, int(l.sizes.size()), l.records, l.label};
        // Columns, marks and parameters must grow in step. A layout with two fields adds F1Size
        // and F2Size, two more marks and two values after the four fixed ones.
        for (int i = 0; i < l.sizes.size(); ++i) {
            cols += QStringLiteral(", F%1Size").arg(i + 1);
            marks += QStringLiteral(", ?");
            p.append(l.sizes[i]);
        }
        exec(QStringLiteral("INSERT INTO FDS (%1) VALUES (%2)").arg(cols, marks), p);
        e.store->defineFile(171, l.records, l.label, l.sizes);
    }
    menutest::addProduct(QStringLiteral("123"), QStringLiteral("Cola"));
    menutest::addProduct(QStringLiteral("45"), QStringLiteral("Tea"));

    modals->onModal(QStringLiteral("frmPluMenus"), [&](Form& form) {
        ready(form);
        auto& f = static_cast<frmPluMenus&>(form);
        ASSERT_EQ(f.MenuPluCapacity, 10);
        addMenuInEditor(f, QStringLiteral("1"), QStringLiteral("Drinks"));
        addMenuInEditor(f, QStringLiteral("2"), QStringLiteral("Food"));
        // The first click makes menu 1 current and the second makes the links grid current.
        // Without the second, btAdd below would add another menu instead of opening the picker.
        menutest::click(f.vsFgMenus, 1);
        menutest::click(f.vsFgMenuLinks, 1);
        modals->onModal(QStringLiteral("frmPluLookup"), [](Form& form) {
            ready(form);
            auto& p = static_cast<frmPluLookup&>(form);
            // The picks fill the empty slots in order, so 123 goes to slot 1 and 45 to slot 2.
            for (const char* code : {"123", "45"})
                menutest::doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(QString::fromLatin1(code), 1, 0));
            // With this option set, the row found as "2" stands for a menu, and slot 3 receives
            // the link FC000000000002 instead of a product code.
            p.optAddPlus(1).setValue(true);
            menutest::doubleClick(p.vsFgPluLookup, p.vsFgPluLookup->FindRow(QStringLiteral("2"), 1, 0));
            p.cmdClose->click();
        });
        f.btAdd->click();
        f.btClose->click();
    });
    main().cmdPluMenus->click();
    const QStringList made = menuRows();
    // Two menus of ten slots each give 20 rows, because empty slots are stored as rows too.
    ASSERT_EQ(made.size(), 20);
    EXPECT_EQ(made[0], testsupport::inLoopbackBlock(QStringLiteral("127.0.0.44|1300|1|Drinks|1|00000000000123")));
    EXPECT_EQ(made[2], testsupport::inLoopbackBlock(QStringLiteral("127.0.0.44|1300|1|<null>|3|FC000000000002")));

    main().chkSendPluMenuPreset->setValue(vbChecked);
    choose();
    main().cmdSend->click();
    // The count in the message is of menus, not of the 20 slot rows sent.
    EXPECT_EQ(linesOf(address), (std::vector<cmdtest::Line>{ok(address, "Comms Test"),
                                                            ok(address, "PLU Menu Presets", "2 menus")}));
    regsim::RecordStore::File* menus = e.store->file(171);
    ASSERT_NE(menus, nullptr);
    ASSERT_EQ(menus->rows.keys(), (QList<QByteArray>{"01", "02"}));
    const QByteArray slots1 = menus->rows.value("01").value(0);
    // The three filled slots take 3 x 14 = 42 characters and the seven empty ones 7 x 14 = 98
    // zeros, which makes the 140 of a ten-slot field. The link travels in the same form as it is
    // stored.
    EXPECT_EQ(slots1, QByteArray("00000000000123") + "00000000000045" + "FC000000000002" + QByteArray(98, '0'));

    main().chkGetPluMenus->setValue(vbChecked);
    choose();
    main().cmdRetrieve->click();
    const std::vector<cmdtest::Line> got = linesOf(address);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), ok(address, "Comms Test"));
    EXPECT_EQ(got.back().word, QStringLiteral("Ok"));
    // Equality with the list taken before sending shows that the retrieve neither doubles the rows
    // nor drops empty slots, and that the slots after the first still have a Null description.
    EXPECT_EQ(menuRows(), made);
    EXPECT_EQ(count(QStringLiteral("PluMenuPreset WHERE DateUpdated IS NULL")), 0)
        << "the retrieve dates its rows";
}

INSTANTIATE_TEST_SUITE_P(TcpLinks, MenuSend, ::testing::Values(1, 2));

}  // namespace
