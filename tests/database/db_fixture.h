#pragma once
// A temporary program and data folder with a site database made through the
// data-access layer, the workspace in mainWorkspace, and the end of the program
// recorded instead of done.

#include "database/database_access.h"
#include "database/database_version.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "support/fixtures.h"

#include <QStringList>
#include <optional>

namespace dbtest {

class SiteDatabase : public testsupport::TempFolders {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates dataFile(name) with the given statements run on it; closed after.
    QString createDatabase(const QString& name, const QStringList& statements);
    // Opens a file of the data folder in a separate workspace connection.
    platform::dao::DatabasePtr openFile(const QString& path, bool exclusive = false);
    // Values of one column, in row order (by the SQL given).
    QStringList column(const QString& path, const QString& sql);
    int rowCount(const QString& path, const QString& table);

    std::optional<int> endedWith;  // exit code the program ended with
    QString sitePath;              // currentDatabasePath

private:
    platform::EndProgramHandler previousEnd_;
};

// A child process that holds the database's lock file until released, as
// another program with the database open does.
class OtherProcess {
public:
    OtherProcess(const QString& databasePath, bool exclusive);
    ~OtherProcess();
    void release();

private:
    int pid_ = -1;
    int releaseFd_ = -1;
};

}  // namespace dbtest
