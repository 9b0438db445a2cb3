/*
 * Retrieves PLUs, EANs, EAN to PLU links and TCP/IP settings from a register into database tables.
 * Each Get function looks up the register's file, deletes the old rows, opens the table as the
 * current record set through a ReceiveTarget and starts a session under a handler number. The
 * handler takes the file's layout from the header packet and turns the records of later packets
 * into rows. A record that cannot be decoded or stored ends the session with a nonzero result. The
 * old rows are deleted by then, so the caller has to roll back to keep them.
 */
#include "receive/product_handlers.h"

#include "common/product_records.h"
#include "common/rv_misc.h"
#include "common/tcp_config_records.h"
#include "faults/fs_guard.h"
#include "link/fds.h"
#include "link/fds_layouts.h"
#include "link/fixed_layouts.h"
#include "link/progress.h"
#include "link/job_strings.h"
#include "link/record_fields.h"
#include "link/register_types.h"
#include "link/session_drivers.h"
#include "link/veltra_comms.h"
#include "platform/dao/dao.h"
#include "receive/dispatcher.h"

#include <QDateTime>

#include <algorithm>

namespace products = common::products;

// Zero until GetPLUs first sets it. A type that does not count its levels this way leaves the last
// value in place, and plu_handler passes it to the decoder on those types too.
int16_t pluDescriptionLevels = 0;

namespace {

using platform::dao::Parameters;
using namespace rvlink::regtypes;

using rvrecv::recvProgress;

using Target = rvrecv::ReceiveTarget;

// Nothing here catches an error of the statement, so a delete that throws leaves the Get function
// before its session starts.
void execute(comms_t& ct, const QString& sql, const Parameters& params = {})
{
    ct.run.runDatabase->Execute(sql, platform::dao::dbFailOnError, params);
}

// Fills the row already in edit: the caller has called AddNew before and calls Update afterwards,
// which lets gamconfig_handler build one row from several records.
void setColumns(RunObjects& run, const products::Columns& cols)
{
    platform::dao::Recordset& rs = *run.currentRecordset;
    for (const auto& [name, value] : cols)
        rs.Fields(name).setValue(value);
}

// The whole row, from AddNew to Update, is one store, so an error at any step cancels the row and
// gives 1.
int16_t addRow(RunObjects& run, const products::Columns& cols)
{
    return rvrecv::storeReceived(run, [&] {
        platform::dao::Recordset& rs = *run.currentRecordset;
        rs.AddNew();
        setColumns(run, cols);
        rs.Fields(QStringLiteral("DateUpdated")).setValue(rowStamp());
        rs.Update();
    });
}

// The session's appender of product rows of a file: one slot for each column
// a record of the file may give, in the row's order, and one for the stamp
// after them. Null when the target's table lacks one of the columns.
platform::dao::RowAppender* productAppender(rvrecv::ReceiveTarget& target, platform::dao::Recordset& rs, int columns)
{
    auto& add = target.appender();
    // Two kinds of nothing are told apart: an empty optional means no appender has been tried in
    // this session, a null pointer inside it means the table lacks a column. The columns are
    // therefore checked once for a session and not for each record.
    if (!add) {
        QStringList names;
        for (int c = 0; c < columns; ++c)
            names << products::productColumnNames()[size_t(c)];
        // The stamp comes last, so its slot number equals the count of product columns; addRow
        // relies on this when it sets slot n.
        names << QStringLiteral("DateUpdated");
        const platform::dao::FieldList& fields = rs.Fields();
        const bool all =
            std::all_of(names.cbegin(), names.cend(), [&](const QString& n) { return fields.contains(n); });
        add = all ? std::make_unique<platform::dao::RowAppender>(rs, names) : nullptr;
    }
    return add->get();
}

// A received PLU or EAN row stored with its stamp. Two ways, one result: the
// session's appender writes the row through one prepared insert; a table that
// lacks one of the row's columns (or a set no target holds) takes the row
// through the edit buffer, which stores what the table holds and fails, as a
// write does, naming a column the row gives and the table lacks.
int16_t addRow(RunObjects& run, int16_t file, const products::ProductRow& row, rvrecv::ReceiveTarget* target)
{
    using products::ColumnKind;
    using products::kProductColumns;
    return rvrecv::storeReceived(run, [&] {
        platform::dao::Recordset& rs = *run.currentRecordset;
        const int n = products::productColumnsOf(file);
        if (platform::dao::RowAppender* add = target ? productAppender(*target, rs, n) : nullptr) {
            for (int c = 0; c < n; ++c) {
                // The one appender serves the whole session, so each slot is either set or unset
                // for each row; otherwise a column this record does not give could carry over the
                // value of an earlier one.
                if (!row.given[size_t(c)])
                    add->unset(c);
                else if (kProductColumns[c].kind == ColumnKind::Number)
                    add->setInt(c, row.number[size_t(c)]);
                else if (kProductColumns[c].kind == ColumnKind::Text)
                    add->setText(c, row.text[size_t(c)]);
                else
                    add->set(c, row.value(c));
            }
            add->setDate(n, rowStamp());
            add->add();
            // Leaves only the lambda; storeReceived then returns 0, and the edit buffer below is
            // not used.
            return;
        }
        rs.AddNew();
        const auto& names = products::productColumnNames();
        for (int c = 0; c < products::kProductColumnCount; ++c)
            if (row.given[size_t(c)])
                rs.Fields(names[size_t(c)]).setValue(row.value(c));
        rs.Fields(QStringLiteral("DateUpdated")).setValue(rowStamp());
        rs.Update();
    });
}

}  // namespace

// ---- PLUs ----------------------------------------------------------------------

bool GetPLUs(comms_t& ct)
{
    FS_PROC("RvRecv", "Function GetPLUs", faults::fsArgs("ct", "<comms_t>"));
    // File 15 is looked up before file 17, so that 17 is the last file looked up when cachedFds is
    // read for the description levels below.
    ct.layout.hasFds15 = GetFDSEntry(ct.layout, 15);
    // This check and the one on the description levels come before the delete, so a retrieve
    // refused here leaves the table as it was.
    if (!GetFDSEntry(ct.layout, 17)) {
        commsErrorCode = 26;
        return false;
    }
    if (recordCodecFacts(ct.layout.regtype).descLevels == DescLevels::ByDescSize) {
        products::DescriptionLevels levels;
        if (!products::pluDescriptionLevels(ct.layout.regtype, ct.layout.cachedFds, levels))
            return false;
        pluDescriptionLevels = levels.levels;
    }
    // Every product goes, EAN rows included, except on the types that keep
    // their EANs in file 49: there only the PLU rows, so a failing EAN step
    // cannot lose the EANs.
    if (recordCodecFacts(ct.layout.regtype).ean != EanGroup::None)
        execute(ct, QStringLiteral("Delete * from tblPluRetail where len(code) <= 6"));
    else
        execute(ct, QStringLiteral("Delete * from tblPluRetail"));
    // Has to live until the session is over: plu_handler writes to the record set it opened and
    // finds its appender through it. The set is closed when the function returns.
    Target target(ct, QStringLiteral("tblPluRetail"));
    return getPLUsCommon(ct) == 1;
}

// Runs the PLU session into whatever record set is current, so the caller must have opened the
// table and set pluDescriptionLevels where the type needs it. It returns the session's own result,
// of which GetPLUs takes only 1 as success.
int16_t getPLUsCommon(comms_t& ct)
{
    FS_PROC("RvRecv", "Function getPLUsCommon", faults::fsArgs("ct", "<comms_t>"));
    const RecordCodecFacts& f = recordCodecFacts(ct.layout.regtype);
    comms_params_init(ct, false, 0, 17, false, false, 0, 0);
    ct.link.jobString += QStringLiteral("//");
    GetFDSEntry(ct.layout, 17);
    const int16_t display = f.descLevels == DescLevels::ByDisplaySize ? 20 : 0;
    const int16_t points = f.smartCard ? 47 : 0;
    // At most one of the two is nonzero in the second form, so the sum is simply that field: 20 +
    // 0 gives 20, 0 + 47 gives 47, and neither gives 0. With both, the sum would be 67, a wrong
    // field number, so they are listed apart.
    if (display && points)
        add_field_list(ct, {1, 3, 4, 7, display, points});
    else
        add_field_list(ct, {1, 3, 4, 7, int16_t(display + points)});
    int32_t rows = fds_file_size(ct.layout, 17);
    SetProgressBarStartValues(rows);
    return establishRecvComms(ct, 3, false);
}

int16_t plu_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function plu_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    // Packet 0 carries the layout and no product. It has to be scanned first, because the record
    // walk and the field lookups below work from ct.layout.
    if (packet == 0) {
        scan_fds(ct, buf);
        return 0;
    }
    const products::CodecSettings settings = products::CodecSettings::current();
    // One row serves all records of the packet. addRow writes the columns marked as given, so
    // decodeProduct must set those marks anew for each record.
    products::ProductRow row;
    rvrecv::ReceiveTarget* const target = rvrecv::ReceiveTarget::of(ct);
    return rvrecv::eachRecord(ct, buf, [&](const rvrecv::Record& record) -> int16_t {
        const int32_t base = record.base;
        const auto field = [&](int16_t k) { return fieldBytesByNumber(ct, buf, base, k); };
        // Fields are looked up by their number in the file, not their place in the reply, because
        // 20 and 47 are asked for only on some types and would shift the places. The order here is
        // that of ProductFields, with the label as 0.
        const products::ProductFields fields{field(0), field(1),  field(3), field(4),
                                             field(7), field(20), field(47)};
        if (!products::decodeProduct(ct.layout.regtype, 17, fields, pluDescriptionLevels, ct.layout.hasFds15, settings, row))
            return rvrecv::damagedRecord();
        if (rvlink::tracing())
            rvlink::trace(QStringLiteral("From Handler, PLU # is ") + row.code14());
        // A nonzero result leaves eachRecord at once, so the remaining records of the packet are
        // not stored.
        if (const int16_t r = addRow(ct.run, 17, row, target); r != 0)
            return r;
        recvProgress(ct.layout, QStringLiteral("Retrieving PLUs"), record.last, [&] {
            return QStringLiteral("%1 records up-loaded [PLU: %2 - %3]")
                .arg(ct.link.packetCount)
                .arg(row.code14(), row.description1().trimmed());
        });
        return 0;
    });
}

// ---- EANs ----------------------------------------------------------------------

bool GetEANs(comms_t& ct)
{
    FS_PROC("RvRecv", "Function GetEANs", faults::fsArgs("ct", "<comms_t>"));
    if (!GetFDSEntry(ct.layout, 49)) {
        commsErrorCode = 26;
        return false;
    }
    const RecordCodecFacts& f = recordCodecFacts(ct.layout.regtype);
    // Both refusals, 26 for a missing file 49 and 30 for a type without EANs, come before the
    // delete, so the stored EANs stay.
    if (f.ean == EanGroup::None) {
        commsErrorCode = 30;
        return false;
    }
    // The counterpart of the delete in GetPLUs: a code of 6 characters counts as a PLU and stays,
    // one of 7 counts as an EAN and goes. The two retrieves can thus share one table and run one
    // after the other.
    execute(ct, QStringLiteral("Delete * from tblPluRetail where len(code) > 6"));
    Target target(ct, QStringLiteral("tblPluRetail"));
    int32_t rows = fds_file_size(ct.layout, 49);
    SetProgressBarStartValues(rows);
    comms_params_init(ct, false, 0, 49, false, false, 0, 0);
    ct.link.jobString += QStringLiteral("//");
    // The lookup comes before the field list because numfields is read from cachedFds there and
    // has to be that of file 49.
    GetFDSEntry(ct.layout, 49);
    // On smart card types the points field is the last one of the file, so its number is the field
    // count: with 9 fields the list is 1, 3, 4, 9. Other types pass 0 in that place.
    add_field_list(ct, {1, 3, 4, int16_t(f.smartCard ? ct.layout.cachedFds.numfields : 0)});
    return establishRecvComms(ct, 14, false) == 1;
}

int16_t ean_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function ean_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        scan_fds(ct, buf);
        return 0;
    }
    products::ProductRow row;
    rvrecv::ReceiveTarget* const target = rvrecv::ReceiveTarget::of(ct);
    return rvrecv::eachRecord(ct, buf, [&](const rvrecv::Record& record) -> int16_t {
        const int32_t base = record.base;
        // Fields by their place in the reply: label, 1, 3, 4, the points field.
        const auto field = [&](int16_t k) { return fieldBytes(ct, buf, base, k); };
        // The two empty entries stand where plu_handler passes fields 7 and 20, which GetEANs does
        // not ask for. Place 4 is the points field whatever its number in the file, which is why
        // places are used here and not numbers.
        const products::ProductFields fields{field(0), field(1), field(2), field(3), {}, {}, field(4)};
        // EAN rows are decoded with one description level, no file 15 and default settings, so
        // pluDescriptionLevels plays no part.
        if (!products::decodeProduct(ct.layout.regtype, 49, fields, 1, false, {}, row))
            return rvrecv::damagedRecord();
        if (const int16_t r = addRow(ct.run, 49, row, target); r != 0)
            return r;
        recvProgress(ct.layout, QStringLiteral("Retrieving EANs"), record.last, [&] {
            return QStringLiteral("%1 records up-loaded [EAN: %2 - %3]")
                .arg(ct.link.packetCount)
                .arg(row.code14(), row.description1().trimmed());
        });
        return 0;
    });
}

// ---- linked EANs -----------------------------------------------------------------

bool GetEanPluLinks(comms_t& ct)
{
    FS_PROC("RvRecv", "Function GetEanPluLinks", faults::fsArgs("ct", "<comms_t>"));
    // The file that holds the links depends on the register type, so the number is taken from the
    // type's facts and used for the lookup, the size and the request alike.
    const int16_t file = recordCodecFacts(ct.layout.regtype).linkRetrieveFile;
    if (!GetFDSEntry(ct.layout, file)) {
        commsErrorCode = 26;
        return false;
    }
    // Takes the links of the whole table, not those of one register, so the retrieve replaces them
    // all.
    execute(ct, QStringLiteral("Delete * from tblLinkedBarcodes"));
    Target target(ct, QStringLiteral("tblLinkedBarcodes"));
    int32_t rows = fds_file_size(ct.layout, file);
    SetProgressBarStartValues(rows);
    comms_params_init(ct, false, 0, file, false, false, 0, 0);
    ct.link.jobString += QStringLiteral("//");
    GetFDSEntry(ct.layout, file);
    // Only field 1, the PLU, is asked for; the handler reads the label, the EAN, at place 0 in
    // front of it.
    add_field_list(ct, {1});
    return establishRecvComms(ct, 31, false) == 1;
}

int16_t linked_ean_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function linked_ean_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        scan_fds(ct, buf);
        return 0;
    }
    return rvrecv::eachRecord(ct, buf, [&](const rvrecv::Record& record) -> int16_t {
        const int16_t base = record.base;
        const QByteArray label = fld(ct, buf, base, 0, 0, ct.layout.fieldLength[0]);
        const QByteArray pluDigits = fld(ct, buf, base, 1, 0, ct.layout.fieldLength[1]);
        // Both are product codes: digits, and nothing else.
        if (!products::isCode(label) || !products::isCode(pluDigits))
            return rvrecv::damagedRecord();
        // The EAN is stored in its 14 character form, the PLU with the digits as they came.
        const QString ean = products::code14OfLabel(label);
        const QString plu = QString::fromLatin1(pluDigits);
        // A link already stored in this session (same EAN and PLU) fails the
        // retrieve, so the run's rollback keeps the links it had.
        const int16_t r = addRow(
            ct.run,
            {{QStringLiteral("PluNum"), plu}, {QStringLiteral("EanNum"), ean}, {QStringLiteral("LocationNumber"), 1}});
        if (r != 0)
            return r;
        recvProgress(ct.layout, QStringLiteral("Retrieving EAN to PLU Links"),
                     QStringLiteral("%1 records up-loaded [EAN: %2 --> %3]").arg(ct.link.packetCount).arg(ean, plu));
        return 0;
    });
}

// ---- TCP/IP interface -------------------------------------------------------------

bool GetTcpConfig(comms_t& ct)
{
    FS_PROC("RvRecv", "Function GetTcpConfig", faults::fsArgs("ct", "<comms_t>"));
    if (!GetFDSEntry(ct.layout, 15)) {
        commsErrorCode = 30;
        return false;
    }
    execute(ct, QStringLiteral("Delete * from tblTcpConfig where RegisterNumber = ?"), Parameters{ct.layout.registerNumber()});
    Target target(ct, QStringLiteral("tblTcpConfig"));
    comms_params_init(ct, false, 0, 15, false, false, 0, 0);
    // The session's progress is kept here: -1 until a data packet comes, 42 while the settings are
    // not finished, 0 once a kind 20 record has stored the row.
    ct.rx.tcpConfigEnd = -1;
    const int16_t r = establishRecvComms(ct, 39, false);
    // A session that ended well is not enough: without a stored row the mark is still -1 or 42 and
    // the retrieve fails.
    return r == 1 && ct.rx.tcpConfigEnd == 0;
}

// Builds one table row from many records: kind 1 begins it, other kinds fill its columns and kind
// 20 stores it. The row stays in edit in the record set between records and packets.
int16_t gamconfig_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function gamconfig_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    // The header is known by its text here, not by packet number 0 as in the other handlers, so a
    // header in a later packet is scanned too.
    if (buf.startsWith("/HDR1/")) {
        scan_fds(ct, buf);
        return 0;
    }
    // Set again by each data packet, so the row must be finished in the last one: if packet 2
    // stores it and packet 3 brings more data without a kind 20, the mark ends at 42.
    ct.rx.tcpConfigEnd = 42;
    platform::dao::Recordset& rs = *ct.run.currentRecordset;
    return rvrecv::eachRecord(ct, buf, [&](const rvrecv::Record& record) -> int16_t {
        const int16_t base = record.base;
        const int32_t kind = fieldByte(ct, buf, base, 0);
        const QByteArrayView data = fieldBytes(ct, buf, base, 1);
        int16_t r = 0;
        if (kind == 1) {
            r = rvrecv::storeReceived(ct.run, [&] {
                // A second kind 1 before a kind 20 drops the unfinished row and begins a new one.
                if (rs.EditMode() != 0)
                    rs.CancelUpdate();
                rs.AddNew();
                rs.Fields(QStringLiteral("RegisterNumber")).setValue(ct.layout.registerNumber());
            });
        } else if (rs.EditMode() == 0) {
            // Tested before kind 20, so Update is not called without a row in edit.
            return 0;  // no kind-1 record has begun a row
        } else if (kind == 20) {
            r = rvrecv::storeReceived(ct.run, [&] {
                rs.Fields(QStringLiteral("DateUpdated")).setValue(rowStamp());
                rs.Update();
            });
            if (r == 0)
                ct.rx.tcpConfigEnd = 0;
        } else {
            const products::Columns cols = common::tcpconfig::decodeRecord(kind, data);
            // Secret values are given to the trace before the store is tried, so it knows them by
            // the time a store can fail.
            if (common::tcpconfig::isSecretKind(kind))
                for (const auto& [name, value] : cols)
                    rvlink::addTraceSecret(value.toString());
            // A failed store cancels the row in edit, so the values gathered so far are gone and
            // the nonzero result ends the session.
            r = rvrecv::storeReceived(ct.run, [&] { setColumns(ct.run, cols); });
        }
        if (r != 0)
            return r;
        return 0;
    });
}

namespace rvrecv {

// Must run before a session of these retrieves, since a number without its handler stops the
// session with code 46. The numbers have to match those the Get functions pass to
// establishRecvComms. Each handler takes its packets as bytes, the default form.
void registerProductHandlers()
{
    registerReceiveHandler(3, plu_handler);
    registerReceiveHandler(14, ean_handler);
    registerReceiveHandler(31, linked_ean_handler);
    registerReceiveHandler(39, gamconfig_handler);
}

}  // namespace rvrecv
