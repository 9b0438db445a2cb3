#pragma once
// A fresh database in a temporary folder, opened on workspace 0.

#include "folders.h"
#include "db_engine.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace daotest {

using namespace platform::dao;

// A plain test: dao_tests links no forms library and runs on a QCoreApplication,
// so no dialog can show (DataRun.RunsOnACoreApplicationWithoutTheWindowSystem).
class DaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetEngineToAdmin();
        path = dir.filePath(QStringLiteral("site.mdb"));
        db = DBEngine().Workspaces(0).CreateDatabase(path);
    }
    void TearDown() override
    {
        if (db)
            db->Close();
        DBEngine().reset();
    }
    Workspace& ws() { return DBEngine().Workspaces(0); }
    void run(const QString& sql) { db->Execute(sql, dbFailOnError); }

    QTemporaryDir dir;
    QString path;
    DatabasePtr db;
};

// The engine error number a statement raises (0 for none).
template <class F>
int errorOf(F&& f)
{
    try {
        f();
    } catch (const platform::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace daotest
