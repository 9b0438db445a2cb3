// The trace monitor stand-in: found by its name at start-up, sent every line,
// and able to pause the program.

#include "kit_fixture.h"

#include "faults/fs_guard.h"
#include "faults/mod_fail_safe.h"

#include <QLocalServer>
#include <QProcess>
#include <QTimer>
#include <QWidget>

using namespace faults;

namespace {
QByteArray setText(const QByteArray& line)
{
    return "SETTEXT " + QByteArray::number(line.size()) + ' ' + line;
}
}  // namespace

class MonitorTest : public KitTest {
protected:
    // Starts the test monitor under a socket of the given name in the monitor folder.
    bool startMonitor(const QString& name, int pauseAt, int rounds)
    {
        monitor_.setProcessChannelMode(QProcess::SeparateChannels);
        monitor_.start(QStringLiteral(FAULTS_MONITOR), {dataFile(name), logPath(), QString::number(pauseAt),
                                                        QString::number(rounds)});
        while (!monitor_.canReadLine()) {
            if (!monitor_.waitForReadyRead(20000))
                return false;
        }
        return monitor_.readLine() == "ready\n";
    }
    QString logPath() const { return dataFile(QStringLiteral("monitor.log")); }
    // Ends the kit's link and waits for the monitor to go.
    QByteArray stopMonitor()
    {
        fsResetForTest();
        EXPECT_TRUE(monitor_.waitForFinished(20000));
        return readFile(logPath());
    }
    void TearDown() override
    {
        if (monitor_.state() != QProcess::NotRunning) {
            monitor_.kill();
            monitor_.waitForFinished(5000);
        }
        KitTest::TearDown();
    }
    QProcess monitor_;
};

TEST_F(MonitorTest, EveryLineReachesTheMonitor)
{
    writeIni("[include]\nResources=0\nMemory=0\nUser=0\n");
    ASSERT_TRUE(startMonitor(QStringLiteral("FailSafe - Trace Viewer"), 0, 0));
    fsSTART();
    EXPECT_TRUE(monitorPresent);
    {
        FS_PROC("Config", "Function getConfig", fsArgs("conf", 35));
    }
    EXPECT_EQ(stopMonitor(), setText("[VeltraLink] 12-31-2004 13:45:01 - start data capture\r\n")
                                 + setText("[VeltraLink] [00001] [00000.000] ->Config : Function getConfig : (conf=35)\r\n")
                                 + setText("[VeltraLink] [00002] [00000.000] <-Config : Function getConfig : (conf=35)\r\n"));
}

TEST_F(MonitorTest, MonitorPausesTheProgram)
{
    writeIni("[include]\nResources=0\nMemory=0\nUser=0\n");
    ASSERT_TRUE(startMonitor(QStringLiteral("FailSafe"), 2, 2));
    QWidget window;
    window.show();
    std::vector<bool> enabledDuringPause;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { enabledDuringPause.push_back(window.isEnabled()); });
    probe.start(0);
    fsSTART();
    ASSERT_TRUE(monitorPresent);
    fsPUSH("M", "Sub a", QStringLiteral("()"));  // line 2: the monitor pauses here
    probe.stop();
    EXPECT_TRUE(window.isEnabled());
    ASSERT_FALSE(enabledDuringPause.empty());
    for (bool enabled : enabledDuringPause)
        EXPECT_FALSE(enabled);
    fsPOP("M", "Sub a");
    EXPECT_EQ(stopMonitor(), setText("[VeltraLink] 12-31-2004 13:45:01 - start data capture\r\n")
                                 + setText("[VeltraLink] [00001] [00000.000] ->M : Sub a : ()\r\n")
                                 + "QUERY 1\nQUERY 2\nQUERY 1\nQUERY 2\nQUERY 1\n"
                                 + setText("[VeltraLink] [00002] [00000.000] <-M : Sub a : ()\r\n"));
}

TEST_F(MonitorTest, OtherNamesAreNotTheMonitor)
{
    writeIni("");
    ASSERT_TRUE(startMonitor(QStringLiteral("My FailSafe - x"), 0, 0));
    fsSTART();
    EXPECT_FALSE(monitorPresent);
    EXPECT_FALSE(circularLogOn || captureToDisk);
    fsPUSH("M", "Sub a", QStringLiteral("()"));
    EXPECT_EQ(traceLineCount, 0);
}
