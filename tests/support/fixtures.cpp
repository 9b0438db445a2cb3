#include "fixtures.h"

#include "platform/os.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

ScriptedDialogs::ScriptedDialogs()
    : DialogScript([](const QString& problem) { ADD_FAILURE() << problem.toStdString(); })
{
}

ScriptedTest::ScriptedTest() : dialogs(std::make_unique<ScriptedDialogs>()) {}

ScriptedTest::~ScriptedTest() = default;

void TempFolders::SetUp()
{
    tmp_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(tmp_->isValid());
    programDir_ = tmp_->filePath(QStringLiteral("program"));
    dataDir_ = tmp_->filePath(QStringLiteral("data"));
    QDir().mkpath(programDir_);
    QDir().mkpath(dataDir_);
    previousDir_ = QDir::currentPath();
    platform::os::setProgramIdentity(programDir_, exeName);
    platform::os::setDriveRoot(tmp_->filePath(QStringLiteral("root")));
    QDir::setCurrent(dataDir_);
}

void TempFolders::TearDown()
{
    dialogs.reset();
    QDir::setCurrent(previousDir_);
    platform::os::setProgramIdentity(QString(), QString());
    platform::os::setDriveRoot(QString());
    tmp_.reset();
}

QString TempFolders::programFile(const QString& name) const
{
    return QDir(programDir_).filePath(name);
}

QString TempFolders::dataFile(const QString& name) const
{
    return QDir(dataDir_).filePath(name);
}

QString TempFolders::writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
    return path;
}

QByteArray TempFolders::readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
}

QString builtProgramDir()
{
    const QString fromEnv = qEnvironmentVariable("ORV_PROGRAM_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStringLiteral(ORV_PROGRAM_DIR_DEFAULT);
}

QString copyBuiltSiteDatabase(const QString& path)
{
    const QString built = QDir(builtProgramDir()).filePath(QStringLiteral("Veltralink.mdb"));
    EXPECT_TRUE(QFile::exists(built)) << "no blank site database at " << qPrintable(built);
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(built, path)) << qPrintable(path);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

}  // namespace testsupport
