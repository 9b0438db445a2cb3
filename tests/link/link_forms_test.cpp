// Progress and results windows, Stop inside a wait, and the layout and record
// readers driven from recorded packets.

#include "common/local_names.h"
#include "link/comms_context.h"
#include "link/fds.h"
#include "link/forms/frm_comms_results.h"
#include "link/forms/frm_rv_progress.h"
#include "link/progress.h"
#include "link/record_fields.h"
#include "link/record_sender.h"
#include "link/run_windows.h"
#include "link/session_drivers.h"
#include "link/veltra_mws.h"
#include "platform/comm/socket.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "tcp_register.h"
#include "fds_rows.h"
#include "fixtures.h"
#include "loopback.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using platform::forms::vbCancel;
using platform::forms::vbOK;

class LinkFormsTest : public testsupport::TempFolders {
protected:
    void SetUp() override
    {
        TempFolders::SetUp();
        rvlink::installRunWindows();  // the windows under test in place of the stand-ins
        userAborted = modemAborted = false;
        commsErrorCode = -1;
        commsRunVerb = QStringLiteral("Sending");
        commsRunStart = QStringLiteral("10:11:12");
        commsErrorSeen = false;
        // The names start-up gives the comms log, which the windows write to.
        appShortName = QStringLiteral("VeltraLink");
        logFileName = QStringLiteral("VeltraLinkLog.Txt");
    }
    void TearDown() override
    {
        frmCommsResult::unload();
        frmRVProgress::unload();
        rvlink::installQuietRunWindows();
        currentComms = comms_t{};
        userAborted = modemAborted = false;
        appShortName.clear();
        logFileName.clear();
        TempFolders::TearDown();
    }
};

TEST_F(LinkFormsTest, ResultLineLayout)
{
    frmCommsResult::instance();
    QString reason;
    RefreshCommsResult(QStringLiteral("5"), QStringLiteral("Send Departments"), true, reason);
    const QStringList lines = frmCommsResult::instance().text().split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QString(11 - 8, ' ') + "10:11:12" + QString(1 + 15 + 1 + 30 + 1 + 10 + 1, ' ') + "Started");
    const QString line = lines[1];
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^   \\d\\d:\\d\\d:\\d\\d$")).match(line.left(11)).hasMatch());
    EXPECT_EQ(line.mid(11),
              QString(' ') + QString(14, ' ') + "5" + ' ' + QStringLiteral("Send Departments").leftJustified(30) + ' ' +
                  "Ok" + QString(8, ' ') + ' ');
    EXPECT_EQ(line.size(), 70);  // nothing after column 70
    EXPECT_FALSE(commsErrorSeen);
}

// A comment longer than the window has room for wraps within the Comment
// column: each of its further lines starts under its first character, not
// under the Time column. The text itself keeps its lines as written. On the
// unmended window the second line started at the window's left edge.
TEST_F(LinkFormsTest, ALongCommentWrapsInItsColumn)
{
    frmCommsResult& r = frmCommsResult::instance();
    r.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&r));
    struct Case {
        const char* name;
        QString reason;
        bool wraps;
    } cases[] = {
        {"short", QStringLiteral("No data to send"), false},
        {"long", QStringLiteral("No room in file [Dept] needed 4000 bytes, 120 available. ").repeated(3), true},
        {"one long word", QString(150, QLatin1Char('x')), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString reason = c.reason;
        RefreshCommsResult(QStringLiteral("000012"), QStringLiteral("Send Departments"), false, reason);
        QCoreApplication::processEvents();
        const QString written = r.text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).constLast();
        EXPECT_EQ(written.mid(70), c.reason) << "the text keeps its line";
        QTextEdit* view = r.txtCommsResults;
        const QTextBlock block = view->document()->lastBlock().previous().isValid() &&
                view->document()->lastBlock().text().isEmpty()
            ? view->document()->lastBlock().previous()
            : view->document()->lastBlock();
        ASSERT_EQ(block.text(), written);
        QTextLayout* layout = block.layout();
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->lineCount() > 1, c.wraps) << layout->lineCount() << " lines";
        auto leftOf = [&](int position) {
            QTextCursor at(view->document());
            at.setPosition(block.position() + position);
            return view->cursorRect(at).left();
        };
        const int column = leftOf(70);
        EXPECT_GT(column, leftOf(0) + 100) << "the comment column lies right of the time";
        for (int i = 1; i < layout->lineCount(); ++i)
            EXPECT_NEAR(leftOf(layout->lineAt(i).textStart()), column, 1) << "line " << i;
    }
}

TEST_F(LinkFormsTest, ResultReasons)
{
    frmCommsResult::instance();
    QString reason;
    commsErrorCode = 46;
    commsErrorNumber = 5;
    commsErrorSource = QStringLiteral("Wait For Response");
    RefreshCommsResult(QStringLiteral("000001"), QStringLiteral("Get Firmware Version"), false, reason);
    EXPECT_EQ(reason, QStringLiteral("Error 5 from Wait For Response"));
    EXPECT_TRUE(commsErrorSeen);
    QString kept = QStringLiteral("User Aborted");
    RefreshCommsResult(QStringLiteral("000001"), QStringLiteral("Send PLUs"), false, kept);
    EXPECT_EQ(kept, QStringLiteral("User Aborted"));
    QString reset = QStringLiteral("Not Supported");
    RefreshCommsResult(QStringLiteral("000001"), QStringLiteral("Send SRV"), true, reset, true);
    EXPECT_TRUE(frmCommsResult::instance().text().contains(QLatin1String("Ok         ECR requires a SRV Reset")));
    // A long register keeps its last 15 characters, a long operation its first 30.
    QString r2;
    RefreshCommsResult(QStringLiteral("ABCDEFGHIJKLMNOPQRST"), QString(35, 'x'), false, r2);
    const QString last = frmCommsResult::instance().text().split(QStringLiteral("\r\n")).at(4);
    EXPECT_EQ(last.mid(12, 15), QStringLiteral("FGHIJKLMNOPQRST"));
    EXPECT_EQ(last.mid(28, 31), QString(30, 'x') + ' ');
    for (int code : {0, 44, 30}) {
        commsErrorCode = code;
        EXPECT_EQ(GetErrorReason(QString(), false), QStringLiteral("No register detected"));
    }
    // A register that answered but has no layout of the file: never "No register detected".
    commsErrorCode = 26;
    EXPECT_EQ(GetErrorReason(QString(), false), QStringLiteral("Not Supported (No FDS)"));
}

// A window the user closed is not re-created hidden by a later failure: the
// failure is still seen (and logged), and its reason filled in.
TEST_F(LinkFormsTest, WithoutWindowNeitherSuccessNorFailureLoadsIt)
{
    QString reason;
    RefreshCommsResult(QStringLiteral("5"), QStringLiteral("Send"), true, reason);
    EXPECT_FALSE(frmCommsResult::loaded());
    EXPECT_FALSE(commsErrorSeen);
    commsErrorCode = 41;
    RefreshCommsResult(QStringLiteral("5"), QStringLiteral("Send"), false, reason);
    EXPECT_FALSE(frmCommsResult::loaded());
    EXPECT_TRUE(commsErrorSeen);
    EXPECT_EQ(reason, QStringLiteral("TCP/IP Socket timed out"));
    commsRunVerb = QStringLiteral("Export");
    EXPECT_EQ(frmCommsResult::instance().lblCommsResultInfo->text(),
              QStringLiteral(
                  "Details of the Path and Filenames of the Export Files\r\nare in the log file [VeltraLinkLog.Txt]."));
    EXPECT_TRUE(frmCommsResult::instance().lblResultHeadings->text().contains(QLatin1String("From ECR")));
}

TEST_F(LinkFormsTest, ProgressBarGrowsWhenFull)
{
    struct Case {
        float max, value, max1, value1;
    };
    const Case cases[] = {{10, 10, 13, 10}, {13, 10, 13, 11}, {1, 1, 1, 1}, {3, 3, 3, 3}, {100, 0, 100, 1}};
    for (const Case& c : cases) {
        ProgressBarState b{c.value, c.max};
        Step_Progress(b);
        EXPECT_EQ(b.max, c.max1);
        EXPECT_EQ(b.value, c.value1);
    }
    int32_t rows = -5;
    SetProgressBarStartValues(rows);
    EXPECT_EQ(rows, 100);
    EXPECT_EQ(frmRVProgress::instance().ProgressBar1->maximum(), 100);
    // The empty row count is noted in the comms log.
    EXPECT_TRUE(readFile(dataFile(QStringLiteral("VeltraLinkLog.Txt"))).endsWith("\r\nrows_Max was 0\r\n"));
}

// The bar is redrawn when it moves a whole percent, not for every row; it starts, ends and
// grows where the rows take it.
TEST_F(LinkFormsTest, ProgressBarRedrawnByWholePercents)
{
    QProgressBar* bar = frmRVProgress::instance().ProgressBar1;
    int32_t rows = 1000;
    SetProgressBarStartValues(rows);
    EXPECT_EQ(bar->value(), 0);
    int redraws = 0;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&redraws] { ++redraws; });
    for (int i = 1; i <= 1000; ++i) {
        Step_Progress();
        if (i == 5) {
            EXPECT_EQ(bar->value(), 0) << "half a percent";
        }
        if (i == 15) {
            EXPECT_EQ(bar->value(), 10);
        }
    }
    EXPECT_EQ(redraws, 100);
    EXPECT_EQ(bar->value(), 1000);
    // A row past the end makes room: the new range shows at once.
    Step_Progress();
    EXPECT_EQ(bar->maximum(), 1300);
    EXPECT_EQ(bar->value(), 1000);
    // A bar that starts again shows its start, even at the percent it showed before.
    SetProgressBarStartValues(rows);
    EXPECT_EQ(bar->maximum(), 1000);
    EXPECT_EQ(bar->value(), 0);
    ResetProgressForm(true);
    rows = 10;
    SetProgressBarStartValues(rows);
    Step_Progress();
    EXPECT_EQ(frmRVProgress::instance().ProgressBar1->value(), 1);
}

TEST_F(LinkFormsTest, UpdateAndResetProgress)
{
    UpdateProgress(QStringLiteral("Send to ECR 1"), QStringLiteral("Sending PLUs"), QStringLiteral("12 of 40"), false);
    frmRVProgress& f = frmRVProgress::instance();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Send to ECR 1"));
    EXPECT_EQ(f.lbCurCmd->text(), QStringLiteral("Sending PLUs"));
    EXPECT_FALSE(f.cmdStopComms->isVisibleTo(&f));
    f.close();  // the user cannot close it
    EXPECT_TRUE(frmRVProgress::loaded());
    ResetProgressForm(false);
    EXPECT_TRUE(frmRVProgress::loaded());
    EXPECT_TRUE(f.lbInfo->text().isEmpty());
    ResetProgressForm(true);
    EXPECT_FALSE(frmRVProgress::loaded());
}

// A record's texts are made and drawn with the bar when due: a step's last record at once, a
// record straight after a drawn one not (its texts not even made).
TEST_F(LinkFormsTest, RecordTextsAreDrawnWhenDue)
{
    frmRVProgress& f = frmRVProgress::instance();
    // Longer than any stall of a loaded machine between two records.
    const QScopedValueRollback interval(recordTextsMs, 3600 * 1000);
    int32_t rows = 3;
    SetProgressBarStartValues(rows);
    int made = 0;
    const auto record = [&](int n) {
        return [&made, n] {
            ++made;
            return ProgressTexts{QStringLiteral("Send to ECR 1"), QStringLiteral("Sending PLUs"),
                                 QStringLiteral("Record %1 of 3 records").arg(n)};
        };
    };
    Step_Progress(progressBar);
    UpdateProgress(false, record(1));  // may be due, as the first for a while
    Step_Progress(progressBar);
    UpdateProgress(true, record(2));
    EXPECT_EQ(f.lbInfo->text(), QStringLiteral("Record 2 of 3 records"));
    EXPECT_EQ(f.ProgressBar1->value(), 2);
    const int before = made;
    Step_Progress(progressBar);
    UpdateProgress(false, record(3));  // within the interval of the last drawn
    EXPECT_EQ(made, before);
    EXPECT_EQ(f.lbInfo->text(), QStringLiteral("Record 2 of 3 records"));
    UpdateProgress(true, record(3));
    EXPECT_EQ(f.lbInfo->text(), QStringLiteral("Record 3 of 3 records"));
    EXPECT_EQ(f.ProgressBar1->value(), 3);
    ResetProgressForm(true);
}

TEST_F(LinkFormsTest, StopAskedThenCancelledChangesNothing)
{
    dialogs->answer(vbCancel, QStringLiteral("Please confirm you wish to stop this data transfer."));
    frmRVProgress::instance().cmdStopComms->click();
    EXPECT_FALSE(userAborted);
    EXPECT_EQ(frmRVProgress::instance().cmdStopComms->text(), QStringLiteral("&Stop"));
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Abort comms confirmation"));
    EXPECT_EQ(dialogs->prompts()[0].buttons,
              platform::forms::vbOKCancel + platform::forms::vbQuestion + platform::forms::vbDefaultButton2);
}

TEST_F(LinkFormsTest, StopConfirmedInsideAWaitEndsTheRun)
{
    rvlink::tcpLinks().closePauseSeconds = 0.005;
    rvlink::tcpLinks().mwsReplySeconds = 60;  // the Stop, not the time-out, ends it
    regsim::TcpRegister reg(1350, testsupport::loopbackHost(40), 18040);
    ASSERT_TRUE(reg.listenMws());
    reg.store().defineFile(17, 10, 2, {6});
    reg.addFault(regsim::TcpFault::Silent);
    platform::comm::Winsock sock;
    rvlink::connectSocketEvents(&sock);
    currentComms.link.commsType = commsMws;
    currentComms.link.tcpSocket = &sock;
    currentComms.layout.setRegisterNumber(reg.address());
    currentComms.link.jobString = QStringLiteral("/20-00/11/");
    ShowProgressForm(0);
    dialogs->answer(vbOK, QStringLiteral("Please confirm"));
    QTimer::singleShot(200, [] { frmRVProgress::instance().cmdStopComms->click(); });
    EXPECT_EQ(establishRecvComms(currentComms, 19), 0);
    EXPECT_TRUE(userAborted);
    EXPECT_TRUE(modemAborted);
    EXPECT_EQ(commsErrorCode, 22);
    EXPECT_EQ(frmRVProgress::instance().cmdStopComms->text(), QStringLiteral("Wait.."));
    // A second press asks nothing.
    frmRVProgress::instance().cmdStopComms->click();
    EXPECT_EQ(dialogs->prompts().size(), 1u);
}

// While the stop question is open the transfer waits, as the question held it
// on Windows: bytes the register sends meanwhile are not taken in (no step can
// finish on them behind the question), and after OK the wait ends as stopped.
TEST_F(LinkFormsTest, TheStopQuestionHoldsTheTransferWhileItIsOpen)
{
    rvlink::tcpLinks().closePauseSeconds = 0.005;
    rvlink::tcpLinks().mwsReplySeconds = 60;  // the Stop, not the time-out, ends it
    QTcpServer registerEnd;
    ASSERT_TRUE(registerEnd.listen(QHostAddress(testsupport::loopbackHost(41)), 49152));
    platform::comm::Winsock sock;
    rvlink::connectSocketEvents(&sock);
    currentComms.link.commsType = commsMws;
    currentComms.link.tcpSocket = &sock;
    currentComms.layout.setRegisterNumber(testsupport::loopbackHost(41));
    currentComms.link.jobString = QStringLiteral("/20-00/11/");
    ShowProgressForm(0);
    qsizetype heldBack = -1;
    dialogs->answer(vbOK, QStringLiteral("Please confirm"), [&] {
        QTcpSocket* peer = registerEnd.nextPendingConnection();
        ASSERT_NE(peer, nullptr);
        const qsizetype before = currentComms.link.rxBuffer.size();
        peer->write(QByteArray(64, 'x'));
        peer->flush();
        // The question stays up a while, the program's loops running.
        platform::forms::waitUntil([] { return false; }, 300);
        heldBack = currentComms.link.rxBuffer.size() - before;
    });
    QTimer::singleShot(200, [] { frmRVProgress::instance().cmdStopComms->click(); });
    EXPECT_EQ(establishRecvComms(currentComms, 19), 0);
    EXPECT_EQ(heldBack, 0) << "bytes were taken in while the question was open";
    EXPECT_TRUE(userAborted);
    EXPECT_EQ(commsErrorCode, 22);
}

// ---- layouts and record fields from recorded packets ---------------------------

// A layout packet as the hex links hand it on: "/HDR1/" and its pairs' bytes.
QByteArray layoutBytes(QByteArray text)
{
    EXPECT_TRUE(rvlink::hexPacketBytes(text));
    return text;
}

TEST(ScanFds, DescriptionFillsTheFieldTablesAndStoresTheRow)
{
    comms_t ct;
    ct.layout.setRegisterNumber(QStringLiteral("000012"));
    ct.layout.regtype = 1350;
    testsupport::FdsRows fds;
    ct.run.runDatabase = fds.database().get();
    scan_fds(ct, layoutBytes("/HDR1/11000064000000010002060003"));
    EXPECT_EQ(ct.layout.rxFileNumber, 17);
    EXPECT_EQ(ct.layout.rxHdrFlagA, 1);
    EXPECT_EQ(ct.layout.rxHdrFlagB, 0);
    EXPECT_EQ((std::vector<int16_t>(ct.layout.fieldLengthByNumber.begin(), ct.layout.fieldLengthByNumber.begin() + 4)),
              (std::vector<int16_t>{4, 12, 0, 6}));
    EXPECT_EQ((std::vector<int16_t>(ct.layout.fieldLength.begin(), ct.layout.fieldLength.begin() + 4)),
              (std::vector<int16_t>{4, 12, 6, 0}));
    EXPECT_EQ((std::vector<int16_t>(ct.layout.fieldOffset.begin(), ct.layout.fieldOffset.begin() + 3)),
              (std::vector<int16_t>{0, 4, 16}));
    EXPECT_EQ(ct.layout.fieldOffsetByNumber[3], 16);
    EXPECT_EQ(ct.layout.fieldCount, 3);
    EXPECT_EQ(ct.layout.recordLength, 22);
    const std::vector<FDSEntry> stored = fds.rows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].registerNumber, "000012");
    EXPECT_EQ(stored[0].FileNumber, 17);
    EXPECT_EQ(stored[0].NumRecords, 100);
    EXPECT_EQ(stored[0].numfields, 3);
    EXPECT_EQ(stored[0].labelsize, 2);
    EXPECT_EQ(stored[0].fieldSize[0], 6);
    EXPECT_EQ(stored[0].fieldSize[2], 3);
    // Addressed file and the keyboard-file target: tables filled, no row.
    fds.remove(QStringLiteral("000012"), 17);
    scan_fds(ct, layoutBytes("/HDR1/0020000000000000000002"));
    EXPECT_EQ(ct.layout.rxFileNumber, -32);
    ct.link.commsType = commsKbdFile;
    scan_fds(ct, layoutBytes("/HDR1/11000064000000010002060003"));
    EXPECT_TRUE(fds.rows().empty());
    // More than 79 sizes from the register keep the first 79.
    ct.link.commsType = commsMws;
    QByteArray big("/HDR1/");
    big += QByteArray("\x11\x00\x00\x05\x00\x00\x00\x01\x01\x01", 10);
    big += QByteArray(100, '\x01');
    scan_fds(ct, big);
    EXPECT_EQ(ct.layout.fieldCount, 80);
    // Sizes of 255 bytes each: the fields past a 16-bit record length are none,
    // so no offset or record length wraps negative (found by the fuzz target).
    QByteArray wide("/HDR1/");
    wide += QByteArray("\x11\x00\x00\x05\x00\x00\x00\x01\x01\x01", 10);
    wide += QByteArray(90, '\xFF');
    scan_fds(ct, wide);
    EXPECT_EQ(ct.layout.fieldCount, 65);  // the label and 64 fields
    EXPECT_EQ(ct.layout.recordLength, 2 + 64 * 510);
    EXPECT_EQ(ct.layout.fieldOffset[64], 2 + 63 * 510);
    EXPECT_EQ(ct.layout.fieldLengthByNumber[65], 0);
}

// What each link hands on from a received packet: the hex links' pairs as
// bytes ("/HDR1/" as it came), refused for a pair that is no upper-case hex or
// an odd last digit; MWS's bytes as they came.
TEST(RecordFields, EachLinkDecodesItsPacketsOnce)
{
    struct Case {
        int kind;
        QByteArray received;
        bool read;
        QByteArray bytes;
        // clang-format off
    } cases[] = {
        {commsSerial, "A1B2FF00", true, QByteArray("\xA1\xB2\xFF\x00", 4)},
        {commsHttp, "/HDR1/1100", true, QByteArray("/HDR1/\x11\x00", 8)},
        {commsKbdFile, "", true, ""},
        {commsHttp, "A1B", false, {}},
        {commsHttp, "A1G2", false, {}},
        {commsSerial, "a1b2", false, {}},
        {commsHttp, "GARBAGE/HDR1/11", false, {}},
        {commsHttp, QByteArray("A\0", 2), false, {}},
        {commsMws, QByteArray("\xA1\x00zz", 4), true, QByteArray("\xA1\x00zz", 4)},
    };
    // clang-format on
    for (const Case& c : cases) {
        comms_t ct;
        ct.link.commsType = c.kind;
        QByteArray packet = c.received;
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.received.constData());
        EXPECT_EQ(rvlink::receivedBytes(ct, packet), c.read);
        EXPECT_EQ(packet, c.read ? c.bytes : c.received);
    }
}

TEST(RecordFields, BlocksOnBothLinks)
{
    comms_t hex;
    hex.layout.rxFileNumber = 17;
    int32_t n = 0, a = 0;
    int16_t base = 0;
    getNrecs(hex, QByteArray::fromHex("A1B205"), n, base, a);
    EXPECT_EQ(a, 41394);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(base, 9);
    hex.layout.rxFileNumber = -5;
    hex.layout.regtype = 1020;
    getNrecs(hex, QByteArray::fromHex("A1B2010500"), n, base, a);
    EXPECT_EQ(n, 261);
    EXPECT_EQ(base, 11);
    hex.layout.regtype = 1350;
    base = 0;
    getNrecs(hex, QByteArray::fromHex("A1B2010500"), n, base, a);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(base, 9);
    comms_t mws;
    mws.link.commsType = commsMws;
    getNrecs(mws, QByteArray("\x00\x10\x01\x02", 4), n, base, a);
    EXPECT_EQ(a, 16);
    EXPECT_EQ(n, 258);
    EXPECT_EQ(base, 9);
    // The empty frame ends an MWS transfer; an empty hex packet is none.
    EXPECT_TRUE(rvlink::endOfTransfer(mws, {}));
    EXPECT_FALSE(rvlink::endOfTransfer(hex, {}));
    EXPECT_FALSE(rvlink::endOfTransfer(mws, QByteArray(4, '\0')));
    EXPECT_EQ(bufferByte(QByteArray::fromHex("00001F"), 5, 1), 31);
    EXPECT_EQ(bufferByte(QByteArray::fromHex("00001F"), 7, 1), 0);
    // A layout packet's "/HDR1/" is a character a position.
    EXPECT_EQ(bufferByte(QByteArray("/HDR1/\x11\x22", 8), 9, 7), 0x22);
    EXPECT_EQ(byteChar(hex, 0x41), QByteArray("A"));
    EXPECT_EQ(byteChar(hex, 0), QByteArray());
    EXPECT_EQ(byteChar(mws, 0), QByteArray(1, '\0'));
    // A 3-byte field followed by another: slices of its hex, within the field.
    hex.layout.fieldOffset[0] = 0;
    hex.layout.fieldLength[0] = 6;
    hex.layout.fieldOffset[1] = 6;
    hex.layout.fieldLength[1] = 2;
    hex.layout.fieldLengthByNumber[1] = 0;
    const QByteArray block("\xAB\xCD\xEF\x12", 4);
    EXPECT_EQ(fld(hex, block, 1, 0, 2, 2), QByteArray("CD"));
    EXPECT_EQ(fld(hex, block, 1, 0, 4, 4), QByteArray("EF"));
    EXPECT_EQ(fld(hex, block, 1, 1, 0, 2), QByteArray("12"));
    EXPECT_EQ(fld(hex, block, 1, 0, 0, 0), QByteArray());
    EXPECT_EQ(nfld(hex, block, 1, 1, 0, -1), QByteArray());
}

// The view forms of a field (alone and through a block's reader) read what
// the copying forms read, for whole, odd, short, cut-off and empty fields and
// bases (3 to 10 bytes).
TEST(RecordFields, ViewsReadAsTheCopiesDo)
{
    comms_t ct;
    struct Layout {
        int16_t offset, length;
    };
    const Layout layouts[] = {{0, 6}, {6, 2}, {2, 5}, {0, 0}, {4, 40}, {0, -2}, {8, 3}, {0, 10}, {2, 12}, {0, 18}};
    const QByteArray raw("\x41\x42\x00\x20\xFD\x8A\x9F\x30\x20\x20", 10);
    for (const int16_t base : {1, 3, 9, 41}) {
        for (const Layout& l : layouts) {
            ct.layout.fieldOffset[0] = l.offset;
            ct.layout.fieldLength[0] = l.length;
            const QByteArray copy = fld(ct, raw, base, 0, 0, l.length);
            FieldScratch scratch;
            SCOPED_TRACE(testing::Message() << "base " << base << " field " << l.offset << "/" << l.length);
            EXPECT_EQ(fldView(ct, raw, base, 0, scratch).toByteArray(), copy);
            EXPECT_EQ(fldText(ct, raw, base, 0).toByteArray(), rvlink::hextoasc(copy, false));
            const BlockFields block(ct, raw);
            EXPECT_EQ(block.view(base, 0).toByteArray(), copy);
            EXPECT_EQ(block.text(base, 0).toByteArray(), rvlink::hextoasc(copy, false));
        }
    }
}

// Bytes read as hex text: every byte value, fields of 1 to 40 bytes from
// several starts, by fldView and by a block's reader.
TEST(RecordFields, BytesReadAsUpperCaseHex)
{
    comms_t ct;
    QByteArray raw;
    for (int i = 0; i < 300; ++i)
        raw.append(char(i * 7 % 256));
    for (const int16_t start : {0, 1, 5, 17, 250}) {
        for (int16_t bytes = 1; bytes <= 40; ++bytes) {
            const QByteArray want = raw.mid(start, bytes).toHex().toUpper();
            ct.layout.fieldOffset[0] = int16_t(2 * start);
            ct.layout.fieldLength[0] = int16_t(2 * bytes);
            SCOPED_TRACE(testing::Message() << "start " << start << " bytes " << bytes);
            FieldScratch scratch;
            EXPECT_EQ(fldView(ct, raw, 1, 0, scratch).toByteArray(), want);
            EXPECT_EQ(BlockFields(ct, raw).view(1, 0).toByteArray(), want);
        }
    }
}

TEST(RecordSender, HeaderTextsAndBlockCounter)
{
    comms_t ct;
    ct.layout.cachedFds.numfields = 3;
    ct.send.hdrRecordFile = 1;
    ct.send.hdrMaxRecord = 200;
    ct.send.hdrLabelSize = 2;
    ct.send.hdrFlagA = ct.send.hdrFlagB = 1;
    ct.send.hdrFieldSizes[0] = 2;
    ct.send.hdrFieldSizes[1] = 12;
    ct.send.hdrFieldSizes[2] = 4;
    EXPECT_EQ(buildFDSHeader(ct), QByteArray("/HDR1/010000C8000000010102020C04"));
    ct.send.hdrLabelSize = 12;
    EXPECT_EQ(buildFDSHeader(ct).mid(24, 2), QByteArray("12"));  // decimal, not 0C
    ct.link.commsType = commsMws;
    EXPECT_EQ(uint8_t(buildFDSHeader(ct).at(15)), 12);
    ct.link.commsType = commsHttp;
    ct.link.blockNumber = 9;
    incrementCommsBlock(ct);
    EXPECT_EQ(ct.link.blockNumber, 0);
    ct.link.commsType = commsMws;
    ct.link.blockNumber = 255;
    incrementCommsBlock(ct);
    EXPECT_EQ(ct.link.blockNumber, 0);
    ct.link.blockNumber = 9;
    incrementCommsBlock(ct);
    EXPECT_EQ(ct.link.blockNumber, 10);
    comms_t idle;
    EXPECT_EQ(flushFDS(idle), 1);
}

}  // namespace
