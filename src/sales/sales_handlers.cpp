#include "sales/sales_handlers.h"

#include <QElapsedTimer>

#include "common/comms_log.h"
#include "common/config.h"
#include "common/null_safe.h"
#include "common/rv_misc.h"
#include "faults/fs_guard.h"
#include "link/fds.h"
#include "link/frm_rv_progress.h"
#include "link/record_fields.h"
#include "link/register_types.h"
#include "link/veltra_comms.h"
#include "platform/os.h"
#include "receive/dispatcher.h"
#include "sales/glu_hdlr.h"
#include "sales/sales_state.h"

namespace {

using sales::moneyText;

// A packed total: amount (nine digits and a sign) then quantity (digits and a sign).
struct Total {
    int64_t amount = 0;  // ten-thousandths
    int64_t quantity = 0;
};

Total readTotal(const QByteArray& field, int qtyChars)
{
    Total t;
    if (field.isEmpty())
        return t;
    t.amount = int64_t(scan_signed(QString::fromLatin1(field.left(10)))) * 100;
    t.quantity = scan_signed(QString::fromLatin1(field.mid(10, qtyChars)));
    return t;
}

QByteArray field(const comms_t& ct, const QByteArray& buf, int16_t base, int k)
{
    if (k < 0 || k > 79)
        return {};
    return fld(ct, buf, base, int16_t(k), 0, ct.fieldLength[k]);
}

QString text(const QByteArray& latin)
{
    return QString::fromLatin1(latin);
}

// The progress window shows the count of the last record that gave a line,
// after a packet's records, with the text the last of them would have shown.
struct PacketProgress {
    explicit PacketProgress(const comms_t& c) : ct(c) {}
    PacketProgress(const PacketProgress&) = delete;
    PacketProgress& operator=(const PacketProgress&) = delete;
    const comms_t& ct;
    QString what;
    int32_t count = -1;
    void operator()(const QString& kind)
    {
        what = kind;
        count = ct.packetCount;
    }
    ~PacketProgress()
    {
        // At most every 50 ms: redrawing the window per packet costs more
        // than the packet's records.
        static QElapsedTimer shown;
        if (count >= 0 && (!shown.isValid() || shown.elapsed() >= 50 || count <= 1)) {
            shown.start();
            UpdateProgress(QStringLiteral("Retrieve from ECR ") + RNFormat(ct.registerNumber), ProgressCaption,
                           QStringLiteral("Retrieving ") + what + QStringLiteral(" [") + QString::number(count) +
                               QStringLiteral(" records up-loaded]"),
                           true, true);
        }
    }
};

QString uploaded(const QString& what, const comms_t& ct)
{
    return QStringLiteral("Retrieving ") + what + QStringLiteral(" [") + QString::number(ct.packetCount) +
        QStringLiteral(" records up-loaded]");
}

QString decimalKey(const QByteArray& key)
{
    bool ok = false;
    const qlonglong v = key.toLongLong(&ok);
    return ok ? QString::number(v) : text(key);
}

QString line(const QString& ecr, int type, const QString& level, const QString& item, const QString& desc,
             const Total& t1, const Total& t2 = {}, const Total& t3 = {}, bool quoted = true)
{
    // The date's text changes only with the date: formed again only then.
    static QDate shownDate;
    static QString dateText;
    if (dateText.isNull() || SalesDate != shownDate) {
        shownDate = SalesDate;
        dateText = sales::salesDateText(SalesDate);
    }
    QString out;
    out.reserve(dateText.size() + ecr.size() + level.size() + item.size() + desc.size() + 80);
    out += dateText;
    out += QLatin1Char(',');
    out += ecr;
    out += QLatin1Char(',');
    out += QString::number(type);
    out += QLatin1Char(',');
    out += level;
    out += QLatin1Char(',');
    out += item;
    out += QLatin1Char(',');
    if (quoted)
        out += QLatin1Char('"');
    out += desc;
    if (quoted)
        out += QLatin1Char('"');
    for (const Total* t : {&t1, &t2, &t3}) {
        out += QLatin1Char(',');
        out += QString::number(t->quantity);
        out += QLatin1Char(',');
        out += moneyText(t->amount);
    }
    return out;
}

// Walks the records of a data packet.
template <typename F>
bool eachRecord(comms_t& ct, const QByteArray& buf, F&& take)
{
    int32_t nrecs = 0, address = 0;
    int16_t base = 0;
    getNrecs(ct, buf, nrecs, base, address);
    for (int32_t i = 0; i < nrecs; ++i) {
        ++ct.packetCount;
        if (!take(base))
            return false;
        base = int16_t(base + ct.recordLength);
    }
    return true;
}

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
    if (isHeader(buf)) {
        scan_fds(ct, buf, false);
        return 0;
    }
    const QString ecr = sales::ecrColumn(ct);
    const bool noDesc = regtypes::salesFacts(ct.regtype).noItemDescription;
    const bool times1000 = NullSafeBoolean(getConfig(38));
    const int first = noDesc ? 1 : 2;
    const QString level = QString::number(ct.rxHdrFlagA);
    const QString info = EanSalesActive ? QStringLiteral("EAN Sales") : QStringLiteral("PLU Sales");
    PacketProgress progress(ct);
    return result(eachRecord(ct, buf, [&](int16_t base) {
        const QString item = removeLeadingZeros(text(field(ct, buf, base, 0)));
        QString desc;
        if (!noDesc)
            desc = ConvertDoubleWidthCharacter(
                platform::os::fromCp1252(rvlink::hextoasc(field(ct, buf, base, 1), true)), ct.regtype, fromRegister);
        Total t[3];
        for (int k = 0; k < 3; ++k) {
            if (k == 0 || ct.fieldLength[first + k] >= 1)
                t[k] = readTotal(field(ct, buf, base, first + k), 8);
            SalesTotals[size_t(k + 1)] += t[k].amount;
            if (times1000)
                t[k].quantity *= 1000;
        }
        progress(info);
        return sales::writeSalesLine(line(ecr, 1, level, item, desc, t[0], t[1], t[2]));
    }));
}

int16_t id_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function id_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        scan_fds(ct, buf, false);
        return 0;
    }
    const QString ecr = sales::ecrColumn(ct);
    PacketProgress progress(ct);
    return result(eachRecord(ct, buf, [&](int16_t base) {
        const Total t = readTotal(field(ct, buf, base, 2), 8);
        SalesTotals[1] += t.amount;
        if (t.amount == 0 && t.quantity == 0)
            return true;
        const QString desc = ConvertDoubleWidthCharacter(
            platform::os::fromCp1252(rvlink::hextoasc(field(ct, buf, base, 1), true)), ct.regtype, fromRegister);
        progress(QStringLiteral("Department Sales"));
        return sales::writeSalesLine(line(ecr, 2, QStringLiteral("0"), decimalKey(field(ct, buf, base, 0)), desc, t));
    }));
}

namespace {
// Transaction and hourly sales: one total a record, keyed by field 1 as text
// or as a decimal number.
int16_t singleTotalSales(comms_t& ct, int32_t packet, QByteArray& buf, int kind, const QString& caption,
                         bool decimalKeys)
{
    if (packet == 0) {
        scan_fds(ct, buf, false);
        return 0;
    }
    const QString ecr = sales::ecrColumn(ct);
    PacketProgress progress(ct);
    return result(eachRecord(ct, buf, [&](int16_t base) {
        const Total t = readTotal(field(ct, buf, base, 1), 6);
        SalesTotals[1] += t.amount;
        if (t.amount == 0 && t.quantity == 0)
            return true;
        progress(caption);
        const QByteArray key = field(ct, buf, base, 0);
        return sales::writeSalesLine(
            line(ecr, kind, QStringLiteral("0"), decimalKeys ? decimalKey(key) : text(key), {}, t));
    }));
}
}  // namespace

int16_t iz_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function iz_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    return singleTotalSales(ct, packet, buf, 3, QStringLiteral("Transaction Sales"), false);
}

int16_t ih_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function ih_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    return singleTotalSales(ct, packet, buf, 4, QStringLiteral("Hourly Sales"), true);
}

namespace {
// The clerk number a clerk or cashier block header selects.
void takeClerkHeader(comms_t& ct, const QByteArray& buf)
{
    scan_fds(ct, buf, false);
    const int index = ct.rxHdrFlagA;
    ct.staticInt1 = index >= 0 && size_t(index) < ClerkList.size() ? ClerkList[size_t(index)] : -1;
}
}  // namespace

int16_t iw_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function iw_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (isHeader(buf)) {
        takeClerkHeader(ct, buf);
        return 0;
    }
    const QString ecr = sales::ecrColumn(ct);
    const QString clerk = QString::number(ct.staticInt1);
    PacketProgress progress(ct);
    return result(eachRecord(ct, buf, [&](int16_t base) {
        const Total t = readTotal(field(ct, buf, base, 1), 6);
        SalesTotals[1] += t.amount;
        if (t.amount == 0 && t.quantity == 0)
            return true;
        progress(QStringLiteral("Clerk/Cashier Sales"));
        return sales::writeSalesLine(line(ecr, ClerkSalesType, clerk, text(field(ct, buf, base, 0)), {}, t));
    }));
}

int16_t clerkpreset_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function clerkpreset_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        scan_fds(ct, buf, false);
        return 0;
    }
    eachRecord(ct, buf, [&](int16_t base) {
        ClerkList.push_back(int16_t(ScanHexNumber(field(ct, buf, base, 0))));
        return true;
    });
    return 0;
}

int16_t clerkpreset_handler1(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function clerkpreset_handler1", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        scan_fds(ct, buf, false);
        return 0;
    }
    eachRecord(ct, buf, [](int16_t) { return true; });
    return 0;
}

int16_t clerkPLUSales_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function clerkPLUSales_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (isHeader(buf)) {
        takeClerkHeader(ct, buf);
        return 0;
    }
    const QString clerk = QString::number(ct.staticInt1);
    return result(eachRecord(ct, buf, [&](int16_t base) {
        const Total t = readTotal(field(ct, buf, base, 1), 6);
        if (t.amount == 0 && t.quantity == 0)
            return true;
        sales::hooks().mainInfoLabel(uploaded(QStringLiteral("Clerk PLU Sales"), ct));
        return sales::writeSalesLine(
            line(ct.registerNumber, ClerkSalesType, clerk, removeLeadingZeros(text(field(ct, buf, base, 0))), {}, t));
    }));
}

// ---- customer sales ------------------------------------------------------------

namespace {

QString chars(const QByteArray& f, int from, int to)
{
    return from > f.size() ? QString() : text(f.mid(from - 1, to - from + 1));
}

int64_t number(const QByteArray& f, int from, int to)
{
    return scan_signed(chars(f, from, to));
}

struct CustomerRecord {
    QString kind, item;
    int64_t quantity = 0, amount = 0;  // hundredths of each
};

bool decode1170(int32_t n, const QByteArray& f, CustomerRecord& r)
{
    if (n <= 4)
        return false;
    if (n == 5) {
        r = {QStringLiteral("1"), {}, 0, number(f, 21, 30)};
        return true;
    }
    if (n == 6) {
        r = {QStringLiteral("2"), {}, 0, 0};
        return true;
    }
    const QString head = chars(f, 1, 2);
    r.quantity = number(f, 27, 34);
    r.amount = number(f, 17, 26);
    if (head == QLatin1String("F0")) {
        r.kind = head;
        r.item = chars(f, 7, 8) + QLatin1Char('/') + chars(f, 5, 6) + QLatin1Char('/') + chars(f, 3, 4);
    } else if (head == QLatin1String("F1")) {
        r.kind = head;
        r.item = chars(f, 3, 4);
    } else if (head == QLatin1String("F2")) {
        r.kind = head;
        r.item = chars(f, 3, 8);
    } else {
        r.kind = QStringLiteral("0");
        r.item = chars(f, 1, 14);
    }
    return true;
}

bool decode1300(int32_t n, const QByteArray& f, CustomerRecord& r)
{
    if (n == 1) {
        r = {QStringLiteral("1"), {}, number(f, 3, 12), number(f, 13, 22)};
        return true;
    }
    if (n == 2) {
        r = {QStringLiteral("2"), {}, number(f, 31, 34), number(f, 3, 12)};
        return true;
    }
    const QString head = chars(f, 1, 2);
    r.quantity = number(f, 29, 35);
    r.amount = number(f, 19, 28);
    if (head == QLatin1String("F0")) {
        r.kind = head;
        r.item = chars(f, 7, 8) + QLatin1Char('/') + chars(f, 5, 6) + QStringLiteral("/20") + chars(f, 3, 4);
    } else if (head == QLatin1String("F1")) {
        r.kind = head;
        r.item = chars(f, 3, 4);
    } else {
        r.item = chars(f, 1, 14);
        r.kind = removeLeadingZeros(r.item).size() > 5 ? QStringLiteral("0") : QStringLiteral("F2");
    }
    return true;
}

}  // namespace

int16_t cust_sales_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function cust_sales_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        scan_fds(ct, buf, false);
        ct.staticString.clear();
        customerDateText.clear();
        return 0;
    }
    const regtypes::CustomerForm form = regtypes::salesFacts(ct.regtype).customer;
    PacketProgress progress(ct);
    eachRecord(ct, buf, [&](int16_t base) {
        const QString key = text(field(ct, buf, base, 0));
        if (key != ct.staticString) {
            ct.staticString = key;
            ct.staticInt1 = 1;
        } else {
            ++ct.staticInt1;
        }
        const QByteArray data = field(ct, buf, base, 1);
        CustomerRecord r;
        const bool decoded = form == regtypes::CustomerForm::Form1170 ? decode1170(ct.staticInt1, data, r)
            : form == regtypes::CustomerForm::Form1300                ? decode1300(ct.staticInt1, data, r)
                                                                      : false;
        if (!decoded)
            return true;
        if (r.kind == QLatin1String("F0"))
            customerDateText = r.item;
        CustomerSalesEntry& e = CustomerSalesTotals.entry(key, r.kind, r.item, customerDateText);
        ct.staticInt2 = CustomerSalesTotals.lastIndex();
        e.quantity += r.quantity;
        e.amount += r.amount * 100;  // hundredths to ten-thousandths
        progress(QStringLiteral("Customer Sales"));
        return true;
    });
    return 0;
}

int16_t cust_preset_handler(comms_t& ct, int32_t packet, QByteArray& buf)
{
    FS_PROC("RvRecv", "Function cust_preset_handler", faults::fsArgs("ct", "<comms_t>", "packet", packet));
    if (packet == 0) {
        scan_fds(ct, buf, false);
        ct.staticString.clear();
        return 0;
    }
    const regtypes::CustomerForm form = regtypes::salesFacts(ct.regtype).customer;
    QStringList values, names;
    const auto name = [](const QByteArray& hex) { return platform::os::fromCp1252(rvlink::hextoasc(hex, true)); };
    return result(eachRecord(ct, buf, [&](int16_t base) {
        const QString key = text(field(ct, buf, base, 0));
        if (key != ct.staticString) {
            ct.staticString = key;
            ct.staticInt1 = 1;
        } else {
            ++ct.staticInt1;
        }
        const QByteArray f1 = field(ct, buf, base, 1);
        const QString who = removeLeadingZeros(key);
        QStringList out;
        if (form == regtypes::CustomerForm::Form1170) {
            if (ct.staticInt1 == 1) {
                values = {chars(f1, 3, 4), chars(f1, 5, 6), chars(f1, 7, 12), chars(f1, 13, 18)};
                names.clear();
                out.append(who + QStringLiteral(",C1,") + values.join(QLatin1Char(',')));
            } else if (ct.staticInt1 <= 4) {
                names.append(name(f1.left(32)));
                if (ct.staticInt1 == 4)
                    out.append(who + QStringLiteral(",C2,") + names.join(QLatin1Char(',')));
            }
        } else if (form == regtypes::CustomerForm::Form1300 && ct.staticInt1 == 1) {
            const QByteArray f2 = field(ct, buf, base, 2);
            values = {chars(f1, 1, 2), chars(f1, 3, 4), chars(f1, 5, 10), chars(f1, 11, 16)};
            out.append(who + QStringLiteral(",C1,") + values.join(QLatin1Char(',')));
            out.append(who + QStringLiteral(",C2,") + name(f2.left(32)) + QLatin1Char(',') + name(f2.mid(32, 80)));
        }
        for (const QString& l : std::as_const(out))
            if (!sales::writeSalesLine(l, false))
                return false;
        if (!out.isEmpty())
            sales::hooks().mainInfoLabel(QStringLiteral("Retrieving Customer Preset Data [") +
                                         QString::number(ct.packetCount) + QStringLiteral(" records up-loaded]"));
        return true;
    }));
}

namespace sales {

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
