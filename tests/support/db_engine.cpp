/*
 * Resets the process-wide database engine and reads query results as plain value lists. reset()
 * comes before the three settings so that they stand for the next fixture.
 */
#include "db_engine.h"

namespace testsupport {

void resetEngineToAdmin()
{
    auto& engine = platform::dao::DBEngine();
    engine.reset();
    engine.SystemDB(QString());
    engine.DefaultUser(QStringLiteral("Admin"));
    engine.DefaultPassword(QString());
}

QList<QVariantList> rows(platform::dao::Database& db, const QString& sql, const platform::dao::Parameters& params,
                         const QStringList& without)
{
    auto q = db.OpenRecordset(sql, platform::dao::dbOpenSnapshot, params);
    QList<QVariantList> out;
    for (; !q->EOF_(); q->MoveNext()) {
        QVariantList r;
        // Skipping a column moves the later ones up, so positions in r can differ from field
        // indexes.
        for (int i = 0; i < q->Fields().Count(); ++i)
            if (!without.contains(q->Fields(i).Name(), Qt::CaseInsensitive))
                r.append(q->Fields(i).Value());
        out.append(r);
    }
    q->Close();
    return out;
}

}  // namespace testsupport
