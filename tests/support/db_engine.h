#pragma once
// The database engine of the test process between fixtures.

#include "platform/dao/dao.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace testsupport {

// The engine as a fresh program start finds it: no workgroup file, the
// default user Admin with an empty password, workspace 0 only.
void resetEngineToAdmin();

// The rows a query gives, each its columns' values, the columns named in
// without left out (letter case aside).
QList<QVariantList> rows(platform::dao::Database& db, const QString& sql, const platform::dao::Parameters& params = {},
                         const QStringList& without = {});

}  // namespace testsupport
