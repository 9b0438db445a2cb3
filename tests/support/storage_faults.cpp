/*
 * Makes writes to a site database fail as a second program or a full disk would. arm either opens
 * a second SQLite connection and leaves a transaction open on it, or fills the small disk the
 * constructor mounted; release undoes both. For a full disk the database must lie at the path
 * placed returns before arm is called.
 */
#include "storage_faults.h"

#include "platform/dao/storage_faults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

const QString StorageFaults::kLocked = QStringLiteral("Couldn't update; currently locked");
const QString StorageFaults::kFull = QStringLiteral("there is not enough space on the disk");

const char* storageFaultName(StorageFault fault)
{
    switch (fault) {
    case StorageFault::Reader: return "Reader";
    case StorageFault::Exclusive: return "Exclusive";
    case StorageFault::FullDisk: return "FullDisk";
    }
    return "";
}

QString otherProgramCannotWrite(const QString& databasePath)
{
    sqlite3* other = nullptr;
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails: the reason is read from
        // it, and it must still be closed.
        const QString why = QString::fromUtf8(sqlite3_errmsg(other));
        sqlite3_close(other);
        return why;
    }
    QString why;
    if (sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) != SQLITE_OK)
        why = QString::fromUtf8(sqlite3_errmsg(other));
    // After a refused BEGIN there is no transaction to end, so this result is ignored.
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    return why;
}

StorageFaults::StorageFaults(StorageFault fault, const QString& diskFolder)
    : fault_(fault), folder_(diskFolder), savedWait_(platform::dao::busyTimeout())
{
    platform::dao::setBusyTimeout(150);
    if (fault_ == StorageFault::FullDisk)
        disk_ = std::make_unique<SmallDisk>(folder_, 24 * 1024 * 1024);
}

StorageFaults::~StorageFaults()
{
    // The second connection is closed and the filler removed before the disk goes. Both calls may
    // be repeated, so a test can make them earlier itself.
    release();
    unmount();
    platform::dao::setBusyTimeout(savedWait_);
}

bool StorageFaults::available() const
{
    return fault_ != StorageFault::FullDisk || (disk_ && disk_->mounted());
}

QString StorageFaults::placed(const QString& databasePath) const
{
    if (fault_ != StorageFault::FullDisk)
        return databasePath;
    return QDir(folder_).filePath(QFileInfo(databasePath).fileName());
}

void StorageFaults::arm(const QString& databasePath)
{
    if (fault_ == StorageFault::FullDisk) {
        disk_->fillLeaving(1);
        return;
    }
    ASSERT_EQ(sqlite3_open_v2(databasePath.toUtf8().constData(), &other_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // A plain BEGIN takes no lock in SQLite; the SELECT starts the read transaction, which then
    // lasts until release rolls it back.
    const char* sql =
        fault_ == StorageFault::Reader ? "BEGIN; SELECT count(*) FROM sqlite_master;" : "BEGIN EXCLUSIVE;";
    ASSERT_EQ(sqlite3_exec(other_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other_);
}

void StorageFaults::release()
{
    if (other_) {
        sqlite3_exec(other_, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(other_);
        other_ = nullptr;
    }
    if (disk_ && disk_->mounted())
        QFile::remove(QDir(folder_).filePath(QStringLiteral("filler")));
}

void StorageFaults::unmount()
{
    disk_.reset();
}

QString StorageFaults::writerReason() const
{
    return fault_ == StorageFault::FullDisk ? kFull : kLocked;
}

}  // namespace testsupport
