/*
 * Sends a register's settings to it: service parameters, clock, key tables, condiments, menus,
 * function texts and logo lines. Apart from the clock, a sender selects the register's rows in
 * order, turns them into hex text records, passes these to the buffering record sender through
 * hand(), and returns true only when every record and the flush in finish() gave 1. The form
 * tables keyed by register type choose between a plain table (negative number, addressed by byte
 * offset) and a file whose records carry their own label. Layout lookups share one cached entry in
 * ct.layout, so values of one file must be read before the next file is looked up.
 */
#include "send/rv_send.h"

#include "common/null_safe.h"
#include "faults/fs_guard.h"
#include "link/fds.h"
#include "link/fds_layouts.h"
#include "link/progress.h"
#include "link/record_sender.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/dao/dao.h"
#include "send/data_source.h"
#include "send/send_records.h"
#include "common/csv.h"

#include <QStringList>

// The all-zero sizes go with the negative-numbered tables, whose records are placed by address and
// count instead of by field. They are also the starting value where a sender may later switch to a
// file layout.
const dataSize_t emptyFieldSizes{};

namespace {

using platform::dao::Parameters;
using namespace rvlink::regtypes;

// Builds the format mask for a numeric label. A label of 2 bytes takes two digits per byte, so
// zeros(4) gives 0000 and key 7 becomes 0007.
QString zeros(int n)
{
    return QString(n, QLatin1Char('0'));
}

// The rows of one sender: open from the query to the sender's return, which
// closes them and clears per-record progress on every path.
class SenderRows {
public:
    SenderRows(comms_t& ct, const QString& sql, const Parameters& params) : ct_(ct)
    {
        // A DAO recordset counts only the rows visited so far, so the constructor runs to the last
        // row before reading RecordCount and then rewinds. An empty result skips this, because
        // there is no row to move to, and total stays 0.
        rs_ = ct.run.runDatabase->OpenRecordset(sql, platform::dao::dbOpenSnapshot, params);
        ct.run.currentRecordset = rs_.get();
        if (!rs_->EOF_()) {
            rs_->MoveLast();
            total = int32_t(rs_->RecordCount());
            rs_->MoveFirst();
        }
    }
    // The body runs before rs_ is destroyed, so the run's raw pointer is cleared while the
    // recordset still exists and never dangles.
    ~SenderRows()
    {
        if (rs_ && rs_->isOpen())
            rs_->Close();
        ct_.run.currentRecordset = nullptr;
        perRecordProgress = false;
    }
    // A copy would close the shared recordset and clear the run's pointer while the other object
    // was still reading.
    SenderRows(const SenderRows&) = delete;
    SenderRows& operator=(const SenderRows&) = delete;

    // Looks at the first row only; the rest are taken to have the same type. An empty result gives
    // false, so a sender without rows goes on to its final flush and can still succeed.
    bool firstRowOfOtherType() const
    {
        return !rs_->EOF_() && rs_->Fields(QStringLiteral("regtype")).Value().toInt() != ct_.layout.regtype;
    }
    bool eof() const { return rs_->EOF_(); }
    void next() { rs_->MoveNext(); }
    // Rewinds for another pass over the same rows. The test on total keeps an empty recordset from
    // being moved.
    void first()
    {
        if (total > 0)
            rs_->MoveFirst();
    }
    QVariant value(const QString& name) const { return rs_->Fields(name).Value(); }
    QString text(const QString& name) const { return NullSafeStr(value(name)).toString(); }
    int64_t number(const QString& name) const { return NullSafeNum(value(name)).toLongLong(); }

    int32_t total = 0;

private:
    comms_t& ct_;
    platform::dao::RecordsetPtr rs_;
};

// Clears per-record progress on the paths that open no rows.
struct ProgressOff {
    ~ProgressOff() { perRecordProgress = false; }
};

Parameters registerKey(const RegisterLayout& layout)
{
    return Parameters{layout.registerNumber()};
}

QString caption(const RegisterLayout& layout)
{
    return QStringLiteral("Send to ECR ") + layout.registerNumber();
}

void recordProgress(const RegisterLayout& layout, const QString& command, int32_t n, int32_t m)
{
    UpdateProgress(caption(layout), command, QStringLiteral("Record %1 of %2 records").arg(n).arg(m), true, true);
    Step_Progress();
}

// A result of 1 means accepted. Only then is the buffer flushed; another result is passed on
// unchanged, so a failed send does not push out what is still buffered.
int16_t finish(comms_t& ct, int16_t r)
{
    return r == 1 ? flushFDS(ct) : r;
}

// Records are hex digits and register text in a QString, converted to single bytes here. For a
// file, addr is 0 and count is 1 record; for a table, addr is the byte offset and count the number
// of bytes, for example 50 for 25 key codes of 2 bytes.
int16_t hand(comms_t& ct, int16_t sendtype, int16_t file, int32_t maxrecno, int16_t labelsize, const dataSize_t& dsizes,
             const QString& record, int32_t addr, int32_t count)
{
    return sendFDSRecord(ct, sendtype, file, maxrecno, labelsize, dsizes, record.toLatin1(), addr, count);
}

// The label size of file 17 (bytes of one PLU code); 0 with code 26 when the
// register has no layout of it or the layout gives no label.
int16_t pluLabelSize(RegisterLayout& layout)
{
    // The lookup leaves file 17 in cachedFds, so callers take this size first and look up their
    // own file afterwards. Rejecting a size of 0 or less also protects the divisions that callers
    // make with it.
    if (!GetFDSEntry(layout, 17) || layout.cachedFds.labelsize <= 0) {
        commsErrorCode = 26;
        return 0;
    }
    return layout.cachedFds.labelsize;
}

}  // namespace

// The address follows from a row's position, not from its SRVjob number: the first row goes to
// offset 0, the second to 2, the third to 4. The rows must therefore be complete and sorted, since
// a missing job would move all later values down.
bool SendSRVparmTable(comms_t& ct)
{
    FS_PROC("RvSend", "Function SendSRVparmTable", faults::fsArgs("ct", "<comms_t>"));
    SenderRows rows(ct, QStringLiteral("SELECT * from SRVparameter where RegisterNumber = ? ORDER BY SRVjob"),
                    registerKey(ct.layout));
    if (rows.firstRowOfOtherType())
        return false;
    GetFDSEntry(ct.layout, 17);  // gives the table header its length
    SetProgressBarStartValues(rows.total);
    int16_t r = 1;
    int32_t n = 0, a = 0;
    while (!rows.eof()) {
        ++n;
        recordProgress(ct.layout, QStringLiteral("Sending SRV Parameters"), n, rows.total);
        r = hand(ct, 0, -193, 0, 0, emptyFieldSizes, rows.text(QStringLiteral("SRVvalue")), a, 2);
        if (r != 1)
            break;
        a += 2;
        rows.next();
    }
    return finish(ct, r) == 1;
}

// Sends a single record at address 0. The text and its byte count both depend on the register type
// and must be changed together, because the count is not derived from the text.
bool setDateTime(comms_t& ct, const QDateTime& theDate)
{
    FS_PROC("RvSend", "Function setDateTime", faults::fsArgs("ct", "<comms_t>", "theDate", theDate));
    ProgressOff off;
    if (!GetFDSEntry(ct.layout, 17)) {
        commsErrorCode = 26;
        return false;
    }
    const QString datum = rvsend::dateTimeDatum(ct.layout.regtype, theDate);
    UpdateProgress(caption(ct.layout), QStringLiteral("Setting the ECRs Date && Time . . ."), QString(), true, true);
    const int16_t r = hand(ct, 0, -208, 0, 0, emptyFieldSizes, datum, 0, rvsend::dateTimeCount(ct.layout.regtype));
    return finish(ct, r) == 1;
}

bool SendFreeKeyTable(comms_t& ct)
{
    FS_PROC("RvSend", "Function SendFreeKeyTable", faults::fsArgs("ct", "<comms_t>"));
    // Declared before the open so that its destructor runs on every return, including a failed
    // open. This sender reads through the dataSource functions, so SenderRows cannot do the
    // closing.
    struct Close {
        comms_t& ct;
        ~Close()
        {
            dataSource_close(ct);
            perRecordProgress = false;
        }
    } close{ct};
    int32_t total = 0;
    if (!dataSource_open(ct, QStringLiteral("SELECT * from FreeKey where RegisterNumber = ? ORDER BY KeyNumber"), total,
                         registerKey(ct.layout)))
        return false;
    GetFDSEntry(ct.layout, 17);
    SetProgressBarStartValues(total);
    const bool lowFirst = sendForms(ct.layout.regtype).keyCodesLowByteFirst;
    int16_t r = 1;
    int32_t n = 0, a = 0;
    while (!dataSource_eof(ct.run)) {
        ++n;
        // The scan fills CsvFields in the order of the names given here, which is why the key
        // value is read from index 1 below.
        dataSource_scan(ct.run, n, {QStringLiteral("KeyNumber"), QStringLiteral("KeyValue")});
        const QVariant value = CsvFields[1];
        QString datum;
        if (lowFirst) {
            // Low byte first needs the value as a number: an empty one cannot be sent.
            bool ok = false;
            // For a null value the conversion is not run and ok stays false, so null ends in the
            // error branch just like text that is not a number. The 0 is never sent.
            const qlonglong v = platform::dao::isNull(value) ? 0 : value.toLongLong(&ok);
            if (!ok) {
                commsErrorCode = 29;
                resetFDSSender(ct.send);  // the records buffered so far never go out
                r = 0;
                break;
            }
            // The bytes are swapped before formatting: 4660 is hex 1234 and goes out as 3412.
            datum = numToHex(swapBytes(int32_t(v)), 4);
        } else {
            datum = numToHex(value, 4);
        }
        r = hand(ct, 0, -195, 0, 0, emptyFieldSizes, datum, a, 2);
        if (r != 1)
            break;
        recordProgress(ct.layout, QStringLiteral("Sending Free Keys"), n, total);
        a += 2;
        dataSource_next(ct.run);
    }
    return finish(ct, r) == 1;
}

// Each row is one key with 25 key codes. In the table form they go out as 50 bytes at the next
// offset; in the file form the record starts with the key number and may end with 25 layout bytes.
bool SendAutoKeys(comms_t& ct)
{
    FS_PROC("RvSend", "Function SendAutoKeys", faults::fsArgs("ct", "<comms_t>"));
    SenderRows rows(ct, QStringLiteral("SELECT * from tblAutoKey where RegisterNumber = ? ORDER BY KeyNumber"),
                    registerKey(ct.layout));
    SetProgressBarStartValues(rows.total);
    if (rows.firstRowOfOtherType())
        return false;
    GetFDSEntry(ct.layout, 17);
    const SendForms& forms = sendForms(ct.layout.regtype);
    int16_t sendtype = 0, file = -212, labelsize = 0;
    int32_t maxrecno = 0;
    dataSize_t dsizes = emptyFieldSizes;
    if (forms.autoKeys == AutoKeyForm::File181) {
        if (!GetFDSEntry(ct.layout, 181)) {
            commsErrorCode = 26;
            return false;
        }
        sendtype = 1;
        file = 181;
        maxrecno = fds_file_size(ct.layout, 181);
        labelsize = fds_label_size(ct.layout, 181);
        dsizes = fds_data_sizes(ct.layout, 181, {1});
    } else if (forms.autoKeys != AutoKeyForm::Table212) {
        return false;
    }
    // The 25 codes of 2 bytes fill 50 bytes of field 1, so only a wider field has room for the
    // layouts, which bring the record's data to 75 bytes. In the table form the size is 0 and no
    // layouts are added.
    const bool withLayouts = dsizes[0] > 50;
    int16_t r = 1;
    int32_t n = 0, a = 0;
    while (!rows.eof()) {
        QString record;
        if (file == 181)
            record = NNFormat(rows.value(QStringLiteral("KeyNumber")), zeros(2 * labelsize));
        for (int k = 1; k <= 25; ++k) {
            const QVariant v = rows.value(QStringLiteral("SKSN%1").arg(k));
            if (file == 181)
                record += numToHex(v, 4);
            else
                record += rvsend::keyCodeHex(ct.layout.regtype, NullSafeNum(v).toLongLong());
        }
        if (file == 181 && withLayouts)
            for (int k = 1; k <= 25; ++k)
                record += numToHex(rows.value(QStringLiteral("Layout%1").arg(k)), 2);
        // A file record names its key, so its address stays 0. A table record has no key number
        // and is placed by the running offset alone, which makes the KeyNumber order essential.
        r = file == 181 ? hand(ct, sendtype, file, maxrecno, labelsize, dsizes, record, 0, 1)
                        : hand(ct, sendtype, file, maxrecno, labelsize, dsizes, record, a, 50);
        if (r != 1)
            break;
        ++n;
        recordProgress(ct.layout, QStringLiteral("Sending Auto Sequencing Keys"), n, rows.total);
        a += 50;
        rows.next();
    }
    return finish(ct, r) == 1;
}

// The register's form decides how the code levels of a key are laid out: several in one labelled
// file record, three side by side in a table, one level per pass over all keys, or only the first
// level. The loop below serves all of these through passes, levels and count.
bool SendDirectKeyTable(comms_t& ct)
{
    FS_PROC("RvSend", "Function SendDirectKeyTable", faults::fsArgs("ct", "<comms_t>"));
    SenderRows rows(ct, QStringLiteral("SELECT * from DirectKey where RegisterNumber = ? ORDER BY KeyNumber"),
                    registerKey(ct.layout));
    if (rows.firstRowOfOtherType())
        return false;
    const DirectKeyForm form = sendForms(ct.layout.regtype).directKeys;
    if (form == DirectKeyForm::None) {
        GetFDSEntry(ct.layout, 17);
        return false;
    }
    int16_t passes = 1, levels = 1, count = kDirectKeyTableLevelBytes, sendtype = 0, file = -213, labelsize = 0;
    int32_t maxrecno = 0;
    dataSize_t dsizes = emptyFieldSizes;
    if (form == DirectKeyForm::File179) {
        const int16_t pluLabel = pluLabelSize(ct.layout);  // the levels per record divide by it
        if (pluLabel == 0)
            return false;
        if (!GetFDSEntry(ct.layout, 179)) {
            commsErrorCode = 26;
            return false;
        }
        const int16_t f1 = ct.layout.cachedFds.fieldSize[0];
        sendtype = 1;
        file = 179;
        maxrecno = fds_file_size(ct.layout, 179);
        labelsize = fds_label_size(ct.layout, 179);
        dsizes = fds_data_sizes(ct.layout, 179, {1});
        // Whole PLU codes that fit field 1, at most 10. With a field of 15 bytes and codes of 7
        // bytes, 30 / 14 gives 2 levels; with 24 bytes and codes of 2, 48 / 4 gives 12, which is
        // cut to 10.
        levels = int16_t(std::min(10, (f1 * 2) / (2 * pluLabel)));
        count = 1;
    } else {
        GetFDSEntry(ct.layout, 17);
        if (form == DirectKeyForm::ThreeLevelsPerKey) {
            levels = 3;
            count = 3 * kDirectKeyTableLevelBytes;
        } else if (form == DirectKeyForm::OnePassPerLevel) {
            // The table holds level 1 of all keys, then level 2, then level 3. The offset is not
            // reset between passes: with 10 keys, level 2 starts at 10 times count.
            passes = 3;
        }
    }
    // Every pass sends each row once, so progress counts rows times passes.
    int32_t total = rows.total * passes;
    SetProgressBarStartValues(total);
    // A table slot must be filled: an empty level goes out inhibited.
    const auto tableLevel = [&](int level) {
        const QString t = rows.text(QStringLiteral("CodeLevel%1").arg(level));
        return t.isEmpty() ? QStringLiteral("FF0000") : t;
    };
    int16_t r = 1;
    int32_t n = 0, a = 0;
    // The break below leaves only the row loop; the test on r keeps a further pass from starting
    // after a refused record.
    for (int p = 1; p <= passes && r == 1; ++p) {
        rows.first();
        while (!rows.eof()) {
            QString record;
            int32_t addr = a;
            if (form == DirectKeyForm::File179) {
                record = numToHex(rows.value(QStringLiteral("KeyNumber")), 2);
                for (int l = 1; l <= levels; ++l)
                    record += rows.text(QStringLiteral("CodeLevel%1").arg(l));
                addr = 0;
            } else if (form == DirectKeyForm::ThreeLevelsPerKey) {
                record = tableLevel(1) + tableLevel(2) + tableLevel(3);
            } else {
                record = tableLevel(form == DirectKeyForm::OnePassPerLevel ? p : 1);
            }
            r = hand(ct, sendtype, file, maxrecno, labelsize, dsizes, record, addr, count);
            if (r != 1)
                break;
            ++n;
            recordProgress(ct.layout, QStringLiteral("Sending Direct Keys"), n, total);
            a += count;
            rows.next();
        }
    }
    return finish(ct, r) == 1;
}

// Collects the rows of one condiment table and sends them as one record when the table number
// changes, and once more after the loop. This depends on the query's sort order: rows of one table
// that were not adjacent would go out as separate records.
bool RVSendCondimentFile(comms_t& ct)
{
    FS_PROC("RvSend", "Function RVSendCondimentFile", faults::fsArgs("ct", "<comms_t>"));
    ProgressOff off;
    if (!sendForms(ct.layout.regtype).sendsCondiments)
        return false;
    const int16_t L = pluLabelSize(ct.layout);  // slots per table divide by it
    if (L == 0)
        return false;
    if (!GetFDSEntry(ct.layout, 20)) {
        commsErrorCode = 26;
        return false;
    }
    const int16_t D = int16_t(2 * L);
    // One byte of field 1 is kept for the link number that follows the slots. A field of 22 bytes
    // with codes of 3 bytes gives 21 / 3 = 7 slots.
    const int16_t c = int16_t((ct.layout.cachedFds.fieldSize[0] - 1) / L);
    const int16_t f4 = ct.layout.cachedFds.fieldSize[3];
    const dataSize_t dsizes = fds_data_sizes(ct.layout, 20, {1, 4});
    const int32_t maxrecno = fds_file_size(ct.layout, 20);
    const int16_t labelsize = fds_label_size(ct.layout, 20);
    SenderRows rows(ct,
                    QStringLiteral("SELECT * from CondimentTables WHERE RegisterNumber = ? AND RegType = ? "
                                   "ORDER BY CondoTable, CondoPluSeq"),
                    Parameters{ct.layout.registerNumber(), ct.layout.regtype});
    SetProgressBarStartValues(rows.total);
    // A table's record holds c slots: a table of fewer rows is padded with
    // empty ones, slots past c do not fit the record.
    QString table, desc;
    QStringList codes;
    int16_t link = 0;
    int16_t r = 1;
    int32_t n = 0;
    // The lambda reads the collected values by reference, so it must run before they are reset for
    // the next table. With 7 slots and 4 codes, three codes of D zeros are added, which keeps the
    // link and description at their fixed places.
    const auto sendTable = [&] {
        QString record = NNFormat(table, QStringLiteral("00"));
        for (int16_t i = 0; i < c; ++i)
            record += i < codes.size() ? codes[i] : QString(D, QLatin1Char('0'));
        record += NNFormat(link, QStringLiteral("00"));
        if (f4 != 0)
            record += rvsend::registerText(desc, ct.layout.regtype, f4);
        return hand(ct, 1, 20, maxrecno, labelsize, dsizes, record.toUpper(), 0, 1);
    };
    // True while a table has been collected but not yet sent. It keeps the first row, which has no
    // table before it, from triggering a send.
    bool open = false;
    while (!rows.eof()) {
        const QString number = rows.text(QStringLiteral("CondoTable"));
        if (open && number != table) {
            r = sendTable();
            if (r != 1)
                break;
            open = false;
        }
        // Everything is reset, not just the codes: a table without a row of sequence 1 would
        // otherwise go out with the previous table's description and link.
        if (!open) {
            open = true;
            table = number;
            codes.clear();
            desc.clear();
            link = 0;
        }
        // The description and link belong to the whole table and are taken from its row of
        // sequence 1 only.
        if (rows.number(QStringLiteral("CondoPluSeq")) == 1) {
            desc = rows.text(QStringLiteral("CondoDesc"));
            link = int16_t(rows.number(QStringLiteral("CondoLink")));
        }
        codes << rvsend::zeroPadded(rows.value(QStringLiteral("CondoPluNum")), D);
        ++n;
        recordProgress(ct.layout, QStringLiteral("Sending Condiments"), n, rows.total);
        rows.next();
    }
    // No later row triggers the last table, so it is sent here. After a refused record open is
    // still true, and the test on r prevents sending that table again.
    if (open && r == 1)
        r = sendTable();
    return finish(ct, r) == 1;
}

// A menu record is started by its row of sequence 1, extended by each following row and sent at
// sequence b. The rows of a menu must therefore run from 1 to b without gaps; a menu that ends
// earlier is not sent.
bool RVSendPluMenuFile(comms_t& ct)
{
    FS_PROC("RvSend", "Function RVSendPluMenuFile", faults::fsArgs("ct", "<comms_t>"));
    ProgressOff off;
    GetFDSEntry(ct.layout, 17);
    // Set before the check for menu support, so NumPluDigits is updated even for a register type
    // that gets no menus.
    ct.layout.NumPluDigits = int16_t(2 * ct.layout.cachedFds.labelsize);
    if (!sendForms(ct.layout.regtype).sendsPluMenus)
        return false;
    const int16_t L = pluLabelSize(ct.layout);  // entries per menu divide by it
    if (L == 0)
        return false;
    if (!GetFDSEntry(ct.layout, 171)) {
        commsErrorCode = 26;
        return false;
    }
    const int16_t D = int16_t(2 * L);
    ct.layout.NumPluDigits = D;
    // Entries in one menu: field 1 in hex digits divided by the digits of one code. A field of 60
    // bytes with codes of 3 bytes gives 120 / 6 = 20.
    const int16_t b = int16_t((2 * ct.layout.cachedFds.fieldSize[0]) / D);
    const int16_t f4 = ct.layout.cachedFds.fieldSize[3];
    const dataSize_t dsizes = fds_data_sizes(ct.layout, 171, {1, 4});
    const int32_t maxrecno = fds_file_size(ct.layout, 171);
    const int16_t labelsize = fds_label_size(ct.layout, 171);
    SenderRows rows(ct,
                    QStringLiteral("SELECT * from PluMenuPreset WHERE RegisterNumber = ? AND RegType = ? "
                                   "ORDER BY MenuNumber, MenuPluSeq"),
                    Parameters{ct.layout.registerNumber(), ct.layout.regtype});
    SetProgressBarStartValues(rows.total);
    QString record, desc;
    int16_t r = 1;
    int32_t n = 0;
    while (!rows.eof()) {
        const int64_t seq = rows.number(QStringLiteral("MenuPluSeq"));
        if (seq == 1) {
            desc = rows.text(QStringLiteral("MenuDesc"));
            record = NNFormat(rows.value(QStringLiteral("MenuNumber")), QStringLiteral("00"));
        }
        record += rvsend::menuEntry(rows.text(QStringLiteral("MenuPluNum")), D);
        if (seq == b) {
            // A layout whose fourth field has size 0 has no place for the description, so the
            // record then ends after the entries.
            if (f4 != 0)
                record += rvsend::registerText(desc, ct.layout.regtype, f4);
            r = hand(ct, 1, 171, maxrecno, labelsize, dsizes, record.toUpper(), 0, 1);
            if (r != 1)
                break;
        }
        ++n;
        recordProgress(ct.layout, QStringLiteral("Sending PLU Menus"), n, rows.total);
        rows.next();
    }
    return finish(ct, r) == 1;
}

// In the table form, texts of 8 bytes follow one another in FuncNo order. In the file forms each
// record is labelled with its function number and the text takes the width of field 1.
bool SendFuncTextTable(comms_t& ct)
{
    FS_PROC("RvSend", "Function SendFuncTextTable", faults::fsArgs("ct", "<comms_t>"));
    SenderRows rows(ct, QStringLiteral("SELECT * from FuncText where RegisterNumber = ? ORDER BY FuncNo"),
                    registerKey(ct.layout));
    if (rows.firstRowOfOtherType())
        return false;
    GetFDSEntry(ct.layout, 17);
    int16_t sendtype = 0, file = -214, labelsize = 0, width = 8, labelDigits = 0;
    int32_t maxrecno = 0;
    dataSize_t dsizes = emptyFieldSizes;
    switch (sendForms(ct.layout.regtype).funcText) {
    case FuncTextForm::File164Type0:
    case FuncTextForm::File164Type1:
    case FuncTextForm::File162:
        // The three file forms differ only in file number and send type: 162 and 164 with type 1,
        // or 164 with type 0.
        file = sendForms(ct.layout.regtype).funcText == FuncTextForm::File162 ? 162 : 164;
        sendtype = sendForms(ct.layout.regtype).funcText == FuncTextForm::File164Type0 ? 0 : 1;
        if (!GetFDSEntry(ct.layout, file)) {
            commsErrorCode = 26;
            return false;
        }
        labelDigits = int16_t(2 * ct.layout.cachedFds.labelsize);
        width = ct.layout.cachedFds.fieldSize[0];
        dsizes = fds_data_sizes(ct.layout, file, {1});
        maxrecno = fds_file_size(ct.layout, file);
        labelsize = fds_label_size(ct.layout, file);
        break;
    case FuncTextForm::Table214: break;
    case FuncTextForm::None: return false;
    }
    SetProgressBarStartValues(rows.total);
    int16_t r = 1;
    int32_t n = 0, a = 0;
    while (!rows.eof()) {
        const QString text = rvsend::registerText(rows.text(QStringLiteral("FuncText")), ct.layout.regtype, width);
        // The sign of file separates the two forms. The label here is the function number in hex,
        // two digits per label byte, so function 26 with a label of 1 byte becomes 1A.
        if (file > 0)
            r = hand(ct, sendtype, file, maxrecno, labelsize, dsizes,
                     numToHex(rows.value(QStringLiteral("FuncNo")), labelDigits) + text, 0, 1);
        else
            r = hand(ct, 0, file, 0, 0, emptyFieldSizes, text, a, 8);
        if (r != 1)
            break;
        ++n;
        recordProgress(ct.layout, QStringLiteral("Sending Function Texts"), n, rows.total);
        a += 8;
        rows.next();
    }
    return finish(ct, r) == 1;
}

// Two widths are involved: logowidth comes from the caller, while width is what the register
// stores per line, from the form table or from field 1 of file 161. Each line is first arranged
// using both and then encoded to the register's width.
bool SendLogoFile(comms_t& ct, int16_t logowidth, bool update_logo)
{
    FS_PROC("RvSend", "Function SendLogoFile",
            faults::fsArgs("ct", "<comms_t>", "logowidth", logowidth, "update_logo", update_logo));
    // The lines go to the register in LogoLine order, the order of its table.
    SenderRows rows(ct, QStringLiteral("SELECT * from tblLogoText where RegisterNumber = ? ORDER BY LogoLine"),
                    registerKey(ct.layout));
    if (rows.firstRowOfOtherType())
        return false;
    SetProgressBarStartValues(rows.total);
    GetFDSEntry(ct.layout, 17);
    const SendForms& forms = sendForms(ct.layout.regtype);
    int16_t width = forms.logoTableWidth, sendtype = 0, file = -210, labelsize = 0;
    int32_t maxrecno = 0;
    dataSize_t dsizes = emptyFieldSizes;
    if (forms.logo == LogoForm::File161) {
        if (!GetFDSEntry(ct.layout, 161)) {
            commsErrorCode = 26;
            return false;
        }
        file = 161;
        // The caller's flag selects the send type only in the file form; the table form always
        // uses 0.
        sendtype = update_logo ? 0 : 1;
        dsizes = fds_data_sizes(ct.layout, 161, {1});
        width = dsizes[0];
        maxrecno = fds_file_size(ct.layout, 161);
        labelsize = fds_label_size(ct.layout, 161);
    } else if (forms.logo != LogoForm::Table210) {
        commsErrorCode = 30;
        return false;
    }
    int16_t r = 1;
    int32_t n = 0, a = 0;
    while (!rows.eof()) {
        const QString line = rvsend::registerText(
            rvsend::logoLine(rows.text(QStringLiteral("LogoText")), logowidth, width), ct.layout.regtype, width);
        if (file > 0)
            r = hand(ct, sendtype, file, maxrecno, labelsize, dsizes,
                     NNFormat(rows.value(QStringLiteral("LogoLine")), zeros(2 * labelsize)) + line, 0, 1);
        else
            r = hand(ct, 0, file, 0, 0, emptyFieldSizes, line, a, width);
        if (r != 1)
            break;
        ++n;
        recordProgress(ct.layout, QStringLiteral("Sending Receipt Logo"), n, rows.total);
        // Table lines are placed one after another, so the step must equal the count passed to
        // hand(). With a width of 24 the third line starts at 48.
        a += width;
        rows.next();
    }
    return finish(ct, r) == 1;
}
