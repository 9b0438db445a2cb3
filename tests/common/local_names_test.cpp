/*
 * Checks what the program works out at start-up: its names and database path from the executable's
 * name, its start directory from the settings file, and the run-time error it can be told to
 * raise. GetLocalNames puts its results in globals, so the edition tests clear those first. The
 * forced error depends on a file in the data folder and is observed as a thrown RuntimeError.
 */
#include "common/config.h"
#include "common/local_names.h"
#include "database/database_access.h"
#include "fixtures.h"
#include "platform/errors.h"
#include "platform/os.h"

#include <QDir>

namespace {

struct EditionCase {
    const char* exe;
    const char* shortName;
    const char* displayName;
    const char* baseName;
    const char* databaseFile;  // "" = not set
};

class Editions : public testsupport::TempFolders, public ::testing::WithParamInterface<EditionCase> {
protected:
    void SetUp() override
    {
        // The name is set before the folders' set-up runs, so that step already sees this
        // edition's name.
        exeName = QString::fromLatin1(GetParam().exe);
        TempFolders::SetUp();
        // Some editions expect empty names, and a value left by an earlier case would spoil that
        // check.
        appShortName.clear();
        appDisplayName.clear();
        databaseBaseName.clear();
        defaultDatabasePath.clear();
    }
};

TEST_P(Editions, FollowTheExecutableName)
{
    const EditionCase& c = GetParam();
    GetLocalNames();
    EXPECT_EQ(appShortName, QString::fromLatin1(c.shortName));
    EXPECT_EQ(appDisplayName, QString::fromLatin1(c.displayName));
    EXPECT_EQ(databaseBaseName, QString::fromLatin1(c.baseName));
    const QString expected = *c.databaseFile ? programDir() + "/" + c.databaseFile : QString();
    EXPECT_EQ(defaultDatabasePath, expected);
    EXPECT_EQ(startDirectory, programDir());
}

// Case in the executable's name does not matter: ombrel still gives Ombrel. VeltraLink2 takes the
// VeltraLink names, but its database file has a capital L, a different file where the file system
// respects case.
INSTANTIATE_TEST_SUITE_P(
    Names, Editions,
    ::testing::Values(EditionCase{"VeltraLink", "VeltraLink", "VeltraLink", "VeltraLink", "Veltralink.mdb"},
                      EditionCase{"VELTRALINK", "VeltraLink", "VeltraLink", "VeltraLink", "Veltralink.mdb"},
                      EditionCase{"ombrel", "Ombrel", "Ombrel", "VeltraLink", "Veltralink.mdb"},
                      EditionCase{"Quendra", "Quendra", "Quendra", "Quendra", "Quendra.mdb"},
                      EditionCase{"RovanLink", "RovanLink", "RovanLink", "VeltraLink", "Veltralink.mdb"},
                      EditionCase{"RovanConfig", "RovanConfig", "RovanConfig", "RovanConfig", "RovanConfig.mdb"},
                      EditionCase{"FVusk", "FVusk", "", "", ""}, EditionCase{"lvusk", "LVusk", "", "", ""},
                      EditionCase{"Vusk", "Vusk", "", "", ""}, EditionCase{"RovanKeys", "RovanKeys", "", "", ""},
                      EditionCase{"VeltraLink2", "VeltraLink", "VeltraLink", "VeltraLink", "VeltraLink.mdb"}));

class StartUp : public testsupport::TempFolders {};

TEST_F(StartUp, DefaultDirectoryOfTheExecutablesFileBecomesTheDataDirectory)
{
    const QString data = QDir(dataDir()).filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(data);
    writeFile(programFile(QStringLiteral("VeltraLink.cfg")), "defaultdirectory = " + data.toUtf8() + "\r\n");
    GetLocalNames();
    EXPECT_EQ(startDirectory, data);
    EXPECT_EQ(defaultDatabasePath, data + QStringLiteral("/Veltralink.mdb"));
    ChangeDriveAndPath(startDirectory);
    // Canonical paths are compared because a temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(data).canonicalPath());
    // An empty or missing folder changes nothing.
    ChangeDriveAndPath(QString());
    ChangeDriveAndPath(data + QStringLiteral("/missing"));
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(data).canonicalPath());
}

struct ForceCase {
    const char* content;  // nullptr: no file
    int number;           // 0: nothing raised
};

class ForceRunTimeError : public testsupport::TempFolders, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceRunTimeError, RaisesTheNumberOfTheFirstField)
{
    const ForceCase& c = GetParam();
    if (c.content)
        writeFile(dataFile(QStringLiteral("ForceRunTimeError.txt")), c.content);
    // Stays 0 when nothing is thrown, which is the expectation for a missing file.
    int raised = 0;
    try {
        ForceRunTimeErrorCheck();
    } catch (const platform::RuntimeError& e) {
        raised = e.number();
    }
    EXPECT_EQ(raised, c.number);
}

// The text before the first comma counts, with blanks around it ignored: " 11 ,x" gives 11, and
// 2.5 gives 2. Text that is no number, an empty field, an empty file and an unclosed quote all
// give 42.
INSTANTIATE_TEST_SUITE_P(Files, ForceRunTimeError,
                         ::testing::Values(ForceCase{nullptr, 0}, ForceCase{"7,test\r\n", 7}, ForceCase{" 11 ,x", 11},
                                           ForceCase{"abc\r\n", 42}, ForceCase{",7\r\n", 42}, ForceCase{"", 42},
                                           ForceCase{"\"7,x\r\n", 42}, ForceCase{"2.5", 2}));

TEST_F(StartUp, ForceFileNameIgnoresCase)
{
    // Both the stem and the extension differ in case from ForceRunTimeError.txt, so opening that
    // exact name would miss this file on a case-sensitive file system.
    writeFile(dataFile(QStringLiteral("forceruntimeerror.TXT")), "9");
    EXPECT_THROW(ForceRunTimeErrorCheck(), platform::RuntimeError);
}

}  // namespace
