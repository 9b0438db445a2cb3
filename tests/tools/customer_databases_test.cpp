// File > "Open Database" and "Create New Database", Tools > "Compact/Repair
// Database", from the main window's menu.

#include "tools_fixture.h"

#include "common/comms_log.h"
#include "common/local_names.h"
#include "database/database_access.h"
#include "link/comms_context.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QRegularExpression>

using namespace platform::forms;
using platform::dao::DatabasePtr;
using platform::dao::WorkspacePtr;

namespace {

const QString kOpenPrompt = QStringLiteral(
    "Please enter the name of the Customer Folder you wish to open. These are folders created under [%1].  "
    "Please note that if you enter a name here, VeltraLink will look only in that folder. \r\n\r\n"
    "If the Customer Folder is somewhere else, if you don't know the name, or wish to open a database in another "
    "location, leave blank and click OK.");

class CustomerDatabases : public ToolsFixture {
protected:
    // What describes the open database, to show that nothing moved.
    struct Shown {
        QString caption, frame, workingDir, dataDir, database;
        bool operator==(const Shown&) const = default;
    };
    Shown shown()
    {
        return {mainWindow().windowTitle(), mainWindow().Frame3->title(), QDir::currentPath(), dataDirectory,
                currentDatabasePath};
    }
    void expectOpen(const QString& folder)
    {
        const QString file = QDir(folder).filePath(QStringLiteral("VeltraLink.mdb"));
        EXPECT_EQ(currentDatabasePath, file);
        EXPECT_EQ(dataDirectory, folder);
        EXPECT_EQ(QDir::currentPath(), folder);
        EXPECT_EQ(mainWindow().windowTitle(),
                  QStringLiteral("VeltraLink, Current Database is [") + file + QLatin1Char(']'));
        EXPECT_TRUE(DatabaseIsOpen);
        EXPECT_FALSE(DatabaseOpenExclusive);
    }
    // A folder outside "\\Customers" holding only a read-only "Secure VeltraLink.mdb",
    // chosen in the folder browser.
    QString browseToReadOnlySecureFile()
    {
        const QString site = QDir(platform::os::driveRoot()).filePath(QStringLiteral("Sites/North"));
        QDir().mkpath(site);
        platform::os::setReadOnly(
            testsupport::copyBuiltSiteDatabase(QDir(site).filePath(QStringLiteral("Secure VeltraLink.mdb"))), true);
        dialogs->answerInput(QString());
        dialogs->answerFolder(site);
        return site;
    }
};

TEST_F(CustomerDatabases, TypedNameOpensTheCustomerFolderAndTheProgramFollowsIt)
{
    const QString kiosk = makeCustomer(QStringLiteral("Kiosk"));
    writeFile(QDir(kiosk).filePath(QStringLiteral("VeltraLink.cfg")), "enablegetallfiles = true\r\n");
    {
        DatabasePtr db = mainWorkspace->OpenDatabase(QDir(kiosk).filePath(QStringLiteral("VeltraLink.mdb")));
        db->Execute(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14) VALUES ('5', '00000000000005')"));
        db->Close();
    }
    EXPECT_FALSE(mainWindow().chkBlow->isVisibleTo(&mainWindow()));
    dialogs->answerInput(QStringLiteral("Kiosk"));
    dialogs->answer(vbOK);
    trigger("mnuOpenDatabase");

    ASSERT_EQ(dialogs->prompts().size(), 2u);
    const DialogPrompt& ask = dialogs->prompts()[0];
    EXPECT_EQ(ask.kind, DialogPrompt::Input);
    // The real folder, spelt as on disk.
    EXPECT_EQ(ask.text, kOpenPrompt.arg(customers()));
    EXPECT_EQ(ask.title, QStringLiteral("Open Customer Database"));
    EXPECT_EQ(ask.defaultText, QString());
    const DialogPrompt& told = dialogs->prompts()[1];
    EXPECT_EQ(told.text, QStringLiteral("Now using VeltraLink Database located in [") + kiosk +
                             QStringLiteral("]."));
    EXPECT_EQ(told.title, QStringLiteral("Changed Database"));
    EXPECT_EQ(told.icon(), vbInformation);

    expectOpen(kiosk);
    EXPECT_EQ(mainWindow().Frame3->title(), QStringLiteral("Edit Database [Kiosk]"));
    EXPECT_EQ(rows(QStringLiteral("RegisterParameters")), 1);  // the customer's own register
    EXPECT_EQ(mainWindow().txtTotalPLURecords->text(), QStringLiteral("1"));
    // The customer folder's settings are the program's now.
    EXPECT_TRUE(mainWindow().chkBlow->isVisibleTo(&mainWindow()));
    EXPECT_TRUE(mainWindow().chkSuck->isVisibleTo(&mainWindow()));
    EXPECT_EQ(mousePointer(), vbDefault);
}

TEST_F(CustomerDatabases, ADatabaseWithoutRegistersAsksForSetUpAndAFolderWithoutSettingsTakesTheDefaults)
{
    discardMainWindow();
    writeConfig("enablegetallfiles = true\r\n");
    start();
    ASSERT_TRUE(mainWindow().chkBlow->isVisibleTo(&mainWindow()));
    const QString till = makeCustomer(QStringLiteral("Till 2"), false);
    dialogs->answerInput(QStringLiteral("Till 2"));
    dialogs->answer(vbOK);
    trigger("mnuOpenDatabase");
    ASSERT_EQ(dialogs->prompts().size(), 2u);
    EXPECT_EQ(lastPrompt().text, QStringLiteral("Now using VeltraLink Database located in [") + till +
                                     QStringLiteral("]. \r\n\r\nThis database has no registers configured. You should "
                                                    "check your Comm Port settings and add your register(s)."));
    EXPECT_EQ(lastPrompt().title, QStringLiteral("Changed Database - Setup Required"));
    EXPECT_EQ(lastPrompt().icon(), vbExclamation);
    expectOpen(till);
    EXPECT_EQ(mainWindow().Frame3->title(), QStringLiteral("Edit Database [Till 2]"));
    EXPECT_FALSE(mainWindow().chkBlow->isVisibleTo(&mainWindow()));
}

TEST_F(CustomerDatabases, AnAnswerIsReducedToOneFolderBelowCustomers)
{
    const QString kiosk = makeCustomer(QStringLiteral("Kiosk"));
    for (const char* typed : {"Kiosk.old", "D:\\old\\Kiosk", "/srv/sites/Kiosk", "../../Kiosk", "KIOSK"}) {
        SCOPED_TRACE(typed);
        dialogs->answerInput(QString::fromLatin1(typed));
        dialogs->answer(vbOK, QStringLiteral("Now using VeltraLink Database located in [") + kiosk + QLatin1Char(']'));
        trigger("mnuOpenDatabase");
        expectOpen(kiosk);
    }
}

TEST_F(CustomerDatabases, FoldersThatCannotBeOpenedChangeNothing)
{
    const QString both = makeCustomer(QStringLiteral("Both"));
    writeFile(QDir(both).filePath(QStringLiteral("Secure VeltraLink.mdb")), "older");
    const QString empty = QDir(customers()).filePath(QStringLiteral("Empty"));
    QDir().mkpath(empty);
    const Shown before = shown();
    struct Case {
        const char* typed;
        QString text;
    };
    const Case cases[] = {
        {"Both", QStringLiteral("You appear to have both a 'Secure VeltraLink.mdb' and a 'VeltraLink.mdb' in this "
                                "directory [") +
                     both + QStringLiteral("].  Please remove one or the other from the directory.")},
        {"Empty", QStringLiteral("The directory [") + empty +
                      QStringLiteral("], does not contain the VeltraLink Database VeltraLink.mdb.")},
        {"Nowhere", QStringLiteral("The directory [") + QDir(customers()).filePath(QStringLiteral("Nowhere")) +
                        QStringLiteral("], does not contain the VeltraLink Database VeltraLink.mdb.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs->answerInput(QString::fromLatin1(c.typed));
        dialogs->answer(vbOK);
        trigger("mnuOpenDatabase");
        EXPECT_EQ(lastPrompt().text, c.text);
        EXPECT_EQ(lastPrompt().title, QStringLiteral("Error Opening Database"));
        EXPECT_EQ(lastPrompt().icon(), vbCritical);
        EXPECT_TRUE(shown() == before);
        EXPECT_TRUE(DatabaseIsOpen);
    }
    EXPECT_EQ(readFile(QDir(both).filePath(QStringLiteral("Secure VeltraLink.mdb"))), QByteArray("older"));
    EXPECT_TRUE(QFile::exists(QDir(both).filePath(QStringLiteral("VeltraLink.mdb"))));
}

TEST_F(CustomerDatabases, ABlankAnswerBrowsesAndCancelInTheBrowserChangesNothing)
{
    const Shown before = shown();
    dialogs->answerInput(QString());
    dialogs->answerFolder(QString());
    trigger("mnuOpenDatabase");
    ASSERT_EQ(dialogs->prompts().size(), 2u);
    EXPECT_EQ(dialogs->prompts()[1].kind, DialogPrompt::Folder);
    EXPECT_EQ(dialogs->prompts()[1].text, QStringLiteral("Select Location of VeltraLink Database."));
    EXPECT_TRUE(shown() == before);
}

TEST_F(CustomerDatabases, ABrowsedFolderHasItsOlderDatabaseNameRenamedFirst)
{
    // Only "Secure VeltraLink.mdb", read-only: the question, then the rename.
    const QString site = browseToReadOnlySecureFile();
    const QString secure = QDir(site).filePath(QStringLiteral("Secure VeltraLink.mdb"));
    dialogs->answer(vbYes,
                    QStringLiteral("The database that VeltraLink has tried to open is 'Read Only'.  Do you wish to clear "
                                   "this flag and proceed?  \r\n\r\nSelecting 'No' will terminate VeltraLink."));
    dialogs->answer(vbOK, QStringLiteral("This database has no registers configured."));
    trigger("mnuOpenDatabase");
    EXPECT_EQ(dialogs->prompts()[2].title, QStringLiteral("Opening database - Warning"));
    EXPECT_EQ(dialogs->prompts()[2].buttons, vbYesNo + vbQuestion + vbDefaultButton2);
    EXPECT_FALSE(QFile::exists(secure));
    expectOpen(site);
    EXPECT_FALSE(platform::os::isReadOnly(currentDatabasePath));
    EXPECT_EQ(mainWindow().Frame3->title(), QStringLiteral("Edit Database [North]"));

    // "Marvane.mdb" becomes "Quendra.mdb"; this edition's database is still missing.
    const QString old = QDir(platform::os::driveRoot()).filePath(QStringLiteral("Sites/Old"));
    QDir().mkpath(old);
    writeFile(QDir(old).filePath(QStringLiteral("Marvane.mdb")), "older");
    dialogs->answerInput(QString());
    dialogs->answerFolder(old);
    dialogs->answer(vbOK, QStringLiteral("], does not contain the VeltraLink Database"));
    trigger("mnuOpenDatabase");
    EXPECT_EQ(readFile(QDir(old).filePath(QStringLiteral("Quendra.mdb"))), QByteArray("older"));
    EXPECT_FALSE(QFile::exists(QDir(old).filePath(QStringLiteral("Marvane.mdb"))));
    expectOpen(site);
}

TEST_F(CustomerDatabases, NoToTheReadOnlyQuestionEndsTheProgram)
{
    const QString secure = QDir(browseToReadOnlySecureFile()).filePath(QStringLiteral("Secure VeltraLink.mdb"));
    dialogs->answer(vbNo, QStringLiteral("Selecting 'No' will terminate VeltraLink."));
    trigger("mnuOpenDatabase");
    EXPECT_EQ(takeEndCodes(), std::vector<int>{0});
    EXPECT_FALSE(DatabaseIsOpen);
    EXPECT_TRUE(QFile::exists(secure));
}

TEST_F(CustomerDatabases, ATypedNameRenamesTheOlderFileWithoutAskingAndTheUpgradeAsksInstead)
{
    const QString north = QDir(customers()).filePath(QStringLiteral("North"));
    QDir().mkpath(north);
    const QString secure = testsupport::copyBuiltSiteDatabase(QDir(north).filePath(QStringLiteral("Secure VeltraLink.mdb")));
    platform::os::setReadOnly(secure, true);
    dialogs->answerInput(QStringLiteral("North"));
    dialogs->answer(vbYes, QStringLiteral("The database that VeltraLink has tried to open is 'Read Only'."),
                    [&] { EXPECT_TRUE(QFile::exists(QDir(north).filePath(QStringLiteral("VeltraLink.mdb")))); });
    dialogs->answer(vbOK, QStringLiteral("This database has no registers configured."));
    trigger("mnuOpenDatabase");
    EXPECT_EQ(dialogs->prompts().size(), 3u);
    EXPECT_FALSE(QFile::exists(secure));
    expectOpen(north);
}

// ---- Create New Database ------------------------------------------------------

TEST_F(CustomerDatabases, CreateCopiesTheReferenceTablesWithoutTheSitesDataAndLogsIt)
{
    const QString before = currentDatabasePath;
    addRegister(QStringLiteral("000001"), 1170, QStringLiteral("Bar"));
    exec(QStringLiteral("INSERT INTO tblDepartments (DeptNum) VALUES (1)"));
    exec(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14) VALUES ('5', '00000000000005')"));
    exec(QStringLiteral("INSERT INTO tblLinkedBarcodes (PluNum, EanNum) VALUES ('5', '5012345678900')"));
    exec(QStringLiteral("INSERT INTO FDS (RegisterNumber, RegType, FileNumber, NumFields, NumRecords) "
                        "VALUES ('000001', 1170, 20, 1, 10)"));
    exec(QStringLiteral("INSERT INTO AllRam (RegisterNumber, RecordNumber, RegType, Data) VALUES ('000001', 0, 1170, 'AA')"));
    exec(QStringLiteral("INSERT INTO LocationMaster (LocNum, LocDesc) VALUES (1, 'Head Office')"));
    exec(QStringLiteral("INSERT INTO ModemConfig (ModemConfigName) VALUES ('Office modem')"));
    if (rows(QStringLiteral("FDS820")) == 0)
        exec(QStringLiteral("INSERT INTO FDS820 (FileNumber, NumFields) VALUES (20, 1)"));
    const int types = rows(QStringLiteral("tblRegisterTypes"));
    ASSERT_GT(types, 0);
    const int templates = rows(QStringLiteral("FDS820"));
    ASSERT_FALSE(QFileInfo::exists(customers()));

    dialogs->answerInput(QStringLiteral("Kiosk"));
    dialogs->answer(vbNo);
    trigger("mnuCreateCustFile");
    ASSERT_EQ(dialogs->prompts().size(), 2u);
    const DialogPrompt& ask = dialogs->prompts()[0];
    EXPECT_EQ(ask.text, QStringLiteral("Please enter a name for the folder for your new Customer Database, then press "
                                       "OK.  This operation copies a blank database to this folder."));
    EXPECT_EQ(ask.title, QStringLiteral("Create New Customer Database"));
    EXPECT_EQ(ask.defaultText, QStringLiteral("New Customer"));
    const QString folderShown = customers() + QStringLiteral("/Kiosk");
    EXPECT_EQ(lastPrompt().text, QStringLiteral("Customer Folder [") + folderShown +
                                     QStringLiteral("] created with an empty database.  \r\n\r\nWould you like to "
                                                    "open this database now?"));
    EXPECT_EQ(lastPrompt().title, QStringLiteral("Create Customer File"));
    EXPECT_EQ(lastPrompt().buttons, vbYesNo + vbQuestion);

    // No: the database it was copied from stays open.
    EXPECT_EQ(currentDatabasePath, before);
    EXPECT_EQ(rows(QStringLiteral("tblPluRetail")), 1);
    EXPECT_EQ(mousePointer(), vbDefault);

    const QString copy = QDir(customers()).filePath(QStringLiteral("Kiosk/VeltraLink.mdb"));
    ASSERT_TRUE(QFileInfo(copy).isFile());
    for (const char* emptied : {"tblPluRetail", "tblDepartments", "tblLinkedBarcodes", "RegisterParameters", "FDS",
                                "AllRam"})
        EXPECT_EQ(rows(copy, QString::fromLatin1(emptied)), 0) << emptied;
    EXPECT_EQ(rows(copy, QStringLiteral("tblRegisterTypes")), types);
    EXPECT_EQ(rows(copy, QStringLiteral("FDS820")), templates);
    EXPECT_EQ(rows(copy, QStringLiteral("LocationMaster")), 1);
    EXPECT_EQ(rows(copy, QStringLiteral("ModemConfig")), rows(QStringLiteral("ModemConfig")));
    EXPECT_FALSE(QFile::exists(QDir(customers()).filePath(QStringLiteral("Kiosk/Compacted.mdb"))));

    // The log of the folder the command began in.
    const QStringList log =
        QString::fromLatin1(readFile(programFile(logFileName)))
            .split(QStringLiteral("\r\n"));
    ASSERT_GE(log.size(), 6);
    const QStringList block = log.mid(log.size() - 6, 5);
    EXPECT_EQ(block[0], QString());
    EXPECT_EQ(block[1], (QString(41, QLatin1Char('-')) + QStringLiteral("Ver:") + versionText).right(41));
    EXPECT_EQ(block[1].size(), 41);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Date:     \\d\\d/\\d\\d/\\d{4}    Time:    \\d\\d:\\d\\d:\\d\\d$"))
                    .match(block[2])
                    .hasMatch())
        << block[2].toStdString();
    EXPECT_EQ(block[3], QString());
    EXPECT_EQ(block[4], QStringLiteral("File: Created Customer Database ") + folderShown);
    EXPECT_EQ(log.last(), QString());
}

TEST_F(CustomerDatabases, YesOpensTheNewDatabase)
{
    dialogs->answerInput(QStringLiteral("Kiosk"));
    dialogs->answer(vbYes);
    dialogs->answer(vbOK, QStringLiteral("This database has no registers configured."));
    trigger("mnuCreateCustFile");
    expectOpen(QDir(customers()).filePath(QStringLiteral("Kiosk")));
}

TEST_F(CustomerDatabases, AnExistingOrEmptyNameCreatesNothing)
{
    makeCustomer(QStringLiteral("Kiosk"));
    const qint64 size = QFileInfo(QDir(customers()).filePath(QStringLiteral("Kiosk/VeltraLink.mdb"))).size();
    for (const char* typed : {"Kiosk", "kiosk", ""}) {
        SCOPED_TRACE(typed);
        dialogs->answerInput(QString::fromLatin1(typed));
        dialogs->answer(vbOK);
        trigger("mnuCreateCustFile");
        EXPECT_EQ(lastPrompt().text, QStringLiteral("Sorry, that Customer Name [") + QString::fromLatin1(typed) +
                                         QStringLiteral("] already exists."));
        EXPECT_EQ(lastPrompt().title, QStringLiteral("Error Creating Folder"));
        EXPECT_EQ(lastPrompt().icon(), vbExclamation);
    }
    EXPECT_EQ(QDir(customers()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Kiosk"});
    EXPECT_EQ(QFileInfo(QDir(customers()).filePath(QStringLiteral("Kiosk/VeltraLink.mdb"))).size(), size);
}

TEST_F(CustomerDatabases, ACreationThatFailsLeavesNothingAndTheOpenDatabaseUsable)
{
    auto expectFailure = [&](const char* name) {
        const QString newFile = QDir(customers()).filePath(QString::fromLatin1(name) + QStringLiteral("/VeltraLink.mdb"));
        EXPECT_EQ(lastPrompt().text, QStringLiteral("There was a problem creating the file [") + newFile +
                                         QStringLiteral("].  The file ") + currentDatabasePath +
                                         QStringLiteral(" may be in use or write protected."));
        EXPECT_EQ(lastPrompt().title, QStringLiteral("Error Creating Customer File"));
        EXPECT_EQ(lastPrompt().icon(), vbCritical);
        EXPECT_FALSE(QFileInfo::exists(QDir(customers()).filePath(QString::fromLatin1(name))));
        EXPECT_TRUE(DatabaseIsOpen);
        addRegister(QString::fromLatin1(name).right(1).rightJustified(6, QLatin1Char('0')), 1170);
        EXPECT_EQ(mousePointer(), vbDefault);
    };
    // The folder cannot be made.
    QDir().mkpath(customers());
    {
        testsupport::ReadOnlyFolder readOnly(customers());
        if (!readOnly.active())
            GTEST_SKIP() << readOnly.skipReason().toStdString();
        dialogs->answerInput(QStringLiteral("Kiosk1"));
        dialogs->answer(vbOK);
        trigger("mnuCreateCustFile");
        expectFailure("Kiosk1");
    }
    // The folder is made but the copy does not fit.
    testsupport::SmallDisk disk(customers(), 256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no small disk for the copy";
    dialogs->answerInput(QStringLiteral("Kiosk2"));
    dialogs->answer(vbOK);
    trigger("mnuCreateCustFile");
    expectFailure("Kiosk2");
    EXPECT_EQ(QDir(customers()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// ---- Compact/Repair Database ---------------------------------------------------

TEST_F(CustomerDatabases, CompactionAsksFirstAndReopensTheDatabase)
{
    addRegister(QStringLiteral("000001"), 1170);
    dialogs->answer(vbCancel, QStringLiteral("Please confirm you wish to Compact the VeltraLink Database."));
    const QByteArray before = readFile(currentDatabasePath);
    trigger("mnuCompactDatabase");
    EXPECT_EQ(readFile(currentDatabasePath), before);
    EXPECT_TRUE(DatabaseIsOpen);
    EXPECT_EQ(dialogs->prompts().size(), 1u);

    dialogs->answer(vbOK);
    dialogs->answer(vbOK, QStringLiteral("The VeltraLink database has been successfully compacted."));
    trigger("mnuCompactDatabase");
    EXPECT_TRUE(DatabaseIsOpen);
    EXPECT_FALSE(DatabaseOpenExclusive);
    EXPECT_EQ(rows(QStringLiteral("RegisterParameters")), 1);
}

TEST_F(CustomerDatabases, ACompactionRefusedForAFileHeldElsewhereOpensTheDatabaseAgain)
{
    // Another workspace holds the file, as a window of its own would.
    WorkspacePtr other = otherWorkspace();
    DatabasePtr held = other->OpenDatabase(currentDatabasePath, false, false, QString());
    const QByteArray before = readFile(currentDatabasePath);
    dialogs->answer(vbOK);
    dialogs->answer(vbOK,
                    QStringLiteral("The Compaction has been cancelled as the database is already open. Please close "
                                   "any open form and try again."),
                    [&] { EXPECT_FALSE(DatabaseIsOpen); });
    trigger("mnuCompactDatabase");
    EXPECT_EQ(lastPrompt().title, QStringLiteral("Compaction Failed"));
    EXPECT_EQ(lastPrompt().icon(), vbExclamation);
    EXPECT_EQ(readFile(currentDatabasePath), before);
    EXPECT_TRUE(DatabaseIsOpen);
    EXPECT_EQ(mousePointer(), vbDefault);
    addRegister(QStringLiteral("000002"), 1170);
    EXPECT_EQ(rows(QStringLiteral("RegisterParameters")), 1);
    held->Close();
    other->Close();
}

}  // namespace
