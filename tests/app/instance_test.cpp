// One instance per user: a second start is refused, and a lock that cannot be
// made is reported as such, not as "already running".

#include "app_fixture.h"
#include "other_user.h"

#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "platform/os.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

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

    // The second start has another runtime and temporary folder, and none.
    for (const bool withFolders : {true, false}) {
        QTemporaryDir elsewhere;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (withFolders) {
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), elsewhere.path());
            env.insert(QStringLiteral("TMPDIR"), elsewhere.path());
        } else {
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            env.remove(QStringLiteral("TMPDIR"));
        }
        QFile::remove(dataFile(QStringLiteral("dialogs.txt")));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(APP_CHILD), {programDir(), dataDir(), lockHome()});
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

        const QByteArray shown = readFile(dataFile(QStringLiteral("dialogs.txt")));
        EXPECT_EQ(shown, QByteArray::number(vbOKOnly + vbCritical) + "|Error Loading|VeltraLink is already running.\n")
            << withFolders;
    }
    EXPECT_EQ(readFile(cfg), cfgBefore);
    EXPECT_EQ(readFile(defaultDb()), dbBefore);
    EXPECT_EQ(QFileInfo(defaultDb()).lastModified(), dbTime);
    EXPECT_FALSE(QFileInfo::exists(programFile(QStringLiteral("VeltraLinkLog.Txt"))));
    EXPECT_FALSE(QFileInfo::exists(programFile(QStringLiteral("Veltralink.ldb"))));
}

TEST_F(SingleInstance, LockThatCannotBeMadeIsAClearErrorNotAnotherInstance)
{
    // A folder where the lock file should be: the file cannot be opened.
    const QString lock = platform::os::SingleInstance::folderFor(QStringLiteral("VeltraLink")) +
        QStringLiteral("/VeltraLink.instance.lock");
    ASSERT_TRUE(QDir().mkpath(lock));
    dialogs->answer(vbOK, QStringLiteral("Cannot create the lock file ") + lock + QStringLiteral(": "));
    start();
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Error Loading"));
    EXPECT_EQ(dialogs->prompts()[0].icon(), vbCritical);
    EXPECT_FALSE(dialogs->prompts()[0].text.contains(QStringLiteral("already running")));
    EXPECT_EQ(endCodes, std::vector<int>{0});
    EXPECT_FALSE(frmMain::loaded());
}

namespace {

// Sets an environment variable for a scope, or removes it (value null).
class EnvValue {
public:
    EnvValue(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name))
    {
        before_ = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvValue()
    {
        if (had_)
            qputenv(name_, before_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray before_;
};

}  // namespace

TEST(SingleInstanceLock, OneLockInAPrivateFolderWhateverTheEnvironment)
{
    QTemporaryDir home, elsewhere;
    platform::os::setInstanceLockHome(home.path());
    const QString name = QStringLiteral("VeltraLinkLockTest");
    const QString uid = QString::number(::getuid());
    // Files another user made where the lock used to be: in the runtime
    // folder and in the temporary folder under the user's id.
    const QString oldRuntime = elsewhere.filePath(name + QStringLiteral(".instance.lock"));
    const QString oldTemp =
        QDir::tempPath() + QLatin1Char('/') + name + QLatin1Char('-') + uid + QStringLiteral(".instance.lock");
    for (const QString& f : {oldRuntime, oldTemp}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(QFile::encodeName(f).constData(), 65534, 65534), 0);
        }
    }
    {
        const EnvValue runtime("XDG_RUNTIME_DIR", QFile::encodeName(elsewhere.path()));
        platform::os::SingleInstance first(name);
        ASSERT_TRUE(first.acquired()) << first.error().toStdString();
        EXPECT_TRUE(first.path().startsWith(home.path())) << first.path().toStdString();
        // Another runtime folder, none, another temporary folder: the same lock.
        struct Env {
            const char* name;
            QByteArray value;
        } envs[] = {{"XDG_RUNTIME_DIR", QByteArray()},
                    {"XDG_RUNTIME_DIR", QFile::encodeName(home.path())},
                    {"TMPDIR", QFile::encodeName(elsewhere.path())}};
        for (const Env& e : envs) {
            const EnvValue changed(e.name, e.value);
            platform::os::SingleInstance second(name);
            EXPECT_FALSE(second.acquired()) << e.name << "=" << e.value.constData();
            EXPECT_FALSE(second.failed()) << second.error().toStdString();
            EXPECT_EQ(second.path(), first.path());
        }
        // The folder and the lock are the user's alone.
        EXPECT_TRUE(testsupport::privateToOwner(first.path()));
        EXPECT_EQ(QFileInfo(QFileInfo(first.path()).absolutePath()).permissions() &
                      (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                       QFile::ExeOther),
                  QFile::Permissions());
    }
    QFile::remove(oldTemp);
    // Nor does the environment's HOME move the user's own folder.
    platform::os::setInstanceLockHome({});
    const QString own = platform::os::SingleInstance::folderFor(name);
    {
        const EnvValue changed("HOME", QFile::encodeName(elsewhere.path()));
        EXPECT_EQ(platform::os::SingleInstance::folderFor(name), own);
    }
    const EnvValue none("HOME", QByteArray());
    EXPECT_EQ(platform::os::SingleInstance::folderFor(name), own);
    EXPECT_FALSE(own.startsWith(elsewhere.path()));
}
