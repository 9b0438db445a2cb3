/*
 * Receives sales packets from a register and turns them into lines of the sales file or into
 * customer totals. A header packet goes to scan_fds for the layout, and the columns shared by a
 * block's lines are formed into its BlockFacts; data packets are walked record by record with
 * eachRecord, and sales lines are written together once the packet has proved whole. What must
 * last from packet to packet lives in salesRead(), SalesTotals and ct.rx.customerRun. The clerk
 * list has to be read before clerk sales, whose headers are resolved through it. Handlers return 0
 * on success and 1 on failure.
 */
#include "sales/sales_handlers.h"

#include <algorithm>
#include <array>

#include "common/comms_log.h"
#include "common/config.h"
#include "common/null_safe.h"
#include "common/rv_misc.h"
#include "faults/fs_guard.h"
#include "link/byte_codes.h"
#include "link/fds.h"
#include "link/fixed_layouts.h"
#include "link/progress.h"
#include "link/record_fields.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/os.h"
#include "receive/dispatcher.h"
#include "sales/glu_hdlr.h"
#include "sales/sales_records.h"
#include "sales/sales_state.h"

namespace {

// A packed total: amount (nine digits and a sign) then quantity (digits and a sign).
struct Total {
    int64_t amount = 0;  // ten-thousandths
    int64_t quantity = 0;
};

// scan_signed of a text of single bytes: digits and a sign, as registers
// send them, read without a string.
int64_t scanSigned(QByteArrayView f)
{
    if (f.isEmpty())
        return 0;
    uint64_t v = 0;
    // Nine digits at most: the value fits scan_signed's 32 bits.
    if (f.size() <= 10 && rvlink::bytecodes::decimalNumber(f.first(f.size() - 1), v))
        return f.back() == 'D' ? -int64_t(v) : int64_t(v);
    // Longer texts and those with something other than digits before the sign are left to
    // scan_signed.
    return scan_signed(QString::fromLatin1(f.data(), f.size()));
}

Total readTotal(QByteArrayView field, int qtyChars)
{
    Total t;
    if (field.isEmpty())
        return t;
    const qsizetype size = field.size();
    // Registers send hundredths, the file counts ten-thousandths. With qtyChars 8,
    // "000001234C0000005C" gives the amount 123400 (12.34) and the quantity 5. A field cut short
    // is read as far as it goes, and one of ten characters or fewer has quantity 0.
    t.amount = scanSigned(QByteArrayView(field.data(), std::min<qsizetype>(10, size))) * 100;
    if (size > 10)
        t.quantity = scanSigned(QByteArrayView(field.data() + 10, std::min<qsizetype>(qtyChars, size - 10)));
    return t;
}

QString text(QByteArrayView latin)
{
    return QString::fromLatin1(latin.data(), latin.size());
}

// One record's fields, read without copies.
struct Fields {
    Fields(const comms_t& c, const QByteArray& b) : block(c, b) {}
    const BlockFields block;
    // Field k of the record at base (valid for the whole packet).
    QByteArrayView operator()(int32_t base, int k) const { return block.view(base, int16_t(k)); }
    // Its hex pairs as characters (fldText), valid for the whole packet.
    QByteArrayView text(int32_t base, int k) const { return block.text(base, int16_t(k)); }
};

// Appends a register's text to out as a field of the sales file: a line
// break (CR LF, CR or LF) as a blank, so that it forges no line, and in a
// quoted field a double quote doubled.
void appendFieldText(QByteArrayView text, bool quoted, FieldScratch& out)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF must give one blank, not two: the CR adds it, and an LF adds one only when no
            // CR stands before it.
            if (c == '\r' || i == 0 || text[i - 1] != '\r')
                out.append(' ');
        } else {
            out.append(c);
            if (quoted && c == '"')
                out.append('"');
        }
    }
}

// A description field's text (trailing blanks trimmed) with the double-width
// marker shown as "^", in the file's code page, for a quoted field.
QByteArrayView description(QByteArrayView text, int marker, FieldScratch& shown, FieldScratch& out)
{
    // Blanks are trimmed before the marker is replaced and quotes are doubled, so the trimming
    // works on the register's own characters.
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == ' ')
        --n;
    shown.resize(n);
    // Both sides are compared as unsigned bytes, because a plain char may be negative for codes
    // above 127 and would then never equal the marker.
    for (qsizetype i = 0; i < n; ++i)
        shown[i] = uint8_t(text[i]) == uint8_t(marker) ? '^' : text[i];
    out.clear();
    appendFieldText(QByteArrayView(shown.constData(), n), true, out);
    // The view points into out, so it holds only until the scratch is used again; callers put it
    // in their line before the next record.
    return QByteArrayView(out.constData(), out.size());
}

// The progress window shows the count of the last record that gave a line,
// after a packet's records, with the text the last of them would have shown.
struct PacketProgress {
    PacketProgress(const comms_t& c, const QString& kind) : ct(c), what(kind) {}
    // A copy would draw the window a second time from its own destructor.
    PacketProgress(const PacketProgress&) = delete;
    PacketProgress& operator=(const PacketProgress&) = delete;
    const comms_t& ct;
    const QString what;
    // Still -1 when no record gave a line, and then the window is left alone.
    int32_t count = -1;
    // Called for each record that gives a line, so it does no more than note the count; the
    // drawing waits for the destructor.
    void operator()() { count = ct.link.packetCount; }
    // Runs as the handler returns, after its result has been worked out and the lines have been
    // written, and also on an early return for a broken packet.
    ~PacketProgress()
    {
        // Drawn when due, the first packet's at once.
        if (count >= 0)
            UpdateProgress(count <= 1, [&] {
                return ProgressTexts{QStringLiteral("Retrieve from ECR ") + ct.layout.registerNumber(),
                                     ProgressCaption,
                                     QStringLiteral("Retrieving ") + what + QStringLiteral(" [") +
                                         QString::number(count) + QStringLiteral(" records up-loaded]")};
            });
    }
};

// The columns every sales line of a block begins with (date, ECR, type and
// level), in the file's code page.
QByteArray lineStart(const QString& ecrText, int type, int level)
{
    // The columns are turned into the code page once here, and formLine then copies them as bytes
    // into each line of the block.
    sales::LineBytes b;
    b.add(platform::os::toCp1252(sales::salesDateText(salesRead().SalesDate)))
        .add(',')
        .add(platform::os::toCp1252(ecrText))
        .add(',')
        .number(type)
        .add(',')
        .number(level);
    return b.bytes().toByteArray();
}

// Reads a block's facts.
void formBlock(sales::BlockFacts& block, const RegisterLayout& layout, const QString& ecrText, int type, int level)
{
    block.columns = lineStart(ecrText, type, level);
    block.noDescription = rvlink::regtypes::salesFacts(layout.regtype).noItemDescription;
    // Setting 38 and the facts of the register type are looked up once for a block instead of once
    // for each packet.
    block.times1000 = NullSafeBoolean(getConfig(38));
    block.marker = doubleWidthMarker(layout.regtype);
    // Lets data packets reuse the facts. A handler that finds this still false forms them itself,
    // even if no header came first.
    block.formed = true;
}

// The read's buffer for a packet's lines, empty.
sales::LineBytes& packetLines()
{
    // One buffer is shared by the handlers, so the lines must be written before the next packet
    // asks for it. Clearing it here also drops lines left by a packet that failed.
    sales::LineBytes& lines = salesRead().packetLines;
    lines.clear();
    return lines;
}

// A total's quantity and money columns.
void addTotal(sales::LineBytes& out, const Total& t)
{
    // The file has quantity before money, the reverse of the order in the register's field.
    out.add(',').number(t.quantity).add(',').money(t.amount);
}

// A sales line: the shared columns, item, description and three totals. The
// item is a text of single bytes (QString::fromLatin1), the description in
// the code page already.
void formLine(sales::LineBytes& out, const QByteArray& start, QByteArrayView item, QByteArrayView desc,
              const Total& t1, const Total& t2 = {}, const Total& t3 = {})
{
    // Totals a record lacks are written as zeros and a missing description as "", so lines of all
    // types have the same columns: date, ECR, type, level, item, description, then three pairs of
    // quantity and money.
    out.beginLine();
    out.add(start).add(',').addLatin1(item).add(',').add('"').add(desc).add('"');
    addTotal(out, t1);
    addTotal(out, t2);
    addTotal(out, t3);
    out.endLine();
}

// A decimal key as its number, other text as it stands.
QByteArray decimalKey(QByteArrayView key)
{
    bool ok = false;
    const qlonglong v = key.toLongLong(&ok);
    // "0012" becomes "12". A key that is not a number, or too large for 64 bits, is kept
    // unchanged.
    return ok ? QByteArray::number(v) : key.toByteArray();
}

using sales::eachRecord;

// Item and clerk reads can hold several blocks, so a header may come after packet 0. Their
// handlers go by this mark, while the others take packet 0 as the header.
bool isHeader(const QByteArray& buf)
{
    return buf.startsWith("/HDR1/");
}

// Handlers 5, 6, 7, 8, 9: one record's line, written when wanted.
int16_t result(bool ok)
{
    return ok ? 0 : 1;
}

}  // namespace

int16_t is_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function is_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    SalesRead& read = salesRead();
    sales::BlockFacts& block = read.itemBlock;
    const bool header = isHeader(buf);
    if (header)
        scan_fds(ct, buf, false);
    // This has to follow scan_fds, because the level column comes from rxHdrFlagA of the header
    // just read.
    if (header || packet == 0 || !block.formed)
        formBlock(block, ct.layout, sales::ecrColumn(ct.layout), 1, ct.layout.rxHdrFlagA);
    if (header)
        return 0;
    const QByteArray& start = block.columns;
    const bool noDesc = block.noDescription, times1000 = block.times1000;
    const int marker = block.marker;
    // Totals start at field 2, or at field 1 for types that send no description. With a
    // description the three totals are thus fields 2, 3 and 4.
    const int first = noDesc ? 1 : 2;
    // The first total is always read; the others where the layout has them.
    const bool hasTotal[3] = {true, ct.layout.fieldLength[first + 1] >= 1, ct.layout.fieldLength[first + 2] >= 1};
    int64_t sums[3] = {};  // the packet's amounts, added to the read's totals after it
    PacketProgress progress(ct, read.EanSalesActive ? QStringLiteral("EAN Sales") : QStringLiteral("PLU Sales"));
    Fields f(ct, buf);
    FieldScratch shownText, descText;
    sales::LineBytes& out = packetLines();
    const bool whole = eachRecord(ct, buf, [&](int32_t base) {
        const QByteArrayView item = withoutLeadingZeros(f(base, 0));
        const QByteArrayView desc =
            noDesc ? QByteArrayView() : description(f.text(base, 1), marker, shownText, descText);
        Total t[3];
        for (int k = 0; k < 3; ++k) {
            if (hasTotal[k])
                t[k] = readTotal(f(base, first + k), 8);
            sums[k] += t[k].amount;
            // Only the quantity written to the line is scaled; amounts and the sums stay as they
            // are.
            if (times1000)
                t[k].quantity *= 1000;
        }
        // Unlike the department, transaction and clerk handlers, this one also writes a line for
        // an item whose totals are all zero.
        progress();
        formLine(out, start, item, desc, t[0], t[1], t[2]);
        return true;
    });
    // Returning before the sums are added and the lines written keeps a packet that breaks off
    // part way out of both the totals and the file.
    if (!whole)
        return 1;
    // The record's first total goes to SalesTotals[1], the second to [2] and the third to [3].
    for (int k = 0; k < 3; ++k)
        SalesTotals[size_t(k + 1)] += sums[k];
    return result(out.write());
}

int16_t id_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function id_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    sales::BlockFacts& block = salesRead().departmentBlock;
    if (packet == 0)
        scan_fds(ct, buf, false);
    // Departments have no level, so that column is 0; the type column is 2.
    if (packet == 0 || !block.formed)
        formBlock(block, ct.layout, sales::ecrColumn(ct.layout), 2, 0);
    if (packet == 0)
        return 0;
    const QByteArray& start = block.columns;
    const int marker = block.marker;
    PacketProgress progress(ct, QStringLiteral("Department Sales"));
    Fields f(ct, buf);
    FieldScratch shownText, descText;
    sales::LineBytes& out = packetLines();
    const bool whole = eachRecord(ct, buf, [&](int32_t base) {
        const Total t = readTotal(f(base, 2), 8);
        SalesTotals[1] += t.amount;
        // A record is dropped only when both parts are zero. An amount of 0 with a quantity of 3
        // still gets its line.
        if (t.amount == 0 && t.quantity == 0)
            return true;
        const QByteArrayView desc = description(f.text(base, 1), marker, shownText, descText);
        progress();
        formLine(out, start, decimalKey(f(base, 0)), desc, t);
        return true;
    });
    if (!whole)
        return 1;
    return result(out.write());
}

namespace {
// Transaction and hourly sales: one total in each record, keyed by field 1 as text
// or as a decimal number.
int16_t singleTotalSales(comms_t& ct, int32_t packet, QByteArray& buf, sales::BlockFacts& block, int kind,
                         const QString& caption, bool decimalKeys)
{
    if (packet == 0)
        scan_fds(ct, buf, false);
    if (packet == 0 || !block.formed)
        formBlock(block, ct.layout, sales::ecrColumn(ct.layout), kind, 0);
    if (packet == 0)
        return 0;
    const QByteArray& start = block.columns;
    PacketProgress progress(ct, caption);
    Fields f(ct, buf);
    sales::LineBytes& out = packetLines();
    const bool whole = eachRecord(ct, buf, [&](int32_t base) {
        // The quantity here is six characters long, against eight in item and department records.
        const Total t = readTotal(f(base, 1), 6);
        SalesTotals[1] += t.amount;
        if (t.amount == 0 && t.quantity == 0)
            return true;
        progress();
        const QByteArrayView key = f(base, 0);
        // An hourly key "0009" is written as 9, while a transaction key keeps its leading zeros.
        if (decimalKeys)
            formLine(out, start, decimalKey(key), {}, t);
        else
            formLine(out, start, key, {}, t);
        return true;
    });
    if (!whole)
        return 1;
    return result(out.write());
}
}  // namespace

int16_t iz_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function iz_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    return singleTotalSales(ct, packet, buf, salesRead().transactionBlock, 3, QStringLiteral("Transaction Sales"), false);
}

int16_t ih_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function ih_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    return singleTotalSales(ct, packet, buf, salesRead().hourlyBlock, 4, QStringLiteral("Hourly Sales"), true);
}

namespace {
// The clerk number a clerk or cashier block header selects.
void takeClerkHeader(comms_t& ct, const QByteArray& buf)
{
    // scan_fds must run first, since it reads the index from the header.
    scan_fds(ct, buf, false);
    const int index = ct.layout.rxHdrFlagA;
    SalesRead& read = salesRead();
    const std::vector<int16_t>& clerks = read.ClerkList;
    // The header holds a position in ClerkList, not the clerk's number. With the list 4, 9, 12 an
    // index of 1 gives clerk 9, and an index of 3, past the end, gives -1. The test for a negative
    // index comes first because the cast would turn it into a huge one.
    read.clerkNumber = index >= 0 && size_t(index) < clerks.size() ? clerks[size_t(index)] : -1;
}
}  // namespace

int16_t iw_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function iw_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    SalesRead& read = salesRead();
    sales::BlockFacts& block = read.clerkBlock;
    const bool header = isHeader(buf);
    if (header)
        takeClerkHeader(ct, buf);
    // The clerk number stands in the level column, so the columns must be formed again at each
    // header; otherwise the next clerk's lines would carry the number of the one before.
    if (header || packet == 0 || !block.formed)
        formBlock(block, ct.layout, sales::ecrColumn(ct.layout), read.ClerkSalesType, read.clerkNumber);
    if (header)
        return 0;
    const QByteArray& start = block.columns;
    PacketProgress progress(ct, QStringLiteral("Clerk/Cashier Sales"));
    Fields f(ct, buf);
    sales::LineBytes& out = packetLines();
    const bool whole = eachRecord(ct, buf, [&](int32_t base) {
        const Total t = readTotal(f(base, 1), 6);
        SalesTotals[1] += t.amount;
        if (t.amount == 0 && t.quantity == 0)
            return true;
        progress();
        formLine(out, start, f(base, 0), {}, t);
        return true;
    });
    if (!whole)
        return 1;
    return result(out.write());
}

int16_t clerkpreset_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function clerkpreset_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        scan_fds(ct, buf, false);
        return 0;
    }
    const Fields f(ct, buf);
    std::vector<int16_t>& clerks = salesRead().ClerkList;
    return result(eachRecord(ct, buf, [&](int32_t base) {
        // Numbers are added in the order they arrive, and that order must be kept: takeClerkHeader
        // finds a clerk by position. The list is not emptied here.
        clerks.push_back(int16_t(ScanHexNumber(f(base, 0).toByteArray())));
        return true;
    }));
}

int16_t clerkpreset_handler1(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function clerkpreset_handler1", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        scan_fds(ct, buf, false);
        return 0;
    }
    // Keeps nothing from the records; walking them only tells whether the packet is whole.
    return result(eachRecord(ct, buf, [](int32_t) { return true; }));
}

int16_t clerkPLUSales_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function clerkPLUSales_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (isHeader(buf)) {
        takeClerkHeader(ct, buf);
        return 0;
    }
    const SalesRead& read = salesRead();
    // The columns are formed for each packet from the clerk number the last header left in
    // salesRead(), with the plain register number as the ECR column.
    const QByteArray start = lineStart(ct.layout.registerNumber(), read.ClerkSalesType, read.clerkNumber);
    Fields f(ct, buf);
    sales::LineBytes out;
    const bool whole = eachRecord(ct, buf, [&](int32_t base) {
        // These amounts are not added to SalesTotals, unlike those of the other sales lines.
        const Total t = readTotal(f(base, 1), 6);
        if (t.amount == 0 && t.quantity == 0)
            return true;
        formLine(out, start, withoutLeadingZeros(f(base, 0)), {}, t);
        return true;
    });
    if (!whole)
        return 1;
    return result(out.write());
}

// ---- customer sales ------------------------------------------------------------

namespace {

// Characters from..to (1-based, from <= to) of a field.
inline QByteArrayView charsOf(QByteArrayView f, int from, int to)
{
    // A range that starts past the end gives an empty view, and one that runs over it is cut: 21
    // to 30 of a field with 24 characters gives the last four.
    if (from > f.size())
        return {};
    return QByteArrayView(f.data() + (from - 1), std::min<qsizetype>(to - from + 1, f.size() - (from - 1)));
}

// A two-character field head.
inline bool isHead(QByteArrayView head, char a, char b)
{
    return head.size() == 2 && head[0] == a && head[1] == b;
}

QString chars(const QByteArray& f, int from, int to)
{
    return text(charsOf(f, from, to));
}

// Characters missing from a short field read as 0, because scanSigned takes an empty text as 0.
int64_t number(QByteArrayView f, int from, int to)
{
    return scanSigned(charsOf(f, from, to));
}

// The kinds of customer record, each one shared text.
struct Kinds {
    QString one = QStringLiteral("1"), two = QStringLiteral("2"), zero = QStringLiteral("0");
    QString f0 = QStringLiteral("F0"), f1 = QStringLiteral("F1"), f2 = QStringLiteral("F2");
};
// Customer records point at these strings instead of copying them, so they must outlive the
// records. cust_sales_handler also compares such a pointer, not the text, to spot a date item.
const Kinds kindTexts;
inline const Kinds& kinds()
{
    return kindTexts;
}

// item is a view into the packet or into the caller's date array, so it must be used before the
// next record is decoded. kind is null until a record has been decoded.
struct CustomerRecord {
    const QString* kind = nullptr;
    QByteArrayView item;
    int64_t quantity = 0, amount = 0;  // hundredths of each
};

// A date item: the three parts of head..head+5 in reverse order, joined by
// "/" with `century` before the year.
QByteArrayView dateItem(QByteArrayView f, QByteArrayView century, std::array<char, 16>& out)
{
    qsizetype n = 0;
    const auto put = [&](QByteArrayView part) {
        for (const char c : part)
            out[size_t(n++)] = c;
    };
    // "F0240315" gives "15/03/24" with an empty century and "15/03/2024" with "20". At most ten
    // characters are written, well inside the array.
    put(charsOf(f, 7, 8));
    out[size_t(n++)] = '/';
    put(charsOf(f, 5, 6));
    out[size_t(n++)] = '/';
    put(century);
    put(charsOf(f, 3, 4));
    return QByteArrayView(out.data(), n);
}

bool decode1170(int32_t n, QByteArrayView f, CustomerRecord& r, std::array<char, 16>& date)
{
    const Kinds& k = kinds();
    // The first four records of a customer give no sales; returning false makes the handler pass
    // them over while still counting them.
    if (n <= 4)
        return false;
    if (n == 5) {
        r = {&k.one, {}, 0, number(f, 21, 30)};
        return true;
    }
    if (n == 6) {
        // Carries no figures, but returning true still makes an entry of kind "2" for the
        // customer.
        r = {&k.two, {}, 0, 0};
        return true;
    }
    // From the seventh record on, the first two characters choose the kind and how much of the
    // field is the item. Amount and quantity stand in the same places for all of these kinds.
    const QByteArrayView head = charsOf(f, 1, 2);
    r.quantity = number(f, 27, 34);
    r.amount = number(f, 17, 26);
    if (isHead(head, 'F', '0')) {
        r.kind = &k.f0;
        r.item = dateItem(f, {}, date);
    } else if (isHead(head, 'F', '1')) {
        r.kind = &k.f1;
        r.item = charsOf(f, 3, 4);
    } else if (isHead(head, 'F', '2')) {
        r.kind = &k.f2;
        r.item = charsOf(f, 3, 8);
    } else {
        r.kind = &k.zero;
        r.item = charsOf(f, 1, 14);
    }
    return true;
}

// withoutLeadingZeros(s).size() > 5: a character before the last five is not "0".
bool longerThanFiveDigits(QByteArrayView s)
{
    // Of "00000000123456" the first nine characters include the 1, so the answer is true; in
    // "00000000001234" they are all "0", so it is false. A text of five characters or fewer is
    // never longer.
    const qsizetype m = std::max<qsizetype>(s.size() - 5, 0);
    return std::any_of(s.begin(), s.begin() + m, [](char c) { return c != '0'; });
}

bool decode1300(int32_t n, QByteArrayView f, CustomerRecord& r, std::array<char, 16>& date)
{
    const Kinds& k = kinds();
    if (n == 1) {
        r = {&k.one, {}, number(f, 3, 12), number(f, 13, 22)};
        return true;
    }
    if (n == 2) {
        // Here the amount stands near the start of the field and the quantity far behind it, so
        // the order of the two calls follows the struct, not the record.
        r = {&k.two, {}, number(f, 31, 34), number(f, 3, 12)};
        return true;
    }
    const QByteArrayView head = charsOf(f, 1, 2);
    r.quantity = number(f, 29, 35);
    r.amount = number(f, 19, 28);
    if (isHead(head, 'F', '0')) {
        r.kind = &k.f0;
        r.item = dateItem(f, "20", date);
    } else if (isHead(head, 'F', '1')) {
        r.kind = &k.f1;
        r.item = charsOf(f, 3, 4);
    } else {
        r.item = charsOf(f, 1, 14);
        // This form has no "F2" head to tell the two kinds apart, so the length of the item
        // decides: more than five digits without leading zeros is kind "0", the rest are kind
        // "F2".
        r.kind = longerThanFiveDigits(r.item) ? &k.zero : &k.f2;
    }
    return true;
}

}  // namespace

int16_t cust_sales_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function cust_sales_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        scan_fds(ct, buf, false);
        // Forgetting the last key makes the first customer of a new read start at 1, even if it is
        // the one the previous read ended with.
        ct.rx.customerRun.key.clear();
        salesRead().customerDateText.clear();
        return 0;
    }
    SalesRead& read = salesRead();
    const rvlink::regtypes::CustomerForm form = rvlink::regtypes::salesFacts(ct.layout.regtype).customer;
    PacketProgress progress(ct, QStringLiteral("Customer Sales"));
    const Fields f(ct, buf);
    std::array<char, 16> date{};
    // Kept in ct so that a customer whose records are split between two packets goes on counting
    // where it stopped.
    CustomerRun& run = ct.rx.customerRun;
    const auto take = [&](int32_t base) {
        // The records of one customer come together, counted from 1.
        const QByteArrayView key = f(base, 0);
        if (QLatin1StringView(key.data(), key.size()) == run.key) {
            ++run.position;
        } else {
            run.key = text(key);
            run.position = 1;
        }
        const QByteArrayView data = f(base, 1);
        CustomerRecord r;
        const bool decoded = form == rvlink::regtypes::CustomerForm::Form1170 ? decode1170(run.position, data, r, date)
            : form == rvlink::regtypes::CustomerForm::Form1300                ? decode1300(run.position, data, r, date)
                                                                              : false;
        if (!decoded)
            return true;
        // The date is copied out of the scratch array and stays in force for the records after it,
        // also in later packets, until another date item comes.
        if (r.kind == &kinds().f0)
            read.customerDateText = text(r.item);
        CustomerSalesEntry& e = read.CustomerSalesTotals.entry(key, *r.kind, r.item, read.customerDateText);
        // Added rather than set, as the same customer, kind, item and date may turn up more than
        // once.
        e.quantity += r.quantity;
        e.amount += r.amount * 100;  // hundredths to ten-thousandths
        progress();
        return true;
    };
    return result(eachRecord(ct, buf, take));
}

int16_t cust_preset_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function cust_preset_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        scan_fds(ct, buf, false);
        ct.rx.customerRun.key.clear();
        return 0;
    }
    const rvlink::regtypes::CustomerForm form = rvlink::regtypes::salesFacts(ct.layout.regtype).customer;
    const Fields f(ct, buf);
    QStringList values, names;
    FieldScratch nameText;
    CustomerRun& run = ct.rx.customerRun;
    // A name is a quoted field: its commas and quotes stay inside it.
    const auto name = [&nameText](const QByteArray& hex) {
        // The outer quotes are added directly, because appendFieldText would double them. The
        // scratch text is shared by all names, so it is emptied first and the result copied out.
        nameText.clear();
        nameText.append('"');
        appendFieldText(rvlink::hextoasc(hex, true), true, nameText);
        nameText.append('"');
        return platform::os::fromCp1252(QByteArray(nameText.constData(), nameText.size()));
    };
    return result(eachRecord(ct, buf, [&](int32_t base) {
        const QString key = text(f(base, 0));
        if (key != run.key) {
            run.key = key;
            run.position = 1;
        } else {
            ++run.position;
        }
        const QByteArray f1 = f(base, 1).toByteArray();
        const QString who = removeLeadingZeros(key);
        QStringList out;
        if (form == rvlink::regtypes::CustomerForm::Form1170) {
            if (run.position == 1) {
                // The first record of a customer gives line C1. The next three give one name each,
                // and line C2 is formed when the last of them arrives.
                values = {chars(f1, 3, 4), chars(f1, 5, 6), chars(f1, 7, 12), chars(f1, 13, 18)};
                names.clear();
                out.append(who + QStringLiteral(",C1,") + values.join(QLatin1Char(',')));
            } else if (run.position <= 4) {
                // 32 hex digits make a name of 16 characters.
                names.append(name(f1.left(32)));
                if (run.position == 4)
                    out.append(who + QStringLiteral(",C2,") + names.join(QLatin1Char(',')));
            }
        } else if (form == rvlink::regtypes::CustomerForm::Form1300 && run.position == 1) {
            const QByteArray f2 = f(base, 2).toByteArray();
            values = {chars(f1, 1, 2), chars(f1, 3, 4), chars(f1, 5, 10), chars(f1, 11, 16)};
            out.append(who + QStringLiteral(",C1,") + values.join(QLatin1Char(',')));
            // This form sends both names in the first record: 16 characters, then up to 40 more
            // from the next 80 hex digits.
            out.append(who + QStringLiteral(",C2,") + name(f2.left(32)) + QLatin1Char(',') + name(f2.mid(32, 80)));
        }
        // C1 goes out before C2. A failed write ends the walk through the packet, and the handler
        // returns 1.
        for (const QString& l : std::as_const(out))
            if (!sales::writeSalesLine(l, false))
                return false;
        return true;
    }));
}

namespace sales {

// Must run before packets with these numbers arrive. Handler 15 fills the list that 9 and 43 look
// clerks up in; 16 and 41 share customerRun, which is why both clear its key at packet 0.
void registerSalesHandlers()
{
    rvrecv::registerReceiveHandler(5, is_handler);
    rvrecv::registerReceiveHandler(6, id_handler);
    rvrecv::registerReceiveHandler(7, iz_handler);
    rvrecv::registerReceiveHandler(8, ih_handler);
    rvrecv::registerReceiveHandler(9, iw_handler);
    rvrecv::registerReceiveHandler(15, clerkpreset_handler);
    rvrecv::registerReceiveHandler(16, cust_sales_handler);
    rvrecv::registerReceiveHandler(18, tlog_handler);
    rvrecv::registerReceiveHandler(29, glu_handler);
    rvrecv::registerReceiveHandler(40, clerkpreset_handler1);
    rvrecv::registerReceiveHandler(41, cust_preset_handler);
    rvrecv::registerReceiveHandler(43, clerkPLUSales_handler);
}

}  // namespace sales
