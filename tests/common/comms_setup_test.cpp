/*
 * Follows a register from its stored row to a configured link. A row written by add is loaded into
 * the global CommsParams by setCommsParamsForRegno, and setRvCtFromCommsParams then builds the
 * global currentComms from it, opening the serial port when the link is serial. The calls must run
 * in that order, because the second reads what the first left behind. The fixture lends its own
 * port and socket objects through common::hooks(), with a pseudo-terminal standing as COM1. Hooks,
 * port devices and setting 31 outlive a test, so TearDown puts them back.
 */
#include "common/common_hooks.h"
#include "common/comms_setup.h"
#include "common/config.h"
#include "common/realm_password.h"
#include "database/database_access.h"
#include "fixtures.h"
#include "platform/comm/mscomm.h"
#include "platform/comm/socket.h"
#include "platform/dao/dao.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

using platform::dao::Parameters;

class CommsSetup : public testsupport::TempFolders {
protected:
    void SetUp() override
    {
        TempFolders::SetUp();
        // The calls under test take no database argument; they reach the rows through the global
        // TheDatabase, so it must be set before a test adds or loads a register.
        auto& ws = platform::dao::DBEngine().Workspaces(0);
        TheDatabase = ws.CreateDatabase(dataFile(QStringLiteral("site.mdb")));
        // RegisterCommsRetries and RegisterLogoWidth are text columns although CommsParams holds
        // them as numbers, so a stored '3' has to be converted to 3 on loading. The modem hangup,
        // modem timeout and modified columns are not filled by add and stay unset in the rows.
        TheDatabase->Execute(QStringLiteral(
            "CREATE TABLE RegisterParameters (RegisterNumber TEXT(15), RegType SHORT, RegisterName TEXT(50), "
            "RegisterPort SHORT, RegisterBaudRate LONG, RegisterParity TEXT(10), RegisterDataBits SHORT, "
            "RegisterStopBits SHORT, RegisterModemNumber TEXT(30), RegisterModemHangup BIT, "
            "RegisterModemTimeout SHORT, RegisterCommsRetries TEXT(10), RegisterCommsLog TEXT(5), "
            "RegisterLogoWidth TEXT(10), RegisterNetName TEXT(50), RegisterNetPassword TEXT(50), "
            "RegisterTransportType SHORT, RegisterModified BIT)"));
        // The master side stays open for the whole test, which keeps the slave side usable as a
        // real terminal device that takes baud rate and parity. O_NOCTTY stops the terminal from
        // becoming the controlling one of the test process.
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        // The slave cannot be opened until grantpt and unlockpt have run, so both come before its
        // path is handed out as COM1.
        grantpt(master_);
        unlockpt(master_);
        platform::comm::setPortDevice(1, QString::fromLatin1(ptsname(master_)));
        // Any attempt to open COM2 fails, which gives one test its error and lets others prove
        // that a port was not touched.
        platform::comm::setPortDevice(2, QStringLiteral("/nonexistent/tty"));
        // The copy has to be taken before the two assignments below, or TearDown would restore the
        // replacements.
        savedHooks_ = common::hooks();
        common::hooks().mainSerialPort = [this] { return &serial; };
        common::hooks().mainSocket = [this] { return &socket; };
        CommsParams = CommsParams_t{};
        currentComms = comms_t{};
    }
    void TearDown() override
    {
        // Some tests leave the port open and others never open it, hence the check. It is closed
        // while the pseudo-terminal behind it still exists.
        if (serial.PortOpen())
            serial.setPortOpen(false);
        // The replaced hooks capture this fixture, so they must be gone before it is destroyed.
        common::hooks() = savedHooks_;
        ConfigValues[31] = QVariant();
        platform::comm::setPortDevice(1, QString());
        platform::comm::setPortDevice(2, QString());
        ::close(master_);
        // Undoes SetUp in reverse: the database is closed and its handle dropped before the engine
        // is reset, and the base class finishes last.
        TheDatabase->Close();
        TheDatabase.reset();
        platform::dao::DBEngine().reset();
        TempFolders::TearDown();
    }
    // Inserts one register with fixed line settings, 9600 baud, parity 'None', 8 data bits and 1
    // stop bit, which the tests later expect as "9600,N,8,1". An argument left out goes in as an
    // invalid QVariant, so the column holds no value and the loading code must supply its
    // fallback.
    void add(const QString& regno, int type, int port, const QVariant& name = QVariant(),
             const QVariant& transport = QVariant(), const QVariant& phone = QVariant())
    {
        // The parameters follow the order of the placeholders, not that of the arguments: name
        // comes before port, and transport before phone.
        TheDatabase->Execute(
            QStringLiteral(
                "INSERT INTO RegisterParameters (RegisterNumber, RegType, RegisterName, RegisterPort, "
                "RegisterBaudRate, RegisterParity, RegisterDataBits, RegisterStopBits, RegisterCommsRetries, "
                "RegisterLogoWidth, RegisterNetName, RegisterNetPassword, RegisterTransportType, "
                "RegisterModemNumber, RegisterCommsLog) "
                "VALUES (?, ?, ?, ?, 9600, 'None', 8, 1, '3', '42', 'user', 'pw', ?, ?, 'Yes')"),
            Parameters{regno, type, name, port, transport, phone});
    }
    platform::comm::MSComm serial;
    platform::comm::Winsock socket;
    int master_ = -1;
    common::Hooks savedHooks_;
};

TEST_F(CommsSetup, SerialRegisterOpensThePortWithItsLineSettings)
{
    add("000012", 1020, 1);
    setCommsParamsForRegno(QStringLiteral("000012"));
    // A dial before it left RTS handshaking on: a direct line gets none.
    serial.setHandshaking(platform::comm::comRTS);
    // No name was stored, so the name is made from the register number.
    EXPECT_EQ(CommsParams.registerName, QStringLiteral("Register 000012"));
    EXPECT_EQ(CommsParams.parity, QStringLiteral("N"));
    EXPECT_EQ(CommsParams.retries, 3);
    EXPECT_EQ(CommsParams.logoWidth, 42);
    // A number of plain digits with no stored transport is taken as serial, 0; the address-like
    // numbers further down get 1 or 2.
    EXPECT_EQ(CommsParams.transportType, 0);
    EXPECT_EQ(CommsParams.logCommsSetting, QStringLiteral("Yes"));
    ASSERT_TRUE(setRvCtFromCommsParams());
    EXPECT_TRUE(serial.PortOpen());
    EXPECT_EQ(serial.Settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(serial.Handshaking(), platform::comm::comNone);
    EXPECT_EQ(currentComms.link.commsType, commsSerial);
    EXPECT_EQ(currentComms.link.serialPort, &serial);
    EXPECT_EQ(currentComms.layout.registerNumber(), QStringLiteral("000012"));
    // Packet size and count digits follow the register type: 990 and 4 for type 1020 here, 242 and
    // 2 for type 1202 in the TCP/IP test.
    EXPECT_EQ(currentComms.layout.maxPacketData, 990);
    EXPECT_EQ(currentComms.layout.countDigits, 4);
    EXPECT_EQ(currentComms.link.realmUser, QStringLiteral("user"));
    EXPECT_EQ(CommsSettings(currentComms), QStringLiteral("ECR 000012, an RZ-1020 on COM1 at 9600,N,8,1"));
    EXPECT_EQ(GetCommsType(currentComms), QStringLiteral("Serial"));
    // An open port is closed and opened again for the next register.
    ASSERT_TRUE(setRvCtFromCommsParams());
    EXPECT_TRUE(serial.PortOpen());
}

TEST_F(CommsSetup, RejectedPortWarnsAndKeepsThePreviousRegister)
{
    // The first register is on the working pseudo-terminal and the second on COM2, whose device
    // does not exist, so the first set-up succeeds and the second fails.
    add("000012", 1020, 1);
    add("000013", 1020, 2);
    setCommsParamsForRegno(QStringLiteral("000012"));
    ASSERT_TRUE(setRvCtFromCommsParams());
    setCommsParamsForRegno(QStringLiteral("000013"));
    // The answer is queued before the call, because the message box appears inside it.
    dialogs->answer(platform::forms::vbOK);
    EXPECT_FALSE(setRvCtFromCommsParams());
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    // The port and its device follow the error.
    EXPECT_EQ(dialogs->prompts()[0].text,
              QStringLiteral("Error 8002 (Invalid Port Number) when trying to use Comm port. "
                             "COM2 is /nonexistent/tty, which does not exist."));
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Action"));
    // CommsParams already holds 000013 at this point, but currentComms is still that of 000012.
    // Its port was closed for the attempt and is not opened again.
    EXPECT_EQ(currentComms.layout.registerNumber(), QStringLiteral("000012"));
    EXPECT_FALSE(serial.PortOpen());
}

// A device that is there but no serial port: the port and the device, no
// word of a missing device.
TEST_F(CommsSetup, APortWhoseDeviceIsThereButUnusableNamesTheDevice)
{
    // An ordinary file can be opened but refuses terminal settings, so the failure differs from
    // that of a missing device.
    const QString device = writeFile(dataFile(QStringLiteral("notatty")), "x");
    platform::comm::setPortDevice(3, device);
    add("000014", 1020, 3);
    setCommsParamsForRegno(QStringLiteral("000014"));
    // The expected text starts after the error number and its description, so neither is pinned by
    // this test.
    dialogs->answer(platform::forms::vbOK, QStringLiteral(") when trying to use Comm port. COM3 is ") + device + '.');
    EXPECT_FALSE(setRvCtFromCommsParams());
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_TRUE(dialogs->prompts()[0].text.endsWith(QStringLiteral(" COM3 is ") + device + '.'));
    // TearDown clears ports 1 and 2, so the test clears port 3 itself.
    platform::comm::setPortDevice(3, QString());
}

TEST_F(CommsSetup, ModemLineAlreadyUpLeavesThePortAlone)
{
    add("000013", 1020, 2, QStringLiteral("Shop"), QVariant(), QStringLiteral("0123456"));
    setCommsParamsForRegno(QStringLiteral("000013"));
    // The connected number equals the phone number stored for the register, and that match is what
    // marks the modem line as already up.
    CommsParams.connectedNumber = QStringLiteral("0123456");
    EXPECT_TRUE(setRvCtFromCommsParams());  // port 2 would fail if it were touched
    EXPECT_EQ(currentComms.layout.registerName, QStringLiteral("Shop"));
}

TEST_F(CommsSetup, TcpAndKeyboardFileRegisters)
{
    add("10.0.0.5", 1200, 1);
    add("10.0.0.6", 1202, 1);
    add("10.0.0.7", 1020, 1, QVariant(), 1);
    // Port 2 cannot be opened, so the success expected below also shows that a type 3999 register
    // never tries its port.
    add("000044", 3999, 2);
    setCommsParamsForRegno(QStringLiteral("10.0.0.5"));
    EXPECT_EQ(CommsParams.transportType, 2);
    ASSERT_TRUE(setRvCtFromCommsParams());
    EXPECT_EQ(currentComms.link.commsType, commsMws);
    EXPECT_EQ(currentComms.link.tcpSocket, &socket);
    // The row names port 1, yet a TCP/IP link leaves the serial port closed.
    EXPECT_FALSE(serial.PortOpen());
    EXPECT_EQ(CommsSettings(currentComms), QStringLiteral("ECR 10.0.0.5, a KM-1200 using TCP/IP"));
    setCommsParamsForRegno(QStringLiteral("10.0.0.6"));
    ASSERT_TRUE(setRvCtFromCommsParams());
    EXPECT_EQ(currentComms.link.commsType, commsHttp);
    EXPECT_EQ(GetCommsType(currentComms), QStringLiteral("WEB"));
    EXPECT_EQ(currentComms.layout.maxPacketData, 242);
    EXPECT_EQ(currentComms.layout.countDigits, 2);
    setCommsParamsForRegno(QStringLiteral("10.0.0.7"));
    EXPECT_EQ(CommsParams.transportType, 1);
    setCommsParamsForRegno(QStringLiteral("000044"));
    ASSERT_TRUE(setRvCtFromCommsParams());
    EXPECT_EQ(currentComms.link.commsType, commsKbdFile);
    EXPECT_EQ(GetCommsType(currentComms), QStringLiteral("File"));
    EXPECT_FALSE(serial.PortOpen());
    // A link kind that GetCommsType has no name for gives an empty string.
    comms_t other;
    other.link.commsType = 4;
    EXPECT_EQ(GetCommsType(other), QString());
}

// Setting 31 ("Synchronous TCPIP Comms") as it stands when a TCP/IP register's
// link is set up is the link's.
TEST_F(CommsSetup, TcpLinkTakesTheSynchronousSetting)
{
    add("10.0.0.5", 1200, 1);
    add("10.0.0.6", 1202, 1);
    // Type 1200 gives an MWS link and type 1202 an HTTP one, so both kinds meet the setting as on,
    // off and unset.
    for (const char* regno : {"10.0.0.5", "10.0.0.6"}) {
        for (const QVariant& setting : {QVariant(true), QVariant(false), QVariant()}) {
            SCOPED_TRACE(regno + std::string(" ") + setting.toString().toStdString());
            ConfigValues[31] = setting;
            // The link starts with the opposite value, so a set-up that forgot to write the field
            // would fail. For an unset setting toBool() is false, so the field starts true and
            // must end false.
            currentComms.link.synchronousTcp = !setting.toBool();
            setCommsParamsForRegno(QString::fromLatin1(regno));
            ASSERT_TRUE(setRvCtFromCommsParams());
            EXPECT_EQ(currentComms.link.synchronousTcp, setting.toBool());
        }
    }
}

TEST_F(CommsSetup, ConvertedRegisterTakesTheLinkOfItsAddressAfterAnotherRegister)
{
    // A register converted to an address keeps its stored Serial transport.
    add("10.0.0.8", 1300, 1, QVariant(), 0);
    // Both type 1170 registers have an address; one has 0 stored as its transport and the other 2.
    // The one with 2 is loaded first, so that currentComms already holds commsMws when the other
    // is set up.
    add("10.0.0.9", 1170, 1, QVariant(), 0);
    add("10.0.0.10", 1170, 1, QVariant(), 2);
    setCommsParamsForRegno(QStringLiteral("10.0.0.10"));
    ASSERT_TRUE(setRvCtFromCommsParams());
    EXPECT_EQ(currentComms.link.commsType, commsMws);
    // The previous register's link kind must not carry over.
    setCommsParamsForRegno(QStringLiteral("10.0.0.9"));
    EXPECT_EQ(CommsParams.transportType, 1);
    ASSERT_TRUE(setRvCtFromCommsParams());
    EXPECT_EQ(currentComms.link.commsType, commsHttp);
    // With the same stored 0, an address gives transport 2 for type 1300 but 1 for type 1170, so
    // the type decides.
    setCommsParamsForRegno(QStringLiteral("10.0.0.8"));
    EXPECT_EQ(CommsParams.transportType, 2);
}

TEST_F(CommsSetup, RealmPasswordIsUnprotectedForTheLinkAndOldPlainValuesStillWork)
{
    add("10.0.0.5", 1200, 1);  // stored as 'pw', as an older database holds it
    // Only the first register gets the protected form; the second keeps the plain 'pw' that add
    // writes, so the loader must tell the two forms apart.
    TheDatabase->Execute(
        QStringLiteral("UPDATE RegisterParameters SET RegisterNetPassword = ? WHERE RegisterNumber = ?"),
        Parameters{ProtectRealmPassword(QStringLiteral("s3cret")), QStringLiteral("10.0.0.5")});
    setCommsParamsForRegno(QStringLiteral("10.0.0.5"));
    EXPECT_EQ(CommsParams.netPassword, QStringLiteral("s3cret"));
    add("10.0.0.6", 1200, 1);
    setCommsParamsForRegno(QStringLiteral("10.0.0.6"));
    EXPECT_EQ(CommsParams.netPassword, QStringLiteral("pw"));
}

}  // namespace
