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

#include <sys/stat.h>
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
    EXPECT_EQ(takeEndCodes(), std::vector<int>{0});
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

namespace {

// The temporary folders of a lock name that the user's lock may use, made by
// the test: removed again at the end.
QStringList tempLockFolders(const QString& name)
{
    const QString prefix = name + QLatin1Char('-') + QString::number(::getuid());
    QStringList out;
    for (const QString& e : QDir(QStringLiteral("/tmp")).entryList({prefix + QLatin1Char('*')},
                                                                     QDir::Dirs | QDir::NoDotAndDotDot))
        out.append(QStringLiteral("/tmp/") + e);
    return out;
}

}  // namespace

TEST(SingleInstanceLock, AFolderAnotherUserMadeFirstDoesNotKeepTheProgramFromStarting)
{
    // The account's home is not its own: the lock goes to the runtime folder
    // or the temporary folder, where another user may have been first.
    platform::os::setInstanceLockHome(QStringLiteral("/nonexistent-home-of-this-test"));
    const QString name = QStringLiteral("VeltraLinkTakenTest%1").arg(::getpid());
    const QString uid = QString::number(::getuid());
    const QString fixed = QStringLiteral("/tmp/") + name + QLatin1Char('-') + uid;
    const QStringList taken = {fixed, fixed + QStringLiteral("-AAAAAA"), fixed + QStringLiteral("-000000")};
    QTemporaryDir othersRuntime(QStringLiteral("/tmp/runtime-XXXXXX"));
    ASSERT_TRUE(othersRuntime.isValid());
    // The child only makes the folders: their names are formed before it starts.
    std::vector<QByteArray> names;
    for (const QString& f : taken)
        names.push_back(QFile::encodeName(f));
    const std::optional<bool> made = testsupport::asOtherUser([&names] {
        for (const QByteArray& f : names)
            if (::mkdir(f.constData(), 0777) != 0 || ::chmod(f.constData(), 0777) != 0)
                return false;
        return true;
    });
    if (!made)
        GTEST_SKIP() << "needs root to play another user";
    ASSERT_TRUE(*made);
    ASSERT_EQ(::chown(QFile::encodeName(othersRuntime.path()).constData(), 65534, 65534), 0);
    // A folder of the user's own that others may enter is no lock folder either.
    const QString open = fixed + QStringLiteral("-111111");
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);

    QTemporaryDir ownRuntime;
    const struct {
        const char* what;
        QByteArray runtime;  // null: none
        bool inRuntime;
    } cases[] = {
        {"no runtime folder", QByteArray(), false},
        {"another user's runtime folder", QFile::encodeName(othersRuntime.path()), false},
        {"the user's own runtime folder", QFile::encodeName(ownRuntime.path()), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EnvValue runtime("XDG_RUNTIME_DIR", c.runtime);
        platform::os::SingleInstance first(name);
        ASSERT_TRUE(first.acquired()) << first.error().toStdString();
        const QString folder = QFileInfo(first.path()).absolutePath();
        EXPECT_EQ(folder.startsWith(ownRuntime.path()), c.inRuntime) << folder.toStdString();
        for (const QString& f : taken + QStringList{open})
            EXPECT_NE(folder, f);
        EXPECT_FALSE(QFileInfo(folder).isSymLink());
        EXPECT_EQ(QFileInfo(folder).ownerId(), ::getuid());
        EXPECT_EQ(QFileInfo(folder).permissions() &
                      (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                       QFile::ExeOther),
                  QFile::Permissions());
        EXPECT_TRUE(testsupport::privateToOwner(first.path()));
        // A second instance finds the same lock and is refused.
        platform::os::SingleInstance second(name);
        EXPECT_FALSE(second.acquired());
        EXPECT_FALSE(second.failed()) << second.error().toStdString();
        EXPECT_EQ(second.path(), first.path());
    }
    // Two folders of the user's own (two instances that started together made
    // one each): the lock is taken in both.
    {
        const EnvValue runtime("XDG_RUNTIME_DIR", QByteArray());
        platform::os::SingleInstance first(name);
        ASSERT_TRUE(first.acquired());
        const QString extra = fixed + QStringLiteral("-!!!!!!");  // before any name mkdtemp makes
        ASSERT_TRUE(QDir().mkdir(extra));
        ASSERT_EQ(::chmod(QFile::encodeName(extra).constData(), 0700), 0);
        // The new folder comes first, its lock is free; the first instance
        // holds the other one.
        platform::os::SingleInstance held(name);
        EXPECT_FALSE(held.acquired());
        EXPECT_EQ(QFileInfo(held.path()).absolutePath(), extra);
    }
    platform::os::setInstanceLockHome({});
    for (const QString& f : tempLockFolders(name))
        QDir(f).removeRecursively();
}
