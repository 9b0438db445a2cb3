// The serial control on a pseudo-terminal: settings, errors, counts, discard.

#include "fixtures.h"
#include "platform/comm/mscomm.h"
#include "platform/errors.h"
#include "platform/forms/events.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using platform::RuntimeError;
using platform::comm::MSComm;

// Turns a RuntimeError from f into its number and gives 0 when nothing was raised, so one
// EXPECT_EQ can check a refusal or a success. Another exception type is not caught here and fails
// the test.
int errorNumber(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// The far side of a raw pseudo-terminal.
class Pty : public testsupport::ScriptedTest {
protected:
    void SetUp() override
    {
        // The order is fixed by POSIX: the line end can be opened after grantpt and unlockpt have
        // both succeeded on the master.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        char name[128] = {};
        ASSERT_EQ(ptsname_r(master, name, sizeof name), 0);
        path = QString::fromLocal8Bit(name);
        // Holding the line end open here means the master still has a partner while the control's
        // port is closed; without one, a read on the master fails on Linux.
        keep = ::open(name, O_RDWR | O_NOCTTY);
        termios t{};
        tcgetattr(keep, &t);
        // Raw mode turns off echo and line editing. Otherwise bytes written to the master would be
        // echoed back to it, and input would be held until a line end arrived.
        cfmakeraw(&t);
        tcsetattr(keep, TCSANOW, &t);
        // readMaster() polls from inside waitUntil, so a read with nothing to fetch has to return
        // at once instead of blocking the wait past its limit.
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        platform::comm::setPortDevice(7, path);
    }
    void TearDown() override
    {
        // The null name drops the mapping, so port 7 does not go on naming this test's terminal in
        // a later test.
        platform::comm::setPortDevice(7, QString());
        ::close(keep);
        ::close(master);
    }
    // Polls until one read brings bytes, and returns just that read, at most 256 bytes. An empty
    // result means that nothing arrived within two seconds.
    QByteArray readMaster()
    {
        QByteArray out;
        char buf[256];
        platform::forms::waitUntil(
            [&] {
                const ssize_t n = ::read(master, buf, sizeof buf);
                if (n > 0)
                    out.append(buf, n);
                return !out.isEmpty();
            },
            2000);
        return out;
    }
    int master = -1, keep = -1;
    QString path;
};

TEST(MSCommPorts, DeviceMapping)
{
    // By default port n is the serial device numbered n - 1, so port 4 is ttyS3.
    EXPECT_EQ(platform::comm::portDevice(1), "/dev/ttyS0");
    EXPECT_EQ(platform::comm::portDevice(4), "/dev/ttyS3");
    platform::comm::setPortDevice(4, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(platform::comm::portDevice(4), "/dev/ttyUSB0");
    platform::comm::setPortDevice(4, QString());
    EXPECT_EQ(platform::comm::portDevice(4), "/dev/ttyS3");
}

TEST(MSCommPorts, PropertyAndOpenErrors)
{
    MSComm c;
    EXPECT_EQ(errorNumber([&] { c.setSettings(QStringLiteral("9600,X,8,1")); }), 380);
    EXPECT_EQ(errorNumber([&] { c.setSettings(QStringLiteral("fast")); }), 380);
    EXPECT_EQ(errorNumber([&] { c.setSettings(QStringLiteral("19200,E,7,2")); }), 0);
    EXPECT_EQ(c.Settings(), "19200,E,7,2");
    EXPECT_EQ(errorNumber([&] { c.setCommPort(0); }), 8002);
    EXPECT_EQ(errorNumber([&] { (void)c.Input(); }), 8018);
    EXPECT_EQ(errorNumber([&] { c.Output("x"); }), 8018);
    QTemporaryDir dir;
    // Mapping a port to a missing path is accepted; the fault shows when the port is opened.
    platform::comm::setPortDevice(9, dir.filePath(QStringLiteral("no-such-device")));
    c.setCommPort(9);
    EXPECT_EQ(errorNumber([&] { c.setPortOpen(true); }), 8002);
    EXPECT_FALSE(c.PortOpen());
    platform::comm::setPortDevice(9, QString());
}

TEST_F(Pty, OpenWithModemLinesAndTalk)
{
    MSComm c;
    c.setCommPort(7);
    c.setSettings(QStringLiteral("9600,N,8,1"));
    // A pseudo-terminal has no modem lines, yet the open below must still succeed with both of
    // them asked for.
    c.setDTREnable(true);
    c.setRTSEnable(true);
    ASSERT_EQ(errorNumber([&] { c.setPortOpen(true); }), 0);
    EXPECT_TRUE(c.PortOpen());
    // Opening twice and changing the port number while open are refused with different numbers,
    // 8005 and 8000.
    EXPECT_EQ(errorNumber([&] { c.setPortOpen(true); }), 8005);
    EXPECT_EQ(errorNumber([&] { c.setCommPort(2); }), 8000);

    // The literal is split because a hex escape takes in the hex digits that follow it: "\x020A8F"
    // would be read as one escape, not as 0x02 and four letters.
    c.Output(QByteArray("\x02"
                        "0A8F\r"));
    EXPECT_EQ(c.writeCalls(), 1);
    EXPECT_EQ(readMaster(),
              QByteArray("\x02"
                         "0A8F\r"));
    platform::forms::waitUntil([&] { return c.OutBufferCount() == 0; }, 2000);
    EXPECT_EQ(c.OutBufferCount(), 0);

    ASSERT_EQ(::write(master, "\x06\x86xyz", 5), 5);
    ASSERT_TRUE(platform::forms::waitUntil([&] { return c.InBufferCount() == 5; }, 2000));
    // A length of 2 takes two of the five waiting bytes and leaves "xyz"; a length of 0 then takes
    // whatever is left.
    c.setInputLen(2);
    EXPECT_EQ(c.Input(), QByteArray("\x06\x86"));
    c.setInputLen(0);
    EXPECT_EQ(c.Input(), "xyz");

    ASSERT_EQ(::write(master, "junk", 4), 4);
    ASSERT_TRUE(platform::forms::waitUntil([&] { return c.InBufferCount() > 0; }, 2000));
    // Setting the count to 0 throws the waiting bytes away. It is no general setter: 3 is refused
    // with 380.
    c.setInBufferCount(0);
    EXPECT_EQ(c.InBufferCount(), 0);
    EXPECT_EQ(errorNumber([&] { c.setInBufferCount(3); }), 380);
    c.setPortOpen(false);
    EXPECT_FALSE(c.PortOpen());
}

}  // namespace

namespace {

// The far side hangs up while the port is open: the read error is cleared
// once, not in an endless exchange of error reports.
TEST_F(Pty, FarSideGoneWhileOpen)
{
    MSComm c;
    c.setCommPort(7);
    c.setSettings(QStringLiteral("9600,N,8,1"));
    c.setPortOpen(true);
    ::close(keep);
    // TearDown closes both descriptors again. With -1 that close just fails, while the old number
    // might by then belong to another open file.
    keep = -1;
    ::close(master);
    master = -1;
    // The condition is never true, so this simply runs events for 200 ms, time for the hang-up to
    // reach the open port.
    platform::forms::waitUntil([] { return false; }, 200);
    // The control may or may not have closed itself by now, and both are accepted; what matters is
    // that the wait above came back and the port ends closed.
    if (c.PortOpen())
        c.setPortOpen(false);
    EXPECT_FALSE(c.PortOpen());
}

}  // namespace

namespace {

// A pseudo-terminal keeps 8 data bits and no parity whatever it is asked: the
// framings a real register uses open on it, and bytes still pass both ways,
// also when the settings change while it is open.
TEST_F(Pty, TakesAnyFramingItCannotSet)
{
    for (const char* settings : {"9600,O,7,1", "9600,E,7,2", "19200,M,7,1", "1200,S,6,1", "4800,N,5,1"}) {
        SCOPED_TRACE(settings);
        MSComm c;
        c.setCommPort(7);
        c.setSettings(QString::fromLatin1(settings));
        ASSERT_EQ(errorNumber([&] { c.setPortOpen(true); }), 0);
        c.Output("ping");
        EXPECT_EQ(readMaster(), "ping");
        EXPECT_EQ(errorNumber([&] { c.setSettings(QStringLiteral("9600,O,7,1")); }), 0);
        ASSERT_EQ(::write(master, "pong", 4), 4);
        ASSERT_TRUE(platform::forms::waitUntil([&] { return c.InBufferCount() == 4; }, 2000));
        EXPECT_EQ(c.Input(), "pong");
        c.setPortOpen(false);
    }
}

// The pseudo-terminal multiplexer is a terminal device but no pseudo-terminal's
// line end: it refuses 7 data bits as a real port that cannot take them does,
// and that stays "Could not set comm state" (the port is not left open).
TEST(MSCommPorts, ADeviceThatIsNoPtyAndRefusesFails)
{
    if (::access("/dev/ptmx", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no /dev/ptmx";
    platform::comm::setPortDevice(8, QStringLiteral("/dev/ptmx"));
    MSComm c;
    c.setCommPort(8);
    c.setSettings(QStringLiteral("9600,O,7,1"));
    EXPECT_EQ(errorNumber([&] { c.setPortOpen(true); }), platform::comm::comDCBError);
    EXPECT_FALSE(c.PortOpen());
    c.setSettings(QStringLiteral("9600,N,8,1"));
    // The same device opens with 8 data bits and no parity, which shows that the refusal above
    // came from the framing and not from the device.
    ASSERT_EQ(errorNumber([&] { c.setPortOpen(true); }), 0);
    EXPECT_EQ(errorNumber([&] { c.setSettings(QStringLiteral("9600,E,7,1")); }), platform::comm::comDCBError);
    c.setPortOpen(false);
    platform::comm::setPortDevice(8, QString());
}

}  // namespace
