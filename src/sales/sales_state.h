#pragma once
// The run state of a sales read (shared by the read run and its receive
// handlers), the sales-line formats and the hooks of the sales layer.

#include "link/comms_context.h"
#include "platform/hooks.h"

#include <QDate>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <cstring>
#include <memory>
#include <vector>

// ---- set by the retrieve runs ------------------------------------------------
extern QString ReportModeLetter;  // "X" or "Z"
extern QString ProgressCaption;   // current-command line of the progress window

// ---- run state of a sales read -------------------------------------------------
extern QDate SalesDate;
extern bool EanSalesActive;
extern int16_t ClerkSalesType;  // 5 clerks, 6 cashiers
// Index 0 reads as 0; 1..n the clerk (or cashier) numbers of the last preset read.
extern std::vector<int16_t> ClerkList;

struct CustomerSalesEntry {
    QString customerNumber;
    QString kind;
    QString itemNumber;
    int64_t quantity = 0;  // hundredths
    int64_t amount = 0;    // currency, ten-thousandths
    QString dateText;
};

// The customer totals of the current read: entries in first-arrival order,
// found again through an index on (customer, kind, item).
namespace sales {
// True when the single bytes of latin1 (as QString::fromLatin1 reads them)
// are the text s: an inline compare for short keys.
inline bool sameText(QByteArrayView latin1, const QString& s)
{
    if (latin1.size() != s.size())
        return false;
    const QChar* u = s.constData();
    for (qsizetype i = 0; i < latin1.size(); ++i)
        if (u[i].unicode() != uint8_t(latin1[i]))
            return false;
    return true;
}
// Up to eight bytes of p in the bytes of a word from its lowest (the rest zero).
inline uint64_t wordOf(const char* p, size_t n)
{
    uint64_t w = 0;
    if (n >= 8) {
        std::memcpy(&w, p, 8);
    } else if constexpr (std::endian::native != std::endian::little) {
        std::memcpy(&w, p, n);
    } else if (n >= 4) {
        // Two reads of four that overlap where n < 8.
        uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + n - 4, 4);
        w = uint64_t(lo) | uint64_t(hi) << (8 * (n - 4));
    } else if (n > 0) {
        w = uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << (8 * (n / 2)) |
            uint64_t(uint8_t(p[n - 1])) << (8 * (n - 1));
    }
    return w;
}
// The same bytes (an inline compare for short views).
inline bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    const size_t n = size_t(a.size());
    if (size_t(b.size()) != n)
        return false;
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (wordOf(a.data() + i, 8) != wordOf(b.data() + i, 8))
            return false;
    return i == n || wordOf(a.data() + i, n - i) == wordOf(b.data() + i, n - i);
}
}  // namespace sales

class CustomerTotals {
public:
    CustomerTotals() = default;
    // The index holds the entries' places.
    CustomerTotals(const CustomerTotals&) = delete;
    CustomerTotals& operator=(const CustomerTotals&) = delete;
    // One blank entry, as the read starts.
    void reset();
    // The entry of a key (texts of single bytes, as QString::fromLatin1 reads
    // them), created (with dateText) when there is none.
    CustomerSalesEntry& entry(QByteArrayView customer, const QString& kind, QByteArrayView item,
                              const QString& dateText);
    const std::deque<CustomerSalesEntry>& entries() const { return entries_; }
    // The index of the last entry the handler created (-1: none yet).
    int32_t lastIndex() const { return int32_t(keys_.size()) - 1; }

private:
    // An open-addressed index on a key's hash.
    struct Slot {
        uint32_t hash = 0;
        int32_t at = -1;  // -1: free
    };
    // A customer's words (from its first word in customerWords_) and its size in bytes.
    struct KeyAt {
        uint32_t word;
        uint32_t size;
    };
    // An entry, its key's first word in keyWords_ and its item's size.
    struct EntryKey {
        uint32_t word;
        uint32_t size;
        CustomerSalesEntry* entry;
    };
    static void grow(std::vector<Slot>& table);
    // The number of the customer (its bytes as single-byte text).
    int32_t customerNumber(QByteArrayView customer);
    int32_t kindNumber(const QString& kind);
    // The item text of a new entry at: shared with an earlier entry of the same item.
    QString itemText(const uint64_t* item, size_t words, uint32_t size, int32_t at);
    CustomerSalesEntry& add(const uint64_t* key, size_t words, uint32_t itemSize, size_t slot, uint32_t hash,
                            QByteArrayView item, const QString& dateText);
    // Entries stay where they are made (no moves as the read grows).
    std::deque<CustomerSalesEntry> entries_;
    // The keys of the entries, by entry: a word of the customer's and the
    // kind's numbers, then the item's bytes zero-padded to whole words.
    std::vector<uint64_t> keyWords_;
    std::vector<EntryKey> keys_;
    std::vector<Slot> slots_;
    // An index on the item alone, to the first entry of each item.
    std::vector<Slot> itemSlots_;
    size_t itemsUsed_ = 0;
    // The customers and kinds met, by number; those of the last entry.
    std::vector<uint64_t> customerWords_;
    std::vector<KeyAt> customers_;
    std::vector<QString> customerTexts_;
    std::vector<Slot> customerSlots_;
    std::vector<QString> kinds_;
    int32_t lastKind_ = -1;
    int32_t lastCustomer_ = -1;
};
extern CustomerTotals CustomerSalesTotals;
// The purchase date of the customer records that follow a date record; kept
// for the whole transfer.
extern QString customerDateText;

void ResetClerkList();

namespace sales {

// Money in ten-thousandths as the files write a currency value: "-" when
// negative, "." and at most four decimals, no trailing zeros (12.5, -3, 0).
QString moneyText(int64_t tenThousandths);
namespace detail {
// The two digits of 0..99.
inline constexpr char twoDigits[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
// The count of decimal digits of m (1 for 0).
inline int decimalDigits(uint64_t m)
{
    static constexpr uint64_t pow10[20] = {1ull,
                                           10ull,
                                           100ull,
                                           1000ull,
                                           10000ull,
                                           100000ull,
                                           1000000ull,
                                           10000000ull,
                                           100000000ull,
                                           1000000000ull,
                                           10000000000ull,
                                           100000000000ull,
                                           1000000000000ull,
                                           10000000000000ull,
                                           100000000000000ull,
                                           1000000000000000ull,
                                           10000000000000000ull,
                                           100000000000000000ull,
                                           1000000000000000000ull,
                                           10000000000000000000ull};
    const uint64_t x = m | 1;                             // the same count, and 1 for 0
    const int t = (int(std::bit_width(x)) * 1233) >> 12;  // about log10 of x
    return t - (x < pow10[t] ? 1 : 0) + 1;
}
// The decimal digits of m written at p; returns where they end.
inline char* putDigits(char* p, uint64_t m)
{
    char* const end = p + decimalDigits(m);
    char* q = end;
    while (m >= 100) {
        const unsigned r = unsigned(m % 100);
        m /= 100;
        q -= 2;
        std::memcpy(q, twoDigits + 2 * r, 2);
    }
    if (m >= 10)
        std::memcpy(q - 2, twoDigits + 2 * m, 2);
    else
        q[-1] = char('0' + m);
    return end;
}
// The most bytes putNumber and putMoney write.
constexpr size_t numberRoom = 24;
// A whole number as text ("-" when negative) at p; returns its end.
inline char* putNumber(char* p, int64_t v)
{
    if (v < 0) {
        *p++ = '-';
        return putDigits(p, uint64_t(0) - uint64_t(v));
    }
    return putDigits(p, uint64_t(v));
}
// moneyText's form at p; returns its end.
inline char* putMoney(char* p, int64_t tenThousandths)
{
    const int64_t v = tenThousandths;
    if (v == 0) {
        *p = '0';
        return p + 1;
    }
    uint64_t m = uint64_t(v);
    if (v < 0) {
        *p++ = '-';
        m = uint64_t(0) - m;
    }
    p = putDigits(p, m / 10000);
    const unsigned frac = unsigned(m % 10000);
    if (frac != 0) {
        // Four decimals, less the trailing zeros.
        *p = '.';
        std::memcpy(p + 1, twoDigits + 2 * (frac / 100), 2);
        std::memcpy(p + 3, twoDigits + 2 * (frac % 100), 2);
        uint32_t w;
        std::memcpy(&w, p + 1, 4);
        w ^= 0x30303030u;  // a zero byte for each "0"
        // The last digit is the word's highest byte on little-endian machines.
        const int zeros =
            std::endian::native == std::endian::little ? std::countl_zero(w) / 8 : std::countr_zero(w) / 8;
        p += 5 - zeros;
    }
    return p;
}
// The n bytes at s written at p; returns the end.
inline char* putBytes(char* p, const char* s, size_t n)
{
    // Two overlapping pieces: no call for the short texts of a line.
    if (n >= 8 && n <= 16) {
        uint64_t a, b;
        std::memcpy(&a, s, 8);
        std::memcpy(&b, s + n - 8, 8);
        std::memcpy(p, &a, 8);
        std::memcpy(p + n - 8, &b, 8);
    } else if (n > 16 && n <= 32) {
        char a[16], b[16];
        std::memcpy(a, s, 16);
        std::memcpy(b, s + n - 16, 16);
        std::memcpy(p, a, 16);
        std::memcpy(p + n - 16, b, 16);
    } else if (n >= 4 && n < 8) {
        uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + n - 4, 4);
        std::memcpy(p, &a, 4);
        std::memcpy(p + n - 4, &b, 4);
    } else if (n > 0 && n < 4) {
        p[0] = s[0];
        p[n / 2] = s[n / 2];
        p[n - 1] = s[n - 1];
    } else if (n != 0) {
        std::memcpy(p, s, n);
    }
    return p + n;
}
// Codes 80-9F of the n bytes at p in the code page (they stand for control
// characters, which it may lack).
void latin1ControlsToCp1252(char* p, size_t n);
// Single bytes standing for the characters of their codes, at p in the code
// page; returns the end.
inline char* putLatin1(char* p, QByteArrayView text)
{
    const size_t n = size_t(text.size());
    const char* s = text.data();
    putBytes(p, s, n);
    // The bytes looked at a word at a time where they fill one.
    uint64_t high = 0;
    if (n >= 8) {
        for (size_t i = 0; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, s + i, 8);
            high |= w;
        }
        uint64_t w;
        std::memcpy(&w, s + n - 8, 8);
        high |= w;
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + n - 4, 4);
        high = a | b;
    } else {
        for (size_t i = 0; i < n; ++i)
            high |= uint8_t(s[i]);
    }
    if (high & 0x8080808080808080ull)
        latin1ControlsToCp1252(p, n);
    return p + n;
}
}  // namespace detail

// Sales lines formed in place, in the file's code page, and written to the
// sales file together.
class LineBytes {
public:
    void clear() { n_ = 0; }
    // Bytes already in the code page.
    LineBytes& add(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return *this;
        char* p = room(size_t(bytes.size()));
        std::memcpy(p, bytes.data(), size_t(bytes.size()));
        n_ += size_t(bytes.size());
        return *this;
    }
    LineBytes& add(char c)
    {
        *room(1) = c;
        ++n_;
        return *this;
    }
    // Single bytes standing for the characters of their codes (QString::fromLatin1).
    LineBytes& addLatin1(QByteArrayView text)
    {
        char* p = room(size_t(text.size()));
        return done(detail::putLatin1(p, text));
    }
    LineBytes& number(int64_t v) { return done(detail::putNumber(room(detail::numberRoom), v)); }
    // moneyText's form.
    LineBytes& money(int64_t tenThousandths)
    {
        return done(detail::putMoney(room(detail::numberRoom), tenThousandths));
    }
    QByteArrayView bytes() const { return QByteArrayView(b_.get(), qsizetype(n_)); }

    // Room for k bytes at the end, written through the pointer; done() takes
    // where the writing ended.
    char* space(size_t k) { return room(k); }
    LineBytes& done(char* end)
    {
        n_ = size_t(end - b_.get());
        return *this;
    }

    // A line begins where the bytes end now.
    void beginLine() { line_ = n_; }
    // Ends the line begun last with CR LF; traced as writeSalesLine traces.
    void endLine(bool traced = true)
    {
        if (traced && commsTraceEnabled && commsLogActive)
            trace();
        char* p = room(2);
        p[0] = '\r';
        p[1] = '\n';
        n_ += 2;
    }
    // Writes the lines to the sales file and clears them; False when the file
    // takes no more lines.
    bool write();

private:
    char* room(size_t k)
    {
        if (n_ + k > capacity_)
            grow(k);
        return b_.get() + n_;
    }
    void grow(size_t k);
    void trace() const;
    std::unique_ptr<char[]> b_;
    size_t capacity_ = 0, n_ = 0, line_ = 0;
};

// Hundredths as a decimal number without trailing zeros (150 -> 1.5).
QString hundredthsText(int64_t hundredths);
// "$#,##0.00" of a currency value.
QString dollarText(int64_t tenThousandths);
// The date of a sales line: dd/mm/yyyy whatever the locale.
QString salesDateText(const QDate& d);
// The ECR Number column of sales types 1 to 6: with setting 26 on the fourth
// part of a dotted address as a plain number (the text unchanged when it has none).
QString ecrColumn(const comms_t& ct);
// Writes a sales line to the sales file and, while tracing, "Sales:  " + line
// to the comms log. False when the file takes no more lines.
bool writeSalesLine(const QString& line, bool traced = true);

struct Hooks {
    // The main window's information label (VuskProgressLabel).
    platform::Hook<void(const QString& text)> mainInfoLabel{"sales::hooks().mainInfoLabel"};
};
Hooks& hooks();

// Pauses of the Z clearing: after a failed try, and between status polls
// (the register's values; tests shorten them).
struct ClearTiming {
    float tryPauseSeconds = 1.0f;
    float pollPauseSeconds = 0.5f;
};
ClearTiming& clearTiming();

}  // namespace sales
