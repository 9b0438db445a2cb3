/*
 * Builds a private program folder for each test, starts the program in the test's process and puts
 * the process-wide state back afterwards. SetUp fills the folder and installs handlers that turn
 * beeps, help calls and program ends into fields a test can read. start() then goes through the
 * splash window to the main window. TearDown takes the windows away first, then the database and
 * the engine, and the lock and handlers last. Edits through editDatabase use an opening of their
 * own and reset the engine when they are done.
 */
#include "app_fixture.h"
#include "db_engine.h"

#include "app/context_ids.h"
#include "app/frm_about.h"
#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "common/config.h"
#include "common/windows/frm_config.h"
#include "database/database_access.h"
#include "faults/mod_fail_safe.h"
#include "link/forms/frm_rv_progress.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/forms/events.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>

using namespace platform::dao;

namespace {

QString shipped(const char* name)
{
    return QDir(QStringLiteral(ORV_SHIPPED_DIR)).filePath(QString::fromLatin1(name));
}

void copyInto(const QString& from, const QString& to)
{
    // QFile::copy refuses to overwrite, so a file already at the target has to go first.
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString() << " -> " << to.toStdString();
    // The copy takes over the source's permissions; a read-only source would give a database that
    // cannot be written.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace

// A function is passed, not a pointer, because the constructor runs before start() has brought the
// program up.
AppFixture::AppFixture() : SiteStatements([] { return TheDatabase.get(); }) {}

void AppFixture::SetUp()
{
    TempFolders::SetUp();
    // The single-instance lock lives in a home folder of the test's own.
    runtime_ = std::make_unique<QTemporaryDir>();
    platform::os::setInstanceLockHome(runtime_->path());
    modals = std::make_unique<platform::forms::ModalScript>(
        [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); });
    const QString built = testsupport::builtProgramDir();
    // The built program folder's workgroup file and its installation account.
    copyInto(QDir(built).filePath(QStringLiteral("Orvanix.mdw")), programFile(QStringLiteral("Orvanix.mdw")));
    copyInto(QDir(built).filePath(QStringLiteral("Installation.ini")), programFile(QStringLiteral("Installation.ini")));
    copyInto(shipped("dbUpdates.mdb"), programFile(QStringLiteral("dbUpdates.mdb")));
    copyInto(shipped("Veltralink.mdb"), defaultDb());
    // With this handler an end of the program only records its code and returns, so the test
    // process lives on. The former handler is kept for TearDown.
    savedEnd_ = platform::setEndProgramHandler([this](int code) { endCodes.push_back(code); });
    platform::os::setBeepHandler([this] { ++beeps; });
    setHelpEngine([this](QWidget* owner, const QString& file, int command) {
        // loaded() is asked first so that instance() is not called when there is no main window.
        helpCalls.push_back({file, command, frmMain::loaded() && owner == &frmMain::instance()});
    });
    platform::os::setCommandLine({});
    initConfigDataArray();
    // A fault of an earlier test in this process must not stop this one's.
    faults::fsResetForTest();
    platform::forms::setMousePointer(platform::forms::vbDefault);
}

void AppFixture::TearDown()
{
    // The main window goes before the codes are checked; discardMainWindow drops only the codes
    // its own closing adds, so earlier ones are still reported.
    if (frmMain::loaded())
        discardMainWindow();
    for (const int code : endCodes)
        ADD_FAILURE() << "The program ended with code " << code << ", which the test did not check.";
    // The unary plus turns each lambda into a plain function pointer, which gives the list one
    // element type.
    for (auto unload : {+[] { frAbout::unload(); }, +[] { frmConfig::unload(); }, +[] { frmSplash::unload(); },
                        +[] { frmRVProgress::unload(); }})
        unload();
    platform::forms::doEvents();
    // Outside an event loop nothing deletes the unloaded windows: a main
    // window deleted in the next test would take that test's controls with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CloseVeltraDbase();
    mainWorkspace = nullptr;
    // The next test's program folder has a workgroup file of its own.
    testsupport::resetEngineToAdmin();
    releaseInstanceLock();
    setHelpEngine({});
    platform::os::setBeepHandler({});
    platform::setEndProgramHandler(savedEnd_);
    platform::os::setCommandLine({});
    modals.reset();
    platform::os::setInstanceLockHome({});
    TempFolders::TearDown();
}

void AppFixture::start()
{
    try {
        frmSplash::instance();
        // A refused start leaves neither a main window nor a caught error, so a test recognises it
        // by frmMain::loaded().
        if (!frmSplash::loaded() || frmSplash::instance().refused())
            return;
        showMainWindow();
    } catch (const platform::RuntimeError& e) {
        caughtError = e.number();
    }
    platform::forms::doEvents();
}

void AppFixture::discardMainWindow()
{
    // Codes recorded before the call survive: with one code held and one more added by the
    // closing, the list is cut back from two to one.
    const size_t before = endCodes.size();
    frmMain::instance().unloadOnError();
    platform::forms::doEvents();
    endCodes.resize(before);
    helpCalls.clear();
}

void AppFixture::editDatabase(const std::function<void(Database&)>& edit)
{
    Workspace& ws = DBEngine().Workspaces(0);
    DatabasePtr db = ws.OpenDatabase(defaultDb(), false, false, QString());
    // The reference given to edit is good only during the call, as the database is closed right
    // after it.
    edit(*db);
    db->Close();
    DBEngine().reset();
}

void AppFixture::addThreeProductsTwoDepartments()
{
    editDatabase([](Database& db) {
        struct P {
            const char* code;
            bool deleted, modified;
        };
        // Product 1 is modified, 2 is neither modified nor deleted, 3 is both. Code14 is the code
        // padded with zeros to 14 digits, so "1" becomes "00000000000001".
        for (const P& p : {P{"1", false, true}, P{"2", false, false}, P{"3", true, true}}) {
            RecordsetPtr rs = db.OpenRecordset(QStringLiteral("tblPluRetail"), dbOpenDynaset);
            rs->AddNew();
            rs->Fields(QStringLiteral("Code")).setValue(QString::fromLatin1(p.code));
            rs->Fields(QStringLiteral("Code14"))
                .setValue(QString::fromLatin1(p.code).rightJustified(14, QLatin1Char('0')));
            rs->Fields(QStringLiteral("Description1")).setValue(QStringLiteral("ITEM"));
            rs->Fields(QStringLiteral("Delete")).setValue(p.deleted);
            rs->Fields(QStringLiteral("Modified")).setValue(p.modified);
            rs->Update();
        }
        for (int d : {1, 2}) {
            RecordsetPtr rs = db.OpenRecordset(QStringLiteral("tblDepartments"), dbOpenDynaset);
            rs->AddNew();
            rs->Fields(QStringLiteral("DeptNum")).setValue(d);
            rs->Update();
        }
    });
}

void AppFixture::writeConfig(const QByteArray& lines)
{
    writeFile(programFile(QStringLiteral("VeltraLink.cfg")), lines);
}
