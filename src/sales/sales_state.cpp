#include "sales/sales_state.h"

#include "common/comms_log.h"
#include "common/config.h"
#include "common/null_safe.h"
#include "common/output_files.h"
#include "faults/fs_guard.h"

QString ReportModeLetter = QStringLiteral("X");
QString ProgressCaption;
QDate SalesDate;
bool EanSalesActive = false;
int16_t ClerkSalesType = 5;
std::vector<int16_t> ClerkList{0};
CustomerTotals CustomerSalesTotals;
QString customerDateText;

void ResetClerkList()
{
    ClerkList.assign(1, 0);
}

namespace {
QString entryKey(const QString& customer, const QString& kind, const QString& item)
{
    // The three texts joined by a character no register text holds.
    return customer + QChar(0x1F) + kind + QChar(0x1F) + item;
}
}  // namespace

void CustomerTotals::reset()
{
    entries_.assign(1, CustomerSalesEntry{});
    index_.clear();
    blankUnused_ = true;
}

CustomerSalesEntry& CustomerTotals::entry(const QString& customer, const QString& kind, const QString& item,
                                          const QString& dateText)
{
    if (entries_.empty())
        reset();
    const QString key = entryKey(customer, kind, item);
    const auto it = index_.constFind(key);
    if (it != index_.constEnd())
        return entries_[size_t(it.value())];
    int32_t at;
    if (blankUnused_) {
        // The blank entry 0 becomes the first.
        blankUnused_ = false;
        at = 0;
    } else {
        entries_.emplace_back();
        at = int32_t(entries_.size()) - 1;
    }
    CustomerSalesEntry& e = entries_[size_t(at)];
    e = CustomerSalesEntry{customer, kind, item, 0, 0, {}};
    if (kind != QLatin1String("1") && kind != QLatin1String("2") && kind != QLatin1String("F0"))
        e.dateText = dateText;
    index_.insert(key, at);
    return e;
}

namespace sales {

QString moneyText(int64_t v)
{
    const bool negative = v < 0;
    const uint64_t m = negative ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    QString out;
    if (negative && m != 0)
        out += QLatin1Char('-');
    out += QString::number(m / 10000);
    uint64_t frac = m % 10000;
    if (frac != 0) {
        // Four digits, less the trailing zeros.
        char f[4];
        for (int i = 3; i >= 0; --i, frac /= 10)
            f[i] = char('0' + frac % 10);
        qsizetype n = 4;
        while (f[n - 1] == '0')
            --n;
        out += QLatin1Char('.');
        out += QLatin1StringView(f, n);
    }
    return out;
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
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    const QString out = QLatin1Char('$') + whole + QLatin1Char('.') +
        QStringLiteral("%1").arg(qulonglong(cents % 100), 2, 10, QLatin1Char('0'));
    return negative && cents != 0 ? QLatin1Char('-') + out : out;
}

QString salesDateText(const QDate& d)
{
    return QStringLiteral("%1/%2/%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString ecrColumn(const comms_t& ct)
{
    if (NullSafeNum(getConfig(26)).toInt() == 0)
        return ct.registerNumber;
    const QStringList parts = ct.registerNumber.split(QLatin1Char('.'));
    bool ok = false;
    const int v = parts.size() > 3 ? parts.at(3).trimmed().toInt(&ok) : 0;
    // A register number without a numeric fourth part keeps its own text.
    return ok && v >= 0 && v <= 32767 ? QString::number(v) : ct.registerNumber;
}

bool writeSalesLine(const QString& line, bool traced)
{
    if (!writeOutputLine(line))
        return false;
    if (traced && commsTraceEnabled && commsLogActive)
        logTrace(QStringLiteral("Sales:  ") + line);
    return true;
}

Hooks& hooks()
{
    static Hooks h;
    return h;
}

ClearTiming& clearTiming()
{
    static ClearTiming t;
    return t;
}

}  // namespace sales
