/*
 * Puts the fault kit's global state into a known condition before a test and clears it afterwards.
 * Set-up makes the temporary folders, resets the kit, then installs the fixed environment and
 * version figures. A handler collects end codes while the test goes on running.
 */
#include "kit_fixture.h"

#include "faults/fs_error_log.h"
#include "platform/errors.h"
#include "platform/os.h"

#include <QDateTime>

qint64 KitTest::timerMs = 0;

void KitTest::SetUp()
{
    TempFolders::SetUp();
    faults::fsResetForTest();
    timerMs = 0;
    faults::KitEnvironment env;
    // The static is read at each call, so a test moves the kit's time by assigning timerMs.
    env.msTimer = [] { return timerMs; };
    env.now = [] { return QDateTime(QDate(2004, 12, 31), QTime(13, 45, 1)); };
    env.memoryLoad = [] { return 37; };
    env.availablePhysical = [] { return qint64(123456789); };
    faults::setKitEnvironment(env);
    faults::setMonitorFolder(dataDir());
    faults::setSupportMailAddress(QString());
    faults::setMailProgram(QString());
    faults::setProgramVersion({3, 2, 17});
    faults::setDatabaseVersionSource([] { return 12; });
    platform::os::appShortName.clear();
    faults::setCommsTraceWriter({});
    platform::os::setCommandLine({QStringLiteral("-c")});
    platform::Err.Clear();
    mainFormLoaded = true;
    savedEnd_ = platform::setEndProgramHandler([this](int code) { endCodes.push_back(code); });
}

void KitTest::TearDown()
{
    // The handler captured this, so it has to be replaced before the fixture is destroyed.
    platform::setEndProgramHandler(savedEnd_);
    faults::fsResetForTest();
    faults::setKitEnvironment({});
    faults::setMonitorFolder(QString());
    faults::setDatabaseVersionSource({});
    platform::os::setCommandLine({});
    platform::Err.Clear();
    mainFormLoaded = false;
    TempFolders::TearDown();
}

void KitTest::answerFatalMessage()
{
    dialogs->answer(platform::forms::vbOK, QStringLiteral(" encountered a fatal error and has terminated!  "));
}

QString KitTest::iniPath() const
{
    return programFile(exeName + QStringLiteral(".INI"));
}

void KitTest::writeIni(const QByteArray& text)
{
    writeFile(iniPath(), text);
}

QByteArray KitTest::readLog()
{
    return readFile(faults::errorLogPath);
}

QByteArray KitTest::crlf(const QByteArray& lf)
{
    QByteArray out = lf;
    // Expects bare line feeds: a "\r\n" already in the text would become "\r\r\n".
    out.replace("\n", "\r\n");
    return out;
}
