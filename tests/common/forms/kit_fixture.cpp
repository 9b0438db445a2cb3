#include "kit_fixture.h"

#include "common/common_hooks.h"
#include "common/forms/gui_common.h"
#include "database/database_access.h"
#include "db_engine.h"
#include "platform/dao/dao.h"
#include "platform/forms/events.h"

#include <QCoreApplication>
#include <QEvent>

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
    common::hooks().lastRegisterNumberUsed = [this] { return lastRegisterNumberUsed; };
    common::hooks().setLastRegisterNumberUsed = [this](const QString& number) { lastRegisterNumberUsed = number; };
    platform::forms::setMousePointer(platform::forms::vbDefault);
}

void KitData::TearDown()
{
    platform::forms::doEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EditState = 0;
    common::hooks().lastRegisterNumberUsed = nullptr;
    common::hooks().setLastRegisterNumberUsed = nullptr;
    if (TheDatabase)
        TheDatabase->Close();
    TheDatabase.reset();
    mainWorkspace = nullptr;
    currentDatabasePath.clear();
    platform::dao::DBEngine().reset();
    modals.reset();
    TempFolders::TearDown();
}
