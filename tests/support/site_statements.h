#pragma once
// The statements fixtures run on their site database: set-up rows and look-ups.
// Each runs with dbFailOnError, so a set-up row that breaks a rule of the
// database fails the test at the line that writes it.

#include "platform/dao/dao.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace testsupport {

class SiteStatements {
public:
    // database gives the fixture's database at each call (opened in SetUp, or
    // replaced while the test runs); a call without one fails the test.
    explicit SiteStatements(std::function<platform::dao::Database*()> database);

    void exec(const QString& sql, const platform::dao::Parameters& params = {}) const;
    // The first column of the first row; Null when there is no row.
    QVariant value(const QString& sql, const platform::dao::Parameters& params = {}) const;
    // SELECT COUNT(*) FROM <fromWhere>, e.g. count("tblPluRetail WHERE Modified = Yes").
    int count(const QString& fromWhere, const platform::dao::Parameters& params = {}) const;

private:
    platform::dao::Database& database() const;
    std::function<platform::dao::Database*()> database_;
};

}  // namespace testsupport
