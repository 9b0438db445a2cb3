// Build command: writes the databases shipped in the program folder.
//
//   mk_blank_databases <folder>
//
// dbUpdates.mdb (the schema-update database) and the blank site database under
// the default database name of every edition: the version-0 structure taken
// through the whole upgrade chain. Each file is written beside its final name
// and renamed over it, so an interrupted build never leaves half a database.

#include "database/legacy_structure.h"
#include "database/schema_updates.h"
#include "database/upgrade_driver.h"

#include "faults/mod_fail_safe.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

using namespace platform::dao;

namespace {

void replaceFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::rename(from, to))
        platform::raise(75, QStringLiteral("Cannot write ") + to, QStringLiteral("mk_blank_databases"));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mk_blank_databases <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    try {
        Workspace& ws = DBEngine().Workspaces(0);
        const QString updates = out.filePath(QStringLiteral("dbUpdates.mdb.new"));
        const QString blank = out.filePath(QStringLiteral("blank.mdb.new"));
        QFile::remove(updates);
        QFile::remove(blank);
        {
            auto db = ws.CreateDatabase(updates);
            database::schemaUpdates::createSchemaUpdateDatabase(*db);
            db->Close();
        }
        {
            auto db = ws.CreateDatabase(blank);
            database::legacy::createLegacyDatabase(*db);
            db->Close();
        }
        const UpgradeResult r = database::upg::runChain(ws, blank, updates);
        if (r.failed) {
            std::fprintf(stderr, "mk_blank_databases: upgrade stopped at version %d: [%s] - [%s]\n", r.version,
                         qPrintable(r.description), qPrintable(r.tag));
            return 1;
        }
        DBEngine().reset();
        for (const char* name : {"Veltralink.mdb", "Quendra.mdb", "RovanConfig.mdb"}) {
            const QString target = out.filePath(QString::fromLatin1(name));
            const QString temp = target + QStringLiteral(".new");
            QFile::remove(temp);
            if (!QFile::copy(blank, temp))
                platform::raise(75, QStringLiteral("Cannot write ") + temp, QStringLiteral("mk_blank_databases"));
            replaceFile(temp, target);
        }
        QFile::remove(blank);
        replaceFile(updates, out.filePath(QStringLiteral("dbUpdates.mdb")));
    } catch (const platform::RuntimeError& e) {
        std::fprintf(stderr, "mk_blank_databases: error %d: %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
    return 0;
}
