/*
 * Gives each test an open copy of the site database and a script for its message boxes. SetUp
 * starts from the temporary folders, and TearDown ends with them, after the database inside them
 * is closed.
 */
#include "kit_fixture.h"

#include "common/forms/gui_common.h"
#include "database/database_access.h"
#include "db_engine.h"
#include "site_database.h"
#include "platform/dao/dao.h"
#include "platform/forms/events.h"

#include <QCoreApplication>
#include <QEvent>

// The database goes in as a lambda because it is opened only later, in SetUp.
KitData::KitData()
    : SiteStatements([] { return TheDatabase.get(); }), RegisterRows(static_cast<const SiteStatements&>(*this))
{
}

void KitData::SetUp()
{
    TempFolders::SetUp();
    testsupport::resetEngineToAdmin();
    currentDatabasePath = dataFile(QStringLiteral("Veltralink.mdb"));
    testsupport::openBuiltSiteDatabase(currentDatabasePath);
    modals = std::make_unique<platform::forms::ModalScript>(
        [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); });
    lastRegisterNumberUsed.clear();
    platform::forms::setMousePointer(platform::forms::vbDefault);
}

void KitData::TearDown()
{
    platform::forms::doEvents();
    // Qt can hold deferred deletes back, so they are sent here while the database is still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EditState = 0;
    lastRegisterNumberUsed.clear();
    if (TheDatabase)
        TheDatabase->Close();
    TheDatabase.reset();
    mainWorkspace = nullptr;
    currentDatabasePath.clear();
    platform::dao::DBEngine().reset();
    modals.reset();
    TempFolders::TearDown();
}
