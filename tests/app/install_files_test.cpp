// The build step that puts the generated files into the program folder.

#include "fixtures.h"
#include "other_user.h"

#include "app/installation_config.h"
#include "platform/dao/dao.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

// Runs the CMake install script as a child process on temporary folders, then checks the exit code
// and the contents and permissions of what it left in the target. SetUp fills the source folder
// and the accounts file; a test changes either before calling run(), and calls it again on the
// same folders to play a rebuild. The second fixture needs no script: it calls
// makeWorkgroupWhereMissing on empty folders and reads the resulting account back.
class InstallFiles : public testsupport::TempFolders {
protected:
    QString shipped(const QString& name) const { return dataFile(QStringLiteral("shipped/") + name); }
    QString program(const QString& name) const { return dataFile(QStringLiteral("bin/") + name); }
    // Shipping a name again replaces its content, which is how a test plays a newer build.
    void ship(const char* name, const QByteArray& bytes) { writeFile(shipped(QString::fromLatin1(name)), bytes); }
    int run()
    {
        QProcess p;
        // The definitions stand before -P because CMake's script mode only passes on those given
        // ahead of it.
        p.start(QStringLiteral(ORV_CMAKE),
                {QStringLiteral("-DFROM=") + dataFile(QStringLiteral("shipped")),
                 QStringLiteral("-DTO=") + dataFile(QStringLiteral("bin")),
                 QStringLiteral("-DACCOUNTS=") + dataFile(QStringLiteral("accounts.ini")), QStringLiteral("-P"),
                 QStringLiteral(ORV_INSTALL_SCRIPT)});
        // A fatal assertion cannot be used in a function that returns a value, so a timeout is
        // recorded here and the run goes on.
        EXPECT_TRUE(p.waitForFinished(60000));
        // Both streams are kept, so a check on the output also covers what the script prints as
        // errors.
        output = p.readAllStandardOutput() + p.readAllStandardError();
        return p.exitCode();
    }
    void SetUp() override
    {
        TempFolders::SetUp();
        for (const char* n : {"Veltralink.mdb", "Quendra.mdb", "RovanConfig.mdb", "Orvanix.mdw", "dbUpdates.mdb"})
            ship(n, QByteArray("blank ") + n);
        // The wanted account is second, and its password holds a space and another equals sign:
        // only a split at the first one yields "s3cret=and more".
        writeFile(dataFile(QStringLiteral("accounts.ini")),
                  "[Accounts]\nSomeone=x\nOrvanix Services=s3cret=and more\n");
    }
    QByteArray output;
};

TEST_F(InstallFiles, FreshProgramFolderGetsEveryFileAndAnOwnerOnlyConfiguration)
{
    // Group and others get read access here, so a copy that kept the source's mode would fail the
    // privacy checks below. dbUpdates.mdb is left out, as its mode is not checked.
    for (const char* n : {"Veltralink.mdb", "Quendra.mdb", "RovanConfig.mdb", "Orvanix.mdw"})
        ASSERT_TRUE(QFile::setPermissions(shipped(QString::fromLatin1(n)),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_EQ(run(), 0) << output.toStdString();
    for (const char* n : {"Veltralink.mdb", "Quendra.mdb", "RovanConfig.mdb", "Orvanix.mdw", "dbUpdates.mdb"})
        EXPECT_EQ(readFile(program(QString::fromLatin1(n))), QByteArray("blank ") + n) << n;
    // The site databases and the workgroup file (the accounts' hashes) are the
    // user's alone, though the build wrote them readable.
    for (const char* n : {"Veltralink.mdb", "Quendra.mdb", "RovanConfig.mdb", "Orvanix.mdw"})
        EXPECT_TRUE(testsupport::privateToOwner(program(QString::fromLatin1(n)))) << n;
    const QString config = program(QStringLiteral("Installation.ini"));
    // Qt reports the current user's rights beside the owner's, so both pairs are masked out; any
    // bit left over, such as group read, fails the test.
    EXPECT_EQ(QFile::permissions(config) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    QSettings ini(config, QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("Workgroup/UserName")).toString(), QStringLiteral("Orvanix Services"));
    EXPECT_EQ(ini.value(QStringLiteral("Workgroup/Password")).toString(), QStringLiteral("s3cret=and more"));
    EXPECT_FALSE(output.contains("s3cret"));
}

TEST_F(InstallFiles, RebuildKeepsTheUsersFilesAndFollowsTheSchemaUpdates)
{
    ASSERT_EQ(run(), 0) << output.toStdString();
    // The user's work in the installed files, then a build that writes new blanks.
    writeFile(program(QStringLiteral("Veltralink.mdb")), "blank database with the user's row");
    writeFile(program(QStringLiteral("Orvanix.mdw")), "the installed workgroup");
    // The old password differs from the one in accounts.ini, so a rewritten configuration would
    // show.
    writeFile(program(QStringLiteral("Installation.ini")), "[Workgroup]\nUserName=Orvanix Services\nPassword=old\n");
    ship("Veltralink.mdb", "a newer blank");
    ship("dbUpdates.mdb", "newer schema updates");
    ASSERT_EQ(run(), 0) << output.toStdString();
    EXPECT_EQ(readFile(program(QStringLiteral("Veltralink.mdb"))), QByteArray("blank database with the user's row"));
    EXPECT_EQ(readFile(program(QStringLiteral("Orvanix.mdw"))), QByteArray("the installed workgroup"));
    EXPECT_TRUE(readFile(program(QStringLiteral("Installation.ini"))).contains("Password=old"));
    // The schema updates are the exception: they are replaced on a rebuild, while the user's files
    // stay.
    EXPECT_EQ(readFile(program(QStringLiteral("dbUpdates.mdb"))), QByteArray("newer schema updates"));
    // A removed database comes back blank; the rest stay.
    QFile::remove(program(QStringLiteral("Quendra.mdb")));
    ASSERT_EQ(run(), 0) << output.toStdString();
    EXPECT_EQ(readFile(program(QStringLiteral("Quendra.mdb"))), QByteArray("blank Quendra.mdb"));
    EXPECT_EQ(readFile(program(QStringLiteral("Veltralink.mdb"))), QByteArray("blank database with the user's row"));
}

TEST_F(InstallFiles, AccountsWithoutTheInstallationAccountFailTheStep)
{
    writeFile(dataFile(QStringLiteral("accounts.ini")), "[Accounts]\nSomeone=x\n");
    EXPECT_NE(run(), 0);
    // A failed step must not leave a configuration without a usable account behind.
    EXPECT_FALSE(QFile::exists(program(QStringLiteral("Installation.ini"))));
}

// An installed program's user: the first start makes a workgroup file and an
// account of the user's own; later starts keep them.
class UserWorkgroup : public testsupport::TempFolders {};

TEST_F(UserWorkgroup, FirstStartMakesTheUsersOwnAccountAndLaterStartsKeepIt)
{
    const QString folder = dataFile(QStringLiteral("VeltraLink"));
    const QString other = dataFile(QStringLiteral("Other"));
    const QString workgroup = folder + QStringLiteral("/Orvanix.mdw");
    const QString config = installationConfigPath(folder);
    ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(other));
    // An empty string means success; otherwise the text says what went wrong.
    ASSERT_EQ(makeWorkgroupWhereMissing(folder), QString());
    const WorkgroupAccount account = readWorkgroupAccount(folder);
    EXPECT_EQ(account.userName, QStringLiteral("Orvanix Services"));
    EXPECT_EQ(account.password.size(), 48);
    // The stored password must open the workgroup file made beside it, so the two files have to
    // match.
    EXPECT_EQ(platform::dao::checkWorkgroupAccount(workgroup, account.userName, account.password), 0);
    EXPECT_TRUE(testsupport::privateToOwner(workgroup));
    EXPECT_TRUE(testsupport::privateToOwner(config));
    // The listing is exact and includes hidden files, so a leftover temporary file would fail it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Installation.ini"), QStringLiteral("Orvanix.mdw")}));
    // Each user's password is their own.
    ASSERT_EQ(makeWorkgroupWhereMissing(other), QString());
    EXPECT_NE(readWorkgroupAccount(other).password, account.password);

    // Whole files are compared, since a newly made account would be just as valid and only the
    // bytes would tell.
    const QByteArray workgroupBefore = readFile(workgroup);
    const QByteArray configBefore = readFile(config);
    ASSERT_EQ(makeWorkgroupWhereMissing(folder), QString());
    EXPECT_EQ(readFile(workgroup), workgroupBefore);
    EXPECT_EQ(readFile(config), configBefore);
}
