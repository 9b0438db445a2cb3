/*
 * Runs a fixture's SQL on the database its callback returns at that moment, so one reopened during
 * a test is picked up by the next statement.
 */
#include "site_statements.h"

#include <stdexcept>
#include <utility>

namespace testsupport {

using namespace platform::dao;

SiteStatements::SiteStatements(std::function<Database*()> database) : database_(std::move(database)) {}

Database& SiteStatements::database() const
{
    Database* db = database_ ? database_() : nullptr;
    if (!db)
        throw std::logic_error("the fixture has no site database open");
    return *db;
}

void SiteStatements::exec(const QString& sql, const Parameters& params) const
{
    database().Execute(sql, dbFailOnError, params);
}

QVariant SiteStatements::value(const QString& sql, const Parameters& params) const
{
    auto rs = database().OpenRecordset(sql, dbOpenSnapshot, params);
    // The value is read before the recordset closes. No row gives an invalid QVariant, which a
    // caller's toInt turns into 0.
    const QVariant v = rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    rs->Close();
    return v;
}

int SiteStatements::count(const QString& fromWhere, const Parameters& params) const
{
    return value(QStringLiteral("SELECT COUNT(*) FROM ") + fromWhere, params).toInt();
}

}  // namespace testsupport
