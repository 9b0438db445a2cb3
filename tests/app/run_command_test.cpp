// The run command as a timer runs it: the program started as a process of its
// own from the test's program folder, with no display and no window-system
// variable, against emulated registers on a pseudo-terminal and on loopback
// addresses that this process answers while the run goes on.

#include "command_fixture.h"
#include "loopback.h"
#include "regsim_profiles.h"

#include "database/database_access.h"
#include "platform/dao/dao.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <tuple>
#include <sys/file.h>
#include <unistd.h>

using cmdtest::Line;
using platform::dao::Parameters;

namespace {

// Starts the built program as a child process with "run" and its options, then checks its exit
// code, its output lines, the files it wrote and the database it left. A test sets up registers
// through the fixture and calls run(), which keeps this process's event loop turning so that the
// emulators can answer, and returns the outcome in this struct. Output that splits into four
// tab-separated fields also becomes a Line, which of() and has() search. The exit codes checked
// are 0 for success, 1 for a failed register, 2 for a bad command line and 3 for a database that
// is held.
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
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the set-up would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        // The program in the test's program folder, which it takes as its own.
        const QString exe = programFile(QStringLiteral("VeltraLink"));
        // A hard link is quick and takes no space but works only within one file system, so a copy
        // is made when it fails.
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
        // The child gets a changed copy of the environment; this process keeps its own, which the
        // forms in these tests may still need.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
            env.remove(QString::fromLatin1(name));
        for (const auto& e : registers)
            if (e->pty)
                env.insert(QStringLiteral("ORV_COMM7"), e->pty->devicePath());
        // Set after the loop, so a modem's port replaces a serial register's under the same
        // variable.
        if (modem_)
            env.insert(QStringLiteral("ORV_COMM7"), modem_->devicePath());
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dataDir());
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        // When the program cannot be started, finished is not emitted, so without this connection
        // the loop would run until the timeout.
        QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Started before the process, so the measured time includes its start-up. The tests that
        // use it only check a lower bound.
        QElapsedTimer clock;
        clock.start();
        p.start(programFile(QStringLiteral("VeltraLink")), QStringList{QStringLiteral("run")} + args);
        timeout.start(timeoutMs);
        // The emulators answer from this process's event loop meanwhile.
        loop.exec();
        Ran r;
        r.ms = clock.elapsed();
        // Still running here means that the timeout ended the loop. The child is killed and waited
        // for, so it does not outlive the test or keep the database open.
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "the run did not end";
        }
        // A child that crashed or was killed has no usable exit code, so it is reported as -1,
        // which none of the tests expects.
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            r.out << l;
            const QStringList f = l.split(QLatin1Char('\t'));
            // Lines of another shape, such as the help text or JSON, are kept only in out. A test
            // that expects no result lines can therefore check that lines is empty.
            if (f.size() == 4)
                r.lines.push_back({f[0], f[1], f[2], f[3]});
        }
        return r;
    }

    // Picks out one register's lines in the order they were printed, so front() and back() of the
    // result are its first and last steps.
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

    // Every row of the tables that hold a register's own data, in one text.
    static QString registerRows(platform::dao::Database& db)
    {
        // Field values are joined as text without their names, so two databases compare equal only
        // if their tables also have the same column order. Sorting makes the order in which the
        // rows come back irrelevant.
        QStringList rows;
        for (const QString& table : {QStringLiteral("FDS"), QStringLiteral("RegisterParameters")}) {
            platform::dao::RecordsetPtr rs =
                db.OpenRecordset(QStringLiteral("SELECT * FROM ") + table, platform::dao::dbOpenSnapshot);
            for (; !rs->EOF_(); rs->MoveNext()) {
                QStringList fields;
                for (int i = 0; i < rs->Fields().Count(); ++i)
                    fields << rs->Fields(i).Value().toString();
                rows << table + QLatin1Char(':') + fields.join(QLatin1Char('|'));
            }
        }
        rows.sort();
        // When each row was written is no part of it.
        static const QRegularExpression when(
            QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d|\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d"));
        return rows.join(QLatin1Char('\n')).replace(when, QStringLiteral("<time>"));
    }
    // The files of a folder by name, with their contents.
    static std::map<QString, QByteArray> filesIn(const QString& folder)
    {
        // The map is ordered by name and holds whole contents, so comparing two of them finds a
        // missing, an extra or a changed file.
        std::map<QString, QByteArray> files;
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
            files[f.fileName()] = readFile(f.filePath());
        return files;
    }
    QString out;
};

TEST_F(RunCommand, XReadOfSerialHttpAndMwsRegistersWritesTheirFilesAndOkLines)
{
    // One serial register and two network registers that differ in the second argument, so a
    // single run goes through three kinds of connection.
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
                // On this step's line the reason field carries the name of the file written,
                // relative to the --out folder.
                EXPECT_TRUE(QFile::exists(QDir(out).filePath(l.reason))) << l.reason.toStdString();
            }
        }
        EXPECT_TRUE(read) << ecr.toStdString();
    }
    // The save dialog's question and answer are told.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Save Sales"))) << r.err.toStdString();
}

TEST_F(RunCommand, AModemRegisterIsDialledReadAndHungUp)
{
    profiled(modemRegister(21, QStringLiteral("5551234")), 1020);
    // The hang-up step is asked for in the register's own row, and the test expects it as that
    // register's last line.
    setRow(QStringLiteral("000021"), QStringLiteral("RegisterModemHangup = Yes"), {});
    profiled(tcpRegister(host(41), 2, 1370), 1370);

    const Ran r = run({QStringLiteral("--sales"), QStringLiteral("x"), QStringLiteral("--out"), out});
    EXPECT_EQ(r.code, 0) << r.err.toStdString() << r.out.join('\n').toStdString();
    const std::vector<Line> lines = of(r, QStringLiteral("000021"));
    // At least the communications test, the read and the hang-up must be reported.
    ASSERT_GE(lines.size(), 3u) << r.out.join('\n').toStdString();
    for (const Line& l : lines)
        EXPECT_EQ(l.word, QStringLiteral("Ok")) << l.op.toStdString() << ": " << l.reason.toStdString();
    EXPECT_TRUE(has(lines, cmdtest::ok(QStringLiteral("000021"), "Comms Test"))) << r.out.join('\n').toStdString();
    EXPECT_EQ(lines.back().op, QStringLiteral("Hangup Modem")) << r.out.join('\n').toStdString();
    // One sales file for each of the two registers, so the dialled one did not keep the other from
    // being read.
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 2);
}

TEST_F(RunCommand, ARegisterThatDoesNotAnswerFailsAloneAndTheRunEndsWithOne)
{
    // The silent register is created between two that answer, so the run has to get past it to
    // reach the last one.
    profiled(tcpRegister(host(41), 2, 1370), 1370);
    plainRegister(host(43), 2);  // nobody answers there
    profiled(tcpRegister(host(42), 2, 1370), 1370);

    const Ran r = run({QStringLiteral("--sales"), QStringLiteral("x"), QStringLiteral("--out"), out});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    const std::vector<Line> silent = of(r, host(43));
    // A single line: once the communications test has failed, no further step is tried or reported
    // for that register.
    ASSERT_EQ(silent.size(), 1u) << r.out.join('\n').toStdString();
    EXPECT_EQ(silent.front().op, QStringLiteral("Comms Test"));
    EXPECT_EQ(silent.front().word, QStringLiteral("Failed"));
    EXPECT_FALSE(silent.front().reason.isEmpty());
    // The register after it still runs.
    for (const QString& ecr : {host(41), host(42)}) {
        const std::vector<Line> lines = of(r, ecr);
        EXPECT_TRUE(has(lines, cmdtest::ok(ecr, "Comms Test"))) << ecr.toStdString();
        for (const Line& l : lines)
            EXPECT_EQ(l.word, QStringLiteral("Ok")) << ecr.toStdString() << " " << l.op.toStdString();
    }
}

TEST_F(RunCommand, JsonLinesCarryTheSameFieldsAndTheTime)
{
    profiled(tcpRegister(host(41), 2, 1370), 1370);
    const Ran r = run({QStringLiteral("--sales"), QStringLiteral("x"), QStringLiteral("--out"), out,
                       QStringLiteral("--json")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_FALSE(r.out.isEmpty());
    for (const QString& l : r.out) {
        const QJsonObject o = QJsonDocument::fromJson(l.toUtf8()).object();
        EXPECT_EQ(o.value(QStringLiteral("register")).toString(), host(41)) << l.toStdString();
        EXPECT_EQ(o.value(QStringLiteral("result")).toString(), QStringLiteral("Ok")) << l.toStdString();
        EXPECT_FALSE(o.value(QStringLiteral("step")).toString().isEmpty()) << l.toStdString();
        // The key must be there even when there is nothing to say, so only its presence is checked
        // and not its text.
        EXPECT_TRUE(o.contains(QStringLiteral("reason"))) << l.toStdString();
        EXPECT_TRUE(QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODate).isValid())
            << l.toStdString();
    }
    // The order of steps is the same as in the tab-separated output, with the communications test
    // first.
    EXPECT_EQ(QJsonDocument::fromJson(r.out.front().toUtf8()).object().value(QStringLiteral("step")).toString(),
              QStringLiteral("Comms Test"));
}

TEST_F(RunCommand, ADatabaseHeldByAnotherProgramEndsWithThreeAfterTheWait)
{
    plainRegister(host(43), 2);
    // Another program holds the database alone.
    CloseVeltraDbase();
    {
        // The second argument asks for exclusive use and the third for write access, so the child
        // cannot open the file while this handle lives.
        platform::dao::DatabasePtr held =
            platform::dao::DBEngine().Workspaces(0).OpenDatabase(defaultDb(), true, false, QString());
        const Ran r = run({QStringLiteral("--sales"), QStringLiteral("x"), QStringLiteral("--wait"), QStringLiteral("1")});
        EXPECT_EQ(r.code, 3) << r.err.toStdString();
        // With --wait 1 the program must keep trying for a full second, so a run that gave up at
        // the first refusal would end too soon and fail here.
        EXPECT_GE(r.ms, 1000);
        EXPECT_TRUE(r.err.contains(QStringLiteral("cannot open the database"))) << r.err.toStdString();
        EXPECT_TRUE(r.lines.empty());
        held->Close();
    }
    // Another run holds it: this one waits for it likewise.
    const QByteArray lockPath = QFile::encodeName(defaultDb() + QStringLiteral(".run.lock"));
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // The lock belongs to this descriptor and lasts until it is closed, so it has to stay open
    // while the child runs. The child opens the file itself and therefore competes for the lock.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const Ran r = run({QStringLiteral("--sales"), QStringLiteral("x"), QStringLiteral("--wait"), QStringLiteral("1")});
    ::close(fd);
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    EXPECT_GE(r.ms, 1000);
    // The message differs from the first case, so a user can tell another run from a foreign
    // program that holds the database.
    EXPECT_TRUE(r.err.contains(QStringLiteral("another run"))) << r.err.toStdString();
}

TEST_F(RunCommand, ABadCommandLineEndsWithTwoAndNamesTheOption)
{
    // With a register in the site, a refusal cannot come from there being nothing to select.
    plainRegister(host(43), 2);
    const struct {
        QStringList args;
        const char* named;
    } cases[] = {
        {{QStringLiteral("--frobnicate")}, "frobnicate"},
        {{QStringLiteral("--sales"), QStringLiteral("y")}, "--sales"},
        {{QStringLiteral("--send"), QStringLiteral("prices")}, "--send"},
        {{QStringLiteral("--retrieve"), QStringLiteral("fds,sales")}, "--retrieve"},
        {{QStringLiteral("--sales"), QStringLiteral("x"), QStringLiteral("--jobs"), QStringLiteral("0")}, "--jobs"},
        {{QStringLiteral("--sales"), QStringLiteral("x"), QStringLiteral("--wait"), QStringLiteral("soon")}, "--wait"},
        {{QStringLiteral("--sales"), QStringLiteral("x"), QStringLiteral("--out"), QStringLiteral("/no/such")}, "--out"},
        {{QStringLiteral("--sales"), QStringLiteral("x"), QStringLiteral("--registers"), QStringLiteral("99")},
         "--registers"},
        {{}, "--sales"},  // nothing to do
    };
    for (const auto& c : cases) {
        const Ran r = run(c.args);
        // The code, the option's name and the lack of result lines are checked together: the
        // command line must be refused before a register is spoken to.
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.named))) << r.err.toStdString();
        EXPECT_TRUE(r.lines.empty()) << c.args.join(' ').toStdString();
    }
    // Help is not an error, so it ends with 0, and its text goes to standard output and not to
    // standard error.
    const Ran help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.join('\n').contains(QStringLiteral("plus-modified"))) << help.out.join('\n').toStdString();
}

TEST_F(RunCommand, SendsTheModifiedProductsThenRetrievesThemIntoTheDatabase)
{
    tcpRegister(host(44), 2, 1370);
    // Product 1 modified, 2 not, 3 modified but deleted.
    for (const auto& [code, deleted, modified] : {std::tuple{1, false, true}, {2, false, false}, {3, true, true}})
        exec(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, Description1, [Delete], Modified) "
                            "VALUES (?, ?, 'ITEM', ?, ?)"),
             Parameters{QString::number(code), QString::number(code).rightJustified(14, QLatin1Char('0')), deleted,
                        modified});
    // Products 1 and 3 carry the mark before the run, which is what makes the count of 1 after it
    // meaningful.
    ASSERT_EQ(count(QStringLiteral("tblPluRetail WHERE Modified = Yes")), 2);

    const Ran sent = run({QStringLiteral("--send"), QStringLiteral("plus-modified")});
    EXPECT_EQ(sent.code, 0) << sent.err.toStdString() << sent.out.join('\n').toStdString();
    EXPECT_TRUE(has(of(sent, host(44)), cmdtest::ok(host(44), "Comms Test")));
    EXPECT_TRUE(has(of(sent, host(44)), cmdtest::ok(host(44), "Modified PLU's & EAN's")))
        << sent.out.join('\n').toStdString();
    // The marks of the products sent are cleared, as the window's send clears
    // them; the deleted product was not sent and keeps its mark.
    EXPECT_EQ(count(QStringLiteral("tblPluRetail WHERE Modified = Yes")), 1);
    EXPECT_EQ(count(QStringLiteral("tblPluRetail WHERE Modified = Yes AND Code = '3'")), 1);

    // What the register now holds comes back into an emptied table.
    exec(QStringLiteral("DELETE FROM tblPluRetail"));
    const Ran got = run({QStringLiteral("--retrieve"), QStringLiteral("plus")});
    EXPECT_EQ(got.code, 0) << got.err.toStdString() << got.out.join('\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("tblPluRetail")), 1) << got.out.join('\n').toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT Description1 FROM tblPluRetail WHERE Code = '1'")).toString(),
              QStringLiteral("ITEM"));
}

TEST_F(RunCommand, ProductStepsUnderJobsRunOneRegisterAtATimeInTheWindowsOrder)
{
    cmdtest::Emulated& first = tcpRegister(host(44), 2, 1370);
    tcpRegister(host(45), 2, 1370);
    // Each register holds product 1 under a name of its own.
    exec(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, Description1, [Delete], Modified) "
                        "VALUES ('1', '00000000000001', 'FIRST', No, No)"));
    // --registers limits this send to the first register; without it both would end up holding
    // FIRST and the order could not be told.
    ASSERT_EQ(run({QStringLiteral("--send"), QStringLiteral("plus"), QStringLiteral("--registers"), host(44)}).code, 0);
    exec(QStringLiteral("UPDATE tblPluRetail SET Description1 = 'SECOND'"));
    ASSERT_EQ(run({QStringLiteral("--send"), QStringLiteral("plus"), QStringLiteral("--registers"), host(45)}).code, 0);
    exec(QStringLiteral("DELETE FROM tblPluRetail"));

    // The first register answers slowly: at the same time it would end last.
    first.tcp->setFrameDelay(150);
    const Ran r = run({QStringLiteral("--retrieve"), QStringLiteral("plus"), QStringLiteral("--jobs"), QStringLiteral("4")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString() << r.out.join('\n').toStdString();
    // As the window's loop leaves it: the register after the first one wrote last.
    EXPECT_EQ(value(QStringLiteral("SELECT Description1 FROM tblPluRetail WHERE Code = '1'")).toString(),
              QStringLiteral("SECOND"));
    ASSERT_FALSE(r.lines.empty());
    // The output keeps the same order as the writes: the first register's lines open it and the
    // second's close it.
    EXPECT_EQ(r.lines.front().ecr, host(44));
    EXPECT_EQ(r.lines.back().ecr, host(45));
}

TEST_F(RunCommand, FourJobsOverEightMwsRegistersGiveWhatOneJobGives)
{
    QStringList order;
    for (int n = 51; n <= 58; ++n) {
        profiled(tcpRegister(host(n), 2, 1370), 1370);
        order << host(n);
    }
    // Every register writes its lines to the one comms log.
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterCommsLog = 'Yes'"));
    // The two runs write to folders of their own, so the second cannot overwrite the first and the
    // results can be compared file by file.
    const QString one = dataFile(QStringLiteral("one")), four = dataFile(QStringLiteral("four"));
    ASSERT_TRUE(QDir().mkpath(one) && QDir().mkpath(four));
    const Ran serial = run({QStringLiteral("--sales"), QStringLiteral("x"), QStringLiteral("--out"), one});
    const Ran parallel = run({QStringLiteral("--sales"), QStringLiteral("x"), QStringLiteral("--out"), four,
                              QStringLiteral("--jobs"), QStringLiteral("4")});
    EXPECT_EQ(serial.code, 0) << serial.err.toStdString();
    EXPECT_EQ(parallel.code, 0) << parallel.err.toStdString();
    // Compared as an ordered list, so the parallel run must print the same lines in the same
    // order, whichever register finishes first.
    EXPECT_EQ(parallel.lines, serial.lines);
    EXPECT_EQ(filesIn(four), filesIn(one));
    EXPECT_EQ(filesIn(one).size(), 8u);
    // Grouped by register, in the order of the selection.
    QStringList seen;
    // A register is added only when it differs from the line before. Mixed output such as 51, 52,
    // 51 would give three entries and no longer equal the selection's order.
    for (const Line& l : parallel.lines)
        if (seen.isEmpty() || seen.back() != l.ecr)
            seen << l.ecr;
    EXPECT_EQ(seen, order);
    // The log holds each line whole, however the processes wrote at once.
    const QStringList log =
        QString::fromLatin1(readFile(programFile(QStringLiteral("VeltraLinkLog.Txt")))).split(QStringLiteral("\r\n"));
    // The pattern is anchored at both ends, so a line that lost part of its text or picked up part
    // of another does not match.
    static const QRegularExpression whole(
        QStringLiteral("^Retrieving: \\d\\d:\\d\\d:\\d\\d +127\\.0\\.0\\.\\d+ Collect PLU Sales +Ok +\\$0\\.00$"));
    int plu = 0;
    for (const QString& l : log)
        if (l.contains(QStringLiteral("Collect PLU"))) {
            ++plu;
            EXPECT_TRUE(whole.match(l).hasMatch()) << l.toStdString();
        }
    // Eight registers log this step once in each of the two runs, which gives 16. A lost line
    // would lower the count even if the others were whole.
    EXPECT_EQ(plu, 16);
}

TEST_F(RunCommand, TheWindowsRunAndTheCommandWriteTheSameRowsAndFiles)
{
    profiled(serialRegister(12, 1020), 1020);
    profiled(tcpRegister(host(41), 1, 1370), 1370);
    profiled(tcpRegister(host(42), 2, 1370), 1370);
    // The command runs on the database as it was before the window's run.
    const QString before = dataFile(QStringLiteral("before.mdb"));
    // The copy must be taken before the window's run changes the database, so that both runs start
    // from the same rows.
    ASSERT_TRUE(QFile::copy(defaultDb(), before));

    const QString windowOut = dataFile(QStringLiteral("window"));
    ASSERT_TRUE(QDir().mkpath(windowOut));
    using platform::forms::vbChecked;
    // The four boxes match the four names passed to --retrieve below, and option 0 of the sales
    // choice matches --sales x. A step added on one side has to be added on the other.
    for (platform::forms::CheckBox* box :
         {main().chkGetAndUpdateFDS, main().chkGetSRVParameters, main().chkGetFreekeys, main().chkGetlogo})
        box->setValue(vbChecked);
    main().optCallingSales(0).setValue(true);
    // Each save dialog takes the name it proposes, in the window's folder.
    dialogs->setAnswerer([&](const platform::forms::DialogPrompt& p, const platform::forms::DialogAnswer& fallback) {
        platform::forms::DialogAnswer a = fallback;
        EXPECT_EQ(p.kind, platform::forms::DialogPrompt::SaveFile) << p.text.toStdString();
        a.kind = p.kind;
        a.text = QDir(windowOut).filePath(p.text);
        return a;
    });
    choose();
    main().cmdRetrieve->click();
    // Takes the answerer away again once the window's run is over, so later dialogs do not end up
    // in this test's folder.
    dialogs->setAnswerer({});
    std::vector<Line> windowLines;
    for (const Line& l : lines())
        if (!l.ecr.isEmpty())
            windowLines.push_back(l);
    // Read before the command runs. The command works on the copy, so this database keeps the
    // window's result.
    const QString windowRows = registerRows(*TheDatabase);

    const Ran r = run({QStringLiteral("--database"), before, QStringLiteral("--retrieve"),
                       QStringLiteral("fds,srv,free-keys,logo"),
                       QStringLiteral("--sales"), QStringLiteral("x"), QStringLiteral("--out"), out});
    EXPECT_EQ(r.code, 0) << r.err.toStdString() << r.out.join('\n').toStdString();
    EXPECT_EQ(r.lines, windowLines);
    // Opened for shared use with write access, after the child has ended and let go of the file.
    platform::dao::DatabasePtr db = platform::dao::DBEngine().Workspaces(0).OpenDatabase(before, false, false, QString());
    EXPECT_EQ(registerRows(*db), windowRows);
    db->Close();
    EXPECT_EQ(filesIn(out), filesIn(windowOut));
    // One sales file per register. Two empty folders would also compare equal, so the number is
    // checked too.
    EXPECT_EQ(filesIn(out).size(), 3u);
}

}  // namespace
