// The run command as a timer runs it: the program started as a process of its
// own from the test's program folder, with no display and no window-system
// variable, against emulated registers on a pseudo-terminal and on loopback
// addresses that this process answers while the run goes on.

#include "command_fixture.h"
#include "loopback.h"
#include "regsim_profiles.h"

#include "database/database_access.h"
#include "platform/dao/dao.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/file.h>
#include <unistd.h>

using cmdtest::Line;
using platform::dao::Parameters;

namespace {

struct Ran {
    int code = -1;
    std::vector<Line> lines;
    QStringList out;
    QString err;
    qint64 ms = 0;
};

class RunCommand : public cmdtest::CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The program in the test's program folder, which it takes as its own.
        const QString exe = programFile(QStringLiteral("VeltraLink"));
        if (::link(VELTRALINK_EXE, QFile::encodeName(exe).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(VELTRALINK_EXE), exe));
        }
        out = dataFile(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(out));
    }

    // A register whose type's files, layouts and sales the emulator holds.
    cmdtest::Emulated& profiled(cmdtest::Emulated& e, int16_t type)
    {
        regsim::defineProfile(*e.store, type);
        return e;
    }

    // Runs "VeltraLink run args" as a timer would: no display, no window
    // system, the serial registers' port given by the environment.
    Ran run(const QStringList& args, int timeoutMs = 180000)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
            env.remove(QString::fromLatin1(name));
        for (const auto& e : registers)
            if (e->pty)
                env.insert(QStringLiteral("ORV_COMM7"), e->pty->devicePath());
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dataDir());
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        p.start(programFile(QStringLiteral("VeltraLink")), QStringList{QStringLiteral("run")} + args);
        timeout.start(timeoutMs);
        // The emulators answer from this process's event loop meanwhile.
        loop.exec();
        Ran r;
        r.ms = clock.elapsed();
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "the run did not end";
        }
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            r.out << l;
            const QStringList f = l.split(QLatin1Char('\t'));
            if (f.size() == 4)
                r.lines.push_back({f[0], f[1], f[2], f[3]});
        }
        return r;
    }

    static std::vector<Line> of(const Ran& r, const QString& ecr)
    {
        std::vector<Line> out;
        for (const Line& l : r.lines)
            if (l.ecr == ecr)
                out.push_back(l);
        return out;
    }
    static bool has(const std::vector<Line>& lines, const Line& l)
    {
        return std::find(lines.begin(), lines.end(), l) != lines.end();
    }
    QString host(int n) const { return testsupport::loopbackHost(n); }
    QString out;
};

TEST_F(RunCommand, XReadOfSerialHttpAndMwsRegistersWritesTheirFilesAndOkLines)
{
    profiled(serialRegister(12, 1020), 1020);
    profiled(tcpRegister(host(41), 1, 1370), 1370);
    profiled(tcpRegister(host(42), 2, 1370), 1370);

    const Ran r = run({QStringLiteral("--sales"), QStringLiteral("x"), QStringLiteral("--out"), out});
    EXPECT_EQ(r.code, 0) << r.err.toStdString() << r.out.join('\n').toStdString();
    for (const QString& ecr : {QStringLiteral("000012"), host(41), host(42)}) {
        const std::vector<Line> lines = of(r, ecr);
        ASSERT_FALSE(lines.empty()) << ecr.toStdString() << r.out.join('\n').toStdString();
        EXPECT_EQ(lines.front(), cmdtest::ok(ecr, "Comms Test"));
        bool read = false;
        for (const Line& l : lines) {
            EXPECT_EQ(l.word, QStringLiteral("Ok")) << l.op.toStdString() << ": " << l.reason.toStdString();
            if (l.op == QLatin1String("X Read to File")) {
                read = true;
                EXPECT_TRUE(QFile::exists(QDir(out).filePath(l.reason))) << l.reason.toStdString();
            }
        }
        EXPECT_TRUE(read) << ecr.toStdString();
    }
    // The save dialog's question and answer are told.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Save Sales"))) << r.err.toStdString();
}

}  // namespace
