/*
 * Turns database rows into register records for products, departments, barcode links and TCP/IP
 * settings. Each sender looks up its file's layout, reads its query through Rows, passes the
 * encoded records to hand and ends a good run with flushFDS; a result of 1 means success. Layout
 * lookups share ct.layout.cachedFds, so the order of the GetFDSEntry calls matters. The product
 * and department senders go on past records that do not fit, and leave a count of them and the
 * list of cut descriptions in two globals.
 */
#include "send/product_senders.h"

#include "common/null_safe.h"
#include "common/product_records.h"
#include "common/rv_misc.h"
#include "common/tcp_config_records.h"
#include "faults/fs_guard.h"
#include "link/fds.h"
#include "link/fds_layouts.h"
#include "link/comms_results.h"
#include "link/progress.h"
#include "link/record_sender.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/dao/dao.h"
#include "platform/vb_runtime.h"

#include <algorithm>

namespace products = common::products;

namespace {

using platform::dao::Parameters;
using namespace rvlink::regtypes;

QString caption(const RegisterLayout& layout)
{
    return QStringLiteral("Send to ECR ") + layout.registerNumber();
}

// A read-only set of rows, closed (and per-record progress cleared) when the
// sender returns. Columns the query lacks read as Null.
class Rows {
public:
    // Publishes the set in run.currentRecordset as a bare pointer while this object owns it, so
    // only one Rows should live at a time for a context. For an empty query total stays 0.
    Rows(comms_t& ct, const QString& sql, const Parameters& params = {}) : ct_(ct)
    {
        rs_ = ct.run.runDatabase->OpenRecordset(sql, platform::dao::dbOpenSnapshot, params);
        ct.run.currentRecordset = rs_.get();
        if (!rs_->EOF_()) {
            rs_->MoveLast();
            total = int32_t(rs_->RecordCount());
            rs_->MoveFirst();
        }
    }
    ~Rows()
    {
        // The set may have been closed already, so it is asked first; the shared pointer is
        // cleared in either case.
        if (rs_ && rs_->isOpen())
            rs_->Close();
        ct_.run.currentRecordset = nullptr;
        perRecordProgress = false;
    }
    // A copy would close the set and clear the shared pointer while the other object was still
    // reading.
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    bool eof() const { return rs_->EOF_(); }
    void next() { rs_->MoveNext(); }
    void first()
    {
        // DAO raises an error when asked to move in an empty set, so a pass over no rows just
        // finds eof.
        if (total > 0)
            rs_->MoveFirst();
    }
    // A column of the set, found once; one the query lacks reads Null.
    platform::dao::Column column(const QString& name) const { return rs_->column(name); }
    // NullSafeStr of a column's value. It calls no traced procedure, so a send
    // writes no trace line for each row it reads.
    static QString text(const platform::dao::Column& column)
    {
        return platform::vb::NullSafeStr(column.value()).toString();
    }
    QString text(const QString& name) const { return text(column(name)); }
    // The rows' reader: the columns an encoder reads found once, values of the current row.
    products::RowReader reader() const { return products::RowReader(*rs_); }

    int32_t total = 0;

private:
    comms_t& ct_;
    platform::dao::RecordsetPtr rs_;
};

// A stored code as a results line shows it: control characters as '?'.
QString shownCode(QString code)
{
    for (QChar& c : code)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    return code;
}

// The closing 0 and 1 are the record's address and count: each encoded record goes out singly. The
// result is sendFDSRecord's, where 1 means accepted.
int16_t hand(comms_t& ct, int16_t sendtype, int16_t file, int32_t maxrecno, int16_t labelsize, const dataSize_t& dsizes,
             const QString& record)
{
    return sendFDSRecord(ct, sendtype, file, maxrecno, labelsize, dsizes, record.toLatin1(), 0, 1);
}

// Leaves run.currentRecordset alone, unlike Rows, so it can be used without disturbing a set in
// use.
int32_t count(RunObjects& run, const QString& sql, const Parameters& params)
{
    auto rs = run.runDatabase->OpenRecordset(sql, platform::dao::dbOpenSnapshot, params);
    const int32_t n = rs->EOF_() ? 0 : rs->Fields(0).Value().toInt();
    rs->Close();
    return n;
}

// The select list of a table's columns an encoder reads: a row is read
// without the columns no record takes (a column the table lacks reads as Null
// either way).
QString encoderColumns(RunObjects& run, const QString& table)
{
    // The brackets keep a column name that is also an SQL word from breaking the statement.
    // sendPLUFile itself reads Code and Description1 from this list, so sendColumns has to name
    // them or they read as Null.
    QStringList list;
    if (const auto td = run.runDatabase->TableDefs().find(table))
        for (const auto& f : td->Fields())
            if (products::sendColumns().contains(f->Name(), Qt::CaseInsensitive))
                list << QLatin1Char('[') + f->Name() + QLatin1Char(']');
    // An unknown table or one without a matching column falls back to all columns, since an empty
    // select list would not be valid SQL.
    return list.isEmpty() ? QStringLiteral("*") : list.join(QStringLiteral(", "));
}

// Clears Modified on the rows a flushed pass delivered, in one transaction.
void clearModified(RunObjects& run, const QStringList& codes)
{
    if (codes.isEmpty())
        return;
    platform::dao::Workspace* ws = run.runWorkspace;
    // Without a workspace the statements run with no transaction around them.
    if (ws)
        ws->BeginTrans();
    try {
        // Some hundred codes a statement.
        constexpr qsizetype chunk = 400;
        // 950 codes take three statements, of 400, 400 and 150 codes. Each has one question mark
        // for each code, so three codes give ?,?,? and the values never become part of the SQL
        // text.
        for (qsizetype at = 0; at < codes.size(); at += chunk) {
            const qsizetype n = std::min(chunk, codes.size() - at);
            QString marks = QStringLiteral("?");
            marks.reserve(2 * n);
            for (qsizetype i = 1; i < n; ++i)
                marks += QLatin1String(",?");
            Parameters p;
            p.reserve(n);
            for (qsizetype i = 0; i < n; ++i)
                p.append(codes[at + i]);
            run.runDatabase->Execute(
                QStringLiteral("UPDATE tblPluRetail SET Modified = No WHERE Code IN (") + marks + QLatin1Char(')'),
                platform::dao::dbFailOnError, p);
        }
    } catch (...) {
        // Undoes the chunks already run, so either all delivered rows lose their mark or none
        // does. Rows that keep it are picked up again by the next send of modified products.
        if (ws)
            ws->Rollback();
        throw;
    }
    if (ws)
        ws->CommitTrans();
}

// A sent record's cut descriptions: its code once under each width.
void noteCuts(const products::Record& rec, const QString& code)
{
    // The second value of a cut is its width. A record with two texts cut to 12 and one to 16 is
    // listed once under 12 and once under 16. Looking at the last code is enough, because a
    // record's cuts are noted together.
    for (const auto& c : rec.cut) {
        QStringList& codes = cutTexts.codes[c.second];
        if (codes.isEmpty() || codes.constLast() != code)
            codes << code;
    }
}

void startCuts(const QString& noun)
{
    // The noun is given in the singular; cutTextsNote adds the s. Clearing the lists here keeps an
    // earlier send's codes out of the next note.
    cutTexts.noun = noun;
    cutTexts.codes.clear();
}

}  // namespace

// Set to 0 at the start of a product or department send and raised by reportUnfitRecord; it keeps
// its value after the send.
int32_t unfitRecordCount = 0;
// Filled by noteCuts during a send and read by cutTextsNote afterwards, until the next startCuts.
CutTexts cutTexts;

QString cutTextsNote()
{
    FS_PROC("RvSend", "Function cutTextsNote");
    // The codes named in a line; the rest are counted.
    constexpr qsizetype named = 10;
    QStringList parts;
    // Gives one part for each width, joined by semicolons, and an empty text when nothing was cut.
    for (const auto& [width, codes] : cutTexts.codes) {
        const qsizetype n = codes.size();
        QString part = QStringLiteral("%1 %2%3 with descriptions cut to %4 characters: %5")
                           .arg(n)
                           .arg(cutTexts.noun, n == 1 ? QString() : QStringLiteral("s"))
                           .arg(width)
                           .arg(codes.mid(0, named).join(QStringLiteral(", ")));
        // With 12 codes the first 10 are named and the text ends in "and 2 more".
        if (n > named)
            part += QStringLiteral(" and %1 more").arg(n - named);
        parts << part;
    }
    return parts.join(QStringLiteral("; "));
}

void reportUnfitRecord(const RegisterLayout& layout, const QString& kind, const QString& code, const QString& column,
                       const QString& value)
{
    FS_PROC("RvSend", "Sub reportUnfitRecord", faults::fsArgs("kind", kind, "code", code, "column", column));
    // Counts and reports only: the caller passes over the record, goes on with the next and fails
    // the send at its end.
    ++unfitRecordCount;
    QString reason = QStringLiteral("Not sent: %1 %2 does not fit the ECR").arg(column, value);
    RefreshCommsResult(layout.registerNumber(), kind + QLatin1Char(' ') + code, false, reason);
}

// Runs up to two passes over one set of rows: file 17 for codes that fit its label, then file 49
// for longer ones. With a label of 3 bytes, pluDigits is 6, so 123456 belongs to the first pass
// and 5012345678900 to the second. A record that does not fit does not stop the others, but makes
// the result false.
bool sendPLUFile(comms_t& ct, bool modifiedOnly, bool DontClearModifiedFlag)
{
    FS_PROC("RvSend", "Function sendPLUFile",
            faults::fsArgs("ct", "<comms_t>", "modifiedOnly", modifiedOnly, "DontClearModifiedFlag",
                           DontClearModifiedFlag));
    unfitRecordCount = 0;
    startCuts(QStringLiteral("product"));
    const RecordCodecFacts& facts = recordCodecFacts(ct.layout.regtype);
    // File 15 is looked up first because the lookup of file 17 must come last: the lines below
    // read its layout from cachedFds.
    ct.layout.hasFds15 = GetFDSEntry(ct.layout, 15);
    if (!GetFDSEntry(ct.layout, 17)) {
        commsErrorCode = 26;
        return false;
    }
    // The label holds two digits in each byte.
    const int16_t pluDigits = int16_t(2 * ct.layout.cachedFds.labelsize);
    products::DescriptionLevels levels;
    if (!products::pluDescriptionLevels(ct.layout.regtype, ct.layout.cachedFds, levels)) {
        commsErrorCode = 53;
        return false;
    }
    QString where = QStringLiteral(" where Delete = No");
    if (modifiedOnly)
        where += QStringLiteral(" and Modified = Yes");
    // Serves the progress display only. The pass leaves out further rows by its own tests, so
    // fewer records than this may be sent.
    const int32_t pluCount =
        count(ct.run, QStringLiteral("SELECT Count(*) from tblPluRetail") + where + QStringLiteral(" and Len(Code) <= ?"),
              Parameters{pluDigits});
    if (pluCount > 0) {
        int32_t m = pluCount;
        SetProgressBarStartValues(m);
    }
    const bool eanFile = facts.countsEans && GetFDSEntry(ct.layout, 49);
    const int32_t eanCount = eanFile
        ? count(ct.run, QStringLiteral("SELECT Count(*) from tblPluRetail") + where + QStringLiteral(" and Len(Code) > ?"),
                Parameters{pluDigits})
        : 0;
    // The lookup of file 49 may have replaced the cached layout, so file 17 is made current again.
    GetFDSEntry(ct.layout, 17);
    Rows rows(ct,
              QStringLiteral("SELECT ") + encoderColumns(ct.run, QStringLiteral("tblPluRetail")) +
                  QStringLiteral(" from tblPluRetail") + where);
    const int16_t sendtype = modifiedOnly || facts.pluFixedAmountEntry ? 0 : 1;
    const products::CodecSettings settings = products::CodecSettings::current();
    const products::RowReader row = rows.reader();
    // The columns are found once, outside the loop; their values follow the current row.
    const platform::dao::Column codeColumn = rows.column(QStringLiteral("Code"));
    const platform::dao::Column descColumn = rows.column(QStringLiteral("Description1"));
    bool unfitSeen = false;

    // Sends the rows belonging to one file and flushes them. Returns 1 on success, otherwise the
    // first failing result, or -100 when the type has no record layout. Both passes start again at
    // the first row of the same snapshot.
    const auto pass = [&](int16_t file, int32_t passCount) -> int16_t {
        const int32_t maxrecno = fds_file_size(ct.layout, file);
        const int16_t labelsize = fds_label_size(ct.layout, file);
        // A negative pluMaxCode stands for the number of records in file 17, and a limit of 0
        // switches the test below off.
        const int32_t limit = facts.pluMaxCode < 0 ? fds_file_size(ct.layout, 17) : facts.pluMaxCode;
        GetFDSEntry(ct.layout, file);  // the header names the fields of this file's layout
        // A copy, so the encoder keeps this file's layout whatever later lookups do to cachedFds.
        const FDSEntry layout = ct.layout.cachedFds;
        QStringList delivered;
        int32_t n = 0;
        const QString command = file == 17 ? QStringLiteral("Sending PLUs") : QStringLiteral("Sending EANs");
        const QString kind = file == 17 ? QStringLiteral("PLU") : QStringLiteral("EAN");
        // The texts of the last record handed over, shown when due and at the end.
        QString shownKey, shownDesc;
        const auto texts = [&] {
            return ProgressTexts{
                caption(ct.layout), command,
                QStringLiteral("Record %1 of %2 records [%3: %4 - %5]")
                    .arg(n)
                    .arg(passCount)
                    .arg(kind, (QStringLiteral("0000000000000") + shownKey).right(14), shownDesc.trimmed())};
        };
        const auto showPending = [&] {
            if (passCount != 0 && n != 0)
                UpdateProgress(true, texts);
        };
        for (rows.first(); !rows.eof(); rows.next()) {
            const QString code = Rows::text(codeColumn);
            if (!products::isProductCode(code)) {
                // Formatted, it would be another key (or none): reported once.
                if (file == 17) {
                    // Both passes meet this row, so only the first reports it. Control characters
                    // are replaced before the code reaches the results line.
                    reportUnfitRecord(ct.layout, kind, shownCode(code), QStringLiteral("Code"), shownCode(code));
                    unfitSeen = true;
                    // The bar was set up with the rows whose code has at most pluDigits
                    // characters, so only such a row moves it.
                    if (code.size() <= pluDigits)
                        Step_Progress();
                }
                continue;
            }
            // Each valid code belongs to exactly one pass, decided by its stored length, before
            // any formatting.
            if ((code.size() <= pluDigits) != (file == 17))
                continue;
            const QString key = FormatPluNumber(ct.layout.regtype, code, file, settings.skipBarcodeFormat);
            const QString digits = removeLeadingZeros(key);
            // Leading zeros do not count: with a 3-byte label 00123456 still fits, while 1234567
            // is passed over.
            if (digits.size() > 2 * labelsize)
                continue;
            // With a limit of 9999, code 9999 is sent and 10000 is passed over.
            if (limit != 0 && digits.toLongLong() > limit)
                continue;
            products::Record rec;
            if (!products::encodePlu(ct.layout.regtype, file, layout, levels, ct.layout.hasFds15, settings, row, rec)) {
                showPending();
                return -100;  // no record layout for the type
            }
            // unfit holds the name of the column whose value is too large for its field, so the
            // same name fetches the value for the report.
            if (!rec.unfit.isEmpty()) {
                reportUnfitRecord(ct.layout, kind, code, rec.unfit, rows.text(rec.unfit));
                unfitSeen = true;
                Step_Progress();
                continue;
            }
            const int16_t r = hand(ct, sendtype, file, maxrecno, labelsize, rec.sizes, rec.text);
            if (r != 1) {
                showPending();
                return r;
            }
            // Noted only after the record was accepted, so the note names no product that was
            // refused.
            noteCuts(rec, code);
            ++n;
            if (passCount != 0) {
                shownKey = key;
                shownDesc = Rows::text(descColumn);
                // The last record is drawn at once, the others only when a repaint is due. Rows
                // left out can keep n below passCount; showPending then draws the final state.
                UpdateProgress(n == passCount, texts);
            }
            Step_Progress();
            // Keeps the stored code, not the formatted key, because clearModified looks rows up by
            // the Code column.
            if (!DontClearModifiedFlag)
                delivered.append(code);
        }
        showPending();
        // Records may still be waiting in the sender, so the pass counts as delivered only after
        // this. The early returns above skip it, and then no row of the pass loses its mark.
        const int16_t r = flushFDS(ct);
        // Only rows the register was seen to take lose their mark.
        if (r == 1 && !DontClearModifiedFlag)
            clearModified(ct.run, delivered);
        return r;
    };

    int16_t r = pass(17, pluCount);
    // The second pass needs a successful first one, a type with an EAN group and a register that
    // has file 49.
    if (r == 1 && facts.ean != EanGroup::None && eanFile) {
        if (eanCount > 0) {
            int32_t m = eanCount;
            SetProgressBarStartValues(m);
        }
        r = pass(49, eanCount);
    }
    // The transfer itself went well here: the fitting records were sent and, if wanted, their
    // marks cleared. The false result tells the caller that some were left out.
    if (r == 1 && unfitSeen) {
        commsErrorCode = kValuesDoNotFit;
        return false;
    }
    return r == 1;
}

bool sendDEPTFile(comms_t& ct, bool modifiedOnly)
{
    FS_PROC("RvSend", "Function sendDEPTFile", faults::fsArgs("ct", "<comms_t>", "modifiedOnly", modifiedOnly));
    unfitRecordCount = 0;
    startCuts(QStringLiteral("department"));
    // As in sendPLUFile, file 15 comes before the file being sent, whose layout is then copied
    // from cachedFds.
    ct.layout.hasFds15 = GetFDSEntry(ct.layout, 15);
    if (!GetFDSEntry(ct.layout, 1)) {
        commsErrorCode = 26;
        return false;
    }
    const FDSEntry layout = ct.layout.cachedFds;
    const int16_t sendtype = recordCodecFacts(ct.layout.regtype).pluFixedAmountEntry ? 0 : 1;
    Rows rows(ct, QStringLiteral("SELECT * from tblDepartments ORDER BY DeptNum"));
    // Refused before anything is sent: a file of 99 records does not take 100 departments.
    if (rows.total > layout.NumRecords)
        return false;
    int32_t m = rows.total;
    SetProgressBarStartValues(m);
    const products::CodecSettings settings = products::CodecSettings::current();
    const int32_t maxrecno = fds_file_size(ct.layout, 1);
    const int16_t labelsize = fds_label_size(ct.layout, 1);
    // Starts at 1, so an empty table goes straight to the flush, which then decides the result.
    int16_t r = 1;
    int32_t n = 0;
    bool unfitSeen = false;
    const products::RowReader row = rows.reader();
    for (; !rows.eof(); rows.next()) {
        products::Record rec;
        if (!products::encodeDept(ct.layout.regtype, layout, ct.layout.hasFds15, settings, row, rec)) {
            // Also keeps the flush below from running.
            r = 0;
            break;
        }
        if (!rec.unfit.isEmpty()) {
            reportUnfitRecord(ct.layout, QStringLiteral("Dept"), rows.text(QStringLiteral("DeptNum")), rec.unfit,
                              rows.text(rec.unfit));
            unfitSeen = true;
            Step_Progress();
            continue;
        }
        r = hand(ct, sendtype, 1, maxrecno, labelsize, rec.sizes, rec.text);
        if (r != 1)
            break;
        noteCuts(rec, rows.text(QStringLiteral("DeptNum")));
        ++n;
        UpdateProgress(
            caption(ct.layout), QStringLiteral("Sending Departments"),
            QStringLiteral("Record %1 of %2 records [Dept: %3 - %4]")
                .arg(n)
                .arg(rows.total)
                .arg(rows.text(QStringLiteral("DeptNum")), rows.text(QStringLiteral("DEPTDescription")).trimmed()),
            true, true);
        Step_Progress();
    }
    if (r == 1)
        r = flushFDS(ct);
    if (r == 1 && unfitSeen) {
        commsErrorCode = kValuesDoNotFit;
        return false;
    }
    return r == 1;
}

bool sendLinkedEanFile(comms_t& ct, bool Progress, bool modifiedOnly)
{
    FS_PROC("RvSend", "Function sendLinkedEanFile",
            faults::fsArgs("ct", "<comms_t>", "Progress", Progress, "modifiedOnly", modifiedOnly));
    perRecordProgress = Progress;
    // A file number of 0 marks a type that takes no links.
    const int16_t file = recordCodecFacts(ct.layout.regtype).linkSendFile;
    if (file == 0) {
        commsErrorCode = 30;
        // Cleared by hand because no Rows exists yet; from the next step on its destructor does
        // this on each return.
        perRecordProgress = false;
        return false;
    }
    Rows rows(ct, QStringLiteral("SELECT * from tblLinkedBarcodes ORDER BY PluNum"));
    int32_t m = rows.total;
    SetProgressBarStartValues(m);
    if (!GetFDSEntry(ct.layout, file)) {
        commsErrorCode = 26;
        return false;
    }
    const int16_t f1 = ct.layout.cachedFds.fieldSizeByNumber[1];
    const dataSize_t sizes = fds_data_sizes(ct.layout, file, {1});
    const int32_t maxrecno = fds_file_size(ct.layout, file);
    const int16_t labelsize = fds_label_size(ct.layout, file);
    const int16_t sendtype = modifiedOnly ? 0 : 1;
    // Starts at 0, so an empty link table returns false without a flush.
    int16_t r = 0;
    int32_t n = 0;
    while (!rows.eof()) {
        const QString ean = rows.text(QStringLiteral("EanNum"));
        const QString plu = rows.text(QStringLiteral("PluNum"));
        r = hand(ct, sendtype, file, maxrecno, labelsize, sizes,
                 products::linkRecord(ean, plu, labelsize, f1).toUpper());
        if (r != 1)
            break;
        ++n;
        // The row moves on before the progress text is made; the text uses the ean and plu read
        // above and still shows the link just sent.
        rows.next();
        UpdateProgress(caption(ct.layout), QStringLiteral("Sending EAN to PLU Links"),
                       QStringLiteral("Record %1 of %2 records [EAN: %3 --> %4]")
                           .arg(n)
                           .arg(rows.total)
                           .arg(ean, removeLeadingZeros(plu.trimmed())),
                       true, true);
        Step_Progress();
    }
    if (r != 1)
        return false;
    return flushFDS(ct) == 1;
}

bool SendTcpConfig(comms_t& ct, const bool& allowCalvTransChange)
{
    FS_PROC("RvSend", "Function SendTcpConfig",
            faults::fsArgs("ct", "<comms_t>", "allowCalvTransChange", allowCalvTransChange));
    Rows rows(ct, QStringLiteral("SELECT * from tblTcpConfig where RegisterNumber = ?"),
              Parameters{ct.layout.registerNumber()});
    GetFDSEntry(ct.layout, 17);
    if (!GetFDSEntry(ct.layout, 15)) {
        commsErrorCode = 26;
        return false;
    }
    const dataSize_t sizes = fds_data_sizes(ct.layout, 15, {1});
    const int16_t S = sizes[0];
    const int32_t N = fds_file_size(ct.layout, 15);
    const int16_t L = fds_label_size(ct.layout, 15);
    // The header of the records is made from cachedFds, so file 15 is made current once more after
    // the size lookups.
    GetFDSEntry(ct.layout, 15);
    int32_t m = rows.total;
    SetProgressBarStartValues(m);
    const common::tcpconfig::Identity id{ct.layout.registerNumber(), ct.layout.registerName, ct.link.realmUser,
                                         ct.link.realmPassword};
    // The passwords travel only inside their records: no trace shows them.
    rvlink::addTraceSecret(ct.link.realmPassword);
    int32_t sent = 0;
    const products::RowReader row = rows.reader();
    for (; !rows.eof(); rows.next()) {
        // Registered before the row's first record is built, so that traces written while it is
        // sent already leave the password out.
        rvlink::addTraceSecret(rows.text(QStringLiteral("ISPPassword")));
        // One row gives a record for each record number of file 15: with N = 20, one row makes 20
        // records, and kind selects what each holds.
        for (int32_t kind = 1; kind <= N; ++kind) {
            const QString record = common::tcpconfig::recordText(kind, S, row, id, allowCalvTransChange);
            // A refused record ends the send at once, without a flush.
            if (hand(ct, 1, 15, N, L, sizes, record) != 1)
                return false;
        }
        ++sent;
        UpdateProgress(caption(ct.layout), QStringLiteral("Sending TCP/IP Config"),
                       QStringLiteral("Record %1 of %2 records").arg(sent).arg(rows.total), true, true);
        Step_Progress();
    }
    return flushFDS(ct) == 1;
}
