#include "chain_cache.h"

#include "database/legacy_structure.h"
#include "database/upgrade_driver.h"
#include "database/upgrade_log.h"
#include "database/upgrade_steps.h"
#include "link/comms_context.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::dao;

namespace chaintest {

namespace {

QString programKey()
{
    static const QString key = [] {
        QFile exe(QStringLiteral("/proc/self/exe"));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!exe.open(QIODevice::ReadOnly) || !hash.addData(&exe))
            return QString();
        return QString::fromLatin1(hash.result().toHex().left(24));
    }();
    return key;
}

QString cacheDir()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("chain-cache"));
}

// Runs the chain on a fresh database of the kind and leaves it at `version` in `path`.
bool build(const std::function<void(Database&)>& make, int version, const QString& updates, const QString& path)
{
    Workspace& ws = DBEngine().Workspaces(0);
    {
        auto db = ws.CreateDatabase(path);
        database::legacy::createLegacyDatabase(*db);
        if (make)
            make(*db);
        db->Close();
    }
    const bool savedLog = registerLogEnabled;
    registerLogEnabled = false;
    const int savedInjection = upgradeFailureInjectedAt;
    // The step of the wanted version fails after its statements: its transaction
    // goes and the database stays at that version, as a stopped start leaves it.
    upgradeFailureInjectedAt = version < kCurrentDatabaseVersion ? version : -1;
    const UpgradeResult r = database::upg::runChain(ws, path, updates);
    upgradeFailureInjectedAt = savedInjection;
    registerLogEnabled = savedLog;
    if (version < kCurrentDatabaseVersion) {
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.version, version) << qPrintable(r.description) << " " << qPrintable(r.tag);
        EXPECT_EQ(r.description, QStringLiteral("Injected failure"));
        return r.failed && r.version == version && r.description == QStringLiteral("Injected failure");
    }
    EXPECT_FALSE(r.failed) << r.version << " [" << qPrintable(r.description) << "] - [" << qPrintable(r.tag) << "]";
    return !r.failed;
}

}  // namespace

void chainedCopy(const QString& kind, const std::function<void(Database&)>& make, int version, const QString& updates,
                 const QString& to)
{
    const QString key = programKey();
    ASSERT_FALSE(key.isEmpty()) << "cannot read the test program";
    const QString entry = QDir(cacheDir()).filePath(QStringLiteral("%1-%2-v%3.mdb").arg(key, kind).arg(version));
    if (!QFile::exists(entry)) {
        QDir().mkpath(cacheDir());
        QTemporaryDir work(cacheDir() + QStringLiteral("/build-XXXXXX"));
        ASSERT_TRUE(work.isValid());
        const QString made = work.filePath(QStringLiteral("chained.mdb"));
        ASSERT_TRUE(build(make, version, updates, made));
        // Another test may have stored the same entry meanwhile: either is right.
        const QString temp = work.filePath(QStringLiteral("entry.mdb"));
        ASSERT_TRUE(QFile::copy(made, temp));
        if (!QFile::exists(entry))
            QFile::rename(temp, entry);  // atomic within the folder
        // Entries of other builds of this program are no longer of use.
        for (const QString& old : QDir(cacheDir()).entryList({QStringLiteral("*.mdb")}, QDir::Files))
            if (!old.startsWith(key))
                QFile::remove(QDir(cacheDir()).filePath(old));
    }
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(entry, to)) << qPrintable(entry);
    QFile(to).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace chaintest
