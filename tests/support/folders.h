#pragma once
// Folders of the tests: a fresh program and working folder, a read-only
// folder, a small disk, and the build's own folders and blank site database.

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A fresh program folder ("<tmp>/program", holding the executable's files) and
// working folder ("<tmp>/data"), made current while it lives and removed when
// it goes; the program identity reports exeName meanwhile.
class ProgramFolders {
public:
    explicit ProgramFolders(const QString& exeName);
    ~ProgramFolders();
    ProgramFolders(const ProgramFolders&) = delete;
    ProgramFolders& operator=(const ProgramFolders&) = delete;

    // False when the temporary folder could not be made.
    bool isValid() const { return tmp_.isValid(); }
    QString programDir() const { return programDir_; }
    QString dataDir() const { return dataDir_; }

private:
    QTemporaryDir tmp_;
    QString programDir_, dataDir_, previousDir_;
};

// Makes a folder read-only for the test process while it lives: a read-only bind
// mount over it when running as root (root writes through any mode), otherwise
// its write bits cleared. active() is false (and skipReason() says why) when
// the folder still takes writes.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool active() const { return active_; }
    QString skipReason() const { return reason_; }

private:
    QString path_;
    bool mounted_ = false, chmodded_ = false, active_ = false;
    unsigned mode_ = 0;
    QString reason_;
};

// A small tmpfs mounted on an empty folder for a full-disk case; mounted() is
// false where the environment allows no mount.
class SmallDisk {
public:
    SmallDisk(const QString& path, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    // Fills the disk with a file until fewer than `left` bytes are free.
    void fillLeaving(qint64 left);

private:
    QString path_;
    bool mounted_ = false;
};

// The folder the build puts the program and its generated files in.
QString builtProgramDir();

// The folder the build writes the blank databases into. The program folder's
// copies are the user's once installed: a rebuild does not replace them.
QString builtShippedDir();

// Copies the blank site database the build wrote (Veltralink.mdb of
// builtShippedDir()) to path, writable by the test; fails the test when the
// build wrote none. Returns path.
QString copyBuiltSiteDatabase(const QString& path);

}  // namespace testsupport
