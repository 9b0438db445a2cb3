// SEND and RETRIEVE from the main window: the registers chosen in the
// selection window reached one after the other over HTTP, MWS and a serial
// line, the results window's lines, the closing steps, the loop's ends (an
// empty selection, a link that cannot be prepared, a failed dial, Stop) and
// which registers are dialled.

#include "command_fixture.h"

#include "app/frm_reg_select.h"
#include "common/comms_log.h"
#include "database/database_access.h"
#include "common/config.h"
#include "common/local_names.h"
#include "comms_runs/run_globals.h"
#include "link/comms_context.h"
#include "link/forms/frm_comms_results.h"
#include "link/forms/frm_rv_progress.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"
#include "loopback.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <string_view>

namespace {

using cmdtest::Emulated;
using cmdtest::failed;
using cmdtest::Line;
using cmdtest::ok;
using platform::dao::Parameters;
using namespace platform::forms;

class Commands : public cmdtest::CommandFixture {
protected:
    // The three registers of the main road: HTTP, MWS, serial.
    void threeRegisters()
    {
        tcpRegister(testsupport::loopbackHost(2), 1);
        tcpRegister(testsupport::loopbackHost(3), 2);
        serialRegister(42);
    }
    QStringList departments()
    {
        QStringList out;
        auto rs =
            TheDatabase->OpenRecordset(QStringLiteral("SELECT DEPTDescription FROM tblDepartments ORDER BY DeptNum"),
                                       platform::dao::dbOpenSnapshot);
        for (; !rs->EOF_(); rs->MoveNext())
            out << rs->Fields(0).Value().toString();
        return out;
    }
    // The main window with the progress window drawn over it where it stands.
    void screenshot(const QString& path)
    {
        QImage shot = main().grab().toImage();
        if (frmRVProgress::loaded() && frmRVProgress::instance().isVisible()) {
            QWidget& p = frmRVProgress::instance();
            QPainter painter(&shot);
            const QPoint at = main().mapFromGlobal(p.frameGeometry().topLeft());
            const QPoint inside(std::clamp(at.x(), 0, std::max(0, shot.width() - p.width())),
                                std::clamp(at.y(), 0, std::max(0, shot.height() - p.height())));
            painter.drawPixmap(inside, p.grab());
        }
        shot.save(path);
    }
};

TEST_F(Commands, SendReachesEveryChosenRegisterAndFinishes)
{
    threeRegisters();
    depts(2);
    main().chkSendDept->setValue(vbChecked);
    main().chkSendTime->setValue(vbChecked);
    choose();
    // While the first register's run is under way: the progress window is up
    // and active, and the commands are off.
    bool sawRun = false, progressActive = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // In front of the results window shown before it, and active.
        if (frmRVProgress::loaded() && QApplication::activeWindow() == &frmRVProgress::instance())
            progressActive = true;
        if (sawRun || !frmRVProgress::loaded() || !frmRVProgress::instance().isVisible())
            return;
        sawRun = true;
        EXPECT_FALSE(main().cmdSend->isEnabled());
        EXPECT_FALSE(main().cmdRetrieve->isEnabled());
        EXPECT_FALSE(main().chkSendDept->isEnabled());
        if (const QByteArray dir = qgetenv("ORV_SHOT_DIR"); !dir.isEmpty())
            screenshot(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("main_window_run.png")));
    });
    watch.start(5);
    main().cmdSend->click();
    watch.stop();
    EXPECT_TRUE(sawRun);
    EXPECT_TRUE(progressActive);

    ASSERT_TRUE(commsResultShown);
    EXPECT_EQ(frmCommsResult::instance().windowTitle(), QStringLiteral("Communications Results - Sending"));
    for (const auto& r : registers) {
        SCOPED_TRACE(r->number.toStdString());
        EXPECT_EQ(linesOf(r->number),
                  (std::vector<Line>{ok(r->number, "Comms Test"), ok(r->number, "Date & Time"),
                                     ok(r->number, "Departments", "2 records")}));
        ASSERT_NE(r->store->file(1), nullptr);
        EXPECT_EQ(r->store->file(1)->rows.size(), 2);
    }
    ASSERT_FALSE(lines().empty());
    EXPECT_EQ(lines().back(), own("", "Finished"));
    // The registers in grid order, each register's lines together.
    EXPECT_EQ(lines().front().ecr, QStringLiteral("000042"));
    // Closing steps: the Send tab unticked, the PLU option back to none, the
    // controls on again and Tick All reading "Tick All".
    EXPECT_EQ(main().chkSendDept->Value(), vbUnchecked);
    EXPECT_EQ(main().chkSendTime->Value(), vbUnchecked);
    EXPECT_EQ(pluSendOption, 3);
    EXPECT_TRUE(main().cmdSend->isEnabled());
    EXPECT_TRUE(main().cmdEditECR->isEnabled());
    EXPECT_EQ(main().cmdClearSend->Caption(), QStringLiteral("Tick All"));
    EXPECT_FALSE(frmRVProgress::loaded() && frmRVProgress::instance().isVisible());
}

TEST_F(Commands, RetrieveBringsTheRegistersDataBackIntoTheSiteDatabase)
{
    threeRegisters();
    depts(2);
    main().chkSendDept->setValue(vbChecked);
    choose();
    main().cmdSend->click();
    exec(QStringLiteral("DELETE FROM tblDepartments"));
    ASSERT_TRUE(departments().isEmpty());

    main().chkGetDepartments->setValue(vbChecked);
    main().optGluBuffer(2).setValue(true);  // an X read of each GLU buffer, its save dialog cancelled
    for (int i = 0; i < 3; ++i)
        dialogs->answerSave(QString(), QStringLiteral("XGLU.CSV"));
    choose();
    main().cmdRetrieve->click();
    ASSERT_TRUE(commsResultShown);
    EXPECT_EQ(frmCommsResult::instance().windowTitle(), QStringLiteral("Communications Results - Retrieving"));
    for (const auto& r : registers) {
        SCOPED_TRACE(r->number.toStdString());
        const std::vector<Line> got = linesOf(r->number);
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got[0], ok(r->number, "Comms Test"));
        int departmentLines = 0;
        for (const Line& l : got) {
            if (l.op != QLatin1String("Departments"))
                continue;
            ++departmentLines;
            EXPECT_EQ(l.word, QStringLiteral("Ok"));
        }
        EXPECT_EQ(departmentLines, 1);
    }
    EXPECT_EQ(lines().back(), own("", "Finished"));
    EXPECT_EQ(departments(), (QStringList{"DEPT 1", "DEPT 2"}));
    // The Retrieve tab at its start values.
    EXPECT_EQ(main().chkGetDepartments->Value(), vbUnchecked);
    EXPECT_TRUE(main().optGetAllRegisterData(2).Value());
    EXPECT_TRUE(main().optCallingSales(2).Value());
    EXPECT_TRUE(main().optGluBuffer(0).Value());
    EXPECT_EQ(main().cmdClearGet->Caption(), QStringLiteral("Tick All"));
}

TEST_F(Commands, ResultsWindowClosesByItselfOnlyWhenNothingFailed)
{
    tcpRegister(testsupport::loopbackHost(2), 1);
    tcpRegister(testsupport::loopbackHost(3), 2);
    ConfigValues[33] = true;
    depts(1);
    main().chkSendDept->setValue(vbChecked);
    choose();
    main().cmdSend->click();
    EXPECT_FALSE(commsResultShown);

    plainRegister(testsupport::loopbackHost(111));  // its comms test fails
    main().chkSendDept->setValue(vbChecked);
    choose();
    main().cmdSend->click();
    ASSERT_TRUE(commsResultShown);
    EXPECT_EQ(lines().back(), own("", "Finished"));
    EXPECT_EQ(linesOf(testsupport::loopbackHost(111)).back().word, QStringLiteral("Failed"));
}

TEST_F(Commands, CancelledSelectionClosesTheEarlierResultsAndKeepsTheTicks)
{
    tcpRegister(testsupport::loopbackHost(2), 1);
    frmCommsResult::instance().Show();
    main().chkSendTime->setValue(vbChecked);
    chooseCancel();
    main().cmdSend->click();
    EXPECT_FALSE(commsResultShown);
    EXPECT_EQ(main().chkSendTime->Value(), vbChecked);
    EXPECT_EQ(modals->shown(), std::vector<QString>{QStringLiteral("frmRegSelect")});
    EXPECT_EQ(mousePointer(), vbDefault);
}

TEST_F(Commands, AnEmptyRegisterNumberEndsTheLoopWithTheClosingSteps)
{
    tcpRegister(testsupport::loopbackHost(2), 1);
    tcpRegister(testsupport::loopbackHost(3), 2);
    main().chkSendTime->setValue(vbChecked);
    // The selection as the copy form leaves it: an empty entry in the middle.
    modals->onModal(QStringLiteral("frmRegSelect"), [](Form& form) {
        auto& f = static_cast<frmRegSelect&>(form);
        f.btnSelectAll->click();
        f.btCommand->click();
        selectedRegisters.insert(selectedRegisters.begin() + 1, SelectedRegister{});
    });
    main().cmdSend->click();
    EXPECT_FALSE(linesOf(testsupport::loopbackHost(2)).empty());
    EXPECT_TRUE(linesOf(testsupport::loopbackHost(3)).empty());
    EXPECT_EQ(lines().back(), own("", "Finished"));
    EXPECT_EQ(main().chkSendTime->Value(), vbUnchecked);
}

TEST_F(Commands, ALinkThatCannotBePreparedEndsTheLoopButNotTheCommand)
{
    serialRegister(42);
    missingPortRegister(QStringLiteral("000300"));  // second in grid order
    tcpRegister(testsupport::loopbackHost(4), 2);
    main().chkSendTime->setValue(vbChecked);
    choose();
    dialogs->answer(vbOK, QStringLiteral("when trying to use Comm port."));
    main().cmdSend->click();
    EXPECT_EQ(linesOf(QStringLiteral("000042")).size(), 2u);
    EXPECT_TRUE(linesOf(QStringLiteral("000300")).empty());
    EXPECT_TRUE(linesOf(testsupport::loopbackHost(4)).empty());
    EXPECT_TRUE(registers[1]->tcp->jobs().isEmpty());
    ASSERT_FALSE(lines().empty());
    EXPECT_EQ(lines().back(), own("", "Finished"));
    EXPECT_EQ(main().chkSendTime->Value(), vbUnchecked);
}

TEST_F(Commands, StopInTheFirstRegisterStillRunsTheSecond)
{
    Emulated& first = tcpRegister(testsupport::loopbackHost(2), 1);
    tcpRegister(testsupport::loopbackHost(3), 2);
    depts(2);
    main().chkSendTime->setValue(vbChecked);
    main().chkSendDept->setValue(vbChecked);
    int packets = 0;
    QObject::connect(first.tcp.get(), &regsim::TcpRegister::packetReceived, [&](int index) {
        if (index == 1 && ++packets == 1) {  // the first record packet of the first register
            dialogs->answer(vbOK, QStringLiteral("Please confirm you wish to stop this data transfer."));
            frmRVProgress::instance().cmdStopComms->click();
        }
    });
    choose();
    main().cmdSend->click();
    const std::vector<Line> one = linesOf(testsupport::loopbackHost(2));
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(one.back(), failed(testsupport::loopbackHost(2), "Departments", "User Aborted"));
    EXPECT_EQ(linesOf(testsupport::loopbackHost(3)),
              (std::vector<Line>{ok(testsupport::loopbackHost(3), "Comms Test"),
                                 ok(testsupport::loopbackHost(3), "Date & Time"),
                                 ok(testsupport::loopbackHost(3), "Departments", "2 records")}));
    EXPECT_EQ(lines().back(), own("", "Finished"));
}

TEST_F(Commands, OnlyANumericTelephoneNumberTheLineIsNotUpToIsDialled)
{
    modemRegister(12, QStringLiteral("5551234"));
    modemRegister(13, QStringLiteral("5551234"));  // the line is up already
    // Not a number: reached over its link settings, which is the line that is up.
    modemRegister(14, QStringLiteral("5551234"));
    setRow(QStringLiteral("000014"), QStringLiteral("RegisterModemNumber = ?"), Parameters{QStringLiteral("555-1234")});
    // A number, but not the stored text of the line: dialled again, the old line hung up first.
    modemRegister(15, QStringLiteral("5551234"));
    setRow(QStringLiteral("000015"), QStringLiteral("RegisterModemNumber = ?"), Parameters{QStringLiteral(" 5551234 ")});
    main().chkSendTime->setValue(vbChecked);
    choose();
    letDial();
    letDial();
    main().cmdSend->click();
    QStringList dials;
    for (const QByteArray& c : modem().commands())
        if (c.startsWith("ATD"))
            dials << QString::fromLatin1(c);
    EXPECT_EQ(dials, (QStringList{"ATD5551234\r", "ATD 5551234 \r"}));
    for (const char* r : {"000012", "000013", "000014", "000015"}) {
        std::vector<QString> ops;
        for (const Line& l : linesOf(QString::fromLatin1(r)))
            ops.push_back(l.op);
        const bool dialled = r == std::string_view("000012") || r == std::string_view("000015");
        EXPECT_EQ(ops.back(), QStringLiteral("Date & Time")) << r;
        EXPECT_EQ(std::count(ops.begin(), ops.end(), QStringLiteral("Dialing Modem")), dialled ? 1 : 0) << r;
    }
    EXPECT_EQ(lines().back(), own("", "Finished"));
    EXPECT_TRUE(endCodes.empty());
}

TEST_F(Commands, AFailedDialEndsTheCommandWithoutItsClosingSteps)
{
    tcpRegister(testsupport::loopbackHost(2), 1);
    tcpRegister(testsupport::loopbackHost(3), 2);
    // A TCP/IP register with a modem number: the serial port is not open, so
    // no modem answers there.
    setRow(testsupport::loopbackHost(3), QStringLiteral("RegisterModemNumber = '5551234', RegisterCommsLog = 'Yes'"),
           {});
    main().chkSendTime->setValue(vbChecked);
    choose();
    letDial();
    main().cmdSend->click();
    const QString b = testsupport::loopbackHost(3);
    EXPECT_EQ(linesOf(testsupport::loopbackHost(2)).size(), 2u);
    EXPECT_EQ(linesOf(b), (std::vector<Line>{failed(b, "Dialing Modem", "No Modem Detected")}));
    ASSERT_TRUE(commsResultShown);
    EXPECT_NE(lines().back(), own("", "Finished"));
    EXPECT_EQ(main().chkSendTime->Value(), vbChecked);
    EXPECT_TRUE(logFileOpen);  // until the next command closes it
    EXPECT_FALSE(main().modemResult);
    EXPECT_TRUE(endCodes.empty());

    // RETRIEVE: its options stay as the user left them.
    main().optCallingSales(0).setValue(true);
    main().chkGetlogo->setValue(vbChecked);
    choose({2});
    letDial();
    main().cmdRetrieve->click();
    EXPECT_EQ(linesOf(b).size(), 1u);  // a new command: the window shows its lines only
    EXPECT_TRUE(main().optCallingSales(0).Value());
    EXPECT_EQ(main().chkGetlogo->Value(), vbChecked);
}

TEST_F(Commands, OneLogHeaderPerCommandAtTheFirstLoggingRegister)
{
    tcpRegister(testsupport::loopbackHost(2), 1);
    tcpRegister(testsupport::loopbackHost(3), 2);
    tcpRegister(testsupport::loopbackHost(4), 1);
    for (const char* r : {"127.0.0.3", "127.0.0.4"})
        setRow(testsupport::inLoopbackBlock(QString::fromLatin1(r)), QStringLiteral("RegisterCommsLog = 'Yes'"), {});
    setRow(testsupport::loopbackHost(2), QStringLiteral("RegisterCommsLog = 'yes'"), {});  // not "Yes"
    main().chkSendTime->setValue(vbChecked);
    choose();
    main().cmdSend->click();
    EXPECT_FALSE(logFileOpen);
    QFile log(platform::os::localPath(logFileName));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    const QString text = QString::fromLatin1(log.readAll());
    EXPECT_EQ(text.count(logVersionLine()), 1);
    EXPECT_TRUE(text.contains(testsupport::loopbackHost(3)));
    EXPECT_TRUE(text.contains(testsupport::loopbackHost(4)));
    EXPECT_FALSE(text.contains(testsupport::loopbackHost(2)));
}

TEST_F(Commands, AResultsWindowTheUserClosedIsNotReopened)
{
    Emulated& r = tcpRegister(testsupport::loopbackHost(2), 1);
    plainRegister(testsupport::loopbackHost(111));  // its comms test fails after the window was closed
    depts(1);
    main().chkSendTime->setValue(vbChecked);
    main().chkSendDept->setValue(vbChecked);
    bool closed = false;
    QObject::connect(r.tcp.get(), &regsim::TcpRegister::packetReceived, [&](int) {
        if (!closed && commsResultShown) {
            closed = true;
            frmCommsResult::instance().btClose->click();
        }
    });
    choose();
    main().cmdSend->click();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(frmCommsResult::loaded());
    EXPECT_TRUE(commsErrorSeen);  // the second register's failure, seen without a window
}

}  // namespace
