/*
 * Reads a register's whole memory in one receive session and keeps it in allram, one row of hex
 * text for each packet. GetAllRamData deletes the register's old rows, opens the table as the
 * run's current record set and starts the session under number 2. allram_handler appends to that
 * set, so it works only while a caller holds it open.
 */
#include "receive/memory_image.h"

#include "common/rv_misc.h"
#include "faults/fs_guard.h"
#include "link/byte_codes.h"
#include "link/progress.h"
#include "link/packet_counts.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "platform/dao/dao.h"
#include "receive/dispatcher.h"

#include <QDateTime>

bool GetAllRamData(comms_t& ct)
{
    FS_PROC("RvRecv", "Function GetAllRamData", faults::fsArgs("ct", "<comms_t>"));
    struct Close {
        comms_t& ct;
        platform::dao::RecordsetPtr rs;
        ~Close()
        {
            // Runs on each way out. The set is still null when the delete below throws, hence the
            // test; a row left in edit is cancelled before the set closes.
            if (rs && rs->isOpen()) {
                if (rs->EditMode() != 0)
                    rs->CancelUpdate();
                rs->Close();
            }
            ct.run.currentRecordset = nullptr;
            perRecordProgress = false;
        }
    } close{ct, nullptr};
    // Only this register's rows go; images of other registers stay in the table.
    ct.run.runDatabase->Execute(QStringLiteral("Delete * from allram where RegisterNumber = ?"),
                                platform::dao::dbFailOnError, platform::dao::Parameters{ct.layout.registerNumber()});
    close.rs = ct.run.runDatabase->OpenRecordset(QStringLiteral("allram"), platform::dao::dbOpenTable);
    ct.run.currentRecordset = close.rs.get();
    int32_t expected = GetPacketsToUpload(QStringLiteral("AllRam"), ct);
    SetProgressBarStartValues(expected);
    ct.link.jobString = QStringLiteral("/50-00/");
    // Only 1 is success here, unlike in the register dump, which also goes on after -1.
    return establishRecvComms(ct, 2, false) == 1;
}

int16_t allram_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function allram_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    // The image is kept as hex text.
    const QByteArray text = rvlink::bytecodes::bytesToHex(buf);
    ++ct.link.packetCount;
    const QString regno = ct.layout.registerNumber();
    // A row that cannot be stored fails the retrieval (code 50): an image with
    // a packet missing must not replace the stored one.
    const int16_t r = rvrecv::storeReceived(ct.run, [&] {
        platform::dao::Recordset& rs = *ct.run.currentRecordset;
        rs.AddNew();
        rs.Fields(QStringLiteral("RegisterNumber")).setValue(regno);
        rs.Fields(QStringLiteral("RecordNumber")).setValue(packet);
        rs.Fields(QStringLiteral("RegType")).setValue(ct.layout.regtype);
        rs.Fields(QStringLiteral("Data")).setValue(QString::fromLatin1(text));
        rs.Fields(QStringLiteral("DateUpdated")).setValue(rowStamp());
        rs.Update();
    });
    // The nonzero result stops the session, so GetAllRamData returns false.
    if (r != 0)
        return r;
    UpdateProgress(QStringLiteral("Retrieve from ECR ") + regno, QStringLiteral("Retrieving All Ram Data"),
                   QString::number(ct.link.packetCount) + QStringLiteral(" records up-loaded"), true, true);
    Step_Progress();
    return 0;
}
