// From the editors to the register: a PLU and its linked EAN added in the
// product editor and its link window, then the modified products and the
// links sent to an emulated register (over HTTP and MWS on loopback) with the
// product senders, as a send run calls them.

#include "product_fixture.h"

#include "common/comms_setup.h"
#include "common/gui_common.h"
#include "database/database_access.h"
#include "editors/frm_linked_ean.h"
#include "link/comms_context.h"
#include "link/frm_rv_progress.h"
#include "link/record_sender.h"
#include "link/veltra_mws.h"
#include "platform/forms/events.h"
#include "platform/forms/vb.h"
#include "regsim.h"
#include "send/product_senders.h"
#include "tcp_register.h"

#include <QApplication>
#include <QTest>

using namespace platform::forms;

namespace {

using platform::dao::Parameters;

class ProductSend : public ProductEditorFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ProductEditorFixture::SetUp();
        savedTiming = rvlink::timing();
        savedTcp = rvlink::tcpLinks();
        rvlink::timing().tcpConnectSeconds = 5;
        rvlink::timing().idPauseSeconds = 0.01;
        rvlink::tcpLinks().closePauseSeconds = 0.005;
        rvlink::tcpLinks().mwsReplySeconds = 1.5;
        rvlink::tcpLinks().httpReplySeconds = 1.5;
        commsErrorCode = -1;
        addDepartment(2);
    }
    void TearDown() override
    {
        resetFDSSender(currentComms);
        currentComms = comms_t{};
        reg.reset();
        frmRVProgress::unload();
        rvlink::timing() = savedTiming;
        rvlink::tcpLinks() = savedTcp;
        ProductEditorFixture::TearDown();
    }

    // A 1370 on a loopback address with the product files of its type, its row in
    // RegisterParameters and FDS, and currentComms filled for it.
    void makeRegister(int kind)
    {
        const QString regno = QStringLiteral("127.0.0.57");
        reg = std::make_unique<regsim::TcpRegister>(1370, regno, 80);
        if (!reg->listenHttp()) {  // no right to bind port 80: a high port
            reg = std::make_unique<regsim::TcpRegister>(1370, regno, 18057);
            ASSERT_TRUE(reg->listenHttp());
        }
        ASSERT_TRUE(reg->listenMws());
        rvlink::tcpLinks().httpPort = reg->httpPort();
        regsim::defineProductFiles(reg->store(), 1370);
        exec(QStringLiteral(
                 "INSERT INTO RegisterParameters (RegisterNumber, RegType, RegisterPort, RegisterBaudRate, "
                 "RegisterParity, RegisterDataBits, RegisterStopBits, RegisterCommsRetries, "
                 "RegisterLogoWidth, RegisterNetName, RegisterNetPassword, RegisterTransportType, RegisterCommsLog) "
                 "VALUES (?, 1370, 1, 9600, 'None', 8, 1, '0', '0', 'admin', 'secret', ?, 'No')"),
             {regno, kind == commsMws ? 2 : 1});
        for (auto it = reg->store().files().begin(); it != reg->store().files().end(); ++it) {
            QString cols = QStringLiteral("RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize");
            QString marks = QStringLiteral("?, 1370, ?, ?, ?, ?");
            Parameters p{regno, it.key(), int(it->sizes.size()), it->numRecords, it->labelSize};
            for (int i = 0; i < it->sizes.size(); ++i) {
                cols += QStringLiteral(", F%1Size").arg(i + 1);
                marks += QStringLiteral(", ?");
                p.append(it->sizes[i]);
            }
            exec(QStringLiteral("INSERT INTO FDS (%1) VALUES (%2)").arg(cols, marks), p);
        }
        setCommsParamsForRegno(regno);
        ASSERT_TRUE(setRvCtFromCommsParams());
        currentComms.runDatabase = TheDatabase.get();
        currentComms.runWorkspace = mainWorkspace;
        ASSERT_EQ(currentComms.commsType, kind);
    }
    QStringList keys(int file)
    {
        QStringList out;
        if (const auto* f = reg->store().file(file))
            for (const QByteArray& k : f->rows.keys())
                out << QString::fromLatin1(k);
        return out;
    }

    rvlink::LinkTiming savedTiming;
    rvlink::TcpLinkSettings savedTcp;
    std::unique_ptr<regsim::TcpRegister> reg;
};

TEST_P(ProductSend, AnAddedPluAndItsLinkReachTheRegisterAndTheMarksClear)
{
    addProduct(QStringLiteral("7"), QStringLiteral("Seven"), false);  // unmarked: not sent
    addProduct(QStringLiteral("123"), QStringLiteral("Marked"), true);
    openWindow([&](frmProducts39& f) {
        f.btAdd_Click();
        f.mebCode->setText(QStringLiteral("42"));
        f.txtDesc(1).setText(QStringLiteral("Cola"));
        f.btAdd_Click();
        ASSERT_EQ(EditState, 0);
        ASSERT_EQ(f.mebCode->Text(), QStringLiteral("42"));

        f.btEdit_Click();
        modals->onModal(QStringLiteral("frmLinkedEAN"), [](Form& form) {
            auto& l = static_cast<frmLinkedEAN&>(form);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&l));
            QApplication::setActiveWindow(&l);
            doEvents();
            l.btAdd_Click();
            l.txtEAN->setText(QStringLiteral("1234567"));
            l.btAdd_Click();
            EXPECT_EQ(EditState, 0);
            if (l.isVisible())
                l.Unload(vbFormControlMenu);
        });
        f.btEditEAN->click();
        f.btCancel_Click();
        close(f);
    });
    ASSERT_TRUE(column(QStringLiteral("42"), QStringLiteral("Modified")).toBool());
    ASSERT_EQ(count(QStringLiteral("tblLinkedBarcodes WHERE PluNum = '000042' AND EanNum = '00000001234567'")), 1);

    makeRegister(GetParam());
    ASSERT_TRUE(sendPLUFile(currentComms, true, false));
    ASSERT_TRUE(sendLinkedEanFile(currentComms, false, true));

    EXPECT_EQ(keys(17), (QStringList{QStringLiteral("00000000000042"), QStringLiteral("00000000000123")}))
        << "the modified products only";
    const QVector<QByteArray> cola = reg->store().file(17)->rows.value("00000000000042");
    ASSERT_GE(cola.size(), 4);
    EXPECT_TRUE(cola[3].startsWith(QByteArray("Cola").toHex().toUpper())) << cola[3].constData();
    EXPECT_EQ(keys(13), QStringList{QStringLiteral("00000001234567")});
    EXPECT_EQ(reg->store().file(13)->rows.value("00000001234567").value(0), QByteArray("000042"));
    EXPECT_EQ(reg->store().sendTypes, (QList<int>{0, 0})) << "modified products and links: type 0";

    EXPECT_EQ(count(QStringLiteral("tblPluRetail WHERE Modified = Yes")), 0);
    EXPECT_EQ(count(QStringLiteral("tblPluRetail")), 3);
    EXPECT_EQ(count(QStringLiteral("tblLinkedBarcodes")), 1) << "sending keeps the links";
}

INSTANTIATE_TEST_SUITE_P(TcpLinks, ProductSend, ::testing::Values(commsHttp, commsMws));

}  // namespace
