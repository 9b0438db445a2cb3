// One instance per user: a second start is refused, and a lock that cannot be
// made is reported as such, not as "already running".

#include "app_fixture.h"

#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "platform/os.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace platform::forms;

class SingleInstance : public AppFixture {};

TEST_F(SingleInstance, SecondInstanceIsRefusedAndTouchesNothing)
{
    writeConfig("exitconfirmation = true\r\n");
    const QString cfg = programFile(QStringLiteral("VeltraLink.cfg"));
    const QByteArray cfgBefore = readFile(cfg);
    const QByteArray dbBefore = readFile(defaultDb());
    const QDateTime dbTime = QFileInfo(defaultDb()).lastModified();

    platform::os::SingleInstance running(QStringLiteral("VeltraLink"));
    ASSERT_TRUE(running.acquired()) << running.error().toStdString();

    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());  // the same runtime folder
    p.start(QStringLiteral(APP_CHILD), {programDir(), dataDir()});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    const QByteArray shown = readFile(dataFile(QStringLiteral("dialogs.txt")));
    EXPECT_EQ(shown, QByteArray::number(vbOKOnly + vbCritical) + "|Error Loading|VeltraLink is already running.\n");
    EXPECT_EQ(readFile(cfg), cfgBefore);
    EXPECT_EQ(readFile(defaultDb()), dbBefore);
    EXPECT_EQ(QFileInfo(defaultDb()).lastModified(), dbTime);
    EXPECT_FALSE(QFileInfo::exists(programFile(QStringLiteral("VeltraLinkLog.Txt"))));
    EXPECT_FALSE(QFileInfo::exists(programFile(QStringLiteral("Veltralink.ldb"))));
}

TEST_F(SingleInstance, LockThatCannotBeMadeIsAClearErrorNotAnotherInstance)
{
    // A folder where the lock file should be: the file cannot be opened.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    ASSERT_TRUE(QDir(runtime).mkdir(QStringLiteral("VeltraLink.instance.lock")));
    dialogs->answer(
        vbOK, QStringLiteral("Cannot create the lock file ") + runtime + QStringLiteral("/VeltraLink.instance.lock: "));
    start();
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Error Loading"));
    EXPECT_EQ(dialogs->prompts()[0].icon(), vbCritical);
    EXPECT_FALSE(dialogs->prompts()[0].text.contains(QStringLiteral("already running")));
    EXPECT_EQ(endCodes, std::vector<int>{0});
    EXPECT_FALSE(frmMain::loaded());
}

TEST(SingleInstanceLock, AnotherUsersRuntimeFolderIsNotUsed)
{
    // Without a usable runtime folder the lock's name carries the user's id.
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    {
        platform::os::SingleInstance lock(QStringLiteral("VeltraLinkLockTest"));
        EXPECT_TRUE(lock.acquired()) << lock.error().toStdString();
        EXPECT_TRUE(lock.path().endsWith(QStringLiteral("/VeltraLinkLockTest-") + QString::number(::getuid()) +
                                         QStringLiteral(".instance.lock")))
            << lock.path().toStdString();
        platform::os::SingleInstance second(QStringLiteral("VeltraLinkLockTest"));
        EXPECT_FALSE(second.acquired());
        EXPECT_FALSE(second.failed());
    }
    if (!previous.isEmpty())
        qputenv("XDG_RUNTIME_DIR", previous);
}
