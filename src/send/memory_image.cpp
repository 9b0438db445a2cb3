/*
 * Sends a register's stored memory rows back to it, or writes the same rows to a file; both read
 * them through imageQuery. The send first copies the rows into memory, closes the record set and
 * checks them. Only then does it open the session, send the job, pass each row to sendAllRamMsg
 * and ask for the closing answer. The export instead writes row by row into a replacement file,
 * which takes the real name only at the commit.
 */
#include "send/memory_image.h"

#include "common/comms_log.h"
#include "common/local_names.h"
#include "common/output_files.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/comms_results.h"
#include "link/progress.h"
#include "link/run_windows.h"
#include "link/link_session.h"
#include "link/record_sender.h"
#include "link/register_types.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "link/veltra_http.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <cerrno>

bool allRamSelectMode = false;

namespace rvsend {
ImageTiming& imageTiming()
{
    // One instance for the whole program, handed out by reference: a changed pause holds for each
    // later send.
    static ImageTiming t;
    return t;
}
}  // namespace rvsend

namespace {

using platform::dao::Parameters;

QString imageQuery()
{
    return QStringLiteral("SELECT * from allram where RegisterNumber = ? ORDER by RecordNumber");
}

// Stored rows go to the register as they stand: only upper-case hex pairs
// (and, where a row is split, its prefix, address and length) can be sent.
bool sendableRow(const QByteArray& row, bool split)
{
    // Two digits make a byte, so an odd length cannot be sent. A split row needs at least the 8
    // digits that sendAllRamMsg cuts off as prefix, address and length.
    if (row.size() % 2 != 0 || (split && row.size() < 8))
        return false;
    for (const char c : row)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

}  // namespace

int16_t sendAllRamMsg(comms_t& ct, const QByteArray& row, bool last)
{
    FS_PROC("RvSend", "Function sendAllRamMsg", faults::fsArgs("ct", "<comms_t>", "last", last));
    const rvlink::LinkOps& ops = rvlink::linkOps(ct);
    // Types that take rows whole get the text unchanged in a single packet, which carries the
    // caller's last mark.
    if (!rvlink::regtypes::dumpFacts(ct.layout.regtype).ramRowsSplit) {
        const int16_t r = sendMsg(ct, pktRamData, ops.recordData(row), last);
        incrementCommsBlock(ct);
        return r;
    }
    // Prefix (2), address (4), length byte (2), data: the first half of the
    // data under a length of 00, then the rest at the address moved on by a
    // quarter of the data digits, under the row's length byte.
    const int32_t b = int32_t(row.size()) - 8;
    // For 01 1000 04 AABBCCDD, b is 8. The first packet is 01 1000 00 AABB and the second 01 1002
    // 04 CCDD: four digits are two bytes, so the address moves on by b / 4 = 2.
    const QByteArray prefix = row.left(2);
    const int32_t address = ScanHexNumber(row.mid(2, 4));
    const QByteArray first = prefix + numToHex(address, 4).toLatin1() + "00" + row.mid(8, b / 2);
    const QByteArray second = prefix + numToHex(address + b / 4, 4).toLatin1() + row.mid(6, 2) + row.mid(8 + b / 2);
    int16_t r = sendMsg(ct, pktRamData, ops.recordData(first), false);
    incrementCommsBlock(ct);
    // Without its first half the second is not sent. The last mark goes with the second half
    // alone, as the row is not complete before it.
    if (r != 1)
        return r;
    r = sendMsg(ct, pktRamData, ops.recordData(second), last);
    incrementCommsBlock(ct);
    return r;
}

bool SendAllRamData(comms_t& ct, bool progress)
{
    FS_PROC("RvSend", "Function SendAllRamData", faults::fsArgs("ct", "<comms_t>", "progress", progress));
    perRecordProgress = progress;
    // Runs on each way out, exceptions included. The pointer in ct.run does not own the record
    // set, so it must not outlive the set opened below.
    struct Off {
        comms_t& ct;
        ~Off()
        {
            ct.run.currentRecordset = nullptr;
            perRecordProgress = false;
        }
    } off{ct};
    const QString regno = ct.layout.registerNumber();
    QList<QByteArray> rows;
    int16_t storedType = 0;
    {
        auto rs = ct.run.runDatabase->OpenRecordset(imageQuery(), platform::dao::dbOpenSnapshot, Parameters{regno});
        ct.run.currentRecordset = rs.get();
        int32_t count = 0;
        if (!rs->EOF_()) {
            rs->MoveLast();
            count = int32_t(rs->RecordCount());
            rs->MoveFirst();
            // The type of the first row stands for the whole image; it is compared once the set is
            // closed.
            storedType = int16_t(rs->Fields(QStringLiteral("RegType")).Value().toInt());
        }
        SetProgressBarStartValues(count);
        for (; !rs->EOF_(); rs->MoveNext())
            rows.append(rs->Fields(QStringLiteral("Data")).text().toLatin1());
        rs->Close();
        ct.run.currentRecordset = nullptr;
    }
    if (rows.isEmpty()) {
        if (commsLogActive)
            WriteToVeltraLinkCommsLog(QStringLiteral("Recv: Bad #2"));
        return false;
    }
    if (storedType != ct.layout.regtype)
        return false;
    // A row the register could not take whole would leave its memory half
    // written: every row is checked before the register is contacted.
    const bool split = rvlink::regtypes::dumpFacts(ct.layout.regtype).ramRowsSplit;
    for (const QByteArray& row : rows) {
        if (!sendableRow(row, split)) {
            commsErrorCode = 28;
            return false;
        }
    }
    // Both conditions must hold: the link kind paces by star lines and the connection is
    // synchronous. Otherwise the rows follow each other without a wait.
    const bool paced = rvlink::linkOps(ct).pacesByStarLines && ct.link.synchronousTcp;
    int16_t r = sendIdEnq(ct);
    if (r == 1) {
        r = sendJob(ct, QStringLiteral("/40-00/"));
        if (r == 1) {
            if (rvlink::regtypes::dumpFacts(ct.layout.regtype).ramJobPause)
                Wait(float(rvsend::imageTiming().jobPauseSeconds));
            // Block numbering starts again at 0 for the rows; sendAllRamMsg moves it on after each
            // packet, so a split row moves it on twice.
            ct.link.blockNumber = 0;
            const int32_t count = int32_t(rows.size());
            int16_t delivered = 0;
            for (int32_t n = 1; n <= count; ++n) {
                UpdateProgress(QStringLiteral("Send to ECR ") + regno, QStringLiteral("Sending All Ram Data"),
                               QStringLiteral("Record %1 of %2 records").arg(n).arg(count), true, true);
                Step_Progress();
                // n counts from 1 for the progress text and the list from 0. Only the final row,
                // where n equals count, is marked as last.
                r = sendAllRamMsg(ct, rows[n - 1], n == count);
                if (r != 1)
                    break;
                // The synchronous web interface answers a star line after every
                // tenth row; a wait that fails does not end the restore.
                if (paced && ++delivered == 10) {
                    // The count starts again after each wait, so 25 rows wait after the 10th and
                    // the 20th. The line received is not examined.
                    delivered = 0;
                    QByteArray line;
                    waitForTCPIPResponse(ct, line, true);
                }
            }
        }
    }
    // The end of the transmission is the web interface's only confirmation of
    // the rows: its answer decides (serial and MWS give 1 here).
    if (r == 1)
        r = sendEot(ct, false);
    // Reached after a failed step as well as after a full send, so the link does not stay open.
    closeSessionLink(ct);
    if (r == 1 || r == 6)
        return true;
    if (commsLogActive)
        WriteToVeltraLinkCommsLog(QStringLiteral("Recv: Bad #1"));
    return false;
}

// A failure is kept in number, with its text in why, and 0 means none so far. Each later step runs
// only while number is 0, so the first failure decides the single message at the end. An image
// without rows is reported as a result line instead and creates no file.
bool ExportAllRamData(comms_t& ct)
{
    FS_PROC("RvMisc", "Function ExportAllRamData", faults::fsArgs("ct", "<comms_t>"));
    // Leaves the selection mode on each return, and also when an exception passes through.
    struct End {
        ~End() { allRamSelectMode = false; }
    } end;
    const QString regno = ct.layout.registerNumber();
    const QString type = QString::number(ct.layout.regtype);
    // The type is padded to four digits: type 230 and register number 01 give XT0230R01.are.
    const QString name = QStringLiteral("XT") + NNFormat(ct.layout.regtype, QStringLiteral("0000")) + QLatin1Char('R') +
        regno + QStringLiteral(".are");
    const QString path = QDir(dataDirectory).filePath(name);
    const QString& shown = path;
    const QString operation = QStringLiteral("Export All Ram Data");
    int number = 0;
    QString why;  // what the database or the system said
    try {
        auto rs = TheDatabase->OpenRecordset(imageQuery(), platform::dao::dbOpenSnapshot, Parameters{regno});
        int32_t n = 0;
        if (!rs->EOF_()) {
            rs->MoveLast();
            n = int32_t(rs->RecordCount());
            rs->MoveFirst();
        }
        int32_t barMax = n;
        SetProgressBarStartValues(barMax);
        if (n == 0) {
            rs->Close();
            QString reason = QStringLiteral("No data to export");
            RefreshCommsResult(regno, operation, false, reason);
            return false;
        }
        if (commsLogActive)
            WriteToVeltraLinkCommsLog(QStringLiteral("Send: Export All Ram Data (%1 records) to ").arg(n) +
                                      name + QLatin1Char('.'));
        // Written beside the file and put in its place only when whole: an
        // export that fails leaves no partial file the import would take, and
        // a link at the name is replaced, never written through. The image
        // holds the register's programming: the owner's alone, as the dump.
        const QString local = platform::os::localPath(path);
        const QFileInfo info(local);
        platform::os::ReplacingFile f(local, platform::os::ReplacingFile::Mode::OwnerOnly);
        // The order decides the message: a missing folder is 76, an existing read-only file 70,
        // and only then is opening tried. errno is set to 0 right before the open, so an old value
        // cannot be taken for this failure.
        if (!info.absoluteDir().exists())
            number = 76;
        else if (platform::os::isNormalFile(local) && platform::os::isReadOnly(local))
            number = 70;
        else if (errno = 0; !f.open()) {
            // Either the file object or the system may report the refusal, so both are asked
            // before falling back to 75.
            number = f.error() == QFileDevice::PermissionsError || errno == EACCES || errno == EPERM || errno == EROFS
                ? 70
                : 75;
            why = fileFailure(f);
        }
        // A failed open has already set number, so the loop is then not entered. Events are
        // handled at each row to keep the window painting during a long export.
        for (int32_t i = 1; number == 0 && !rs->EOF_(); ++i, rs->MoveNext()) {
            rvlink::runWindows().stopButtonShown(false);
            platform::forms::doEvents();
            UpdateProgress(QStringLiteral("Export from ECR ") + regno,
                           QStringLiteral("Exporting All Ram Data to file ") + name,
                           QStringLiteral("Record %1 of %2 records").arg(i).arg(n), false, false);
            Step_Progress();
            // Record 1 of type 230 with data A0FF becomes 1,230,"A0FF" and a CR LF.
            const QByteArray line = platform::os::toCp1252(
                rs->Fields(QStringLiteral("RecordNumber")).text() + QLatin1Char(',') + type + QStringLiteral(",\"") +
                rs->Fields(QStringLiteral("Data")).text() + QStringLiteral("\"\r\n"));
            errno = 0;
            // A short write counts as a failure too. errno was cleared just before, so a full disk
            // (61) can be told from other write errors (75).
            if (f.write(line) != line.size()) {
                number = errno == ENOSPC ? 61 : 75;
                why = fileFailure(f);
            }
        }
        rs->Close();
        // Skipped after an earlier failure, so an existing export keeps its content. The commit
        // itself can still meet a full disk.
        if (number == 0 && !f.commit()) {
            number = errno == ENOSPC || f.error() == QFileDevice::ResourceError ? 61 : 75;
            why = f.failure();
        }
        if (number == 0) {
            QString reason = QStringLiteral("%1 records").arg(n);
            RefreshCommsResult(regno, operation, true, reason);
            LogNonCommsMessage(QStringLiteral("File: Exported All Ram Data to ") + shown +
                               QStringLiteral(" [%1 records]").arg(n));
            return true;
        }
    } catch (const platform::RuntimeError& e) {
        // A database error joins the other failures here, with its own number and text, and is
        // reported by the same message below.
        platform::noteError(e);
        number = e.number();
        why = e.description();
    }
    if (number == 70)
        platform::forms::MsgBox(QStringLiteral("Permission denied opening file ") + shown + QLatin1Char('.'),
                                platform::forms::vbOKOnly, platform::forms::appTitle());
    else
        platform::forms::MsgBox(exportFailureText(shown, number, why), platform::forms::vbOKOnly,
                                platform::forms::appTitle());
    LogNonCommsMessage(QStringLiteral("Error: All Ram export failed - Error %1.").arg(number));
    return false;
}
