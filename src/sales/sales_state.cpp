#include "sales/sales_state.h"

#include "common/comms_log.h"
#include "common/config.h"
#include "common/null_safe.h"
#include "common/output_files.h"
#include "faults/fs_guard.h"
#include "platform/os.h"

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
// A multiply-mix over the three texts eight bytes at a time, their lengths
// keeping them apart.
uint32_t keyHash(QByteArrayView customer, const QString& kind, QByteArrayView item)
{
    uint64_t h =
        0x9E3779B97F4A7C15ull ^ uint64_t(customer.size()) ^ uint64_t(kind.size()) << 16 ^ uint64_t(item.size()) << 32;
    const auto mix = [&h](uint64_t w) {
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    };
    const auto bytes = [&mix](QByteArrayView v) {
        const char* p = v.data();
        qsizetype n = v.size();
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            mix(w);
        }
        if (n > 0) {
            uint64_t w = 0;
            for (; n > 0; --n)
                w = w << 8 | uint8_t(*p++);
            mix(w);
        }
    };
    bytes(customer);
    for (const QChar c : kind)
        mix(c.unicode());
    bytes(item);
    return uint32_t(h);
}

uint32_t itemHash(QByteArrayView item)
{
    return keyHash({}, QString(), item);
}

}  // namespace

void CustomerTotals::reset()
{
    entries_.clear();
    entries_.emplace_back();
    slots_.assign(1024, Slot{});
    used_ = 0;
    itemSlots_.assign(256, Slot{});
    itemsUsed_ = 0;
    blankUnused_ = true;
}

void CustomerTotals::grow(std::vector<Slot>& table)
{
    std::vector<Slot> old(2 * table.size());
    old.swap(table);
    const size_t mask = table.size() - 1;
    for (const Slot& s : old) {
        if (s.at < 0)
            continue;
        size_t i = size_t(s.hash) & mask;
        while (table[i].at >= 0)
            i = (i + 1) & mask;
        table[i] = s;
    }
}

QString CustomerTotals::itemText(QByteArrayView item, int32_t at)
{
    const uint32_t hash = itemHash(item);
    const size_t mask = itemSlots_.size() - 1;
    size_t i = size_t(hash) & mask;
    for (; itemSlots_[i].at >= 0; i = (i + 1) & mask) {
        if (itemSlots_[i].hash != hash)
            continue;
        const QString& known = entries_[size_t(itemSlots_[i].at)].itemNumber;
        if (sales::sameText(item, known))
            return known;
    }
    itemSlots_[i] = Slot{hash, at};
    if (4 * ++itemsUsed_ > 3 * itemSlots_.size())
        grow(itemSlots_);
    return QString::fromLatin1(item.data(), item.size());
}

CustomerSalesEntry& CustomerTotals::entry(QByteArrayView customer, const QString& kind, QByteArrayView item,
                                          const QString& dateText)
{
    if (entries_.empty() || slots_.empty() || itemSlots_.empty())
        reset();
    const uint32_t hash = keyHash(customer, kind, item);
    const size_t mask = slots_.size() - 1;
    size_t i = size_t(hash) & mask;
    for (; slots_[i].at >= 0; i = (i + 1) & mask) {
        if (slots_[i].hash != hash)
            continue;
        CustomerSalesEntry& e = entries_[size_t(slots_[i].at)];
        // The kinds are mostly the handler's shared texts: the same data is the same text.
        if (sales::sameText(item, e.itemNumber) && sales::sameText(customer, e.customerNumber) &&
            (e.kind.isSharedWith(kind) || e.kind == kind))
            return e;
    }
    int32_t at;
    if (blankUnused_) {
        // The blank entry 0 becomes the first.
        blankUnused_ = false;
        at = 0;
    } else {
        entries_.emplace_back();
        at = int32_t(entries_.size()) - 1;
    }
    // The entries of one customer share its text.
    const CustomerSalesEntry* previous = at > 0 ? &entries_[size_t(at) - 1] : nullptr;
    CustomerSalesEntry& e = entries_[size_t(at)];
    e.customerNumber = previous && sales::sameText(customer, previous->customerNumber)
        ? previous->customerNumber
        : QString::fromLatin1(customer.data(), customer.size());
    e.kind = kind;
    e.itemNumber = itemText(item, at);
    e.quantity = 0;
    e.amount = 0;
    // Kinds "1", "2" and "F0" carry no purchase date.
    const qsizetype kn = kind.size();
    const bool undated =
        (kn == 1 && (kind[0] == u'1' || kind[0] == u'2')) || (kn == 2 && kind[0] == u'F' && kind[1] == u'0');
    if (undated)
        e.dateText.clear();
    else
        e.dateText = dateText;
    slots_[i] = Slot{hash, at};
    // At most three slots in four in use.
    if (4 * ++used_ > 3 * slots_.size())
        grow(slots_);
    return entries_[size_t(at)];
}

namespace sales {

namespace detail {
void latin1ControlsToCp1252(char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = uint8_t(p[i]);
        if (b >= 0x80 && b <= 0x9F)
            p[i] = char(platform::os::unicodeToCp1252(char16_t(b)));
    }
}
}  // namespace detail

void LineBytes::grow(size_t k)
{
    // A packet's lines fit at first.
    const size_t capacity = std::max({2 * capacity_, n_ + k, size_t(8192)});
    std::unique_ptr<char[]> b(new char[capacity]);
    if (n_ != 0)
        std::memcpy(b.get(), b_.get(), n_);
    b_ = std::move(b);
    capacity_ = capacity;
}

bool LineBytes::tracing()
{
    return commsTraceEnabled && commsLogActive;
}

void LineBytes::trace() const
{
    logTrace(QStringLiteral("Sales:  ") +
             platform::os::fromCp1252(QByteArray(b_.get() + line_, qsizetype(n_ - line_))));
}

bool LineBytes::write()
{
    const bool ok = n_ == 0 || writeOutputText(bytes());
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
