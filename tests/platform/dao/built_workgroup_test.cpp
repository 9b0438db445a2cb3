// The workgroup file the build writes into the program folder.

#include "folders.h"
#include "platform/dao/dao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

TEST(BuiltWorkgroup, InstallationAccountSignsOnWithItsPasswordOnly)
{
    const QString mdw = QDir(testsupport::builtProgramDir()).filePath(QStringLiteral("Orvanix.mdw"));
    ASSERT_TRUE(QFileInfo::exists(mdw)) << mdw.toStdString();

    const QString accounts = QStringLiteral(ORV_WORKGROUP_ACCOUNTS_FILE);
    // The clear password stays readable by its owner only.
    EXPECT_EQ(QFile::permissions(accounts) & (QFile::ReadGroup | QFile::ReadOther), 0);
    QSettings ini(accounts, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Accounts"));
    const QStringList names = ini.childKeys();
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        const QString password = ini.value(name).toString();
        EXPECT_EQ(platform::dao::checkWorkgroupAccount(mdw, name, password), 0) << name.toStdString();
        EXPECT_EQ(platform::dao::checkWorkgroupAccount(mdw, name, password + QLatin1Char('x')), 3029);
    }
    // Nothing in the file gives the password away.
    QFile f(mdw);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    for (const QString& name : names)
        EXPECT_FALSE(bytes.contains(ini.value(name).toString().toUtf8()));
}
