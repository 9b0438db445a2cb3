#include "touchscreen/send3900.h"

#include "common/null_safe.h"
#include "faults/fs_guard.h"
#include "link/byte_codes.h"
#include "link/fds.h"
#include "link/fds_layouts.h"
#include "link/progress.h"
#include "link/record_sender.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/dao/dao.h"
#include "touchscreen/keyboard_records.h"

#include <cmath>
#include <functional>

namespace {

using platform::dao::Parameters;
using platform::dao::Recordset;
using namespace kbd3900;

constexpr const char* kModule = "Send3900";

// A column's value as a whole number (Null as 0); the record takes its low
// byte or bytes.
uint32_t bits(const QVariant& v)
{
    if (platform::dao::isNull(v))
        return 0;
    bool whole = false;
    const qlonglong n = v.toLongLong(&whole);
    return uint32_t(whole ? n : std::llround(NullSafeNum(v).toDouble()));
}

void putName(QByteArray& out, const QVariant& name)
{
    out += bytecodes::bytesToHex(nameBytes(name));
}

// One file's rows of the register, in the order they are sent: the columns
// read, by their place in the list.
struct FileRows {
    const char* table;
    const char* columns;
    const char* order;
    const char* command;
};

// The accepted records of the whole send: the bar and the window's texts.
class SendProgress {
public:
    SendProgress(const comms_t& ct, int32_t total)
        : caption_(QStringLiteral("Send to ECR ") + RNFormat(ct.registerNumber)), total_(total)
    {
    }
    // The bar steps for every record; it and the texts are shown at most
    // every 50 ms (and for the first and last record).
    void accepted(const char* command)
    {
        ++n_;
        if (perRecordProgress)
            Step_Progress(progressBar);
        if (progressTextDue(n_ == 1 || n_ == total_)) {
            showProgressBar();
            UpdateProgress(caption_, QString::fromLatin1(command),
                           QStringLiteral("Record %1 of %2 records").arg(n_).arg(total_), true, true);
        }
    }

private:
    QString caption_;
    int32_t total_, n_ = 0;
};

// Sends one file: each row becomes one record, handed over by send; a record
// not taken ends the file at once, unflushed. 1 when the file went whole.
int16_t sendFile(comms_t& ct, const FileRows& f, SendProgress& progress,
                 const std::function<int16_t(Recordset& rs)>& send)
{
    FS_PROC(kModule, "Function sendFile", faults::fsArgs("table", f.table));
    auto rs = ct.runDatabase->OpenRecordset(
        QStringLiteral("SELECT %1 from %2 where RegisterNumber = ? order by %3")
            .arg(QLatin1String(f.columns), QLatin1String(f.table), QLatin1String(f.order)),
        platform::dao::dbOpenSnapshot, Parameters{RNFormat(ct.registerNumber)});
    for (; !rs->EOF_(); rs->MoveNext()) {
        const int16_t r = send(*rs);
        if (r != 1) {
            rs->Close();
            return r;
        }
        progress.accepted(f.command);
    }
    rs->Close();
    return flushFDS(ct);
}

int32_t countRows(comms_t& ct, const char* sql)
{
    auto rs = ct.runDatabase->OpenRecordset(QString::fromLatin1(sql), platform::dao::dbOpenSnapshot,
                                            Parameters{RNFormat(ct.registerNumber)});
    const int32_t n = rs->EOF_() ? 0 : rs->Fields(0).Value().toInt();
    rs->Close();
    return n;
}

}  // namespace

bool SendKeyData(comms_t& ct, bool Progress, rvlink::ProgressControls* controls)
{
    FS_PROC(kModule, "Function SendKeyData", faults::fsArgs("ct", "<comms_t>", "Progress", Progress));
    struct ClearFlag {
        ~ClearFlag() { perRecordProgress = false; }
    } clearFlag;

    int32_t total = 0;
    for (const char* sql : {"SELECT Count(*) FROM FreeKey3900 WHERE RegisterNumber = ?",
                            "SELECT Count(*) FROM KeyboardName3900 WHERE RegisterNumber = ?",
                            "SELECT Count(*) FROM KeyAttribute3900 WHERE RegisterNumber = ?",
                            "SELECT Count(*) FROM DirectKey3900 WHERE RegisterNumber = ?",
                            "SELECT Count(*) FROM KeySize3900 WHERE RegisterNumber = ?"})
        total += countRows(ct, sql);
    // Every header of a direct-key block carries the highest block sent.
    int16_t highestBlock = 0;
    {
        auto rs = ct.runDatabase->OpenRecordset(
            QStringLiteral("SELECT Max(BlockNumber) FROM DirectKey3900 WHERE RegisterNumber = ?"),
            platform::dao::dbOpenSnapshot, Parameters{RNFormat(ct.registerNumber)});
        if (!rs->EOF_())
            highestBlock = int16_t(bits(rs->Fields(0).Value()));
        rs->Close();
    }
    progressBar.value = 0;
    progressBar.max = float(total);

    // The headers take the layout of file 179. A register without one stored
    // (the keyboard-file target is never retrieved) gets its type's layout of
    // the file for this send only.
    const bool stored179 = GetFDSEntry(ct, 179);
    if (!stored179) {
        const regtypes::TouchScreenFacts& facts = regtypes::touchScreenFacts(ct.regtype);
        FDSEntry f;
        f.registerNumber = ct.registerNumber;
        f.FileNumber = 179;
        f.numfields = 1;
        f.NumRecords = facts.directKeyRecords;
        f.labelsize = facts.directKeyLabel;
        f.fieldSize[0] = f.fieldSizeByNumber[1] = facts.directKeyField;
        ct.cachedFds = f;
    }
    struct ForgetDefault {
        comms_t& ct;
        bool active;
        ~ForgetDefault()
        {
            if (active)
                ct.cachedFds = FDSEntry{};
        }
    } forget{ct, !stored179};
    const dataSize_t directKeySizes = fds_data_sizes(ct, 179, {1});

    if (Progress) {
        if (controls)
            controls->showBar();
        showProgressBar();
    }
    perRecordProgress = Progress;
    SendProgress progress(ct, total);
    const dataSize_t none{};

    // The address of each record comes from the row's own key columns, so a
    // missing row leaves a gap instead of moving every later record.
    const auto value = [](Recordset& rs, int i) { return bits(rs.Fields(i).Value()); };
    int16_t r = sendFile(ct,
                         {"FreeKey3900",
                          "KeySize, KeyBoard, Keye, Xpos, Ypos, Height, Width, DataHeight, DataWidth, SKSN, "
                          "AttributeIndex",
                          "KeySize, KeyBoard, Keye", "Sending Free Keys"},
                         progress, [&](Recordset& rs) {
                             QByteArray d;
                             for (int i = 3; i <= 8; ++i)
                                 bytecodes::appendHex(d, value(rs, i), 2);
                             bytecodes::appendHex(d, value(rs, 9), 4);
                             bytecodes::appendHex(d, value(rs, 10), 4);
                             const int32_t addr =
                                 freeKeyAddress(int32_t(value(rs, 0)), int32_t(value(rs, 1)), int32_t(value(rs, 2)));
                             return sendFDSRecord(ct, 0, -195, 0, 0, none, d, addr, freeKeyBytes);
                         });
    if (r == 1)
        r = sendFile(ct, {"KeyboardName3900", "KeyBoard, Description", "Keyboard", "Sending Screen Name Data"},
                     progress, [&](Recordset& rs) {
                         QByteArray d;
                         putName(d, rs.Fields(1).Value());
                         return sendFDSRecord(ct, 0, -205, 0, 0, none, d, screenNameBytes * int32_t(value(rs, 0)),
                                              screenNameBytes);
                     });
    if (r == 1)
        r = sendFile(ct,
                     {"KeyAttribute3900", "AttributeIndex, Attribute, Keyname", "AttributeIndex",
                      "Sending Key Attribute Data"},
                     progress, [&](Recordset& rs) {
                         QByteArray d;
                         bytecodes::appendHex(d, value(rs, 1), 2);
                         putName(d, rs.Fields(2).Value());
                         return sendFDSRecord(ct, 0, -206, 0, 0, none, d, keyAttributeBytes * int32_t(value(rs, 0)),
                                              keyAttributeBytes);
                     });
    if (r == 1)
        r = sendFile(ct,
                     {"DirectKey3900",
                      "BlockNumber, KeyPosition, RowType, LevelTypes, CodeLevel1, CodeLevel2, CodeLevel3, "
                      "CodeLevel4, CodeLevel5, CodeLevel6, CodeLevel7, CodeLevel8, CodeLevel9, CodeLevel10",
                      "BlockNumber, KeyPosition", "Sending Direct Key Data"},
                     progress, [&](Recordset& rs) {
                         QByteArray d;
                         bytecodes::appendHex(d, value(rs, 1), 2);
                         const int16_t kind = rowKind(rs.Fields(2).Value());
                         const QVariant types = rs.Fields(3).Value();
                         const QString levelTypes = types.isNull() ? QString() : types.toString();
                         for (int32_t level = 1; level <= directKeyLevels; ++level)
                             d += encodeLevel(rs.Fields(3 + level).Value(), sendKind(levelTypes, level, kind));
                         return sendBlockFDSRecord(ct, 0, 179, directKeySizes, int16_t(value(rs, 0)), highestBlock,
                                                   d, 1);
                     });
    if (r == 1)
        r = sendFile(ct, {"KeySize3900", "Address, Data", "Address", "Sending Key Size Data"}, progress,
                     [&](Recordset& rs) {
                         QByteArray d;
                         bytecodes::appendHex(d, value(rs, 1), 2);
                         return sendFDSRecord(ct, 0, -204, 0, 0, none, d, int32_t(value(rs, 0)), 1);
                     });
    showProgressBar();
    return r == 1;
}
