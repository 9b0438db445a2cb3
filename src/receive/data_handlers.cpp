/*
 * Fetches departments, condiment tables, direct keys, function texts and the receipt logo from a
 * register and stores them as database rows. A request function checks the register type and
 * layouts, clears the old rows, opens the table as a Target, sets up the job and calls
 * establishRecvComms with a handler number; the handler registered under that number then gets the
 * packets. In the record handlers packet 0 goes to scan_fds, and later packets are split by
 * eachRecord and stored through storeReceived. Both sides share ct, which holds the layout widths,
 * the open recordset and any text or row still unfinished between packets.
 */
#include "receive/data_handlers.h"

#include "common/product_records.h"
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
#include "receive/dispatcher.h"

#include <QDateTime>
#include <optional>

namespace {

using platform::dao::Parameters;
using namespace rvlink::regtypes;

using common::receivedText;

QString uploaded(const LinkState& link)
{
    return QString::number(link.packetCount) + QStringLiteral(" records up-loaded");
}

// The progress after a record; its text ("N records up-loaded", then more) is
// made only when it is shown.
void recvProgress(const comms_t& ct, const QString& command, bool lastOfPacket, const QString& more = {})
{
    rvrecv::recvProgress(ct.layout, command, lastOfPacket, [&] { return uploaded(ct.link) + more; });
}

// currentRecordset must point at an open set, which holds while the Target of a request is alive.
platform::dao::Field& col(RunObjects& run, const QString& name)
{
    return run.currentRecordset->Fields(name);
}
platform::dao::Field& col(RunObjects& run, const char* name)
{
    return col(run, QString::fromLatin1(name));
}

// False means that decimal() did not accept d as a number; the callers answer it with
// damagedRecord().
bool digitsValue(QByteArrayView d, int64_t& v)
{
    return common::products::decimal(d, v);
}

using Target = rvrecv::ReceiveTarget;

// The old rows deleted, then the target open for the session.
Target clearedTarget(comms_t& ct, const QString& deleteSql, const Parameters& params, const QString& source,
                     const QString& index = {})
{
    // dbFailOnError makes a failed delete raise an error, so the table is not opened over old rows
    // that are still there.
    ct.run.runDatabase->Execute(deleteSql, platform::dao::dbFailOnError, params);
    // ReceiveTarget links its own address into a chain, so it has to be built where it will stay.
    // Returning a fresh temporary does that: the object is constructed directly in the caller's
    // variable, through registerRows as well.
    return Target(ct, source, index);
}

Target registerRows(comms_t& ct, const QString& table, const QString& index = {})
{
    // A table name cannot be a query parameter, so it is put into the statement text and has to be
    // one of the program's own constants. The register number goes in as a parameter.
    return clearedTarget(ct, QStringLiteral("Delete * from %1 where RegisterNumber = ?").arg(table),
                         Parameters{ct.layout.registerNumber()}, table, index);
}

// A row still in edit when a new one begins (its end never came) is dropped.
void dropPending(RunObjects& run)
{
    // EditMode 0 means that no AddNew or Edit is pending, so there is nothing to cancel.
    if (run.currentRecordset->EditMode() != 0)
        run.currentRecordset->CancelUpdate();
}

// One byte of an addressed-file block at hex position pos (raw on MWS).
int32_t byteAt(const comms_t& ct, const QByteArray& buf, int32_t pos)
{
    // Callers take a negative result as a byte that cannot be read and report a damaged record.
    return bufferByte(buf, pos, 1);
}

QString hexOf(int32_t v)
{
    // Two digits for each byte, so that values joined byte by byte keep their places: 255, 0, 0
    // become FF0000.
    return numToHex(v, 2);
}

using rvrecv::Block;
using rvrecv::damagedRecord;
using rvrecv::wholeBlock;

}  // namespace

// ---- departments ---------------------------------------------------------------

int16_t dept_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function dept_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        scan_fds(ct, buf);
        return 0;
    }
    const common::products::CodecSettings settings = common::products::CodecSettings::current();
    // Declared outside the lambda and used again for each record of the packet. The array inside
    // is indexed by field number, so slots 0, 1, 3, 4 and 20 are the ones filled.
    common::products::ReceivedFields fields;
    common::products::Columns cols;
    return rvrecv::eachRecord(ct, buf, [&](const rvrecv::Record& record) -> int16_t {
        const int16_t base = record.base;
        for (int16_t k : {0, 1, 3, 4, 20})
            fields.field[k] = fieldBytesByNumber(ct, buf, base, k);
        // The whole record is decoded before AddNew, so one that cannot be read leaves no row
        // begun.
        int64_t number = 0;
        QString desc;
        if (!common::products::decodeDept(ct.layout.regtype, fields, ct.layout.hasFds15, settings, cols, number, desc))
            return damagedRecord();
        if (rvlink::tracing())
            rvlink::trace(QStringLiteral("From Handler, Dept # is ") + QString::number(number));
        // A database error comes back from storeReceived as a nonzero result, which is handed on
        // so that the receive ends.
        const int16_t r = rvrecv::storeReceived(ct.run, [&] {
            platform::dao::Recordset& rs = *ct.run.currentRecordset;
            rs.AddNew();
            for (const auto& [name, value] : cols)
                rs.Fields(name).setValue(value);
            col(ct.run, "DateUpdated").setValue(rowStamp());
            rs.Update();
        });
        if (r != 0)
            return r;
        recvProgress(ct, QStringLiteral("Retrieving Departments"), record.last,
                     QStringLiteral(" [Dept: %1 - %2]").arg(number).arg(desc.trimmed()));
        return 0;
    });
}

bool getDepts(comms_t& ct)
{
    FS_PROC("RvRecv", "Function getDepts", faults::fsArgs("ct", "<comms_t>"));
    // Layout 15 is probed before layout 1, so that layout 1 is the one looked up last. The answer
    // is kept for dept_handler, which passes it to decodeDept.
    ct.layout.hasFds15 = GetFDSEntry(ct.layout, 15);
    if (!GetFDSEntry(ct.layout, 1)) {
        commsErrorCode = 26;  // no department layout
        return false;
    }
    // The whole table is emptied, with no register number in the condition, unlike the tables
    // cleared through registerRows.
    Target target =
        clearedTarget(ct, QStringLiteral("Delete * from tblDepartments"), {}, QStringLiteral("tblDepartments"));
    // The count only scales the progress bar; it does not limit what is received.
    int32_t rows = fds_file_size(ct.layout, 1);
    SetProgressBarStartValues(rows);
    // The order counts: the job for file 1 is set up first, and the field list is then appended to
    // the job string after the two slashes.
    comms_params_init(ct, false, 0, 1, false, false, 1, -1);
    ct.link.jobString += QStringLiteral("//");
    // Layout 1 is looked up again so that add_field_list builds its mask on it.
    GetFDSEntry(ct.layout, 1);
    // Field 20 is requested only from types whose descLevels is ByDisplaySize.
    if (recordCodecFacts(ct.layout.regtype).descLevels == DescLevels::ByDisplaySize)
        add_field_list(ct, {1, 3, 4, 20});
    else
        add_field_list(ct, {1, 3, 4});
    // 4 is the number under which dept_handler is registered. A result of 1 is a session that
    // ended normally; in either case target closes the table on the way out.
    return establishRecvComms(ct, 4, false) == 1;
}

// ---- condiment tables ------------------------------------------------------------

int16_t condiment_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function condiment_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        scan_fds(ct, buf);
        return 0;
    }
    // Digits in one PLU code, worked out by GetCondimentFile before the session starts.
    const int16_t D = ct.layout.NumPluDigits;
    // One prepared insert for the packet's rows, made at the first row.
    std::optional<platform::dao::RowAppender> rows;
    // Column positions for the appender, in the same order as the column names given to emplace
    // below. The two lists have to be changed together.
    enum { kReg, kType, kTable, kLink, kDesc, kSeq, kPlu, kStamp };
    QByteArray plu;
    return rvrecv::eachRecord(ct, buf, [&](const rvrecv::Record& record) -> int16_t {
        const int16_t base = record.base;
        // Field 1 is a run of PLU codes of D digits each, followed by two digits for the link.
        // With fewer than two digits the link stays 0.
        const QByteArray plus = nfld(ct, buf, base, 1, 0, 0);
        int64_t table = 0, link = 0;
        if (!digitsValue(nfld(ct, buf, base, 0, 0, 0), table) ||
            (plus.size() >= 2 && !digitsValue(QByteArrayView(plus).last(2), link)))
            return damagedRecord();
        const QString desc = receivedText(fieldBytesByNumber(ct, buf, base, 4), ct.layout.regtype);
        // With D = 14 and a field of 72 digits there are (72 - 2) / 14 = 5 slots. A D of 0 gives
        // no slots and avoids the division, and leftover digits that do not fill a slot are
        // ignored.
        const int32_t slotCount = D > 0 && plus.size() > 2 ? int32_t(plus.size() - 2) / D : 0;
        for (int32_t j = 1; j <= slotCount; ++j) {
            const QByteArrayView slot = QByteArrayView(plus).sliced((j - 1) * D, D);
            // The value itself is not used, only the proof that the slot is a number. Slots before
            // it in the record have already had their rows added, so undoing those is left to the
            // caller's transaction.
            int64_t unused = 0;
            if (!digitsValue(slot, unused))
                return damagedRecord();
            const int16_t r = rvrecv::storeReceived(ct.run, [&] {
                // Made inside storeReceived, so that an error while preparing the insert is
                // handled like a failed insert.
                if (!rows) {
                    rows.emplace(
                        *ct.run.currentRecordset,
                        std::initializer_list<const char*>{"registerNumber", "regtype", "CondoTable", "CondoLink",
                                                           "CondoDesc", "CondoPluSeq", "CondoPluNum", "DateUpdated"});
                    rows->setText(kReg, ct.layout.registerNumber());
                    rows->setInt(kType, ct.layout.regtype);
                }
                // Values stay set from one add to the next. The table number set at the first slot
                // therefore holds for the record's later rows, while link and description are
                // cleared at the second slot, so that only the first row carries them.
                if (j == 1) {
                    rows->setInt(kTable, table);
                    rows->setInt(kLink, link);
                    if (!desc.isEmpty())  // an empty text column may refuse ""
                        rows->setText(kDesc, desc);
                    else
                        rows->unset(kDesc);
                } else if (j == 2) {
                    rows->unset(kLink);
                    rows->unset(kDesc);
                }
                rows->setInt(kSeq, j);
                // the code of the slot, zeros in front up to 14 digits
                plu.fill('0', std::max<qsizetype>(0, 14 - slot.size()));
                // A slot of 6 digits, 001234, follows 14 - 6 = 8 zeros and becomes 00000000001234.
                // For a slot of 14 digits or more the fill has size 0, which just empties plu of
                // the slot before.
                plu.append(slot);
                rows->setLatin1(kPlu, plu);
                rows->setDate(kStamp, rowStamp());
                rows->add();
            });
            if (r != 0)
                return r;
        }
        recvProgress(ct, QStringLiteral("Retrieving Condiment Tables"), record.last);
        return 0;
    });
}

bool GetCondimentFile(comms_t& ct)
{
    FS_PROC("RvRecv", "Function GetCondimentFile", faults::fsArgs("ct", "<comms_t>"));
    if (!decoderFacts(ct.layout.regtype).retrievesCondiments) {
        // 30 reports a type that is not served, 26 below a layout that is missing.
        commsErrorCode = 30;
        return false;
    }
    if (!GetFDSEntry(ct.layout, 20)) {
        commsErrorCode = 26;
        return false;
    }
    GetFDSEntry(ct.layout, 17);  // without a PLU layout the condiment layout's label is taken
    // labelsize counts bytes and each byte gives two digits, so a labelsize of 7 makes 14 digits.
    ct.layout.NumPluDigits = int16_t(2 * ct.layout.cachedFds.labelsize);
    Target target = registerRows(ct, QStringLiteral("CondimentTables"));
    int32_t rows = 100;
    SetProgressBarStartValues(rows);
    comms_params_init(ct, false, 0, 20, false, false, 1, -1);
    ct.link.jobString += QStringLiteral("//");
    GetFDSEntry(ct.layout, 20);  // the mask is built on the condiment layout
    add_field_list(ct, {1, 4});
    // This 17 is the number of condiment_handler and has nothing to do with layout 17 looked up
    // above.
    return establishRecvComms(ct, 17, false) == 1;
}

// ---- direct keys -------------------------------------------------------------------

int16_t directkey_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function directkey_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        scan_fds(ct, buf);
        return 0;
    }
    const DecoderFacts& facts = decoderFacts(ct.layout.regtype);
    const QString command = QStringLiteral("Retrieving Direct Keys");
    platform::dao::Recordset& rs = *ct.run.currentRecordset;
    // Widths are counted in hex digits, so 2 is one byte: the table forms are handled byte by
    // byte, file 179 by whole records.
    const int32_t width = facts.directKeys == DirectKeyRead::Records179 ? ct.layout.recordLength : 2;
    return rvrecv::eachRecord(ct, buf, width, [&](const rvrecv::Record& rec) {
        int16_t r = 0;
        if (facts.directKeys == DirectKeyRead::Records179) {
            const QByteArray codes = fld(ct, buf, rec.base, 1, 0, ct.layout.fieldLength[1]);
            const int32_t length = int32_t(codes.size());
            // Capped at 10, the last CodeLevel column. A digit width of 0 gives no levels, so the
            // loop below does not run and nothing is divided by 0.
            const int32_t n = ct.layout.NumPluDigits > 0 ? std::min<int32_t>(length / ct.layout.NumPluDigits, 10) : 0;
            const int32_t key = fieldByte(ct, buf, rec.base, 0);
            r = rvrecv::storeReceived(ct.run, [&] {
                dropPending(ct.run);
                rs.AddNew();
                col(ct.run, "RegisterNumber").setValue(ct.layout.registerNumber());
                col(ct.run, "RegType").setValue(ct.layout.regtype);
                col(ct.run, "KeyNumber").setValue(key);
                // The uncapped count is needed for the slicing. With 168 digits and 14 to a code,
                // n is 10 but n0 is 12, and 168 / 12 keeps each slice 14 digits wide; dividing by
                // n would make them 16.
                const int32_t n0 = ct.layout.NumPluDigits > 0 ? length / ct.layout.NumPluDigits : 0;
                for (int32_t j = 1; j <= n; ++j)
                    rs.Fields(QStringLiteral("CodeLevel%1").arg(j))
                        .setValue(QString::fromLatin1(codes.mid(((j - 1) * length) / n0, length / n0)));
                col(ct.run, "DateUpdated").setValue(rowStamp());
                recvProgress(ct, command, rec.last);
                rs.Update();
            });
        } else {
            const int32_t v = byteAt(ct, buf, rec.base);
            if (v < 0)
                return damagedRecord();
            const bool three = facts.directKeys == DirectKeyRead::ThreePerKey;
            // One slot of table 213 a level, three of them a key for ThreePerKey.
            const int32_t w = three ? 3 * kDirectKeyTableLevelBytes : kDirectKeyTableLevelBytes;
            // At least 1, because it is a divisor below.
            const int32_t K = std::max<int16_t>(1, facts.directKeysPerLevel);
            // e is the number of the w-byte group and at the place of the byte within it. For
            // ThreePerKey a group is one key: e = 4 and at = 5 give key 5 and level 5 / 3 + 1 = 2.
            // Otherwise a group is one level of one key, and all keys of level 1 come before those
            // of level 2: with K = 100, e = 205 gives level 3 and key 6.
            const int32_t e = rec.address / w, at = rec.address % w;
            const int32_t level = three ? at / 3 + 1 : e / K + 1;
            const int32_t key = three ? e + 1 : e % K + 1;
            const bool last = at == w - 1;
            r = rvrecv::storeReceived(ct.run, [&] {
                if (level > 10)
                    return;  // no column for it
                auto column = [&]() -> platform::dao::Field& {
                    return rs.Fields(QStringLiteral("CodeLevel%1").arg(level));
                };
                // The first byte of a group decides which row is worked on. In the level-by-level
                // form the key's row may already have been stored with level 1, so from level 2 on
                // it is looked for and edited instead of added again.
                if (at == 0) {
                    dropPending(ct.run);
                    if (!three && level > 1) {
                        // Seek goes by the index set on the recordset, which is why
                        // GetDirectKeyTable opens the table with PrimaryKey.
                        rs.Seek(QStringLiteral("="), {ct.layout.registerNumber(), key});
                        if (!rs.NoMatch())
                            rs.Edit();
                    }
                    if (rs.EditMode() == 0) {
                        // Level 1, or a later level whose key has no row yet: a new row.
                        rs.AddNew();
                        col(ct.run, "RegisterNumber").setValue(ct.layout.registerNumber());
                        col(ct.run, "RegType").setValue(ct.layout.regtype);
                        col(ct.run, "KeyNumber").setValue(key);
                        // Three levels a key are received in this form, so the columns from 4 to
                        // 10 are given their fixed value when the row is begun.
                        if (three)
                            for (int j = 4; j <= 10; ++j)
                                rs.Fields(QStringLiteral("CodeLevel%1").arg(j)).setValue(QStringLiteral("FF0000"));
                    }
                    // The first byte of a level replaces the column's value and later ones are
                    // appended, so 01, 02, 03 build up 01, 0102, 010203. The row stays in edit
                    // between bytes, even when they arrive in different packets.
                    column().setValue(hexOf(v));
                } else if (rs.EditMode() != 0) {
                    // Layout A begins each level at a multiple of 3 within the key.
                    if (three && at % 3 == 0)
                        column().setValue(hexOf(v));
                    else
                        column().setValue(column().Value().toString() + hexOf(v));
                } else {
                    return;  // the start of this value never came
                }
                // The row is written once the last byte of its group has come; until then it is
                // pending and can still be dropped.
                if (last) {
                    col(ct.run, "DateUpdated").setValue(rowStamp());
                    recvProgress(ct, command, rec.last);
                    rs.Update();
                }
            });
        }
        return r;
    });
}

bool GetDirectKeyTable(comms_t& ct)
{
    FS_PROC("RvRecv", "Function GetDirectKeyTable", faults::fsArgs("ct", "<comms_t>"));
    const DirectKeyRead form = decoderFacts(ct.layout.regtype).directKeys;
    if (form == DirectKeyRead::None)
        return false;  // the caller's code stands
    const bool records = form == DirectKeyRead::Records179;
    // The codes of file 179 are split by the PLU width: without a PLU layout
    // the levels could not be told apart.
    if (!GetFDSEntry(ct.layout, 17) && records) {
        commsErrorCode = 26;
        return false;
    }
    ct.layout.NumPluDigits = int16_t(2 * ct.layout.cachedFds.labelsize);
    int16_t r = 0;
    {
        // The inner block ends the life of target, and so closes the table, before the update
        // further down changes it.
        Target target = registerRows(ct, QStringLiteral("DirectKey"), QStringLiteral("PrimaryKey"));
        int32_t rows = GetPacketsToUpload(QStringLiteral("DirectKey"), ct);
        SetProgressBarStartValues(rows);
        // A positive number asks for a file, a negative one for a table.
        comms_params_init(ct, false, 0, records ? 179 : -213, false, false, 0, 0);
        r = establishRecvComms(ct, 11, false);
    }
    if (r != 1)
        return false;
    // Marks the direct keys whose number is the KeyValue of a free key numbered below 256. It
    // joins the rows just received, so it runs only after a normal end, and it relies on the
    // FreeKey rows already stored for this register.
    ct.run.runDatabase->Execute(
        QStringLiteral("UPDATE FreeKey INNER JOIN DirectKey ON (FreeKey.RegisterNumber = DirectKey.RegisterNumber) "
                       "AND (FreeKey.KeyValue = DirectKey.KeyNumber) SET DirectKey.IsPreset = Yes "
                       "WHERE (((FreeKey.KeyNumber)<256) AND (FreeKey.RegisterNumber = ?))"),
        platform::dao::dbFailOnError, Parameters{ct.layout.registerNumber()});
    return true;
}

// ---- function texts ----------------------------------------------------------------

int16_t functext_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function functext_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        scan_fds(ct, buf);
        return 0;
    }
    const bool bytes = decoderFacts(ct.layout.regtype).funcText == FuncTextRead::Table214;
    const QString command = QStringLiteral("Retrieving Function Text");
    platform::dao::Recordset& rs = *ct.run.currentRecordset;
    return rvrecv::eachRecord(ct, buf, bytes ? 2 : ct.layout.recordLength, [&](const rvrecv::Record& rec) -> int16_t {
        if (bytes) {
            const int32_t v = byteAt(ct, buf, rec.base);
            if (v < 0)
                return damagedRecord();
            // In this table a text takes 8 bytes: address 19 gives t = 2 and c = 3, the fourth
            // byte of function 3.
            const int32_t t = rec.address / 8, c = rec.address % 8;
            if (c == 0) {
                const int16_t r = rvrecv::storeReceived(ct.run, [&] {
                    dropPending(ct.run);
                    rs.AddNew();
                    col(ct.run, "RegisterNumber").setValue(ct.layout.registerNumber());
                    col(ct.run, "RegType").setValue(ct.layout.regtype);
                    col(ct.run, "FuncNo").setValue(t + 1);
                });
                if (r != 0)
                    return r;
                // The text is gathered in ct.rx and not in a local, because it can begin in one
                // packet and end in the next.
                ct.rx.tableText.clear();
            }
            // With no row in edit the first byte of this text was not seen, so the rest of its
            // bytes are passed over.
            if (rs.EditMode() != 0) {
                ct.rx.tableText += char(v);
                if (c == 7) {
                    const QString text = common::receivedChars(ct.rx.tableText, ct.layout.regtype);
                    // storeFailed fills these two when a store goes wrong; after clearing them,
                    // whatever they hold comes from the store below or later.
                    lastDbErrorNumber = 0;
                    lastDbErrorText.clear();
                    const int16_t r = rvrecv::storeReceived(ct.run, [&] {
                        col(ct.run, "FuncText").setValue(text);
                        col(ct.run, "FuncTextOrg").setValue(text);
                        col(ct.run, "DateUpdated").setValue(rowStamp());
                        rs.Update();
                    });
                    if (r != 0)
                        return r;  // code 50: the receive ends here
                }
            }
        } else {
            const QByteArrayView number = fieldBytes(ct, buf, rec.base, 0);
            // The number is two bytes, high byte first: 01 and 2C, that is 1 and 44, give 256 * 1
            // + 44 = 300.
            const int32_t hi = number.size() > 0 ? uint8_t(number[0]) : 0;
            const int32_t lo = number.size() > 1 ? uint8_t(number[1]) : 0;
            const QString text = receivedText(fieldBytes(ct, buf, rec.base, 1), ct.layout.regtype);
            const int16_t r = rvrecv::storeReceived(ct.run, [&] {
                rs.AddNew();
                col(ct.run, "RegisterNumber").setValue(ct.layout.registerNumber());
                col(ct.run, "RegType").setValue(ct.layout.regtype);
                col(ct.run, "FuncNo").setValue(256 * hi + lo);
                if (!text.isEmpty()) {  // an empty text column may refuse ""
                    col(ct.run, "FuncText").setValue(text);
                    col(ct.run, "FuncTextOrg").setValue(text);
                }
                col(ct.run, "DateUpdated").setValue(rowStamp());
                rs.Update();
            });
            if (r != 0)
                return r;
        }
        recvProgress(ct, command, rec.last);
        return 0;
    });
}

bool GetFuncText(comms_t& ct)
{
    FS_PROC("RvRecv", "Function GetFuncText", faults::fsArgs("ct", "<comms_t>"));
    const FuncTextRead form = decoderFacts(ct.layout.regtype).funcText;
    // Positive for a file and negative for a table, as comms_params_init takes it; the sign is
    // dropped where the size is looked up.
    int16_t file = 0;
    bool keyRange = false;
    int32_t rows = 0;
    switch (form) {
    case FuncTextRead::None: return false;  // the caller's code stands
    case FuncTextRead::File164:
    case FuncTextRead::File164Range:
        file = 164;
        keyRange = form == FuncTextRead::File164Range;
        break;
    case FuncTextRead::File162Mask:
    case FuncTextRead::File162Range:
        file = 162;
        keyRange = form == FuncTextRead::File162Range;
        break;
    case FuncTextRead::Table214: file = -214; break;
    }
    // Only the file forms are refused for want of a layout, since functext_handler splits the
    // table form by address alone.
    if (file > 0 && !GetFDSEntry(ct.layout, file)) {
        commsErrorCode = 26;
        return false;
    }
    Target target = registerRows(ct, QStringLiteral("FuncText"));
    // Used for the progress bar only. File164Range has a fixed count, the other forms take the
    // size of the file or table, and a size of 0 or less falls back on GetPacketsToUpload.
    rows = form == FuncTextRead::File164Range ? 306 : fds_file_size(ct.layout, int16_t(std::abs(file)));
    if (rows <= 0)
        rows = GetPacketsToUpload(QStringLiteral("FunctionText"), ct);
    SetProgressBarStartValues(rows);
    comms_params_init(ct, false, 0, file, keyRange, form != FuncTextRead::File162Mask, 1, -1);
    // Only the mask form adds this to its job string, after comms_params_init and before the
    // session starts.
    if (form == FuncTextRead::File162Mask)
        ct.link.jobString += QStringLiteral("//8000/");
    return establishRecvComms(ct, 12, false) == 1;
}

// ---- receipt logo --------------------------------------------------------------------

int16_t logo_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function logo_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        scan_fds(ct, buf);
        return 0;
    }
    const SendForms& forms = sendForms(ct.layout.regtype);
    const bool records = forms.logo == LogoForm::File161;
    const int32_t W = forms.logoTableWidth;
    const QString command = QStringLiteral("Retrieving Receipt Logo");
    platform::dao::Recordset& rs = *ct.run.currentRecordset;
    const int32_t width = records ? ct.layout.recordLength : 2;
    // The block is checked here, ahead of eachRecord, because its record count is needed first to
    // set the progress bar for this packet.
    const std::optional<Block> block = wholeBlock(ct, buf, width);
    if (!block)
        return damagedRecord();
    int32_t barMax = block->nrecs;
    SetProgressBarStartValues(barMax);
    return rvrecv::eachRecord(ct, *block, width, [&](const rvrecv::Record& rec) -> int16_t {
        if (records) {
            int64_t line = 0;
            if (!digitsValue(fld(ct, buf, rec.base, 0, 0, ct.layout.fieldLength[0]), line))
                return damagedRecord();
            const QString text = receivedText(fieldBytes(ct, buf, rec.base, 1), ct.layout.regtype);
            const int16_t r = rvrecv::storeReceived(ct.run, [&] {
                rs.AddNew();
                col(ct.run, "RegisterNumber").setValue(ct.layout.registerNumber());
                col(ct.run, "RegType").setValue(ct.layout.regtype);
                col(ct.run, "LogoLine").setValue(qlonglong(line));
                if (!text.isEmpty())  // an empty text column may refuse ""
                    col(ct.run, "LogoText").setValue(text);
                col(ct.run, "DateUpdated").setValue(rowStamp());
                rs.Update();
            });
            if (r != 0)
                return r;
        } else if (W > 0) {
            const int32_t v = byteAt(ct, buf, rec.base);
            if (v < 0)
                return damagedRecord();
            const int32_t t = rec.address / W, c = rec.address % W;
            int16_t r = 0;
            if (c == 0) {
                r = rvrecv::storeReceived(ct.run, [&] {
                    dropPending(ct.run);
                    rs.AddNew();
                    col(ct.run, "RegisterNumber").setValue(ct.layout.registerNumber());
                    col(ct.run, "RegType").setValue(ct.layout.regtype);
                    col(ct.run, "LogoLine").setValue(t + 1);
                });
                ct.rx.tableText.clear();
            }
            // A line whose row could not be begun, or whose first byte was not seen, takes no
            // bytes.
            if (r == 0 && rs.EditMode() != 0) {
                ct.rx.tableText += char(v);
                if (c == W - 1)
                    r = rvrecv::storeReceived(ct.run, [&] {
                        col(ct.run, "LogoText").setValue(common::receivedChars(ct.rx.tableText, ct.layout.regtype));
                        col(ct.run, "DateUpdated").setValue(rowStamp());
                        rs.Update();
                    });
            }
            if (r != 0)
                return r;
        }
        recvProgress(ct, command, rec.last);
        return 0;
    });
}

int16_t graphic_logo_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function graphic_logo_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (!ct.run.currentRecordset)
        return damagedRecord();  // nowhere to keep the packet
    // The packet is kept whole as hex text, with its number as RecordNumber to keep the order.
    // Packet 0 gets a row like the others here and does not go to scan_fds.
    const QByteArray data = rvlink::bytecodes::bytesToHex(buf);
    return rvrecv::storeReceived(ct.run, [&] {
        platform::dao::Recordset& rs = *ct.run.currentRecordset;
        rs.AddNew();
        col(ct.run, "RegisterNumber").setValue(ct.layout.registerNumber());
        col(ct.run, "RecordNumber").setValue(packet);
        col(ct.run, "RegType").setValue(ct.layout.regtype);
        col(ct.run, "Data").setValue(QString::fromLatin1(data));
        col(ct.run, "DateUpdated").setValue(rowStamp());
        rs.Update();
    });
}

bool GetLogo(comms_t& ct)
{
    FS_PROC("RvRecv", "Function GetLogo", faults::fsArgs("ct", "<comms_t>"));
    const SendForms& forms = sendForms(ct.layout.regtype);
    const bool records = forms.logo == LogoForm::File161;
    // A type with neither a logo file nor a line width: its bytes could not be
    // told apart into lines, so nothing is deleted.
    if (!records && forms.logoTableWidth <= 0) {
        commsErrorCode = 30;
        return false;
    }
    Target target = registerRows(ct, QStringLiteral("tblLogoText"));
    // A starting value only: logo_handler sets the bar again from the record count of each packet.
    int32_t rows = 6;
    SetProgressBarStartValues(rows);
    if (records)
        comms_params_init(ct, false, 0, 161, true, true, 1, -1);
    else
        comms_params_init(ct, false, 0, -210, false, false, 0, 0);
    return establishRecvComms(ct, 13, false) == 1;
}

// ---- registration ----------------------------------------------------------------------

namespace rvrecv {

void registerDataHandlers()
{
    // Each number must match the one that the request passes to establishRecvComms, or the packets
    // reach the wrong handler. None of the requests above passes 35.
    registerReceiveHandler(4, dept_handler);
    registerReceiveHandler(11, directkey_handler);
    registerReceiveHandler(12, functext_handler);
    registerReceiveHandler(13, logo_handler);
    registerReceiveHandler(17, condiment_handler);
    registerReceiveHandler(35, graphic_logo_handler);
}

}  // namespace rvrecv
