// Start-up: splash, sign-on, load order, database checks, configuration mode.

#include "app_fixture.h"

#include "faults/mod_fail_safe.h"
#include <QGroupBox>

#include "app/frm_about.h"
#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "common/local_names.h"
#include "database/database_access.h"
#include "database/database_version.h"
#include "link/comms_context.h"
#include "platform/dao/dao.h"
#include "platform/forms/events.h"
#include "platform/errors.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace platform::forms;

// The minor number keeps its last two digits and the revision its last four, with zeros filling
// short ones: 123 gives "23" and 12345 gives "2345", while 7 and 12 give "07" and "0012". The
// major number is shown as it is.
TEST(VersionTexts, DigitsCutToTheirWidth)
{
    EXPECT_EQ(makeVersionText(3, 7, 12), QStringLiteral("3.07.WD [build 0012]"));
    EXPECT_EQ(makeVersionText(3, 123, 12345), QStringLiteral("3.23.WD [build 2345]"));
    // The About label takes the same cuts but leaves out the "WD" part and puts the product's name
    // in front.
    EXPECT_EQ(aboutVersionLabel(QStringLiteral("VeltraLink"), 3, 7, 12),
              QStringLiteral("VeltraLink Version 3.07 [build 0012]"));
    EXPECT_EQ(aboutVersionLabel(QStringLiteral("X"), 1, 123, 12345), QStringLiteral("X Version 1.23 [build 2345]"));
    // The three spellings give one product name, so the executable's name is compared without
    // regard to case.
    for (const char* exe : {"ROVANSRVR", "rovansrvr", "RovanSrvr"})
        EXPECT_EQ(aboutProductName(QString::fromLatin1(exe)), QStringLiteral("RovanSrvr\u2122")) << exe;
    EXPECT_EQ(aboutProductName(QStringLiteral("VeltraLink")), QStringLiteral("VeltraLink"));
    // One character more makes it another name: the whole name is compared, not its beginning, and
    // a name that does not match comes back unchanged.
    EXPECT_EQ(aboutProductName(QStringLiteral("rovansrvr2")), QStringLiteral("rovansrvr2"));
}

class StartUp : public AppFixture {};

TEST_F(StartUp, NewUserReachesTheMaximisedMainWindowOnTheDefaultDatabase)
{
    start();
    // Asserted first, because a load that ended the program would make the checks on the window
    // below meaningless.
    ASSERT_TRUE(endCodes.empty());
    ASSERT_TRUE(frmMain::loaded());
    frmMain& f = frmMain::instance();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(frmSplash::loaded());
    EXPECT_TRUE(mainFormLoaded);
    EXPECT_EQ(f.windowTitle(),
              QStringLiteral("VeltraLink, Current Database is [") + defaultDb() + QLatin1Char(']'));
    EXPECT_EQ(currentDatabasePath, defaultDb());
    // The frame shows the name of the database's folder, here the program folder, where the
    // window's title shows the full path.
    EXPECT_EQ(f.Frame3->title(), QStringLiteral("Edit Database [program]"));
    EXPECT_TRUE(DatabaseIsOpen);
    EXPECT_FALSE(DatabaseOpenExclusive);
    ASSERT_NE(mainWorkspace, nullptr);
    // Compared as pointers: the comms context must use the very workspace the load signed on to,
    // not a second one.
    EXPECT_EQ(currentComms.run.runWorkspace, mainWorkspace);
    // Built from the running version's own numbers, so the check holds for whatever version is
    // set.
    EXPECT_EQ(versionText,
              makeVersionText(faults::programVersion().major, faults::programVersion().minor,
                              faults::programVersion().revision));
    // Start and end are tested apart because the digits between them change with the version. The
    // database version stands inside the closing bracket of the version text.
    EXPECT_TRUE(f.picVeltraLink->toolTip().startsWith(QStringLiteral("VeltraLink Version ")));
    EXPECT_TRUE(f.picVeltraLink->toolTip().endsWith(QStringLiteral(", dbVer = ") +
                                                    QString::number(CurrentDatabaseVersion) + QLatin1Char(']')));
    EXPECT_EQ(f.menu(QStringLiteral("mnuH_About"))->Caption(), QStringLiteral("&About VeltraLink..."));
    // From here to the "zzz" and import entries the menu is checked as it stands with no settings
    // written; the next test switches three of these entries on.
    EXPECT_FALSE(f.menu(QStringLiteral("mnuHangupModem"))->Enabled());
    EXPECT_FALSE(f.menu(QStringLiteral("mnuChangeType"))->Visible());
    EXPECT_FALSE(f.menu(QStringLiteral("zzz"))->Visible());
    EXPECT_FALSE(f.menu(QStringLiteral("mnuImportWexaPharmacyData"))->Visible());
    EXPECT_TRUE(f.menu(QStringLiteral("mnuSupport"))->Visible());
    EXPECT_FALSE(f.fraModemStatus->isVisible());
    EXPECT_FALSE(f.Timer1->Enabled());
    EXPECT_EQ(f.Timer1->Interval(), 1000);
    EXPECT_EQ(f.txtTotalPLURecords->text(), QStringLiteral("0"));
    EXPECT_EQ(f.cmdClearSend->toolTip(), QStringLiteral("Ticks all boxes on this Tab except ECR RAM Image"));
    EXPECT_EQ(platform::os::currentDir(), programDir());
    EXPECT_EQ(dataDirectory, programDir());
    EXPECT_EQ(logFileName, QStringLiteral("VeltraLinkLog.Txt"));
    EXPECT_EQ(mousePointer(), vbDefault);
}

TEST_F(StartUp, SettingsDecideWhatTheLoadShows)
{
    // Written before start(), because the load reads the settings and decides from them what to
    // show.
    writeConfig("wexapharmacycode = 77\r\nconverttoveltrasmart = yes\r\nenablegetallfiles = true\r\n"
                "debuggingmode = true\r\n");
    start();
    ASSERT_TRUE(frmMain::loaded());
    frmMain& f = frmMain::instance();
    EXPECT_TRUE(f.menu(QStringLiteral("mnuChangeType"))->Visible());
    EXPECT_TRUE(f.menu(QStringLiteral("zzz"))->Visible());
    EXPECT_TRUE(f.menu(QStringLiteral("mnuImportWexaPharmacyData"))->Visible());
    // isHidden() looks at the control's own flag. isVisible() would also be false while a parent,
    // such as a tab page that is not in front, is hidden.
    EXPECT_FALSE(f.lblPharmacyCustomer->isHidden());
    EXPECT_FALSE(f.chkBlow->isHidden());
    EXPECT_FALSE(f.chkSuck->isHidden());
    EXPECT_TRUE(commsTraceEnabled);
}

TEST_F(StartUp, DefaultDirectoryMovesTheWorkingFolderAndIsAnnounced)
{
    // Setting 35 from the settings file named after the executable, in the program folder.
    QDir().mkpath(dataFile(QStringLiteral("Site.v2")));
    // The folder's name has a dot in it: the frame's title shows "Site", the part before the dot,
    // while the window's title and the working folder keep "Site.v2".
    const QString site = dataFile(QStringLiteral("Site.v2"));
    // The folder needs a database of its own, since the load opens the one in the directory it has
    // moved to.
    QFile::copy(defaultDb(), QDir(site).filePath(QStringLiteral("Veltralink.mdb")));
    writeConfig("defaultdirectory = " + site.toLocal8Bit() + "\r\n");
    // The answer must be waiting before the splash window is shown, because the message comes up
    // while events are being handled and nothing else would reply to it.
    dialogs->answer(vbOK, QStringLiteral("Starting in ") + site);
    // Shows the splash window itself instead of calling start(), which goes straight to the load
    // and so never brings up the "Starting in" message.
    frmSplash::instance().Show();
    // Handles events until the main window is visible or an end code is recorded. The limit of 500
    // rounds turns a load that gets stuck into a failed check below instead of an endless wait.
    for (int i = 0; i < 500 && !(frmMain::loaded() && frmMain::instance().isVisible()) && endCodes.empty(); ++i)
        platform::forms::doEvents();
    ASSERT_TRUE(frmMain::loaded());
    // Asserted, not just expected, because the next lines index the first prompt.
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Changing Database"));
    EXPECT_EQ(dialogs->prompts()[0].icon(), vbInformation);
    EXPECT_EQ(platform::os::currentDir(), site);
    EXPECT_EQ(dataDirectory, site);
    // The folder and the file as they are spelt on disk.
    EXPECT_EQ(frmMain::instance().Frame3->title(), QStringLiteral("Edit Database [Site]"));
    EXPECT_EQ(frmMain::instance().windowTitle(),
              QStringLiteral("VeltraLink, Current Database is [") + site + QStringLiteral("/Veltralink.mdb]"));
}

TEST_F(StartUp, DefaultDirectoryHoldsTheShortNamesSettingsAndTheStartUpTestFile)
{
    const QString site = dataFile(QStringLiteral("Site.v2"));
    QDir().mkpath(site);
    QFile::copy(defaultDb(), QDir(site).filePath(QStringLiteral("Veltralink.mdb")));
    // The program folder's file asks for the exit question and the site's file, written next,
    // turns it off. The two values differ so that the exit below shows which file was used.
    writeConfig("defaultdirectory = " + site.toLocal8Bit() + "\r\nexitconfirmation = true\r\n");
    writeFile(QDir(site).filePath(QStringLiteral("VeltraLink.cfg")), "exitconfirmation = false\r\n");
    // The start-up test file counts only in the working folder.
    writeFile(programFile(QStringLiteral("ForceRunTimeError.txt")), "57\r\n");
    start();  // the load, without the splash window's "Starting in" message
    ASSERT_TRUE(frmMain::loaded());
    EXPECT_EQ(platform::os::currentDir(), site);
    // No end code means the 57 in the program folder's test file was not raised as an error.
    ASSERT_TRUE(endCodes.empty());
    frmMain::instance().mnuF_exit_Click();  // setting 30 of the site's settings file: no question
    // With the question turned off the program ends at once with code 0. Had the program folder's
    // "true" been used, the exit would have asked first.
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(takeEndCodes(), std::vector<int>{0});
}

TEST_F(StartUp, StartUpTestFileOfTheDefaultDirectoryEndsTheLoadThroughTheFaultPath)
{
    const QString site = dataFile(QStringLiteral("Site"));
    QDir().mkpath(site);
    QFile::copy(defaultDb(), QDir(site).filePath(QStringLiteral("Veltralink.mdb")));
    writeConfig("defaultdirectory = " + site.toLocal8Bit() + "\r\n");
    // The number before the comma is the error to raise and the text after it does not change it:
    // 61 comes back below both as the caught error and in the fault record.
    writeFile(QDir(site).filePath(QStringLiteral("ForceRunTimeError.txt")), "61,any text\r\n");
    // Inside the main window's load the fault shows the fatal message too.
    dialogs->answer(vbOK, QStringLiteral("VeltraLink encountered a fatal error and has terminated!  Information "
                                         "regarding this fault is in the file VeltraLinkError.log."));
    start();
    EXPECT_EQ(caughtError, 61);
    EXPECT_EQ(faults::FaultRecord.number, 61);
    // The fault path ends with code 1, where an ordinary exit from the menu ends with 0.
    EXPECT_EQ(takeEndCodes(), std::vector<int>{1});
    EXPECT_FALSE(DatabaseIsOpen);
}

// An executable that is no edition: the application title names it, and its own
// settings file, not the short name's, decides the start directory.
class UnknownExecutable : public StartUp {
protected:
    // Set in the constructor, which GoogleTest runs before SetUp() and the test body, so the name
    // is in place before either can use it.
    UnknownExecutable() { exeName = QStringLiteral("MyTill"); }
};

TEST_F(UnknownExecutable, TakesTheTitlesNamesAndOnlyItsOwnSettingsFileDecidesTheStart)
{
    const QString site = dataFile(QStringLiteral("Elsewhere"));
    QDir().mkpath(site);
    writeConfig("defaultdirectory = " + site.toLocal8Bit() + "\r\n");  // VeltraLink.cfg: the short name's
    start();                                                           // no "Starting in" message
    ASSERT_TRUE(endCodes.empty());
    // "MyTill" turns up in neither name: the short name and the log file's name both come from the
    // application title.
    EXPECT_EQ(appShortName, QStringLiteral("VeltraLink"));
    EXPECT_EQ(logFileName, QStringLiteral("VeltraLinkLog.Txt"));
    // The directory set in the other settings file was ignored, so the working folder and the data
    // folder both stay the program's.
    EXPECT_EQ(platform::os::currentDir(), programDir());
    EXPECT_EQ(dataDirectory, programDir());
    // Its database "VeltraLink.mdb" is the installed "Veltralink.mdb", whatever the case.
    EXPECT_TRUE(DatabaseIsOpen);
    EXPECT_EQ(currentDatabasePath, defaultDb());
    // Compared as std::string, which GoogleTest prints as readable text when the two differ.
    EXPECT_EQ(frmMain::instance().windowTitle().toStdString(),
              (QStringLiteral("VeltraLink, Current Database is [") + defaultDb() + QLatin1Char(']')).toStdString());
}

TEST_F(StartUp, VersionDigitsReachTheSplashThePictureTooltipAndTheAboutBox)
{
    // The version numbers outlive this test, so the real ones are kept here and put back by the
    // guard below.
    const faults::ProgramVersion built = faults::programVersion();
    faults::setProgramVersion({3, 123, 12345});
    // Puts the numbers back in its destructor, which also runs when an ASSERT leaves the test
    // early. Without it later tests would see version 3.123.12345.
    struct Restore {
        faults::ProgramVersion v;
        ~Restore() { faults::setProgramVersion(v); }
    } restore{built};
    // Taken after the numbers are changed and before start(), since the splash window is gone once
    // the load has finished.
    frmSplash& splash = frmSplash::instance();
    EXPECT_EQ(splash.lblVersion->Caption(), QStringLiteral("Version 3.23.WD [build 2345]"));
    start();
    ASSERT_TRUE(frmMain::loaded());
    EXPECT_EQ(versionText, QStringLiteral("3.23.WD [build 2345]"));
    // The version text loses its closing bracket, the database version is added, and the bracket
    // is closed again after it.
    EXPECT_EQ(frmMain::instance().picVeltraLink->toolTip(),
              QStringLiteral("VeltraLink Version 3.23.WD [build 2345, dbVer = ") +
                  QString::number(CurrentDatabaseVersion) + QLatin1Char(']'));
    // Registered before the click because the About box is modal: the click does not return until
    // the box closes, so the handler has to make its checks and unload the form.
    modals->onModal(QStringLiteral("frAbout"), [](Form& form) {
        EXPECT_EQ(static_cast<frAbout&>(form).lblVersion->Caption(),
                  QStringLiteral("VeltraLink Version 3.23 [build 2345]"));
        form.Unload();
    });
    frmMain::instance().mnuH_About_Click();
    // Shows that the handler was used. If the box had never opened, the checks inside it would not
    // have run and the test would pass without them.
    EXPECT_EQ(modals->pending(), 0u);
}

class RovanSrvrExecutable : public AppFixture {
protected:
    RovanSrvrExecutable() { exeName = QStringLiteral("ROVANSRVR"); }
};

TEST_F(RovanSrvrExecutable, AboutBoxNamesTheProductWhateverTheEdition)
{
    // Called directly because this test does not go through start(); the About box takes its names
    // from what this sets.
    GetLocalNames();
    frAbout& a = frAbout::instance();
    const QString product = QStringLiteral("RovanSrvr\u2122");
    EXPECT_EQ(a.windowTitle(), QStringLiteral("About ") + product);
    EXPECT_TRUE(a.lblText->Caption().startsWith(product + QStringLiteral(" was developed by ")));
    EXPECT_TRUE(a.lblVersion->Caption().startsWith(product + QStringLiteral(" Version ")));
    EXPECT_EQ(appDisplayName, QStringLiteral("VeltraLink"));  // not used by the box
    // Unloads the box so that this instance, with this edition's captions, is not left for a later
    // test.
    frAbout::unload();
}

// An edition that sets only its short name: no display name, no database name.
class ShortNameOnlyEdition : public StartUp {
protected:
    ShortNameOnlyEdition() { exeName = QStringLiteral("FVusk"); }
};

TEST_F(ShortNameOnlyEdition, CaptionsAreBareAndTheMissingDatabaseEndsTheLoad)
{
    // The database layer names such an edition by its short name.
    dialogs->answer(vbOK, QStringLiteral("either 'Secure VeltraLink.mdb' or 'FVusk.mdb'."));
    start();
    EXPECT_EQ(appShortName, QStringLiteral("FVusk"));
    // A null and an empty QString compare equal, so either passes here.
    EXPECT_EQ(appDisplayName, QString());
    EXPECT_EQ(logFileName, QStringLiteral("FVuskLog.Txt"));
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("FVusk - Error Updating Database"));
    EXPECT_EQ(takeEndCodes(), std::vector<int>{0});
    EXPECT_FALSE(DatabaseIsOpen);
    // The window is loaded but never shown, so its captions can still be read although the program
    // has ended.
    ASSERT_TRUE(frmMain::loaded());
    // Both the display name and the database path are empty, which leaves just the fixed text
    // around them.
    EXPECT_EQ(frmMain::instance().windowTitle(), QStringLiteral(", Current Database is []"));
    EXPECT_EQ(frmMain::instance().menu(QStringLiteral("mnuH_About"))->Caption(), QStringLiteral("&About ..."));
    EXPECT_FALSE(frmMain::instance().isVisible());
}

TEST_F(StartUp, MissingInstallationConfigurationEndsThroughTheFaultPathWith3029)
{
    QFile::remove(programFile(QStringLiteral("Installation.ini")));
    dialogs->answer(vbOK, QStringLiteral("VeltraLink encountered a fatal error and has terminated!  Information "
                                         "regarding this fault is in the file VeltraLinkError.log."));
    start();
    EXPECT_EQ(caughtError, 3029);
    EXPECT_EQ(faults::FaultRecord.number, 3029);  // the fault path recorded it
    EXPECT_EQ(takeEndCodes(), std::vector<int>{1});
    // loaded() is asked first so that instance() is reached only when there is a window.
    EXPECT_FALSE(frmMain::loaded() && frmMain::instance().isVisible());
    EXPECT_FALSE(DatabaseIsOpen);
    // Still null: the error came before a workspace was signed on.
    EXPECT_EQ(mainWorkspace, nullptr);
}

TEST_F(StartUp, WrongPasswordIsRefusedByTheWorkgroup)
{
    // The file is present and complete but for the right password, so it is the sign-on that
    // fails. It ends with the same 3029 as a missing file.
    writeFile(programFile(QStringLiteral("Installation.ini")),
              "[Workgroup]\nUserName=Orvanix Services\nPassword=not-the-password\n");
    dialogs->answer(vbOK, QStringLiteral("VeltraLink encountered a fatal error and has terminated!  Information "
                                         "regarding this fault is in the file VeltraLinkError.log."));
    start();
    EXPECT_EQ(caughtError, 3029);
    EXPECT_EQ(takeEndCodes(), std::vector<int>{1});
    EXPECT_FALSE(DatabaseIsOpen);
}

TEST_F(StartUp, MissingWorkgroupFileEndsBeforeAnyWorkspace)
{
    QFile::remove(programFile(QStringLiteral("Orvanix.mdw")));
    // Answered without an expected text, as the whole message is compared below.
    dialogs->answer(vbOK);
    start();
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].text,
              QStringLiteral("There doesn't appear to be a valid 'Orvanix.mdw' in the program directory (") +
                  programDir() +
                  QStringLiteral(").  You may have to restore from a backup.  Please correct this error and try "
                                 "again.  VeltraLink will now be un-loaded."));
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Error Opening Database"));
    EXPECT_EQ(dialogs->prompts()[0].icon(), vbCritical);
    // Code 0, not the fault path's 1: the load reports this case in a message of its own and then
    // ends in the ordinary way.
    EXPECT_EQ(takeEndCodes(), std::vector<int>{0});
    EXPECT_EQ(mainWorkspace, nullptr);
    EXPECT_FALSE(frmMain::instance().isVisible());
}

TEST_F(StartUp, OnlyTheOldSecureFileIsRenamedUpgradedAndOpened)
{
    // Asserted because a failed rename would leave the database under its usual name, and the
    // checks below would pass without the old file ever being used.
    ASSERT_TRUE(QFile::rename(defaultDb(), programFile(QStringLiteral("Secure VeltraLink.mdb"))));
    start();
    EXPECT_TRUE(endCodes.empty());
    // Together with the next line this shows a rename and not a copy: the usual name is back and
    // the old one is gone.
    EXPECT_TRUE(QFileInfo::exists(defaultDb()));
    EXPECT_FALSE(QFileInfo::exists(programFile(QStringLiteral("Secure VeltraLink.mdb"))));
    EXPECT_TRUE(DatabaseIsOpen);
    ASSERT_TRUE(frmMain::loaded());
    EXPECT_TRUE(frmMain::instance().isVisible());
}

TEST_F(StartUp, NoDatabaseFileAtAllShowsTheMessageAndEnds)
{
    QFile::remove(defaultDb());
    dialogs->answer(vbOK, QStringLiteral("There was no database found in the current directory"));
    start();
    // Asks just that the program ended; the code it ends with is left open here.
    EXPECT_FALSE(takeEndCodes().empty());
    EXPECT_FALSE(DatabaseIsOpen);
    EXPECT_FALSE(frmMain::loaded() && frmMain::instance().isVisible());
}

// A database another process holds exclusively, or a damaged file: the upgrade,
// which comes before the open, reports the engine's error and the program ends.
struct BrokenCase {
    // Becomes the last part of the test's name, so it must hold only letters, digits and
    // underscores.
    const char* name;
    // True holds the lock during the load with the database left intact; false overwrites the
    // database and takes no lock.
    bool locked;
    // The part of the engine's message that the prompt is expected to show.
    const char* engineText;
};

class BrokenDatabase : public AppFixture, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenDatabase, ShowsTheEnginesErrorAndEndsWithoutTheExitQuestion)
{
    const BrokenCase c = GetParam();
    int lock = -1;
    if (c.locked) {
        // The lock another process's exclusive open holds beside the database.
        lock = ::open(QFile::encodeName(programFile(QStringLiteral("Veltralink.ldb"))).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // The lock belongs to this open of the file, not to the process, so another open of the
        // same file conflicts with it even from this same program. LOCK_NB makes a lock that is
        // already taken fail at once instead of waiting.
        ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    } else {
        // The file exists and has a size, but its content is no database, so it gets past a check
        // for a missing file and fails on its format.
        writeFile(defaultDb(), QByteArray(4096, 'x'));
    }
    dialogs->answer(vbOK, QString::fromLatin1(c.engineText));
    start();
    // Closing the file releases the lock, so this has to wait until the load is over. In the
    // damaged case the value is still -1 and there is nothing to close.
    if (lock >= 0)
        ::close(lock);
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].icon(), vbCritical);
    EXPECT_EQ(takeEndCodes(), std::vector<int>{1});
    EXPECT_EQ(beeps, 0);
    EXPECT_FALSE(DatabaseIsOpen);
    EXPECT_FALSE(frmMain::loaded() && frmMain::instance().isVisible());
}

// The last argument names each case, giving for example
// Files/BrokenDatabase.ShowsTheEnginesErrorAndEndsWithoutTheExitQuestion/Locked.
INSTANTIATE_TEST_SUITE_P(Files, BrokenDatabase,
                         ::testing::Values(BrokenCase{"Locked", true, "already opened exclusively by another user"},
                                           BrokenCase{"Damaged", false, "Unrecognized database format"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUp, ReadOnlyDatabaseIsFoundWhateverTheCaseOfItsName)
{
    // The file on disk is spelt "Veltralink.mdb", unlike the name the program builds, so the
    // warning appears only if the read-only check finds the file regardless of case.
    ASSERT_TRUE(platform::os::setReadOnly(defaultDb(), true));
    // "No" turns down opening the read-only file, which leads to the ordinary end with code 0 and
    // no open database.
    dialogs->answer(vbNo, QStringLiteral("'Read Only'"));
    start();
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Opening database - Warning"));
    EXPECT_EQ(takeEndCodes(), std::vector<int>{0});
    EXPECT_FALSE(DatabaseIsOpen);
}

struct ModeCase {
    const char* commandLine;
    bool configuration;
};

class ConfigurationMode : public AppFixture, public ::testing::WithParamInterface<ModeCase> {};

// Only the start of the argument counts, in either case: "-C" and "-cfoo" both switch the mode on,
// while " -c" begins with a space and does not.
TEST_P(ConfigurationMode, StartsOnlyOnALeadingDashC)
{
    const ModeCase c = GetParam();
    platform::os::setCommandLine({QString::fromLatin1(c.commandLine)});
    // Registered just for the cases that should open the window, since a handler left waiting
    // would show in the pending count. It closes the window at once so that the load can go on.
    if (c.configuration)
        modals->onModal(QStringLiteral("frmConfig"), [](Form& f) { f.Unload(); });
    start();
    ASSERT_TRUE(frmMain::loaded());
    EXPECT_EQ(frmMain::instance().configurationMode(), c.configuration);
    if (c.configuration) {
        EXPECT_EQ(modals->pending(), 0u);
        EXPECT_EQ(takeEndCodes(), std::vector<int>{0});
        EXPECT_EQ(beeps, 0);  // no exit question, though setting 30 is on
    } else {
        // In the ordinary mode the program is still running after the load, so no end code may
        // have been recorded.
        EXPECT_TRUE(endCodes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLines, ConfigurationMode,
                         ::testing::Values(ModeCase{"-C", true}, ModeCase{"-cfoo", true}, ModeCase{" -c", false},
                                           ModeCase{"", false}));
