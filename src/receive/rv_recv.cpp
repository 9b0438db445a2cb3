/*
 * Receives a register's file layouts, firmware identity, key tables, PLU menus and SRV parameters
 * and stores them in the database. A request routine sets up its record set, progress bar and job,
 * then calls establishRecvComms with a handler number; the packets go to the handler registered
 * under that number at the end. Both sides meet in ct.run.currentRecordset, which must be set
 * before a session that stores rows and is null again after it. Packet 0 usually brings a layout
 * and later packets the records. A value or row may be split over two packets, so an unfinished
 * row stays in edit between handler calls.
 */
#include "receive/rv_recv.h"

#include "common/received_text.h"
#include "common/rv_misc.h"
#include "faults/fs_guard.h"
#include "link/byte_codes.h"
#include "link/fds.h"
#include "link/fds_layouts.h"
#include "link/fixed_layouts.h"
#include "link/progress.h"
#include "link/job_strings.h"
#include "link/packet_counts.h"
#include "link/record_fields.h"
#include "link/register_types.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "platform/dao/dao.h"
#include "platform/os.h"
#include "receive/dispatcher.h"
#include "receive/handler_dispatch.h"
#include "receive/product_handlers.h"
#include "receive/data_handlers.h"

#include <QDateTime>

// Department count that preset820_handler takes from table byte 4, either 15 or 30. Zero means
// that the byte has not come, which get820FDS tests after the session.
int16_t MaxDeptCount820 = 0;
// Running total of count_handler, which only adds to it: a caller that wants the count of one
// session has to set it to 0 first.
int32_t countedRecordTotal = 0;

namespace {

using platform::dao::Parameters;
using namespace rvlink::regtypes;

using rvrecv::recvProgress;

// packetCount holds records here, not packets: fds_handler adds one per layout and countRecords
// adds the number of records a packet counts.
QString uploaded(const LinkState& link)
{
    return QString::number(link.packetCount) + QStringLiteral(" records up-loaded");
}

// Reaches a column through currentRecordset, so it may run only while a request has its record set
// open; the frames below reset that pointer to null when they end.
platform::dao::Field& col(RunObjects& run, const char* name)
{
    return run.currentRecordset->Fields(QString::fromLatin1(name));
}

// The request frame: the register's rows deleted, the target open as the
// current record set for the session and closed after it on every path.
class RequestTable {
public:
    // The register's old rows go before the table is opened and the session runs, so received rows
    // do not mix with them; rows of other registers stay. With deleteRows false the old rows are
    // kept and the table is just opened.
    RequestTable(comms_t& ct, const QString& table, bool deleteRows = true) : ct_(ct)
    {
        if (deleteRows)
            ct.run.runDatabase->Execute(QStringLiteral("Delete * from %1 where RegisterNumber = ?").arg(table),
                                    platform::dao::dbFailOnError, Parameters{ct.layout.registerNumber()});
        rs_ = ct.run.runDatabase->OpenRecordset(table, platform::dao::dbOpenTable);
        ct.run.currentRecordset = rs_.get();
    }
    ~RequestTable()
    {
        if (rs_ && rs_->isOpen()) {
            // A row begun but not finished, such as a key whose second byte never came, is
            // cancelled here instead of being stored half filled.
            if (rs_->EditMode() != 0)
                rs_->CancelUpdate();
            rs_->Close();
        }
        // Cleared so that no later handler or col call reaches the closed record set through the
        // shared pointer.
        ct_.run.currentRecordset = nullptr;
    }
    // A copy would reset currentRecordset when it ended, while the session of the first object
    // might still be storing rows through it.
    RequestTable(const RequestTable&) = delete;
    RequestTable& operator=(const RequestTable&) = delete;

private:
    comms_t& ct_;
    platform::dao::RecordsetPtr rs_;
};

// kind is a key for GetPacketsToUpload and need not be the table's name: GetAutoKeys passes
// "AutoKeys" for the table tblAutoKey.
void startProgress(comms_t& ct, const QString& kind)
{
    int32_t rows = GetPacketsToUpload(kind, ct);
    SetProgressBarStartValues(rows);
}

// The byte of a capacity table at hex position at read as a decimal number
// (packed decimal); -1 when its digits are not two decimal digits.
int32_t bcdByte(const QByteArray& buf, int16_t at)
{
    // One byte gives 0 to 99, so callers can take v >= 0 as the mark of a good one: 0x15 reads as
    // 15, while 0x1A has no decimal second digit and gives -1.
    const char b = char(bufferByte(buf, at, 1));
    int64_t v = 0;
    return rvlink::bytecodes::packedDecimal(QByteArrayView(&b, 1), v) ? int32_t(v) : -1;
}

// The shared frame of the capacity tables: each record one byte, acted on by
// its table address. A byte that is not packed decimal stops the session.
int16_t capacityBytes(comms_t& ct, int32_t packet, QByteArray& buf,
                      const std::function<bool(int32_t address, const QByteArray& buf, int16_t at)>& take)
{
    // Packet 0 carries the layout and no table bytes, so take is not called for it.
    if (packet == 0) {
        scan_fds(ct, buf);
        return 0;
    }
    // A block that wholeBlock does not accept ends the session before one of its bytes is acted
    // on; tableBytes has no such step and stores bytes as it meets them.
    const std::optional<rvrecv::Block> block = rvrecv::wholeBlock(ct, buf, 2);
    if (!block) {
        commsErrorCode = 26;
        return 1;
    }
    return rvrecv::eachRecord(ct, *block, 2, [&](const rvrecv::Record& rec) -> int16_t {
        // rec.address is the byte's place in the table and rec.base its position in buf. take
        // returns true also for bytes it has no use for; false means a damaged byte and ends the
        // session with code 26.
        if (take(rec.address, buf, rec.base))
            return 0;
        commsErrorCode = 26;
        return 1;
    });
}

// The shared frame of the tables of two-byte values sent a byte at a time
// (free keys, SRV parameters): each byte stored with its table address (an
// even one begins a value), then done called with it. A failed store stops
// the session (code 50); so does a packet with fewer bytes than it counts (as
// bad data).
int16_t tableBytes(comms_t& ct, int32_t packet, QByteArray& buf,
                   const std::function<void(int32_t address, int32_t value)>& store,
                   const std::function<void(int32_t address)>& done = {})
{
    if (packet == 0) {
        scan_fds(ct, buf);
        return 0;
    }
    return rvrecv::eachRecord(ct, buf, 2, [&](const rvrecv::Record& rec) -> int16_t {
        const int32_t v = bufferByte(buf, rec.base, 1);
        // A non-zero result is handed on at once and done is skipped, so progress is not shown for
        // a byte that was not stored.
        if (const int16_t r = rvrecv::storeReceived(ct.run, [&] { store(rec.address, v); }); r != 0)
            return r;
        if (done)
            done(rec.address);
        return 0;
    });
}

}  // namespace

// ---- layouts -----------------------------------------------------------------

int16_t fds_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function fds_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    const int32_t len = int32_t(buf.size());
    // A description cut before its label size ("/HDR1/" and ten bytes) stores no layout.
    if (len < 16)
        return rvrecv::damagedRecord();
    // The 16 are the 6 characters of "/HDR1/" and 10 fixed bytes; after them comes one byte per
    // field size. A packet of 20 bytes therefore holds 4 sizes and one of 16 holds none.
    int32_t n = len - 16;
    n = std::clamp(n, 0, 79);  // FDS holds 79 sizes: the first 79 are kept
    // Positions count hex digits, two to a byte, with the first byte after "/HDR1/" at 7. Ten
    // bytes further on is 7 + 20 = 27, where the sizes begin.
    const auto byteAt = [&](int32_t pos) { return bufferByte(buf, pos, 7); };
    const int32_t file = byteAt(7);
    ++ct.link.packetCount;
    const int16_t r = rvrecv::storeReceived(ct.run, [&] {
        platform::dao::Recordset& rs = *ct.run.currentRecordset;
        rs.AddNew();
        col(ct.run, "RegisterNumber").setValue(ct.layout.registerNumber());
        col(ct.run, "RegType").setValue(ct.layout.regtype);
        col(ct.run, "FileNumber").setValue(file);
        col(ct.run, "NumFields").setValue(n);
        // High byte first: the bytes 1 and 44 give 1 * 256 + 44 = 300 records.
        col(ct.run, "NumRecords").setValue(byteAt(11) * 256 + byteAt(13));
        col(ct.run, "LabelSize").setValue(byteAt(25));
        // The columns are numbered from 1 and the sizes from 0: i = 2 reads position 31 into
        // F3Size. Columns beyond n are not written in the new row.
        for (int32_t i = 0; i < n; ++i)
            rs.Fields(QStringLiteral("F%1Size").arg(i + 1)).setValue(byteAt(27 + 2 * i));
        col(ct.run, "DateUpdated").setValue(rowStamp());
        rs.Update();
    });
    if (r != 0)
        return r;
    recvProgress(ct.layout, QStringLiteral("Retrieving File Data Structure"),
                 uploaded(ct.link) + QStringLiteral(" [File #: %1]").arg(file));
    return 0;
}

// Uses one byte of the table: at address 4, bit 128 chooses 30 departments and a clear bit 15, so
// 0x80 gives 30 and 0x7F gives 15. The byte is read as bits, not as packed decimal, so no value of
// it is refused.
int16_t preset820_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function preset820_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    return capacityBytes(ct, packet, buf, [&](int32_t address, const QByteArray& b, int16_t at) {
        if (address == 4)
            MaxDeptCount820 = (bufferByte(b, at, 1) & 128) ? 30 : 15;
        return true;
    });
}

// The byte at address 0 is the department count in packed decimal, so 0x30 means 30, not 48; bytes
// at other addresses are accepted unread. A byte that is not decimal returns false, and the
// session ends before GetAndUpdateFDS goes on to the second table.
int16_t MaxDepartment801_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function MaxDepartment801_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    return capacityBytes(ct, packet, buf, [](int32_t address, const QByteArray& b, int16_t at) {
        if (address != 0)
            return true;
        const int32_t v = bcdByte(b, at);
        MaxDeptCount = int16_t(v);
        return v >= 0;
    });
}

// The byte at address 0 chooses the PLU capacity: 1 gives 200, another decimal value 1200. A byte
// that is not decimal fails the session, so Save801FdsData does not run on the capacity set for
// it.
int16_t MemoryType801_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function MemoryType801_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    return capacityBytes(ct, packet, buf, [](int32_t address, const QByteArray& b, int16_t at) {
        if (address != 0)
            return true;
        const int32_t v = bcdByte(b, at);
        PluCapacity = v == 1 ? 200 : 1200;
        return v >= 0;
    });
}

// Gathers five capacities from the bytes at addresses 0 to 6; those of files 17 and 145 take two
// bytes each. Bytes from address 7 on are skipped before the decimal test, so their content cannot
// fail the session.
int16_t MaxNumbers1020_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function MaxNumbers1020_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    return capacityBytes(ct, packet, buf, [](int32_t address, const QByteArray& b, int16_t at) {
        if (address > 6)
            return true;
        const int32_t v = bcdByte(b, at);
        if (v < 0)
            return false;
        switch (address) {
        case 0: MaxNumbersFile1 = int16_t(v); break;
        case 1: MaxNumbersFile17 = int16_t(v); break;
        // The second byte adds the lower two digits: 0x12 at address 1 and 0x34 at address 2 give
        // 12 * 100 + 34 = 1234. Address 1 must therefore be handled before 2, and 3 before 4. The
        // largest result, 9999, fits in 16 bits.
        case 2: MaxNumbersFile17 = int16_t(MaxNumbersFile17 * 100 + v); break;
        case 3: MaxNumbersFile145 = int16_t(v); break;
        case 4: MaxNumbersFile145 = int16_t(MaxNumbersFile145 * 100 + v); break;
        case 5: MaxNumbersFile65 = int16_t(v); break;
        default: MaxNumbersFile81 = int16_t(v); break;
        }
        return true;
    });
}

// Builds the layouts from the rows of fds820, with one session to learn the department count. It
// adds them to currentRecordset, so it has to run inside the RequestTable that GetAndUpdateFDS
// opens on FDS. Returns 1 when the rows are stored, 0 otherwise.
int16_t get820FDS(comms_t& ct)
{
    FS_PROC("RvRecv", "Function get820FDS", faults::fsArgs("ct", "<comms_t>"));
    MaxDeptCount820 = 0;  // not another register's count when byte 4 does not come
    comms_params_init(ct, false, 0, 209, false, false, 0, 0);
    if (establishRecvComms(ct, 20, false) != 1)
        return 0;
    // A session can end well without byte 4 having come. File 1 would then get no usable record
    // count, so this is treated as bad data.
    if (MaxDeptCount820 == 0) {
        commsErrorCode = 26;
        return 0;
    }
    auto templ = ct.run.runDatabase->OpenRecordset(QStringLiteral("select * from fds820"), platform::dao::dbOpenSnapshot);
    platform::dao::Recordset& rs = *ct.run.currentRecordset;
    while (!templ->EOF_()) {
        rs.AddNew();
        // Columns are copied by name, so FDS needs a column for each one in fds820.
        for (int i = 0; i < templ->Fields().Count(); ++i) {
            platform::dao::Field& f = templ->Fields(i);
            rs.Fields(f.Name()).setValue(f.Value());
        }
        // Set after the copy, which would otherwise put the template's own values back over the
        // register number, the record count and the date.
        rs.Fields(QStringLiteral("RegisterNumber")).setValue(ct.layout.registerNumber());
        if (templ->Fields(QStringLiteral("FileNumber")).Value().toInt() == 1)
            rs.Fields(QStringLiteral("NumRecords")).setValue(MaxDeptCount820);
        rs.Fields(QStringLiteral("DateUpdated")).setValue(rowStamp());
        rs.Update();
        templ->MoveNext();
    }
    templ->Close();
    return 1;
}

// Replaces the register's rows in FDS by the way its type calls for: reading capacity tables and
// working out the layouts, or asking for the layouts themselves. r stays 0 unless a branch reaches
// its end with success, and just the value 1 counts as success.
bool GetAndUpdateFDS(comms_t& ct)
{
    FS_PROC("RvRecv", "Function GetAndUpdateFDS", faults::fsArgs("ct", "<comms_t>"));
    int16_t r = 0;
    {
        RequestTable table(ct, QStringLiteral("FDS"));
        startProgress(ct, QStringLiteral("FDS"));
        switch (sendForms(ct.layout.regtype).layouts) {
        // Two sessions: table 244 goes to handler 44 for the department count and table 243 to
        // handler 45 for the PLU capacity. The layouts are saved only after both have succeeded,
        // and a failed save turns the result back to 0.
        case LayoutSource::Tables801:
            resetRegisterCapacities();
            comms_params_init(ct, false, 0, 244, false, false, 0, 0);
            r = establishRecvComms(ct, 44, true);
            if (r == 1) {
                comms_params_init(ct, false, 0, 243, false, false, 0, 0);
                r = establishRecvComms(ct, 45, true);
                if (r == 1 && !Save801FdsData(ct))
                    r = 0;
            }
            break;
        case LayoutSource::Table820: r = get820FDS(ct); break;
        case LayoutSource::Table1020:
            resetRegisterCapacities();
            comms_params_init(ct, false, 0, 244, false, false, 0, 0);
            r = establishRecvComms(ct, 42, true);
            if (r == 1 && !Save1020FdsData(ct))
                r = 0;
            break;
        // The register sends its own layouts: handler 1 writes one row per layout as it comes, so
        // no save step follows as in the 801 and 1020 cases.
        case LayoutSource::AllLayouts:
            ct.link.jobString = QStringLiteral("/90-00/");
            r = establishRecvComms(ct, 1, true);
            break;
        }
    }
    // userAborted is asked as well as r, so a run the user broke off is reported as failed even
    // when its last session returned 1.
    if (r == 1 && !userAborted) {
        // Overwrites the register number of the held layout, so that a layout kept from before the
        // update does not pass for one of the new rows.
        ct.layout.cachedFds.registerNumber = QStringLiteral("0");
        return true;
    }
    return false;
}

// ---- firmware identity -------------------------------------------------------

int16_t rom_version_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function rom_version_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    // The layout packet is known by its lead, not by packet number 0 as in the table handlers.
    if (buf.startsWith("/HDR1/")) {
        scan_fds(ct, buf);
        return 0;
    }
    static const char* columns[] = {"ECRDeveloperName",    "ECRModel",        "ECRVeltraBaseVersion",
                                    "ECRDeveloperVersion", "ECRBuildOptions", "ECRSoftwareBuildDate"};
    return rvrecv::eachRecord(ct, buf, [&](const rvrecv::Record& record) -> int16_t {
        const int16_t base = record.base;
        const int32_t kind = fieldByte(ct, buf, base, 0);
        const QString text = platform::os::fromCp1252(fldText(ct, buf, base, 1).toByteArray()).trimmed();
        // kind counts from 1, so 4 writes columns[3], ECRDeveloperVersion. Other kinds are passed
        // over, which also keeps the index inside the array. No AddNew or Update is needed here:
        // getRomVersionInfo holds the row in edit for the whole session.
        if (kind >= 1 && kind <= 6)
            col(ct.run, columns[kind - 1]).setValue(text);
        recvProgress(ct.layout, QStringLiteral("Retrieving ECR Firmware Version"), uploaded(ct.link));
        return 0;
    });
}

// Updates the register's existing row in RegisterParameters and adds none: with no row, or more
// than one, it returns false before a session starts. The layout of file 16 must be known first,
// else code 26 is set.
bool getRomVersionInfo(comms_t& ct)
{
    FS_PROC("RvRecv", "Function getRomVersionInfo", faults::fsArgs("ct", "<comms_t>"));
    if (!GetFDSEntry(ct.layout, 16)) {
        commsErrorCode = 26;
        return false;
    }
    auto rs = ct.run.runDatabase->OpenRecordset(QStringLiteral("select * from RegisterParameters where RegisterNumber = ?"),
                                            platform::dao::dbOpenDynaset, Parameters{ct.layout.registerNumber()});
    // Runs on every return below, so an edit left open by a failed session is cancelled and
    // currentRecordset does not outlive the record set.
    struct Close {
        comms_t& ct;
        platform::dao::RecordsetPtr& rs;
        ~Close()
        {
            if (rs->EditMode() != 0)
                rs->CancelUpdate();
            rs->Close();
            ct.run.currentRecordset = nullptr;
        }
    } close{ct, rs};
    // A DAO dynaset counts just the rows visited so far, so MoveLast must come before RecordCount
    // is tested. An empty set skips the move and fails the test with 0.
    if (!rs->EOF_())
        rs->MoveLast();
    if (rs->RecordCount() != 1)
        return false;
    rs->MoveFirst();
    ct.run.currentRecordset = rs.get();
    startProgress(ct, QStringLiteral("RomVersion"));
    // The edit must be open before the session, because rom_version_handler sets columns while
    // packets come in; the one Update after success stores them together.
    rs->Edit();
    comms_params_init(ct, false, 0, 16, false, false, 0, 0);
    if (establishRecvComms(ct, 36, false) != 1)
        return false;  // the edit is cancelled: no received text reaches the row
    rs->Fields(QStringLiteral("DateUpdated")).setValue(rowStamp());
    rs->Update();
    return true;
}

// Reads the version stored by an earlier getRomVersionInfo, without asking the register. The
// result is empty when the register has no row or more than one.
QString GetEcrDeveloperVersion(comms_t& ct)
{
    FS_PROC("RvRecv", "Function GetEcrDeveloperVersion", faults::fsArgs("ct", "<comms_t>"));
    auto rs = ct.run.runDatabase->OpenRecordset(QStringLiteral("SELECT * from RegisterParameters where RegisterNumber = ?"),
                                            platform::dao::dbOpenSnapshot, Parameters{ct.layout.registerNumber()});
    QString version;
    if (!rs->EOF_()) {
        rs->MoveLast();
        if (rs->RecordCount() == 1)
            version = rs->Fields(QStringLiteral("ECRDeveloperVersion")).text();
    }
    rs->Close();
    return version;
}

// ---- status, on-line, counts -------------------------------------------------

int16_t status_handler(comms_t&, int32_t, QByteArray&)
{
    // The packet is accepted unread; 0 lets the session go on.
    return 0;
}

namespace {

// The records of a packet counted into total; the layout packet read.
int16_t countRecords(comms_t& ct, int32_t packet, QByteArray& buf, int32_t& total)
{
    if (packet == 0) {
        scan_fds(ct, buf);
        return 0;
    }
    int32_t nrecs = 0, address = 0;
    int16_t base = 0;
    getNrecs(ct, buf, nrecs, base, address);
    // Just the number of records is taken and their bytes are left alone. The caller chooses the
    // total: countedRecordTotal for handler 28, the link's packetCount for handler 30.
    total += nrecs;
    return 0;
}

}  // namespace

int16_t count_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function count_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    return countRecords(ct, packet, buf, countedRecordTotal);
}

// Takes a 16-bit packet number, unlike the other handlers, and is therefore registered through a
// lambda that converts it.
int16_t presetTable_handler(comms_t& ct, int16_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function presetTable_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    return countRecords(ct, packet, buf, ct.link.packetCount);
}

// ---- free keys, auto keys ----------------------------------------------------

int16_t freekey_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function freekey_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    const bool lowFirst = sendForms(ct.layout.regtype).keyCodesLowByteFirst;
    return tableBytes(
        ct, packet, buf,
        [&](int32_t address, int32_t v) {
            platform::dao::Recordset& rs = *ct.run.currentRecordset;
            // An even address opens a row and the odd one after it completes and stores it:
            // addresses 4 and 5 make key 4 / 2 + 1 = 3. The bytes 1 and 2 give 1 * 256 + 2 = 258,
            // or 1 + 2 * 256 = 513 when the low byte comes first.
            if (address % 2 == 0) {
                rs.AddNew();
                col(ct.run, "RegisterNumber").setValue(ct.layout.registerNumber());
                col(ct.run, "regtype").setValue(ct.layout.regtype);
                col(ct.run, "KeyNumber").setValue(address / 2 + 1);
                col(ct.run, "KeyValue").setValue(lowFirst ? v : v * 256);
            } else if (rs.EditMode() != 0) {
                // The low half of a key begun in this packet or the one before.
                col(ct.run, "KeyValue").setValue(col(ct.run, "KeyValue").Value().toInt() + (lowFirst ? v * 256 : v));
                col(ct.run, "DateUpdated").setValue(rowStamp());
                rs.Update();
            }
        },
        [&](int32_t address) {
            // Progress moves once per key, at its second byte.
            if (address % 2 == 1)
                recvProgress(ct.layout, QStringLiteral("Retrieving Free Keys"), uploaded(ct.link));
        });
}

bool GetFreeKeyTable(comms_t& ct)
{
    FS_PROC("RvRecv", "Function GetFreeKeyTable", faults::fsArgs("ct", "<comms_t>"));
    int16_t r = 0;
    {
        // The inner block ends the table's life before the update below, so FreeKey is closed and
        // its last row settled when the join reads it.
        RequestTable table(ct, QStringLiteral("FreeKey"));
        startProgress(ct, QStringLiteral("FreeKey"));
        comms_params_init(ct, false, 0, 195, false, false, 0, 0);
        r = establishRecvComms(ct, 10, false);
    }
    if (r != 1)
        return false;
    // Marks as preset those direct keys of this register whose number is the value of a free key
    // numbered below 256. It sets the mark but does not clear it, so direct keys without a match
    // keep what they had.
    ct.run.runDatabase->Execute(
        QStringLiteral("UPDATE FreeKey INNER JOIN DirectKey ON (FreeKey.RegisterNumber = DirectKey.RegisterNumber) "
                       "AND (FreeKey.KeyValue = DirectKey.KeyNumber) SET DirectKey.IsPreset = Yes "
                       "WHERE ((FreeKey.KeyNumber < 256) AND (FreeKey.RegisterNumber = ?))"),
        platform::dao::dbFailOnError, Parameters{ct.layout.registerNumber()});
    return true;
}

int16_t autokey_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function autokey_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        scan_fds(ct, buf);
        return 0;
    }
    const SendForms& forms = sendForms(ct.layout.regtype);
    const bool fileForm = forms.autoKeys == AutoKeyForm::File181;
    // File 181 sends one full record per auto key; the table form sends single bytes, two hex
    // digits each, and builds a row from 50 of them.
    return rvrecv::eachRecord(ct, buf, fileForm ? ct.layout.recordLength : 2, [&](const rvrecv::Record& rec) {
        const int16_t base = rec.base;
        const int32_t address = rec.address;
        int16_t r = 0;
        if (fileForm) {
            r = rvrecv::storeReceived(ct.run, [&] {
                platform::dao::Recordset& rs = *ct.run.currentRecordset;
                rs.AddNew();
                col(ct.run, "RegisterNumber").setValue(ct.layout.registerNumber());
                col(ct.run, "regtype").setValue(ct.layout.regtype);
                col(ct.run, "KeyNumber").setValue(fld(ct, buf, base, 0, 0, ct.layout.fieldLength[0]).toInt());
                // Field 1 begins with 25 codes of 4 hex digits, 100 digits in all: j = 3 reads
                // from offset 8. The layouts follow with 2 digits each, so j = 3 reads its layout
                // from offset 104.
                for (int j = 1; j <= 25; ++j)
                    rs.Fields(QStringLiteral("SKSN%1").arg(j))
                        .setValue(ScanHexNumber(fld(ct, buf, base, 1, int16_t(4 * (j - 1)), 4)));
                if (forms.receivesAutoKeyLayouts) {
                    // A field of 100 digits or fewer ends with the codes; the 25 layout columns
                    // are then set to 0 instead of being read past its end.
                    const bool withLayouts = ct.layout.fieldLength[1] > 100;
                    for (int j = 1; j <= 25; ++j)
                        rs.Fields(QStringLiteral("Layout%1").arg(j))
                            .setValue(withLayouts ? scan_hexbyte(fld(ct, buf, base, 1, int16_t(100 + 2 * (j - 1)), 2))
                                                  : 0);
                }
                col(ct.run, "DateUpdated").setValue(rowStamp());
                rs.Update();
            });
        } else {
            // A key takes 50 bytes, two for each of 25 codes. Address 123 is byte 123 % 50 = 23 of
            // its block, so it belongs to code 23 / 2 + 1 = 12 of key 123 / 50 + 1 = 3.
            const int32_t b = address % 50;
            const int32_t k = b / 2 + 1;
            const int32_t v = bufferByte(buf, base, 1);
            r = rvrecv::storeReceived(ct.run, [&] {
                platform::dao::Recordset& rs = *ct.run.currentRecordset;
                if (b == 0) {
                    rs.AddNew();
                    col(ct.run, "RegisterNumber").setValue(ct.layout.registerNumber());
                    col(ct.run, "regtype").setValue(ct.layout.regtype);
                    col(ct.run, "KeyNumber").setValue(address / 50 + 1);
                }
                if (rs.EditMode() == 0)
                    return;  // a block whose start never came
                platform::dao::Field& sksn = rs.Fields(QStringLiteral("SKSN%1").arg(k));
                // The even byte is the high half unless the low byte comes first, in which case
                // the odd byte is. Address 123 is odd, so its byte is added as it is in the first
                // case and times 256 in the second.
                const bool high = (b % 2 == 0) != forms.keyCodesLowByteFirst;
                // The first byte of a code starts from 0 because the column of the new row holds
                // no value yet; the second adds to what the first left there.
                const int32_t before = b % 2 == 0 ? 0 : sksn.Value().toInt();
                sksn.setValue(before + (high ? v * 256 : v));
                rs.Fields(QStringLiteral("Layout%1").arg(k)).setValue(0);
                // Byte 49 completes code 25 and with it the row. Until then the row stays in edit,
                // also from one packet to the next.
                if (b == 49) {
                    col(ct.run, "DateUpdated").setValue(rowStamp());
                    rs.Update();
                }
            });
        }
        if (r == 0)
            recvProgress(ct.layout, QStringLiteral("Retrieving Auto Sequencing Keys"), uploaded(ct.link));
        return r;
    });
}

// Chooses the request by the same autoKeys setting that autokey_handler reads, so the bytes come
// in the form the handler expects; the two tests must stay in step.
bool GetAutoKeys(comms_t& ct)
{
    FS_PROC("RvRecv", "Function GetAutoKeys", faults::fsArgs("ct", "<comms_t>"));
    const int16_t file = sendForms(ct.layout.regtype).autoKeys == AutoKeyForm::File181 ? 181 : -212;
    RequestTable table(ct, QStringLiteral("tblAutoKey"));
    startProgress(ct, QStringLiteral("AutoKeys"));
    comms_params_init(ct, false, 0, file, false, true, 0, -1);
    return establishRecvComms(ct, 38, false) == 1;
}

// ---- PLU menus ---------------------------------------------------------------

int16_t plumenu_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function plumenu_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (!sendForms(ct.layout.regtype).sendsPluMenus)
        return 0;
    if (packet == 0) {
        scan_fds(ct, buf);
        return 0;
    }
    // Digits per PLU entry, set by GetPluMenuFile before the session; the entries cannot be split
    // without it.
    const int16_t D = ct.layout.NumPluDigits;
    return rvrecv::eachRecord(ct, buf, [&](const rvrecv::Record& record) -> int16_t {
        const int16_t base = record.base;
        const int32_t menu = fld(ct, buf, base, 0, 0, ct.layout.fieldLength[0]).toInt();
        const QByteArray entries = fld(ct, buf, base, 1, 0, ct.layout.fieldLength[1]);
        const QString desc = common::receivedText(fieldBytes(ct, buf, base, 2), ct.layout.regtype);
        // Entries stand side by side, D digits each: 56 digits with D = 14 make 4 entries, and a
        // remainder shorter than D is dropped. The test of D keeps a zero from being divided by
        // and leaves the menu without rows.
        const int32_t n = D > 0 ? int32_t(entries.size()) / D : 0;
        for (int32_t j = 1; j <= n; ++j) {
            const QString entry = QString::fromLatin1(entries.mid((j - 1) * D, D));
            // Both forms aim at 14 places. An "FC" entry keeps its last 4 characters, filled with
            // zeros to 12, so "FC0012" becomes "FC000000000012"; other entries are formatted on a
            // mask of 14 zeros.
            const QString stored = entry.startsWith(QStringLiteral("FC"))
                ? QStringLiteral("FC") + entry.right(4).rightJustified(12, QLatin1Char('0'))
                : NNFormat(entry.right(14), QStringLiteral("00000000000000"));
            const int16_t r = rvrecv::storeReceived(ct.run, [&] {
                platform::dao::Recordset& rs = *ct.run.currentRecordset;
                rs.AddNew();
                col(ct.run, "RegisterNumber").setValue(ct.layout.registerNumber());
                col(ct.run, "RegType").setValue(ct.layout.regtype);
                col(ct.run, "MenuNumber").setValue(menu);
                if (j == 1 && !desc.isEmpty())  // an empty text column may refuse ""
                    col(ct.run, "MenuDesc").setValue(desc);
                // Keeps the entry's place in the menu, from 1; the description is stored just with
                // place 1.
                col(ct.run, "MenuPluSeq").setValue(j);
                col(ct.run, "MenuPluNum").setValue(stored);
                col(ct.run, "DateUpdated").setValue(rowStamp());
                rs.Update();
            });
            if (r != 0)
                return r;
        }
        recvProgress(ct.layout, QStringLiteral("Retrieving PLU Menus"), uploaded(ct.link));
        return 0;
    });
}

// Fetches the menus of file 171, one row per menu entry. Both refusals, code 30 for a register
// type without menus and 26 for a missing layout, come before RequestTable deletes the stored
// rows.
bool GetPluMenuFile(comms_t& ct)
{
    FS_PROC("RvRecv", "Function GetPluMenuFile", faults::fsArgs("ct", "<comms_t>"));
    if (!sendForms(ct.layout.regtype).retrievesPluMenus) {
        commsErrorCode = 30;
        return false;
    }
    if (!GetFDSEntry(ct.layout, 171)) {
        commsErrorCode = 26;
        return false;
    }
    // Makes the layout of file 17 the cached one, since the entries in a menu are as long as that
    // file's label.
    GetFDSEntry(ct.layout, 17);
    // Two digits to a byte: a label of 7 bytes gives entries of 14 digits.
    ct.layout.NumPluDigits = int16_t(2 * ct.layout.cachedFds.labelsize);
    RequestTable table(ct, QStringLiteral("PluMenuPreset"));
    int32_t rows = 100;
    SetProgressBarStartValues(rows);
    comms_params_init(ct, false, 0, 171, false, false, 0, 0);
    ct.link.jobString += QStringLiteral("//");
    // The field mask is built on the cached layout: that of file 171, not 17.
    GetFDSEntry(ct.layout, 171);
    // plumenu_handler reads fields by position, 0 for the menu, 1 for the entries and 2 for the
    // text, so this list and those indexes must change together.
    add_field_list(ct, {1, 4});
    return establishRecvComms(ct, 21, false) == 1;
}

// ---- SRV parameters ----------------------------------------------------------

int16_t SRVparm_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function SRVparm_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    return tableBytes(ct, packet, buf, [&](int32_t address, int32_t v) {
        platform::dao::Recordset& rs = *ct.run.currentRecordset;
        // Addresses 6 and 7 make one parameter, job 901 + 6 / 2 = 904. The row is opened at the
        // even byte and stored at the odd one.
        if (address % 2 == 0) {
            rs.AddNew();
            col(ct.run, "RegisterNumber").setValue(ct.layout.registerNumber());
            col(ct.run, "RegType").setValue(ct.layout.regtype);
            col(ct.run, "SRVjob").setValue(901 + address / 2);
            ct.rx.srvHighByte = v * 256;  // the high byte, until the low byte comes
        } else if (rs.EditMode() != 0) {
            // srvHighByte lives in ct.rx, so the high byte is still there when the low one comes
            // in the next packet. The bytes 0x12 and 0x34 give 0x1200 + 0x34, stored as four hex
            // digits, "1234".
            col(ct.run, "SRVvalue").setValue(numToHex(ct.rx.srvHighByte + v, 4));
            col(ct.run, "DateUpdated").setValue(rowStamp());
            recvProgress(ct.layout, QStringLiteral("Retrieving SRV Parameters"), uploaded(ct.link));
            rs.Update();
        }
    });
}

// Replaces the register's SRV rows from table 193 through handler 27. A failed session returns
// false, and a parameter that got just its high byte is dropped when table goes out of scope.
bool GetSRVparameters(comms_t& ct)
{
    FS_PROC("RvRecv", "Function GetSRVparameters", faults::fsArgs("ct", "<comms_t>"));
    RequestTable table(ct, QStringLiteral("SRVparameter"));
    startProgress(ct, QStringLiteral("SRVparameters"));
    comms_params_init(ct, false, 0, 193, false, false, 0, 0);
    return establishRecvComms(ct, 27, false) == 1;
}

// ---- registration ------------------------------------------------------------

namespace rvrecv {

// Puts the handlers behind the numbers that the request routines pass to establishRecvComms, so a
// number changed here must be changed there too. It has to run before the first session. Numbers
// 2, 32, 33, 34 and 37 are left to registerImageAndDumpHandlers.
void registerBuiltInHandlers()
{
    registerProductHandlers();
    registerDataHandlers();
    registerReceiveHandler(1, fds_handler);
    registerReceiveHandler(10, freekey_handler);
    registerReceiveHandler(19, status_handler, PacketForm::asReceived);
    registerReceiveHandler(20, preset820_handler);
    registerReceiveHandler(21, plumenu_handler);
    registerReceiveHandler(27, SRVparm_handler);
    registerReceiveHandler(28, count_handler);
    registerReceiveHandler(
        30, [](comms_t& ct, int32_t packet, QByteArray& buf) { return presetTable_handler(ct, int16_t(packet), buf); });
    registerReceiveHandler(36, rom_version_handler);
    registerReceiveHandler(38, autokey_handler);
    registerReceiveHandler(42, MaxNumbers1020_handler);
    registerReceiveHandler(44, MaxDepartment801_handler);
    registerReceiveHandler(45, MemoryType801_handler);
    // The status record is hex text on every link: read as it came.
    registerReceiveHandler(
        46, [](comms_t& ct, int32_t, QByteArray& buf) { return onLineStatusHandler(ct.onLine, buf); },
        PacketForm::asReceived);
}

}  // namespace rvrecv
