// From the editors to the register: a PLU and its linked EAN added in the
// product editor and its link window, then the modified products and the
// links sent to an emulated register (over HTTP and MWS on loopback) with the
// product senders, as a send run calls them.

#include "product_fixture.h"
#include "site_register.h"

#include "common/forms/gui_common.h"
#include "editors/products/frm_linked_ean.h"
#include "platform/forms/events.h"
#include "platform/forms/vb.h"
#include "send/product_senders.h"
#include "loopback.h"

#include <QApplication>
#include <QTest>

using namespace platform::forms;

namespace {

// Runs once for each kind of register link in the Values list at the end; the parameter goes to
// makeRegister, called after the editor part is done.
class ProductSend : public ProductEditorFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ProductEditorFixture::SetUp();
        addDepartment(2);
    }
    void TearDown() override
    {
        // The register is destroyed before the base fixture's teardown, the reverse of the order
        // in which they were set up.
        reg.reset();
        ProductEditorFixture::TearDown();
    }

    // A 1370 on a loopback address with the product files of its type.
    void makeRegister(int kind)
    {
        reg = std::make_unique<SiteRegister>(1370, kind, testsupport::loopbackHost(57));
        ASSERT_TRUE(reg->ready());
    }
    QStringList keys(int file) const { return reg->keys(file); }

    std::unique_ptr<SiteRegister> reg;
};

TEST_P(ProductSend, AnAddedPluAndItsLinkReachTheRegisterAndTheMarksClear)
{
    addProduct(QStringLiteral("7"), QStringLiteral("Seven"), false);  // unmarked: not sent
    addProduct(QStringLiteral("123"), QStringLiteral("Marked"), true);
    openWindow([&](frmProducts39& f) {
        // The first click opens an entry and the second stores it. EditState back at 0 shows that
        // it was accepted, and the new product is then the one shown.
        f.btAdd_Click();
        f.mebCode->setText(QStringLiteral("42"));
        f.txtDesc(1).setText(QStringLiteral("Cola"));
        f.btAdd_Click();
        ASSERT_EQ(EditState, 0);
        ASSERT_EQ(f.mebCode->Text(), QStringLiteral("42"));

        f.btEdit_Click();
        // The handler has to be in place before btEditEAN is clicked: the link window is modal, so
        // the click returns only once the window has closed.
        modals->onModal(QStringLiteral("frmLinkedEAN"), [](Form& form) {
            auto& l = static_cast<frmLinkedEAN&>(form);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&l));
            QApplication::setActiveWindow(&l);
            doEvents();
            l.btAdd_Click();
            l.txtEAN->setText(QStringLiteral("1234567"));
            l.btAdd_Click();
            EXPECT_EQ(EditState, 0);
            // A window still open here would keep the click below from returning.
            if (l.isVisible())
                l.Unload(vbFormControlMenu);
        });
        f.btEditEAN->click();
        f.btCancel_Click();
        close(f);
    });
    ASSERT_TRUE(column(QStringLiteral("42"), QStringLiteral("Modified")).toBool());
    // Both numbers are stored left-padded with zeros, the PLU to six digits.
    ASSERT_EQ(count(QStringLiteral("tblLinkedBarcodes WHERE PluNum = '000042' AND EanNum = '00000001234567'")), 1);

    makeRegister(GetParam());
    ASSERT_TRUE(sendPLUFile(currentComms, true, false));
    ASSERT_TRUE(sendLinkedEanFile(currentComms, false, true));

    // Product 7 carries no mark and stays behind. The keys are the codes padded to fourteen
    // digits.
    EXPECT_EQ(keys(17), (QStringList{QStringLiteral("00000000000042"), QStringLiteral("00000000000123")}))
        << "the modified products only";
    const QVector<QByteArray> cola = reg->store().file(17)->rows.value("00000000000042");
    ASSERT_GE(cola.size(), 4);
    // The description is held as upper-case hex text, so Cola begins 436F6C61.
    EXPECT_TRUE(cola[3].startsWith(QByteArray("Cola").toHex().toUpper())) << cola[3].constData();
    EXPECT_EQ(keys(13), QStringList{QStringLiteral("00000001234567")});
    // A link row is keyed by its EAN, and its first field is the PLU.
    EXPECT_EQ(reg->store().file(13)->rows.value("00000001234567").value(0), QByteArray("000042"));
    EXPECT_EQ(reg->store().sendTypes, (QList<int>{0, 0})) << "modified products and links: type 0";

    // Sending clears the marks but removes no product: 7, 123 and 42 remain.
    EXPECT_EQ(count(QStringLiteral("tblPluRetail WHERE Modified = Yes")), 0);
    EXPECT_EQ(count(QStringLiteral("tblPluRetail")), 3);
    EXPECT_EQ(count(QStringLiteral("tblLinkedBarcodes")), 1) << "sending keeps the links";
}

INSTANTIATE_TEST_SUITE_P(TcpLinks, ProductSend, ::testing::Values(commsHttp, commsMws));

}  // namespace
