// From the register to the TCP/IP configuration window and back: a 1370 on a
// loopback address (HTTP and MWS) retrieved with RETRIEVE, its row edited in
// the window, sent with SEND and retrieved again; the Calvera question of SEND
// for a range set in the window.

#include "command_fixture.h"

#include "app/frm_reg_select.h"
#include "common/forms/gui_common.h"
#include "database/database_access.h"
#include "editors/tcp_config/frm_tcp_config.h"
#include "link/comms_results.h"
#include "link/forms/frm_comms_results.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "loopback.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using cmdtest::Emulated;
using platform::dao::Parameters;
using namespace platform::forms;

const QString kAddress = testsupport::loopbackHost(61);

// The parameter picks the link that tcpRegister sets up, so each test runs once per link with the
// same expectations.
class TcpConfigSend : public cmdtest::CommandFixture, public ::testing::WithParamInterface<int> {
protected:
    // The window and the replaced draw outlive a test unless they are cleared here, so both go
    // before the base class takes down the rest.
    void TearDown() override
    {
        frmTcpConfig::unload();
        setCalveraDraw({});
        cmdtest::CommandFixture::TearDown();
    }
    // A 1370 with its layout of file 15 on both sides.
    Emulated& tcpIpRegister()
    {
        Emulated& e = tcpRegister(kAddress, GetParam(), 1370);
        // One set of field sizes feeds both sides: the FDS row the program reads and the file the
        // emulated register keeps. Their layouts therefore agree field by field.
        regsim::RecordStore preset;
        regsim::defineProductFiles(preset, 1370);
        const auto* f = preset.file(15);
        EXPECT_NE(f, nullptr);
        QString cols = QStringLiteral("RegisterNumber, RegType, FileNumber, NumFields, NumRecords, LabelSize");
        QString marks = QStringLiteral("?, 1370, 15, ?, ?, ?");
        Parameters p{e.number, int(f->sizes.size()), f->numRecords, f->labelSize};
        // Column, mark and value are added together for each field, F1Size for index 0 and so on,
        // as the INSERT needs equal numbers of all three.
        for (int i = 0; i < f->sizes.size(); ++i) {
            cols += QStringLiteral(", F%1Size").arg(i + 1);
            marks += QStringLiteral(", ?");
            p.append(f->sizes[i]);
        }
        exec(QStringLiteral("INSERT INTO FDS (%1) VALUES (%2)").arg(cols, marks), p);
        e.store->defineFile(15, f->numRecords, f->labelSize, f->sizes);
        return e;
    }
    void openTcpConfig(const std::function<void(frmTcpConfig&)>& action)
    {
        // The handler must be in place before the button is clicked, because the click doesn't
        // return until the modal window is closed, and the handler is what closes it.
        modals->onModal(QStringLiteral("frmTcpConfig"), [action](Form& form) {
            // Focus and key events depend on a window that is exposed and active, so the action
            // waits for both.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
            QApplication::setActiveWindow(&form);
            doEvents();
            auto& f = static_cast<frmTcpConfig&>(form);
            action(f);
            f.btClose_Click();
        });
        main().cmdTcpConfig->click();
        // Qt holds back deferred deletes when events are merely processed, so they are sent by
        // type to be rid of the closed window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        doEvents();
        // Shows that the window did open and its handler was used up.
        ASSERT_EQ(modals->pending(), 0u);
    }
    void retrieve()
    {
        main().chkGetTcpConfig->setValue(vbChecked);
        choose();
        main().cmdRetrieve->click();
        settle();
    }
    void send()
    {
        main().chkSendTcpConfig->setValue(vbChecked);
        choose();
        main().cmdSend->click();
        settle();
    }
    // The run's windows closed before another is shown.
    static void settle()
    {
        if (commsResultShown)
            frmCommsResult::unload();
        frmRegSelect::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        doEvents();
    }
    // The row without its retrieval time, a yes/no as 0 or 1 and an empty
    // text as the receiver keeps it (Null) or the window stores it ("") alike.
    QStringList row()
    {
        // Reading all columns means that a change in one the test never names is noticed as well.
        // There is no WHERE, so the table must hold this one row.
        auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM tblTcpConfig"),
                                             platform::dao::dbOpenSnapshot);
        QStringList out;
        EXPECT_FALSE(rs->EOF_());
        for (int i = 0; !rs->EOF_() && i < rs->Fields().Count(); ++i) {
            const QString name = rs->Fields(i).Name();
            QVariant v = rs->Fields(i).Value();
            if (v.typeId() == QMetaType::Bool)
                v = v.toBool() ? 1 : 0;
            // The retrieval time differs from run to run and would spoil the comparison. Each
            // entry carries its column's name, so a mismatch says where it is.
            if (name.compare(QLatin1String("DateUpdated"), Qt::CaseInsensitive) != 0)
                out << name + QLatin1Char('=') + v.toString();
        }
        return out;
    }
    // The first record of that kind in the register's file 15, or an empty array if there is none.
    QByteArray record(const Emulated& e, const char* kind) { return e.store->file(15)->rows.value(kind).value(0); }
};

// The row makes a full circle: sent, deleted, retrieved, edited in the window, sent and retrieved
// again. Deleting it after the first send makes sure that the values the window shows came from
// the register.
TEST_P(TcpConfigSend, ARetrievedRowEditedInTheWindowReachesTheRegister)
{
    Emulated& e = tcpIpRegister();
    // The register's settings, put there by a send of a row since removed.
    exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber, GamingServerPort, GamingAccrueConv, "
                        "GatewayAddress, GamingPointsTab, GamingRedeemMinLevel) VALUES (?, 80, 1000000, "
                        "'192.168.1.254', 2, 1500)"),
         {kAddress});
    send();
    exec(QStringLiteral("DELETE FROM tblTcpConfig"));
    // The port takes four hexadecimal digits from position 16: 80 is 0050.
    ASSERT_EQ(record(e, "02").mid(16, 4), QByteArray("0050"));

    retrieve();
    ASSERT_EQ(count(QStringLiteral("tblTcpConfig WHERE RegisterNumber = ?"), {kAddress}), 1);
    openTcpConfig([&](frmTcpConfig& f) {
        ASSERT_EQ(f.cbRegno->Text(), kAddress + QStringLiteral(" - Till"));
        EXPECT_EQ(f.txtGamingServerPort->Text(), QStringLiteral("80"));
        EXPECT_EQ(f.txtGamingAccrueConv->Text(), QStringLiteral("1.000000"));
        EXPECT_EQ(f.txtGatewayAddress->Text(), QStringLiteral("192.168.1.254"));
        // The level 1500 is shown with the two decimals of Points Tab 2. The conversion above has
        // six, so 1000000 reads 1.000000.
        EXPECT_EQ(f.txtGamingRedeemMinLevel->Text(), QStringLiteral("15.00"));
        f.btEdit_Click();
        f.txtGamingServerPort->setText(QStringLiteral("8080"));
        f.txtGamingAccrueConv->setText(QStringLiteral("2.5"));
        f.txtGamingRegisterName->setText(QStringLiteral("Lounge"));
        f.btEdit_Click();
        ASSERT_EQ(EditState, 0);
    });
    // The name typed in the window is kept in RegisterParameters and not in the configuration row.
    EXPECT_EQ(value(QStringLiteral("SELECT RegisterName FROM RegisterParameters WHERE RegisterNumber = ?"), {kAddress}),
              QVariant(QStringLiteral("Lounge")));
    const QStringList edited = row();

    send();
    const QByteArray k2 = record(e, "02");
    // 8080 is 1F90 in hexadecimal. The conversion after it is decimal in ten digits: 2.5 times
    // 1000000 gives 0002500000.
    EXPECT_EQ(k2.mid(16, 4), QByteArray("1F90")) << k2.constData();
    EXPECT_EQ(k2.mid(20, 10), QByteArray("0002500000")) << k2.constData();

    // Spoils the two edited columns, so that the row can match again only if the retrieve brings
    // them back.
    exec(QStringLiteral("UPDATE tblTcpConfig SET GamingServerPort = 1, GamingAccrueConv = 1"));
    retrieve();
    EXPECT_EQ(row(), edited);
}

// The row starts on interface 0. Choosing entry 2, Calvera, is what makes the range editable here
// and brings up the question during SEND.
TEST_P(TcpConfigSend, ARangeSetForCalveraTravelsWithTheAnswerToTheQuestion)
{
    Emulated& e = tcpIpRegister();
    exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber, GamingInterface) VALUES (?, '0')"), {kAddress});
    openTcpConfig([&](frmTcpConfig& f) {
        f.btEdit_Click();
        f.cboGamingInterface->setListIndex(2);
        f.cmdEditTransactionID_Click();
        f.txtGamingTransIdLow->setText(QStringLiteral("1000"));
        f.txtGamingTransIdHigh->setText(QStringLiteral("2000"));
        f.txtGamingTransIdCurrent->setText(QStringLiteral("1500"));
        f.btEdit_Click();
        ASSERT_EQ(EditState, 0);
    });
    // Fixes the number the user is asked to type, so that the answer can be prepared: 0.5 leads to
    // 500000.
    setCalveraDraw([] { return 0.5; });  // 500000
    struct Case {
        int answer;
        const char* allowed;
    } cases[] = {{vbYes, "01"}, {vbNo, "00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowed);
        const size_t before = dialogs->prompts().size();
        dialogs->answer(c.answer, QStringLiteral("configured for a Calvera Gaming Server."));
        // The number is asked for after a Yes, so an input is prepared for that answer alone.
        if (c.answer == vbYes)
            dialogs->answerInput(QStringLiteral("500000"), QStringLiteral("entering this number:\r\n\r\n500000"));
        send();
        ASSERT_GT(dialogs->prompts().size(), before);
        // Low, high and current follow each other in eight hexadecimal digits: 1000 is 3E8, 2000
        // is 7D0 and 1500 is 5DC. They are the same for Yes and No; the answer shows in the two
        // digits at position 48 of record "02".
        EXPECT_EQ(record(e, "0D").mid(0, 24), QByteArray("000003E8000007D0000005DC")) << record(e, "0D").constData();
        EXPECT_EQ(record(e, "02").mid(48, 2), QByteArray(c.allowed)) << record(e, "02").constData();
    }
}

// Runs both tests over each of the two links.
INSTANTIATE_TEST_SUITE_P(TcpLinks, TcpConfigSend, ::testing::Values(1, 2));

}  // namespace
