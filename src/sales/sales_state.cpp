#include "sales/sales_state.h"

#include "common/comms_log.h"
#include "common/config.h"
#include "common/null_safe.h"
#include "common/output_files.h"
#include "faults/fs_guard.h"
#include "platform/os.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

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
// Up to eight bytes of p in the bytes of a word from its lowest (the rest zero).
inline uint64_t wordOf(const char* p, size_t n)
{
    uint64_t w = 0;
    std::memcpy(&w, p, std::min<size_t>(n, 8));
    return w;
}
// The same bytes.
inline bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    return a == b;
}

// One multiply a word; the high bits are folded down at the end (the index
// takes the low ones).
inline uint64_t mix(uint64_t h, uint64_t w)
{
    return (h ^ w) * 0x9E3779B97F4A7C15ull;
}

inline uint32_t finish(uint64_t h)
{
    h ^= h >> 29;
    return uint32_t((h * 0xFF51AFD7ED558CCDull) >> 32);
}

uint32_t wordsHash(const uint64_t* w, size_t n)
{
    uint64_t h = 0;
    for (size_t i = 0; i < n; ++i)
        h = mix(h, w[i]);
    return finish(h);
}

// The n bytes of in as words, the last one zero-padded; returns the end.
inline uint64_t* putWords(uint64_t* out, const char* in, size_t n)
{
    for (size_t i = 0; i < n; i += 8)
        *out++ = wordOf(in + i, std::min<size_t>(8, n - i));
    return out;
}

inline bool sameWords(const uint64_t* a, const uint64_t* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

inline size_t wordsOf(size_t bytes)
{
    return (bytes + 7) / 8;
}

// A key's words: on the stack for short keys.
class KeyWords {
public:
    explicit KeyWords(size_t n) : p_(n <= std::size(local_) ? local_ : (heap_ = std::make_unique<uint64_t[]>(n)).get())
    {
    }
    uint64_t* data() { return p_; }
    uint64_t& operator[](size_t i) { return p_[i]; }

private:
    uint64_t local_[8];
    std::unique_ptr<uint64_t[]> heap_;
    uint64_t* p_;
};

// Kinds "1", "2" and "F0" carry no purchase date.
bool undated(const QString& kind)
{
    const qsizetype n = kind.size();
    return (n == 1 && (kind[0] == u'1' || kind[0] == u'2')) || (n == 2 && kind[0] == u'F' && kind[1] == u'0');
}

}  // namespace

void CustomerTotals::reset()
{
    entries_.clear();
    entries_.emplace_back();
    keyWords_.clear();
    keys_.clear();
    slots_.assign(1024, Slot{});
    itemSlots_.assign(256, Slot{});
    itemsUsed_ = 0;
    customerWords_.clear();
    customers_.clear();
    customerTexts_.clear();
    customerSlots_.assign(256, Slot{});
    kinds_.clear();
    lastKind_ = -1;
    lastCustomer_ = -1;
}

void CustomerTotals::grow(std::vector<Slot>& table)
{
    // Four times the slots: fewer moves as a large read grows.
    std::vector<Slot> old(4 * table.size());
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

int32_t CustomerTotals::customerNumber(QByteArrayView customer)
{
    const size_t size = size_t(customer.size()), words = wordsOf(size);
    KeyWords key(words);
    putWords(key.data(), customer.data(), size);
    const uint32_t hash = wordsHash(key.data(), words) ^ uint32_t(size);
    const size_t mask = customerSlots_.size() - 1;
    size_t i = size_t(hash) & mask;
    for (; customerSlots_[i].at >= 0; i = (i + 1) & mask) {
        const Slot s = customerSlots_[i];
        const KeyAt c = customers_[size_t(s.at)];
        if (s.hash == hash && c.size == size && sameWords(key.data(), customerWords_.data() + c.word, words))
            return lastCustomer_ = s.at;
    }
    const int32_t at = int32_t(customers_.size());
    customerSlots_[i] = Slot{hash, at};
    customers_.push_back(KeyAt{uint32_t(customerWords_.size()), uint32_t(size)});
    customerWords_.insert(customerWords_.end(), key.data(), key.data() + words);
    customerTexts_.push_back(QString::fromLatin1(customer.data(), customer.size()));
    if (4 * customers_.size() > 3 * customerSlots_.size())
        grow(customerSlots_);
    return lastCustomer_ = at;
}

int32_t CustomerTotals::kindNumber(const QString& kind)
{
    // The kinds are a few shared texts.
    for (size_t k = 0; k < kinds_.size(); ++k)
        if (kinds_[k].constData() == kind.constData() && kinds_[k].size() == kind.size())
            return lastKind_ = int32_t(k);
    for (size_t k = 0; k < kinds_.size(); ++k)
        if (kinds_[k] == kind)
            return lastKind_ = int32_t(k);
    kinds_.push_back(kind);
    return lastKind_ = int32_t(kinds_.size()) - 1;
}

QString CustomerTotals::itemText(const uint64_t* item, size_t words, uint32_t size, int32_t at)
{
    const uint32_t hash = wordsHash(item, words) ^ size;
    const size_t mask = itemSlots_.size() - 1;
    size_t i = size_t(hash) & mask;
    for (; itemSlots_[i].at >= 0; i = (i + 1) & mask) {
        const Slot s = itemSlots_[i];
        const EntryKey& k = keys_[size_t(s.at)];
        if (s.hash == hash && k.size == size && sameWords(item, keyWords_.data() + k.word + 1, words))
            return k.entry->itemNumber;
    }
    itemSlots_[i] = Slot{hash, at};
    if (4 * ++itemsUsed_ > 3 * itemSlots_.size())
        grow(itemSlots_);
    return QString();
}

CustomerSalesEntry& CustomerTotals::entry(QByteArrayView customer, const QString& kind, QByteArrayView item,
                                          const QString& dateText)
{
    if (slots_.empty())
        reset();
    // The key in keyWords_'s form.
    const size_t itemSize = size_t(item.size()), words = 1 + wordsOf(itemSize);
    KeyWords key(words);
    // A customer's records mostly come together, and most have one kind.
    bool sameCustomer = false;
    if (lastCustomer_ >= 0) {
        const KeyAt c = customers_[size_t(lastCustomer_)];
        sameCustomer = c.size == size_t(customer.size()) &&
            sameBytes(customer,
                             QByteArrayView(reinterpret_cast<const char*>(customerWords_.data() + c.word),
                                            customer.size()));
    }
    const bool sameKind = lastKind_ >= 0 && kinds_[size_t(lastKind_)].constData() == kind.constData() &&
        kinds_[size_t(lastKind_)].size() == kind.size();
    key[0] = uint64_t(uint32_t(sameCustomer ? lastCustomer_ : customerNumber(customer))) |
        uint64_t(uint32_t(sameKind ? lastKind_ : kindNumber(kind))) << 32;
    putWords(key.data() + 1, item.data(), itemSize);

    const uint32_t hash = wordsHash(key.data(), words) ^ uint32_t(itemSize);
    const size_t mask = slots_.size() - 1;
    size_t i = size_t(hash) & mask;
    for (; slots_[i].at >= 0; i = (i + 1) & mask) {
        const Slot s = slots_[i];
        if (s.hash != hash)
            continue;
        const EntryKey& k = keys_[size_t(s.at)];
        if (k.size == itemSize && sameWords(key.data(), keyWords_.data() + k.word, words))
            return *k.entry;
    }
    return add(key.data(), words, uint32_t(itemSize), i, hash, item, dateText);
}

CustomerSalesEntry& CustomerTotals::add(const uint64_t* key, size_t words, uint32_t itemSize, size_t slot,
                                        uint32_t hash, QByteArrayView item, const QString& dateText)
{
    const int32_t at = int32_t(keys_.size());
    slots_[slot] = Slot{hash, at};
    QString itemNumber = itemText(key + 1, words - 1, itemSize, at);
    if (itemNumber.isNull())
        itemNumber = QString::fromLatin1(item.data(), item.size());
    const uint32_t word = uint32_t(keyWords_.size());
    for (size_t w = 0; w < words; ++w)
        keyWords_.push_back(key[w]);
    const int32_t customer = int32_t(uint32_t(key[0]));
    const QString& kind = kinds_[size_t(key[0] >> 32)];
    QString date = undated(kind) ? QString() : dateText;
    // The blank entry 0 becomes the first.
    if (at == 0)
        entries_[0] =
            CustomerSalesEntry{customerTexts_[size_t(customer)], kind, std::move(itemNumber), 0, 0, std::move(date)};
    else
        entries_.emplace_back(customerTexts_[size_t(customer)], kind, std::move(itemNumber), 0, 0, std::move(date));
    keys_.push_back(EntryKey{word, itemSize, &entries_.back()});
    // At most three slots in four in use.
    if (4 * keys_.size() > 3 * slots_.size())
        grow(slots_);
    return entries_.back();
}

namespace sales {

LineBytes& LineBytes::addLatin1(QByteArrayView text)
{
    for (const char c : text) {
        const uint8_t b = uint8_t(c);
        // Codes 80-9F stand for control characters, which the code page may lack.
        b_.append(b >= 0x80 && b <= 0x9F ? char(platform::os::unicodeToCp1252(char16_t(b))) : c);
    }
    return *this;
}

LineBytes& LineBytes::number(int64_t v)
{
    char text[24];
    const char* end = std::to_chars(text, text + sizeof text, v).ptr;
    return add(QByteArrayView(text, end - text));
}

LineBytes& LineBytes::money(int64_t v)
{
    const bool negative = v < 0;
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
        logTrace(QStringLiteral("Sales:  ") + platform::os::fromCp1252(b_.mid(line_)));
    add(QByteArrayView("\r\n", 2));
}

bool LineBytes::write()
{
    const bool ok = b_.isEmpty() || writeOutputText(bytes());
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
