// The trace monitor stand-in: found by its name at start-up, sent every line,
// and able to pause the program.

#include "kit_fixture.h"

#include "faults/fs_guard.h"
#include "faults/fs_monitor.h"
#include "faults/mod_fail_safe.h"

#include <QLocalServer>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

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
        monitor_.start(QStringLiteral(FAULTS_MONITOR),
                       {dataFile(name), logPath(), QString::number(pauseAt), QString::number(rounds)});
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
    EXPECT_EQ(stopMonitor(),
              setText("[VeltraLink] 12-31-2004 13:45:01 - start data capture\r\n") +
                  setText("[VeltraLink] [00001] [00000.000] ->Config : Function getConfig : (conf=35)\r\n") +
                  setText("[VeltraLink] [00002] [00000.000] <-Config : Function getConfig : (conf=35)\r\n"));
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
    EXPECT_EQ(stopMonitor(),
              setText("[VeltraLink] 12-31-2004 13:45:01 - start data capture\r\n") +
                  setText("[VeltraLink] [00001] [00000.000] ->M : Sub a : ()\r\n") +
                  "QUERY 1\nQUERY 2\nQUERY 1\nQUERY 2\nQUERY 1\n" +
                  setText("[VeltraLink] [00002] [00000.000] <-M : Sub a : ()\r\n"));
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

// The default monitor folder is the user's own: XDG_RUNTIME_DIR when it is a
// private folder of this user, else a folder made 0700 (and set back to 0700).
TEST_F(MonitorTest, MonitorFolderIsTheUsersOwn)
{
    const QByteArray savedXdg = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    auto modeOf = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    const QString runtime = dataFile(QStringLiteral("runtime"));
    const QString tmp = dataFile(QStringLiteral("tmp"));
    QDir().mkpath(runtime);
    QDir().mkpath(tmp);
    qputenv("TMPDIR", QFile::encodeName(tmp));

    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    EXPECT_EQ(monitor::runtimeFolder(), runtime);

    // A runtime folder others may enter is not used: a folder of our own is.
    ::chmod(QFile::encodeName(runtime).constData(), 0755);
    const QString own = monitor::runtimeFolder();
    EXPECT_EQ(QFileInfo(own).absolutePath(), QFileInfo(tmp).absoluteFilePath());
    EXPECT_TRUE(own.endsWith(QStringLiteral("/FailSafe-%1").arg(::geteuid())));
    EXPECT_EQ(modeOf(own), 0700);

    qunsetenv("XDG_RUNTIME_DIR");
    ::chmod(QFile::encodeName(own).constData(), 0777);  // opened up since: set back
    EXPECT_EQ(monitor::runtimeFolder(), own);
    EXPECT_EQ(modeOf(own), 0700);
    EXPECT_EQ(monitorFolder(), dataDir());  // a folder set by the program wins
    setMonitorFolder(QString());
    EXPECT_EQ(monitorFolder(), own);
    setMonitorFolder(dataDir());

    // A link where the folder should be is refused, not followed.
    QDir(own).removeRecursively();
    ASSERT_TRUE(QFile::link(runtime, own));
    EXPECT_TRUE(monitor::runtimeFolder().isEmpty());
    EXPECT_FALSE(monitor::find(QString()));

    qputenv("TMPDIR", savedTmp);
    if (savedXdg.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", savedXdg);
}

// A monitor that takes the line but never answers costs one time-out, then is
// dropped: the next lines go without waiting.
TEST_F(MonitorTest, SilentMonitorIsDropped)
{
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(dataFile(QStringLiteral("FailSafe"))));
    const int saved = monitor::answerTimeoutMs();
    monitor::setAnswerTimeoutMs(200);
    ASSERT_TRUE(monitor::find(dataDir()));
    EXPECT_TRUE(monitor::connected());
    EXPECT_EQ(monitor::send(monitor::WM_SETTEXT, 4, "line"), 0);
    EXPECT_FALSE(monitor::connected());
    EXPECT_EQ(monitor::send(monitor::WM_SETTEXT, 4, "line"), 0);
    monitor::setAnswerTimeoutMs(saved);
    monitor::close();
}
