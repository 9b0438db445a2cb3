#pragma once
// Shared fixtures: a temporary program and working folder, and scripted dialogs.

#include "platform/forms/msgbox.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

// Scripted dialogs whose problems (an unexpected dialog, a wrong text, an
// answer never used) fail the running test.
class ScriptedDialogs : public platform::forms::DialogScript {
public:
    ScriptedDialogs();
};

// The base of every fixture: scripted dialogs for the test, made with the
// fixture and checked when it goes (test_main also scripts every test).
class ScriptedTest : public ::testing::Test {
protected:
    ScriptedTest();
    ~ScriptedTest() override;

    std::unique_ptr<ScriptedDialogs> dialogs;
};

// A fresh program folder ("<tmp>/program", holding the executable's files) and
// working folder ("<tmp>/data"), made current for the test and removed after it.
class TempFolders : public ScriptedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString programDir() const { return programDir_; }
    QString dataDir() const { return dataDir_; }
    QString programFile(const QString& name) const;
    QString dataFile(const QString& name) const;

    // Writes bytes to a file (folders made as needed); returns its path.
    static QString writeFile(const QString& path, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);

    // Executable name the program identity reports during the test.
    QString exeName = QStringLiteral("VeltraLink");

private:
    std::unique_ptr<QTemporaryDir> tmp_;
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

// The user's regional settings (QLocale's default) for the guard's lifetime.
class RegionalSettings {
public:
    explicit RegionalSettings(const QLocale& locale) { QLocale::setDefault(locale); }
    ~RegionalSettings() { QLocale::setDefault(saved_); }
    RegionalSettings(const RegionalSettings&) = delete;
    RegionalSettings& operator=(const RegionalSettings&) = delete;

private:
    QLocale saved_;
};

}  // namespace testsupport
