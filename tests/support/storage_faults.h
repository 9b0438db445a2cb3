#pragma once
// Faults of a site database's storage, as another process or the disk makes
// them: a reader (another process holding a read transaction: a writer's
// commit waits, then fails busy), an exclusive lock (another process holding
// the file: every statement fails busy) and a full disk (the database on a
// small disk of its own, filled). The busy wait is short while one lives.

#include "folders.h"

#include <QString>
#include <memory>

struct sqlite3;

namespace testsupport {

enum class StorageFault { Reader, Exclusive, FullDisk };
const char* storageFaultName(StorageFault fault);

// Whether another program could write the database at once (take it
// exclusively, without waiting): empty when it could, else SQLite's reason.
QString otherProgramCannotWrite(const QString& databasePath);

class StorageFaults {
public:
    // For a full disk, a small disk is mounted on diskFolder.
    StorageFaults(StorageFault fault, const QString& diskFolder);
    ~StorageFaults();
    StorageFaults(const StorageFaults&) = delete;
    StorageFaults& operator=(const StorageFaults&) = delete;

    // False when the fault cannot be made here (no disk can be mounted).
    bool available() const;
    // Where a database must lie for the fault: on the small disk for a full
    // disk, else where it is.
    QString placed(const QString& databasePath) const;
    void arm(const QString& databasePath);
    void release();
    // The disk goes (release first, and close the databases on it).
    void unmount();

    // The reason a step that writes gives; a step that only reads fails too
    // only under an exclusive lock, with kLocked.
    QString writerReason() const;
    bool readsFail() const { return fault_ == StorageFault::Exclusive; }
    static const QString kLocked;
    static const QString kFull;

private:
    StorageFault fault_;
    QString folder_;
    std::unique_ptr<SmallDisk> disk_;
    sqlite3* other_ = nullptr;
    int savedWait_ = 0;
};

}  // namespace testsupport
