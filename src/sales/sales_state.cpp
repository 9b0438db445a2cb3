/*
 * Holds the run state that a sales read shares with its handlers, and turns raw integers into the
 * text of sales lines. Constructing a SalesRead makes it current, and salesRead() hands it out
 * until it is destroyed. Lines are built in a LineBytes buffer between beginLine and endLine, then
 * written together by write(); writeSalesLine writes a single line at once. Money stays in integer
 * ten-thousandths throughout, so no floating-point rounding enters the texts.
 */
#include "sales/sales_state.h"

#include "common/comms_log.h"
#include "common/config.h"
#include "common/null_safe.h"
#include "common/output_files.h"
#include "faults/fs_guard.h"
#include "platform/errors.h"
#include "platform/os.h"

#include <charconv>

QString ReportModeLetter = QStringLiteral("X");
QString ProgressCaption;

namespace {
SalesRead* readInProgress = nullptr;
}  // namespace

SalesRead::SalesRead(const QDate& salesDate) : SalesDate(salesDate)
{
    CustomerSalesTotals.reset();
    readInProgress = this;
}

SalesRead::~SalesRead()
{
    // A read that a newer one has replaced must not clear the newer one's pointer. When the
    // current read ends, an older one still alive does not become current again.
    if (readInProgress == this)
        readInProgress = nullptr;
}

void SalesRead::ResetClerkList()
{
    // Slot 0 stays filled because clerk numbers start at index 1.
    ClerkList.assign(1, 0);
}

SalesRead& salesRead()
{
    if (!readInProgress)
        platform::raise(91, platform::errorText(91) + QStringLiteral(" (no sales read in progress)"));
    return *readInProgress;
}

namespace {
// Kinds "1", "2" and "F0" carry no purchase date.
bool undated(const QString& kind)
{
    return kind == QLatin1String("1") || kind == QLatin1String("2") || kind == QLatin1String("F0");
}
}  // namespace

void CustomerTotals::reset()
{
    entries_.assign(1, CustomerSalesEntry{});
    index_.clear();
}

// The returned reference holds only until a later call adds an entry, since growing the vector may
// move its elements. An existing entry keeps the date text of its first arrival.
CustomerSalesEntry& CustomerTotals::entry(QByteArrayView customer, const QString& kind, QByteArrayView item,
                                          const QString& dateText)
{
    if (entries_.empty())
        reset();
    Key key{customer.toByteArray(), kind, item.toByteArray()};
    if (const auto it = index_.constFind(key); it != index_.cend())
        return entries_[size_t(it.value())];
    // The blank entry 0 becomes the first.
    if (!index_.isEmpty())
        entries_.emplace_back();
    // With an empty index this is the blank entry left by reset(), so the first key lands at place
    // 0 and the second at place 1.
    CustomerSalesEntry& e = entries_.back();
    e.customerNumber = QString::fromLatin1(key.customer);
    e.kind = kind;
    e.itemNumber = QString::fromLatin1(key.item);
    if (!undated(kind))
        e.dateText = dateText;
    // The key is moved away here, so the entry's texts have to be taken from it first.
    index_.insert(std::move(key), qsizetype(entries_.size()) - 1);
    return e;
}

namespace sales {

LineBytes& LineBytes::addLatin1(QByteArrayView text)
{
    // Conversion starts at the newly added bytes; earlier ones are already in the code page.
    const size_t at = b_.size();
    add(text);
    for (size_t i = at; i < b_.size(); ++i) {
        const uint8_t b = uint8_t(b_[i]);
        // Codes 80-9F stand for control characters, which the code page may lack.
        if (b >= 0x80 && b <= 0x9F)
            b_[i] = char(platform::os::unicodeToCp1252(char16_t(b)));
    }
    return *this;
}

LineBytes& LineBytes::number(int64_t v)
{
    // The longest int64_t takes 20 characters with its sign, so to_chars always has room.
    char text[24];
    const char* end = std::to_chars(text, text + sizeof text, v).ptr;
    return add(QByteArrayView(text, end - text));
}

LineBytes& LineBytes::money(int64_t v)
{
    const bool negative = v < 0;
    // Negating as unsigned also covers the smallest int64_t, whose positive value does not fit.
    // For -125000, m is 125000: whole part 12, fraction 5000, cut to 5, giving -12.5.
    const uint64_t m = negative ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    if (negative)
        add('-');
    number(int64_t(m / 10000));
    if (uint64_t frac = m % 10000; frac != 0) {
        // Four decimals, less the trailing zeros.
        char digits[4];
        for (int i = 3; i >= 0; --i, frac /= 10)
            digits[i] = char('0' + frac % 10);
        qsizetype n = 4;
        while (digits[n - 1] == '0')
            --n;
        add('.').add(QByteArrayView(digits, n));
    }
    return *this;
}

void LineBytes::endLine(bool traced)
{
    if (traced && commsTraceEnabled && commsLogActive)
        logTrace(QStringLiteral("Sales:  ") +
                 platform::os::fromCp1252(QByteArray(b_.data() + line_, qsizetype(b_.size() - line_))));
    add(QByteArrayView("\r\n", 2));
}

bool LineBytes::write()
{
    // An empty buffer counts as success without touching the file. The lines are dropped even when
    // the write fails.
    const bool ok = b_.empty() || writeOutputText(bytes());
    clear();
    return ok;
}

QString moneyText(int64_t v)
{
    LineBytes b;
    b.money(v);
    return QString::fromLatin1(b.bytes().data(), b.bytes().size());
}

QString hundredthsText(int64_t hundredths)
{
    return moneyText(hundredths * 100);
}

QString dollarText(int64_t v)
{
    const bool negative = v < 0;
    const uint64_t m = negative ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    // Rounded to cents, half away from zero.
    const uint64_t cents = (m + 50) / 100;
    QString whole = QString::number(cents / 100);
    // Commas go in from the right, so earlier insertions do not shift later positions: 12345650
    // becomes 123457 cents and $1,234.57.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    const QString out = QLatin1Char('$') + whole + QLatin1Char('.') +
        QStringLiteral("%1").arg(qulonglong(cents % 100), 2, 10, QLatin1Char('0'));
    // An amount that rounds to zero loses its sign: -49 gives $0.00.
    return negative && cents != 0 ? QLatin1Char('-') + out : out;
}

QString salesDateText(const QDate& d)
{
    return QStringLiteral("%1/%2/%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString ecrColumn(const RegisterLayout& layout)
{
    if (NullSafeNum(getConfig(26)).toInt() == 0)
        return layout.registerNumber();
    const QStringList parts = layout.registerNumber().split(QLatin1Char('.'));
    bool ok = false;
    // Leading zeros vanish in the conversion, so a fourth part of 012 gives 12.
    const int v = parts.size() > 3 ? parts.at(3).trimmed().toInt(&ok) : 0;
    // A register number without a numeric fourth part keeps its own text.
    return ok && v >= 0 && v <= 32767 ? QString::number(v) : layout.registerNumber();
}

bool writeSalesLine(const QString& line, bool traced)
{
    if (!writeOutputLine(line))
        return false;
    if (traced && commsTraceEnabled && commsLogActive)
        logTrace(QStringLiteral("Sales:  ") + line);
    return true;
}

ClearTiming& clearTiming()
{
    static ClearTiming t;
    return t;
}

}  // namespace sales
