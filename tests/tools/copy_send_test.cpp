// Copied register data sent to emulated registers: copied keys go out with
// the direct keys they place, and a copied TCP/IP configuration reaches the
// register with the source's addresses and no transaction ids.

#include "run_fixture.h"

#include "comms_runs/veltra_send.h"
#include "database/database_access.h"
#include "tools/register_copy.h"

using platform::dao::Parameters;

namespace {

class QuietProgress : public tools::copydata::Progress {
public:
    void start(int, const QString&) override {}
    void step(int) override {}
    void clearLabel() override {}
    void yield() override {}
    void pause(double) override {}
};

class CopyThenSend : public runtest::RunFixture {
protected:
    const QString source = QStringLiteral("000012");
    QuietProgress progress;
};

TEST_F(CopyThenSend, CopiedKeysGoOutWhenOnlyTheDirectKeysAreSent)
{
    makeRegister(1300, commsSerial, 13);
    profileLayouts();
    exec(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType) VALUES (?, 1300)"), Parameters{source});
    exec(QStringLiteral("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue) VALUES (?, 1300, 1, 12)"),
         Parameters{source});
    exec(QStringLiteral("INSERT INTO DirectKey (RegisterNumber, RegType, KeyNumber, CodeLevel1, CodeLevel2, "
                        "CodeLevel3) VALUES (?, 1300, 12, '00000000000001', '00000000000002', '00000000000003')"),
         Parameters{source});
    ASSERT_EQ(currentComms.layout.registerNumber(), regno);
    ASSERT_TRUE(tools::copydata::CopyFreeKeys(tools::copydata::Source{source, progress}));
    // As the copy run marks a target of kind 1.
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterKbdCopied = Yes WHERE RegisterNumber = ?"),
         Parameters{regno});
    tabs.directKey = true;
    store->tables.remove(195);  // without the factory keys the table holds only what the send writes
    VeltraSend();
    EXPECT_EQ(lines(), (std::vector<runtest::Line>{ok("Free Key Table"), ok("Direct Key Table")}));
    EXPECT_EQ(store->tables.value(195).size(), 2);  // the one free key
    ASSERT_TRUE(pty->settle()) << "the register takes the end of the send";
    const regsim::RecordStore::File* direct = store->file(179);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->rows.keys(), QList<QByteArray>{"0C"});
    EXPECT_EQ(direct->rows.value("0C").value(0), QByteArray("000000000000010000000000000200000000000003"))
        << "the copied key's three PLU levels";
    EXPECT_EQ(count(QStringLiteral("RegisterParameters WHERE RegisterKbdCopied = Yes")), 0);
}

TEST_F(CopyThenSend, ACopiedTcpIpConfigurationReachesTheRegisterWithoutTransactionIds)
{
    makeRegister(1370);
    layout(15, 20, 1, {32});
    exec(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType) VALUES (?, 1370)"), Parameters{source});
    exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber, GatewayAddress, GamingServerPort, "
                        "GamingTransIdLow, GamingTransIdHigh, GamingTransIdCurrent) "
                        "VALUES (?, '192.168.1.254', 8080, 1000, 2000000, 1000000)"),
         Parameters{source});
    ASSERT_TRUE(regno.contains(QLatin1Char('.')));
    ASSERT_TRUE(tools::copydata::CopyTcpConfig(tools::copydata::Source{source, progress}, false));
    tabs.tcp = true;
    VeltraSend();
    EXPECT_EQ(lines(), std::vector<runtest::Line>{ok("TCP/IP Configuration")});
    const auto* f = store->file(15);
    EXPECT_EQ(f->rows.value("03").value(0).mid(16, 8), QByteArray("C0A801FE"));
    EXPECT_EQ(f->rows.value("02").value(0).mid(16, 4), QByteArray("1F90"));
    EXPECT_EQ(f->rows.value("0D").value(0).mid(16, 8), QByteArray("00000000"));
}

}  // namespace
