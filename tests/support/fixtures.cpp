/*
 * Ties scripted dialogs and temporary folders to the life of a GoogleTest fixture. A dialog
 * problem is reported as a non-fatal failure, so the test runs on after it.
 */
#include "fixtures.h"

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
    // exeName is read here, so a derived fixture that wants another name must set it before
    // calling this SetUp.
    folders_ = std::make_unique<ProgramFolders>(exeName);
    ASSERT_TRUE(folders_->isValid());
    programDir_ = folders_->programDir();
    dataDir_ = folders_->dataDir();
}

void TempFolders::TearDown()
{
    // The dialogs go first, so their closing check happens while the folders still exist.
    dialogs.reset();
    folders_.reset();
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
    // EXPECT does not return: after a failed open the path is still handed back.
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

}  // namespace testsupport
