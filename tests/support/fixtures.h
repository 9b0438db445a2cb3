#pragma once
// The fixtures of the executables that can show windows: scripted dialogs,
// and a fresh program and working folder under them.

#include "folders.h"

#include "platform/forms/msgbox.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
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
// fixture and checked when it goes (the run also scripts every test).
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
    std::unique_ptr<ProgramFolders> folders_;
    QString programDir_, dataDir_;
};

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
