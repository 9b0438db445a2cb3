// The memory image and the whole-register dump against the emulated
// registers: what the register gets, what comes back, and what a failure
// leaves behind (the old image, the old dump file, the old export file).

#include "image_dump_fixture.h"
#include "other_user.h"

#include "common/comms_log.h"
#include "common/local_names.h"
#include "common/output_files.h"
#include "link/dump_layouts.h"
#include "link/forms/frm_comms_results.h"
#include "link/forms/frm_rv_progress.h"
#include "link/link_hooks.h"
#include "link/veltra_comms.h"
#include "receive/dispatcher.h"
#include "receive/memory_image.h"
#include "receive/register_dump.h"
#include "send/dump_restore.h"
#include "send/memory_image.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using platform::dao::Parameters;

using imagetest::ImageDump;
using imagetest::linkName;

// ---- memory image: retrieve and restore -------------------------------------

class ImageLinks : public ImageDump, public ::testing::WithParamInterface<int> {};

// The rows are inserted as 2, 0, 1 and must leave as 0, 1, 2, while the row of register 999999
// must not be sent at all.
TEST_P(ImageLinks, RowsGoInRecordNumberOrderAndComeBackTheSame)
{
    makeRegister(1300, GetParam());
    image(regno, 2, 1300, "0A0B0C");
    image(regno, 0, 1300, "000FFF");
    image(regno, 1, 1300, "FF00");
    image(QStringLiteral("999999"), 0, 1300, "EE");
    ASSERT_TRUE(SendAllRamData(currentComms, true)) << commsErrorCode;
    EXPECT_FALSE(perRecordProgress);
    const QList<QByteArray> want{"000FFF", "FF00", "0A0B0C"};
    // The job string opens the exchange and is recorded apart from the row packets, so received()
    // holds the three rows alone.
    EXPECT_EQ(jobs().value(0), QByteArray("/40-00/"));
    EXPECT_EQ(received(), want);
    if (GetParam() == commsSerial)
        return;  // the serial register answers only a canned image
    EXPECT_EQ(store->memoryImage, want);

    // Retrieved back over the same link, the rows replace the stored ones.
    exec(QStringLiteral("UPDATE AllRam SET Data = 'AA' WHERE RegisterNumber = ?"), Parameters{regno});
    // The stored rows were all set to AA just before, so the right data can only have come from
    // the register. The row of the other register must outlive the replacement.
    ASSERT_TRUE(inTransaction(GetAllRamData)) << commsErrorCode;
    const QList<QStringList> back{{"0", "1300", "000FFF"}, {"1", "1300", "FF00"}, {"2", "1300", "0A0B0C"}};
    EXPECT_EQ(stored(regno), back);
    EXPECT_EQ(stored(QStringLiteral("999999")).size(), 1);
}

// Runs the test once for each link, with the link's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Links, ImageLinks, ::testing::Values(commsSerial, commsHttp, commsMws),
                         [](const auto& info) { return linkName(info.param); });

// The stored image shrinks from three rows to two and then to one, so a retrieval that only
// overwrote matching record numbers would leave old rows behind and fail.
TEST_F(ImageDump, MwsBytesAreStoredAsHexAndASecondRetrievalReplacesTheFirst)
{
    makeRegister(1300, commsMws);
    image(regno, 0, 1300, "11");
    image(regno, 1, 1300, "22");
    image(regno, 2, 1300, "33");
    store->memoryImage = {"000FFF", "01AB"};
    ASSERT_TRUE(inTransaction(GetAllRamData)) << commsErrorCode;
    EXPECT_EQ(stored(regno), (QList<QStringList>{{"0", "1300", "000FFF"}, {"1", "1300", "01AB"}}));
    store->memoryImage = {"7F"};
    ASSERT_TRUE(inTransaction(GetAllRamData));
    EXPECT_EQ(stored(regno), (QList<QStringList>{{"0", "1300", "7F"}}));
    EXPECT_EQ(frmRVProgress::instance().lbInfo->text(), QStringLiteral("1 records up-loaded"));
    // The run must not keep pointing at the retrieval's recordset once the request is over.
    EXPECT_EQ(currentComms.run.currentRecordset, nullptr);
}

// Both failures make the request return false, so inTransaction() rolls back and the two old rows
// must read back unchanged. Four packets are on offer, so the stop falls in the middle of the
// image.
TEST_F(ImageDump, ARetrievalThatBreaksOffOrIsRefusedLeavesTheOldImage)
{
    makeRegister(1300, commsSerial);
    image(regno, 0, 1300, "11");
    image(regno, 1, 1300, "22");
    const QList<QStringList> old = stored(regno);
    pty->setMemoryImage({"0101", "0202", "0303", "0404"});
    // Stop pressed while the third packet is handled.
    rvlink::hooks().handlerDispatch = [](comms_t& ct, int16_t h, int32_t packet, QByteArray& buf) -> int16_t {
        if (packet == 2)
            userAborted = true;
        return rvrecv::dispatchReceivePacket(ct, h, packet, buf);
    };
    EXPECT_FALSE(inTransaction(GetAllRamData));
    EXPECT_EQ(stored(regno), old);
    // The stop flag and the dispatch hook are global. Both are put back here, or the second
    // retrieval could fail because of the stop and not because of the refused job.
    userAborted = false;
    rvlink::hooks().handlerDispatch = rvrecv::dispatchReceivePacket;

    pty->refuseJobs("/50-");
    EXPECT_FALSE(inTransaction(GetAllRamData));
    EXPECT_EQ(stored(regno), old);
}

// With a single row the first packet is also the last one, so it must already carry the closing
// code 69. In the frame the code is at byte 4 and the row's data begins at byte 6.
TEST_F(ImageDump, OneRowOverMwsIsTheLastWithCode69)
{
    makeRegister(1300, commsMws);
    image(regno, 0, 1300, "C0FFEE");
    ASSERT_TRUE(SendAllRamData(currentComms, false));
    const QList<QByteArray> frames = reg->mwsFrames();
    ASSERT_EQ(frames.size(), 2);  // the job, the one row
    EXPECT_EQ(uint8_t(frames[1].at(4)), 69);
    EXPECT_EQ(frames[1].mid(6, 3), QByteArray::fromHex("C0FFEE"));
}

// The stored row is a four-byte head, 01100010, and sixteen data bytes. Each packet repeats the
// head's first two bytes and takes eight data bytes: the third byte goes from 00 to 08, and the
// head's last byte, 10, appears only in the second packet, the first having 00 there.
TEST_F(ImageDump, RowsOfTheSplitTypesGoAsTwoPackets)
{
    makeRegister(1020, commsSerial);
    image(regno, 0, 1020,
          "01100010"
          "00112233445566778899AABBCCDDEEFF");
    ASSERT_TRUE(SendAllRamData(currentComms, false));
    EXPECT_EQ(received(), (QList<QByteArray>{"011000000011223344556677", "011008108899AABBCCDDEEFF"}));
}

// Tries three images that cannot be sent: none, one of type 1200 for a register of type 1300, and
// one whose data has a G among the hex digits. Zero connections at the end show that the rows are
// checked before the link is opened.
TEST_F(ImageDump, NoRowsRowsOfAnotherTypeOrBadRowsMakeNoContact)
{
    makeRegister(1300, commsHttp);
    openLog();
    EXPECT_FALSE(SendAllRamData(currentComms, true));
    image(regno, 0, 1200, "0101");
    EXPECT_FALSE(SendAllRamData(currentComms, true));
    // Changes the only row, so the type now fits and the bad digit is the one thing left to
    // reject.
    exec(QStringLiteral("UPDATE AllRam SET RegType = 1300, Data = '0G01'"));
    EXPECT_FALSE(SendAllRamData(currentComms, true));
    EXPECT_EQ(commsErrorCode, 28);
    EXPECT_EQ(reg->connections(), 0);
    EXPECT_FALSE(perRecordProgress);
    const QString log = closeLog();
    EXPECT_EQ(log.count(QStringLiteral("Recv: Bad #2")), 1) << log.toStdString();
}

// Each link gets a fault of its own kind, Code130 over Mws and ReturnZero over Http, and both must
// turn the result false and leave an entry in the log.
TEST_F(ImageDump, AnUnconfirmedLastRowFailsTheRestore)
{
    for (const int kind : {commsMws, commsHttp}) {
        SCOPED_TRACE(linkName(kind));
        makeRegister(1300, kind);
        image(regno, 0, 1300, "0101");
        image(regno, 1, 1300, "0202");
        reg->addFault(kind == commsMws ? regsim::TcpFault::Code130 : regsim::TcpFault::ReturnZero);
        openLog();
        EXPECT_FALSE(SendAllRamData(currentComms, true));
        EXPECT_TRUE(closeLog().contains(QStringLiteral("Recv: Bad #1")));
    }
}

// Of 25 rows, a star line is due after the 10th and the 20th, hence two; the last five rows bring
// none. Without the synchronous setting the job goes to comms.cgi instead of scomms.cgi and no
// star line is sent, yet all 25 rows arrive in both cases.
TEST_F(ImageDump, SynchronousHttpWaitsForAStarLineAfterEveryTenthRow)
{
    for (const bool synchronous : {true, false}) {
        SCOPED_TRACE(synchronous);
        makeRegister(1300, commsHttp);
        currentComms.link.synchronousTcp = synchronous;
        reg->setStarDelay(100);
        for (int i = 0; i < 25; ++i)
            image(regno, i, 1300, "ABCD");
        ASSERT_TRUE(SendAllRamData(currentComms, true));
        EXPECT_TRUE(reg->requestHeads().value(0).startsWith(synchronous ? "POST /scomms.cgi?job=/40-00/ "
                                                                        : "POST /comms.cgi?job=/40-00/ "));
        EXPECT_EQ(reg->starLines(), synchronous ? 2 : 0);
        EXPECT_EQ(reg->starsWaitedFor(), synchronous ? 2 : 0);
        EXPECT_EQ(store->memoryImage.size(), 25);
    }
    // A star line that comes too late does not fail the restore.
    makeRegister(1300, commsHttp);
    currentComms.link.synchronousTcp = true;
    // Twelve rows make one star line due, after the 10th. It comes after 600 ms while the wait
    // ends after 300 ms, so it is not counted as waited for, and rows 11 and 12 must still be
    // sent.
    rvlink::tcpLinks().httpReplySeconds = 0.3;
    reg->setStarDelay(600);
    for (int i = 0; i < 12; ++i)
        image(regno, i, 1300, "ABCD");
    EXPECT_TRUE(SendAllRamData(currentComms, true));
    EXPECT_EQ(reg->starsWaitedFor(), 0);
    EXPECT_EQ(store->memoryImage.size(), 12);
}

TEST_F(ImageDump, TheTypesThatNeedItPauseAfterTheJob)
{
    // Long enough to stand out from the time of the transfer itself: type 1044 must take at least
    // 400 ms, type 1300 must finish sooner.
    rvsend::imageTiming().jobPauseSeconds = 0.4;
    for (const int16_t type : {int16_t(1044), int16_t(1300)}) {
        SCOPED_TRACE(type);
        makeRegister(type, commsHttp);
        image(regno, 0, type, "0101");
        QElapsedTimer clock;
        // Started after the register and its row are in place, so that only the restore is timed.
        clock.start();
        ASSERT_TRUE(SendAllRamData(currentComms, false));
        if (type == 1044)
            EXPECT_GE(clock.elapsed(), 400);
        else
            EXPECT_LT(clock.elapsed(), 400);
    }
}

// ---- memory image: export ---------------------------------------------------

TEST_F(ImageDump, ExportWritesOneQuotedLinePerRowAndReplacesTheFile)
{
    // The rows carry type 1300 but the layout says 1200, and 1200 is what appears in the file name
    // and in the lines. Unlike the restore, the export does not pass over rows of another type.
    currentComms.layout.setRegisterNumber(QStringLiteral("000007"));
    currentComms.layout.regtype = 1200;
    image(QStringLiteral("000007"), 1, 1300, "FF");
    image(QStringLiteral("000007"), 0, 1300, "0100");
    // Export must clear this flag itself, on success here and also when there is nothing to
    // export.
    allRamSelectMode = true;
    ASSERT_TRUE(ExportAllRamData(currentComms));
    EXPECT_FALSE(allRamSelectMode);
    const QString file = dataFile(QStringLiteral("XT1200R000007.are"));
    EXPECT_EQ(readFile(file), QByteArray("0,1200,\"0100\"\r\n1,1200,\"FF\"\r\n"));

    // With one row fewer the new text is shorter, so a line left over from the earlier export
    // would show.
    exec(QStringLiteral("DELETE FROM AllRam WHERE RecordNumber = 1"));
    ASSERT_TRUE(ExportAllRamData(currentComms));
    EXPECT_EQ(readFile(file), QByteArray("0,1200,\"0100\"\r\n"));

    currentComms.layout.setRegisterNumber(QStringLiteral("127.0.0.31"));
    image(QStringLiteral("127.0.0.31"), 0, 1300, "AB");
    currentComms.layout.regtype = 1300;
    ASSERT_TRUE(ExportAllRamData(currentComms));
    EXPECT_EQ(readFile(dataFile(QStringLiteral("XT1300R127.0.0.31.are"))), QByteArray("0,1300,\"AB\"\r\n"));
    // The trailing star in the pattern also matches names with something after .are, so a leftover
    // working file would raise the count above two.
    EXPECT_EQ(QDir(dataDir()).entryList({QStringLiteral("*.are*")}, QDir::Files).size(), 2);
}

// The image is the register's programming, passwords among it: the export is
// the owner's alone, as the dump is, new or written over a readable one.
TEST_F(ImageDump, TheExportIsTheOwnersAlone)
{
    currentComms.layout.setRegisterNumber(QStringLiteral("000010"));
    currentComms.layout.regtype = 1200;
    image(QStringLiteral("000010"), 0, 1200, "0100");
    const QString file = dataFile(QStringLiteral("XT1200R000010.are"));
    // Under this mask a newly created file is normally readable by everyone, so owner-only access
    // has to come from the export itself.
    const mode_t old = ::umask(022);
    const bool made = ExportAllRamData(currentComms);
    // Results are kept in variables and asserted after the mask is restored, because a failed
    // ASSERT returns at once and would leave the mask changed for later tests.
    const bool madeOwnerOnly = testsupport::privateToOwner(file);
    writeFile(file, "0,1200,\"OLD\"\r\n");
    // Makes the existing file readable by all, to show that the replacement does not take over its
    // permissions.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    const bool replaced = ExportAllRamData(currentComms);
    ::umask(old);
    ASSERT_TRUE(made);
    EXPECT_TRUE(madeOwnerOnly);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(readFile(file), QByteArray("0,1200,\"0100\"\r\n"));
    EXPECT_TRUE(testsupport::privateToOwner(file));
}

TEST_F(ImageDump, NoImageNoFile)
{
    currentComms.layout.setRegisterNumber(QStringLiteral("000008"));
    currentComms.layout.regtype = 1300;
    frmCommsResult::instance();
    allRamSelectMode = true;
    EXPECT_FALSE(ExportAllRamData(currentComms));
    EXPECT_FALSE(allRamSelectMode);
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("XT1300R000008.are"))));
    EXPECT_TRUE(frmCommsResult::instance().text().contains(QStringLiteral("No data to export")));
    frmCommsResult::unload();
}

TEST_F(ImageDump, AFailedExportSaysWhyAndKeepsTheEarlierFile)
{
    currentComms.layout.setRegisterNumber(QStringLiteral("000009"));
    currentComms.layout.regtype = 1300;
    image(QStringLiteral("000009"), 0, 1300, "0100");
    const QString folder = dataFile(QStringLiteral("exports"));
    QDir().mkpath(folder);
    const QString file = writeFile(folder + QStringLiteral("/XT1300R000009.are"), "0,1300,\"OLD\"\r\n");
    dataDirectory = folder;
    // Keeps the folder unwritable while the guard lives. Where that has no effect the failure
    // cannot be provoked, so the test is skipped.
    testsupport::ReadOnlyFolder readOnly(folder);
    if (!readOnly.active())
        GTEST_SKIP() << readOnly.skipReason().toStdString();
    frmCommsResult::instance();
    const QString shown = file;
    // The answer is queued before the export, since the message box comes up inside the call.
    dialogs->answer(platform::forms::vbOK,
                    QStringLiteral("Permission denied opening file ") + shown + QStringLiteral("."));
    EXPECT_FALSE(ExportAllRamData(currentComms));
    EXPECT_EQ(readFile(file), QByteArray("0,1300,\"OLD\"\r\n"));
    EXPECT_FALSE(frmCommsResult::instance().text().contains(QStringLiteral("Export All Ram Data")));
    EXPECT_TRUE(text(logFileName).contains(QStringLiteral("Error: All Ram export failed - Error 70.")));
    frmCommsResult::unload();

    // The second failure is a folder that does not exist: error 76 with its own message, where the
    // unwritable folder gave error 70.
    dataDirectory = dataFile(QStringLiteral("missing"));
    dialogs->answer(platform::forms::vbOK,
                    QStringLiteral("Exporting data to file ") + dataFile(QStringLiteral("missing/XT1300R000009.are")) +
                        QStringLiteral(" was not successful (Error 76).  The folder does not exist."));
    EXPECT_FALSE(ExportAllRamData(currentComms));
}

}  // namespace
