#include "touchscreen/hdlr3900.h"

#include "common/comms_setup.h"
#include "common/rv_misc.h"
#include "faults/fs_guard.h"
#include "link/fds.h"
#include "link/fixed_layouts.h"
#include "link/frm_rv_progress.h"
#include "link/job_strings.h"
#include "link/link_session.h"
#include "link/record_fields.h"
#include "link/register_types.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "platform/dao/dao.h"
#include "platform/os.h"
#include "receive/dispatcher.h"
#include "touchscreen/keyboard_records.h"

#include <QLabel>
#include <QProgressBar>
#include <array>

namespace {

using platform::dao::Field;
using platform::dao::Parameters;
using platform::dao::Recordset;
using rvrecv::regKey;
using namespace kbd3900;

constexpr const char* kModule = "hdlr3900";

// What a transfer keeps between its packets: the record whose row is begun in
// the current record set (a record split over two packets stays open until
// its last byte), the name bytes gathered for it, and the block of the direct
// keys. A transfer's first packet (its layout header) starts it afresh.
struct Transfer {
    int32_t openRecord = -1;
    QByteArray name;
    bool nameEnded = false;  // MWS: a zero byte ended the name
    int16_t block = 0;
};
Transfer& transfer()
{
    static Transfer t;
    return t;
}

void startTransfer(comms_t& ct, QByteArray& buf)
{
    scan_fds(ct, buf);
    transfer() = Transfer{};
}

// The fields of a handler's columns, each looked up once per packet.
template <std::size_t N>
class Columns {
public:
    Columns(Recordset& rs, const std::array<const char*, N>& names) : rs_(rs), names_(names) {}
    Field& operator[](std::size_t i)
    {
        if (!fields_[i])
            fields_[i] = &rs_.Fields(QString::fromLatin1(names_[i]));
        return *fields_[i];
    }

private:
    Recordset& rs_;
    const std::array<const char*, N>& names_;
    std::array<Field*, N> fields_{};
};

// The progress of one packet's completed rows: the window's texts and its bar
// once the packet is walked (the window is painted between packets only).
class PacketProgress {
public:
    PacketProgress(const comms_t& ct, const char* command) : ct_(ct), command_(command) {}
    void rowDone()
    {
        ++rows_;
        count_ = ct_.packetCount;
    }
    ~PacketProgress()
    {
        if (rows_ == 0)
            return;
        UpdateProgress(QStringLiteral("Retrieve from ECR ") + regKey(ct_), QString::fromLatin1(command_),
                       QString::number(count_) + QStringLiteral(" records up-loaded"), true, true);
        if (perRecordProgress)
            Step_Progress(rows_);
    }

private:
    const comms_t& ct_;
    const char* command_;
    int32_t rows_ = 0, count_ = 0;
};

// A row begun while an earlier record is still open: the earlier one lost its
// last bytes and is dropped.
void beginRow(Recordset& rs, int32_t record)
{
    if (rs.EditMode() != 0)
        rs.CancelUpdate();
    rs.AddNew();
    transfer().openRecord = record;
}

bool rowOpen(Recordset& rs, int32_t record)
{
    return rs.EditMode() != 0 && transfer().openRecord == record;
}

void completeRow(Recordset& rs, Field& stamp)
{
    stamp.setValue(rowStamp());
    rs.Update();
    transfer().openRecord = -1;
}

// One character of a name: on the hex links a zero byte gives none and the
// name goes on, on MWS the name ends before its first zero byte.
void gatherNameByte(const comms_t& ct, int32_t byte)
{
    Transfer& t = transfer();
    if (byte == 0) {
        t.nameEnded = t.nameEnded || rvlink::rawRecordData(ct);
        return;
    }
    if (!t.nameEnded)
        t.name += char(byte);
}

void startName()
{
    transfer().name.clear();
    transfer().nameEnded = false;
}

QString gatheredName()
{
    return platform::os::fromCp1252(transfer().name);
}

// A record whose key cannot be read stops the transfer as a failed store does.
int16_t unreadable(comms_t& ct)
{
    if (ct.currentRecordset && ct.currentRecordset->EditMode() != 0)
        ct.currentRecordset->CancelUpdate();
    lastDbErrorNumber = 0;
    lastDbErrorText = QStringLiteral("Record not readable");
    commsErrorCode = 50;
    return 1;
}

// The walk of a table-addressed record packet: each byte with its address.
template <class Take>
int16_t eachByte(comms_t& ct, const QByteArray& buf, Take&& take)
{
    int32_t nrecs = 0, address = 0;
    int16_t base = 0;
    getNrecs(ct, buf, nrecs, base, address);
    return rvrecv::storeReceived(ct, [&] {
        for (int32_t i = 0; i < nrecs; ++i) {
            ++ct.packetCount;
            take(address, bufferByte(ct, buf, base, 1));
            base = int16_t(base + 2);
            ++address;
        }
    });
}

}  // namespace

// ---- handlers -------------------------------------------------------------------

int16_t freekey_handler3900(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC(kModule, "Function freekey_handler3900", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        startTransfer(ct, buf);
        return 0;
    }
    static constexpr std::array<const char*, 14> names{
        "RegisterNumber", "RegType", "KeySize", "KeyBoard",  "Keye", "Xpos",           "Ypos",
        "Height",         "Width",   "DataHeight", "DataWidth", "SKSN", "AttributeIndex", "DateUpdated"};
    Recordset& rs = *ct.currentRecordset;
    Columns<14> col(rs, names);
    PacketProgress progress(ct, "Retrieving Free Keys");
    return eachByte(ct, buf, [&](int32_t address, int32_t v) {
        const FreeKeyPlace p = freeKeyPlace(address);
        const int32_t record = address / freeKeyBytes;
        if (p.byte == 0) {
            beginRow(rs, record);
            col[0].setValue(regKey(ct));
            col[1].setValue(ct.regtype);
            col[2].setValue(p.KeySize);
            col[3].setValue(p.KeyBoard);
            col[4].setValue(p.Keye);
            col[5].setValue(v);
            return;
        }
        if (!rowOpen(rs, record))
            return;  // the record's first byte never came
        switch (p.byte) {
        case 6:
        case 8: col[p.byte == 6 ? 11 : 12].setValue(v * 256); break;
        case 7:
        case 9: {
            Field& f = col[p.byte == 7 ? 11 : 12];
            f.setValue(f.Value().toInt() + v);
            break;
        }
        default: col[5 + p.byte].setValue(v); break;
        }
        if (p.byte == freeKeyBytes - 1) {
            completeRow(rs, col[13]);
            progress.rowDone();
        }
    });
}

int16_t keysize_handler3900(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC(kModule, "Function keysize_handler3900", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        startTransfer(ct, buf);
        return 0;
    }
    static constexpr std::array<const char*, 5> names{"RegisterNumber", "RegType", "Address", "Data", "DateUpdated"};
    Recordset& rs = *ct.currentRecordset;
    Columns<5> col(rs, names);
    PacketProgress progress(ct, "Retrieving Key Sizes");
    return eachByte(ct, buf, [&](int32_t address, int32_t v) {
        beginRow(rs, address);
        col[0].setValue(regKey(ct));
        col[1].setValue(ct.regtype);
        col[2].setValue(address);
        col[3].setValue(v);
        completeRow(rs, col[4]);
        progress.rowDone();
    });
}

int16_t screenname_handler3900(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC(kModule, "Function screenname_handler3900", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        startTransfer(ct, buf);
        return 0;
    }
    static constexpr std::array<const char*, 5> names{"RegisterNumber", "RegType", "KeyBoard", "Description",
                                                      "DateUpdated"};
    Recordset& rs = *ct.currentRecordset;
    Columns<5> col(rs, names);
    PacketProgress progress(ct, "Retrieving Screen Names");
    return eachByte(ct, buf, [&](int32_t address, int32_t v) {
        const int32_t record = address / screenNameBytes, at = address % screenNameBytes;
        if (at == 0) {
            beginRow(rs, record);
            col[0].setValue(regKey(ct));
            col[1].setValue(ct.regtype);
            col[2].setValue(record);
            startName();
        } else if (!rowOpen(rs, record)) {
            return;
        }
        gatherNameByte(ct, v);
        if (at == screenNameBytes - 1) {
            col[3].setValue(gatheredName());
            completeRow(rs, col[4]);
            progress.rowDone();
        }
    });
}

int16_t keyattribute_handler3900(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC(kModule, "Function keyattribute_handler3900", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        startTransfer(ct, buf);
        return 0;
    }
    static constexpr std::array<const char*, 6> names{"RegisterNumber", "RegType", "AttributeIndex", "Attribute",
                                                      "Keyname",        "DateUpdated"};
    Recordset& rs = *ct.currentRecordset;
    Columns<6> col(rs, names);
    PacketProgress progress(ct, "Retrieving Key Attributes");
    return eachByte(ct, buf, [&](int32_t address, int32_t v) {
        const int32_t record = address / keyAttributeBytes, at = address % keyAttributeBytes;
        if (at == 0) {
            beginRow(rs, record);
            col[0].setValue(regKey(ct));
            col[1].setValue(ct.regtype);
            col[2].setValue(record);
            col[3].setValue(v);
            startName();
            return;
        }
        if (!rowOpen(rs, record))
            return;
        gatherNameByte(ct, v);
        if (at == keyAttributeBytes - 1) {
            col[4].setValue(gatheredName());
            completeRow(rs, col[5]);
            progress.rowDone();
        }
    });
}

int16_t directkey_handler3900(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC(kModule, "Function directkey_handler3900", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    // Every block of the file comes under a header of its own, its first flag
    // byte the block number.
    if (buf.startsWith("/HDR1/")) {
        if (packet == 0)
            transfer() = Transfer{};
        scan_fds(ct, buf);
        transfer().block = int16_t(bufferByte(ct, buf, 21, 7));
        return 0;
    }
    static constexpr std::array<const char*, 17> names{
        "RegisterNumber", "RegType",     "BlockNumber", "KeyPosition", "RowType",     "LevelTypes",
        "CodeLevel1",     "CodeLevel2",  "CodeLevel3",  "CodeLevel4",  "CodeLevel5",  "CodeLevel6",
        "CodeLevel7",     "CodeLevel8",  "CodeLevel9",  "CodeLevel10", "DateUpdated"};
    Recordset& rs = *ct.currentRecordset;
    Columns<17> col(rs, names);
    PacketProgress progress(ct, "Retrieving Direct Keys");
    int32_t nrecs = 0, address = 0;
    int16_t base = 0;
    getNrecs(ct, buf, nrecs, base, address);
    // Each level is a tenth of field 1 (hex digits).
    const int16_t w = int16_t(ct.fieldLengthByNumber[1] / directKeyLevels);
    for (int32_t i = 0; i < nrecs; ++i) {
        ++ct.packetCount;
        const int32_t key = scan_hexbyte(fld(ct, buf, base, 0, 0, 2));
        if (key < 0 || w <= 0)
            return unreadable(ct);
        const int16_t r = rvrecv::storeReceived(ct, [&] {
            LevelKinds kinds{};
            beginRow(rs, key);
            col[0].setValue(regKey(ct));
            col[1].setValue(ct.regtype);
            col[2].setValue(transfer().block);
            col[3].setValue(key);
            for (int32_t level = 1; level <= directKeyLevels; ++level) {
                const DirectLevel l = decodeLevel(fld(ct, buf, base, 1, int16_t((level - 1) * w), w));
                kinds[size_t(level - 1)] = l.kind;
                if (l.kind == levelInhibited)
                    col[size_t(5 + level)].setValue(QVariant());
                else
                    col[size_t(5 + level)].setValue(l.value);
            }
            col[4].setValue(rowTypeOf(kinds));
            col[5].setValue(levelTypesText(kinds));
            completeRow(rs, col[16]);
        });
        if (r != 0)
            return r;
        progress.rowDone();
        base = int16_t(base + ct.recordLength);
    }
    return 0;
}

// ---- the retrieve ---------------------------------------------------------------

namespace {

struct KeyboardFile {
    int16_t file;
    const char* table;
    const char* command;
    bool job21;  // the "/21-" form where the link and type take it
    int16_t handler;
    const char* trace;
};

constexpr KeyboardFile kFiles[] = {
    {195, "FreeKey3900", "Retrieving Free Keys", true, 22, "Free Key = "},
    {204, "KeySize3900", "Retrieving Key Sizes", true, 26, "Keysize = "},
    {205, "KeyboardName3900", "Retrieving Screen Names", true, 24, "KbdName = "},
    {206, "KeyAttribute3900", "Retrieving Key Attributes", true, 23, "KeyAttr = "},
    {179, "DirectKey3900", "Retrieving Direct Keys", false, 25, "Direct Key = "},
};

}  // namespace

bool GetFreeKeyTable3900(comms_t& ct, bool Progress, QLabel* pfCurrentCmd, QProgressBar* pr, QLabel* pfInfo)
{
    FS_PROC(kModule, "Function GetFreeKeyTable3900", faults::fsArgs("ct", "<comms_t>", "Progress", Progress));
    const QString n = RNFormat(ct.registerNumber);
    for (const char* table :
         {"FDS", "FreeKey3900", "KeyboardName3900", "KeyAttribute3900", "DirectKey3900", "KeySize3900"})
        ct.runDatabase->Execute(QStringLiteral("Delete * from %1 where RegisterNumber = ?").arg(QLatin1String(table)),
                                platform::dao::dbFailOnError, Parameters{n});
    // The layouts are asked for afresh: none loaded before stays in use.
    ct.cachedFds = FDSEntry{};

    struct ClearFlag {
        ~ClearFlag() { perRecordProgress = false; }
    } clearFlag;
    const regtypes::TouchScreenFacts& facts = regtypes::touchScreenFacts(ct.regtype);
    frmRVProgress& window = frmRVProgress::instance();
    if (Progress) {
        if (pr) {
            pr->setVisible(true);
            pr->setMinimum(0);
        }
        window.bar.value = 0;
        window.bar.max = float(facts.keyboardRows + facts.layouts + regtypes::expectedKeyAttributes(ct.regtype, ct.hasFds15));
        window.showBar();
    }
    perRecordProgress = Progress;
    const QString establishing =
        QStringLiteral("Establishing ") + GetCommsType(ct) + QStringLiteral(" Communications . . .");
    const auto labels = [&](const char* command) {
        if (pfCurrentCmd)
            pfCurrentCmd->setText(QString::fromLatin1(command));
        if (pfInfo)
            pfInfo->setText(establishing);
    };

    int16_t r = 0;
    {
        rvrecv::ReceiveTarget layouts(ct, QStringLiteral("FDS"));
        labels("Retrieving File Data Structure");
        ct.jobString = QStringLiteral("/90-00/");
        ct.fileNumber = 0;
        r = establishRecvComms(ct, 1, true, true);
    }
    // The estimate counts the layouts that came instead of the expected ones.
    if (r == 1 && Progress && window.bar.value != facts.layouts) {
        window.bar.max = window.bar.value + window.bar.max - facts.layouts;
        window.showBar();
    }
    rvlink::trace(QStringLiteral("FDS = ") + QString::number(r));
    for (const KeyboardFile& f : kFiles) {
        if (r == 1) {
            rvrecv::ReceiveTarget target(ct, QString::fromLatin1(f.table));
            if (Progress)
                labels(f.command);
            comms_params_init(ct, f.job21, 0, f.file, false, false, 0, 0);
            r = establishRecvComms(ct, f.handler, false, true);
        }
        rvlink::trace(QString::fromLatin1(f.trace) + QString::number(r));
    }
    return r == 1;
}

namespace kbd3900 {

void registerKeyboardHandlers()
{
    rvrecv::registerReceiveHandler(22, freekey_handler3900);
    rvrecv::registerReceiveHandler(23, keyattribute_handler3900);
    rvrecv::registerReceiveHandler(24, screenname_handler3900);
    rvrecv::registerReceiveHandler(25, directkey_handler3900);
    rvrecv::registerReceiveHandler(26, keysize_handler3900);
}

}  // namespace kbd3900
