// The build step that puts the generated files into the program folder.

#include "fixtures.h"
#include "other_user.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

class InstallFiles : public testsupport::TempFolders {
protected:
    QString shipped(const QString& name) const { return dataFile(QStringLiteral("shipped/") + name); }
    QString program(const QString& name) const { return dataFile(QStringLiteral("bin/") + name); }
    void ship(const char* name, const QByteArray& bytes) { writeFile(shipped(QString::fromLatin1(name)), bytes); }
    int run()
    {
        QProcess p;
        p.start(QStringLiteral(ORV_CMAKE),
                {QStringLiteral("-DFROM=") + dataFile(QStringLiteral("shipped")),
                 QStringLiteral("-DTO=") + dataFile(QStringLiteral("bin")),
                 QStringLiteral("-DACCOUNTS=") + dataFile(QStringLiteral("accounts.ini")), QStringLiteral("-P"),
                 QStringLiteral(ORV_INSTALL_SCRIPT)});
        EXPECT_TRUE(p.waitForFinished(60000));
        output = p.readAllStandardOutput() + p.readAllStandardError();
        return p.exitCode();
    }
    void SetUp() override
    {
        TempFolders::SetUp();
        for (const char* n : {"Veltralink.mdb", "Quendra.mdb", "RovanConfig.mdb", "Orvanix.mdw", "dbUpdates.mdb"})
            ship(n, QByteArray("blank ") + n);
        writeFile(dataFile(QStringLiteral("accounts.ini")),
                  "[Accounts]\nSomeone=x\nOrvanix Services=s3cret=and more\n");
    }
    QByteArray output;
};

TEST_F(InstallFiles, FreshProgramFolderGetsEveryFileAndAnOwnerOnlyConfiguration)
{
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
    writeFile(program(QStringLiteral("Installation.ini")), "[Workgroup]\nUserName=Orvanix Services\nPassword=old\n");
    ship("Veltralink.mdb", "a newer blank");
    ship("dbUpdates.mdb", "newer schema updates");
    ASSERT_EQ(run(), 0) << output.toStdString();
    EXPECT_EQ(readFile(program(QStringLiteral("Veltralink.mdb"))), QByteArray("blank database with the user's row"));
    EXPECT_EQ(readFile(program(QStringLiteral("Orvanix.mdw"))), QByteArray("the installed workgroup"));
    EXPECT_TRUE(readFile(program(QStringLiteral("Installation.ini"))).contains("Password=old"));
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
    EXPECT_FALSE(QFile::exists(program(QStringLiteral("Installation.ini"))));
}
