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

#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

namespace {

using platform::dao::Parameters;
using platform::dao::Recordset;
using platform::dao::RecordsetPtr;
using namespace touchscreen;

constexpr const char* kModule = "Send3900";

// A column's value as a whole number (Null as 0); the record takes its low
// byte or bytes. Whole-number columns read as int, taken without a conversion.
uint32_t bits(const QVariant& v)
{
    if (v.typeId() == QMetaType::Int)
        return uint32_t(v.value<int>());
    if (platform::dao::isNull(v))
        return 0;
    bool whole = false;
    const qlonglong n = v.toLongLong(&whole);
    return uint32_t(whole ? n : std::llround(NullSafeNum(v).toDouble()));
}

void putName(QByteArray& out, const QVariant& name)
{
    out += rvlink::bytecodes::bytesToHex(nameBytes(name));
}

// One file's rows of the register, in the order they are sent: the columns
// read, by their place in the list.
struct FileRows {
    const char* table;
    const char* columns;
    const char* order;
    const char* command;
};

constexpr FileRows kFreeKeys{"FreeKey3900",
                             "KeySize, KeyBoard, Keye, Xpos, Ypos, Height, Width, DataHeight, DataWidth, SKSN, "
                             "AttributeIndex",
                             "KeySize, KeyBoard, Keye", "Sending Free Keys"};
constexpr FileRows kScreenNames{"KeyboardName3900", "KeyBoard, Description", "Keyboard", "Sending Screen Name Data"};
constexpr FileRows kKeyAttributes{"KeyAttribute3900", "AttributeIndex, Attribute, Keyname", "AttributeIndex",
                                  "Sending Key Attribute Data"};
constexpr FileRows kDirectKeys{"DirectKey3900",
                               "BlockNumber, KeyPosition, RowType, LevelTypes, CodeLevel1, CodeLevel2, CodeLevel3, "
                               "CodeLevel4, CodeLevel5, CodeLevel6, CodeLevel7, CodeLevel8, CodeLevel9, CodeLevel10",
                               "BlockNumber, KeyPosition", "Sending Direct Key Data"};
constexpr FileRows kKeySizes{"KeySize3900", "Address, Data", "Address", "Sending Key Size Data"};

RecordsetPtr openRows(comms_t& ct, const FileRows& f)
{
    return ct.run.runDatabase->OpenRecordset(
        QStringLiteral("SELECT %1 from %2 where RegisterNumber = ? order by %3")
            .arg(QLatin1String(f.columns), QLatin1String(f.table), QLatin1String(f.order)),
        platform::dao::dbOpenSnapshot, Parameters{ct.layout.registerNumber()});
}

// The rows of a set, counted from its last; the set is left at its first.
int32_t rowCount(Recordset& rs)
{
    if (rs.EOF_())
        return 0;
    rs.MoveLast();
    const int32_t n = int32_t(rs.RecordCount());
    rs.MoveFirst();
    return n;
}

// The current row of an open set. The fields are looked up once for the whole
// set: they stay the set's own until it closes.
class Row {
public:
    explicit Row(Recordset& rs)
    {
        const int n = rs.Fields().Count();
        fields_.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            fields_.push_back(&rs.Fields(i));
    }
    QVariant value(int i) const { return fields_[size_t(i)]->Value(); }
    uint32_t number(int i) const { return bits(value(i)); }

private:
    std::vector<platform::dao::Field*> fields_;
};

// The accepted records of the whole send: the bar and the window's texts.
class SendProgress {
public:
    SendProgress(const comms_t& ct, int32_t total)
        : caption_(QStringLiteral("Send to ECR ") + ct.layout.registerNumber()), total_(total)
    {
    }
    // The bar steps for every record; it and the texts are drawn when due, and
    // for the first record at once.
    void accepted(const char* command)
    {
        ++n_;
        if (perRecordProgress)
            Step_Progress(progressBar);
        UpdateProgress(n_ == 1 || n_ == total_, [&] {
            return ProgressTexts{caption_, QString::fromLatin1(command),
                                 QStringLiteral("Record %1 of %2 records").arg(n_).arg(total_)};
        });
    }

private:
    QString caption_;
    int32_t total_, n_ = 0;
};

// Sends one file from its open set: each row becomes one record, handed over
// by send; a record not taken ends the file at once, unflushed. 1 when the
// file went whole.
int16_t sendFile(comms_t& ct, const FileRows& f, Recordset& rs, SendProgress& progress,
                 const std::function<int16_t(const Row& row)>& send)
{
    FS_PROC(kModule, "Function sendFile", faults::fsArgs("table", f.table));
    const Row row(rs);
    for (; !rs.EOF_(); rs.MoveNext()) {
        const int16_t r = send(row);
        if (r != 1) {
            rs.Close();
            return r;
        }
        progress.accepted(f.command);
    }
    rs.Close();
    return flushFDS(ct);
}

}  // namespace

bool SendKeyData(comms_t& ct, bool Progress, rvlink::ProgressControls* controls)
{
    FS_PROC(kModule, "Function SendKeyData", faults::fsArgs("ct", "<comms_t>", "Progress", Progress));
    struct ClearFlag {
        ~ClearFlag() { perRecordProgress = false; }
    } clearFlag;

    // The five sets are opened before the first record goes: their rows give
    // the bar's total, and every header of a direct-key block carries the
    // highest block sent (the last row's, in the set's order).
    const FileRows* const files[] = {&kFreeKeys, &kScreenNames, &kKeyAttributes, &kDirectKeys, &kKeySizes};
    std::array<RecordsetPtr, std::size(files)> sets;
    int32_t total = 0;
    for (size_t i = 0; i < sets.size(); ++i) {
        sets[i] = openRows(ct, *files[i]);
        total += rowCount(*sets[i]);
    }
    Recordset& directKeys = *sets[3];
    int16_t highestBlock = 0;
    if (!directKeys.EOF_()) {
        directKeys.MoveLast();
        highestBlock = int16_t(bits(directKeys.Fields(0).Value()));
        directKeys.MoveFirst();
    }
    progressBar.value = 0;
    progressBar.max = float(total);

    // The headers take the layout of file 179. A register without one stored
    // (the keyboard-file target is never retrieved) gets its type's layout of
    // the file for this send only.
    const bool stored179 = GetFDSEntry(ct.layout, 179);
    if (!stored179) {
        const rvlink::regtypes::TouchScreenFacts& facts = rvlink::regtypes::touchScreenFacts(ct.layout.regtype);
        FDSEntry f;
        f.registerNumber = ct.layout.registerNumber();
        f.FileNumber = 179;
        f.numfields = 1;
        f.NumRecords = facts.directKeyRecords;
        f.labelsize = facts.directKeyLabel;
        f.fieldSize[0] = f.fieldSizeByNumber[1] = facts.directKeyField;
        ct.layout.cachedFds = f;
    }
    struct ForgetDefault {
        comms_t& ct;
        bool active;
        ~ForgetDefault()
        {
            if (active)
                ct.layout.cachedFds = FDSEntry{};
        }
    } forget{ct, !stored179};
    const dataSize_t directKeySizes = fds_data_sizes(ct.layout, 179, {1});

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
    int16_t r = sendFile(ct, kFreeKeys, *sets[0], progress, [&](const Row& row) {
        char hex[2 * freeKeyBytes];
        char* p = hex;
        for (int i = 3; i <= 8; ++i)
            p = rvlink::bytecodes::writeHex(p, row.number(i), 2);
        p = rvlink::bytecodes::writeHex(p, row.number(9), 4);
        p = rvlink::bytecodes::writeHex(p, row.number(10), 4);
        const int32_t addr = freeKeyAddress(int32_t(row.number(0)), int32_t(row.number(1)), int32_t(row.number(2)));
        return sendFDSRecord(ct, 0, -195, 0, 0, none, QByteArray(hex, p - hex), addr, freeKeyBytes);
    });
    if (r == 1)
        r = sendFile(ct, kScreenNames, *sets[1], progress, [&](const Row& row) {
            QByteArray d;
            putName(d, row.value(1));
            return sendFDSRecord(ct, 0, -205, 0, 0, none, std::move(d), screenNameBytes * int32_t(row.number(0)),
                                 screenNameBytes);
        });
    if (r == 1)
        r = sendFile(ct, kKeyAttributes, *sets[2], progress, [&](const Row& row) {
            QByteArray d;
            d.reserve(2 * keyAttributeBytes);
            rvlink::bytecodes::appendHex(d, row.number(1), 2);
            putName(d, row.value(2));
            return sendFDSRecord(ct, 0, -206, 0, 0, none, std::move(d), keyAttributeBytes * int32_t(row.number(0)),
                                 keyAttributeBytes);
        });
    if (r == 1)
        r = sendFile(ct, kDirectKeys, directKeys, progress, [&](const Row& row) {
            QByteArray d;
            d.reserve(2 + directKeyLevels * levelChars);
            rvlink::bytecodes::appendHex(d, row.number(1), 2);
            const int16_t kind = rowKind(row.value(2));
            const QVariant types = row.value(3);
            const QString levelTypes = types.isNull() ? QString() : types.toString();
            for (int32_t level = 1; level <= directKeyLevels; ++level)
                appendLevel(d, row.value(3 + level), sendKind(levelTypes, level, kind));
            return sendBlockFDSRecord(ct, 0, 179, directKeySizes, int16_t(row.number(0)), highestBlock, std::move(d),
                                      1);
        });
    if (r == 1)
        r = sendFile(ct, kKeySizes, *sets[4], progress, [&](const Row& row) {
            QByteArray d;
            rvlink::bytecodes::appendHex(d, row.number(1), 2);
            return sendFDSRecord(ct, 0, -204, 0, 0, none, std::move(d), int32_t(row.number(0)), 1);
        });
    showProgressBar();
    return r == 1;
}
