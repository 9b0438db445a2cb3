#pragma once
// The run state of a sales read (shared by the read run and its receive
// handlers) and the sales-line formats.

#include "link/comms_context.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

// ---- set by the retrieve runs ------------------------------------------------
extern QString ReportModeLetter;  // "X" or "Z"
extern QString ProgressCaption;   // current-command line of the progress window

// ---- run state of a sales read -------------------------------------------------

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
class CustomerTotals {
public:
    // One blank entry, as the read starts.
    void reset();
    // The entry of a key (texts of single bytes, as QString::fromLatin1 reads
    // them), created (with dateText) when there is none.
    CustomerSalesEntry& entry(QByteArrayView customer, const QString& kind, QByteArrayView item,
                              const QString& dateText);
    const std::vector<CustomerSalesEntry>& entries() const { return entries_; }
    // The index of the last entry the handler created (-1: none yet).
    int32_t lastIndex() const { return int32_t(index_.size()) - 1; }

private:
    struct Key {
        QByteArray customer;
        QString kind;
        QByteArray item;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& k, size_t seed) { return qHashMulti(seed, k.customer, k.kind, k.item); }
    };
    std::vector<CustomerSalesEntry> entries_;
    // Each key's place in entries_.
    QHash<Key, qsizetype> index_;
};
namespace sales {

// Money in ten-thousandths as the files write a currency value: "-" when
// negative, "." and at most four decimals, no trailing zeros (12.5, -3, 0).
QString moneyText(int64_t tenThousandths);
// Sales lines formed in place, in the file's code page, and written to the
// sales file together.
class LineBytes {
public:
    void clear() { b_.clear(); }
    // Bytes already in the code page.
    LineBytes& add(QByteArrayView bytes)
    {
        b_.append(bytes.data(), size_t(bytes.size()));
        return *this;
    }
    LineBytes& add(char c)
    {
        b_.push_back(c);
        return *this;
    }
    // Single bytes standing for the characters of their codes (QString::fromLatin1).
    LineBytes& addLatin1(QByteArrayView text);
    LineBytes& number(int64_t v);
    // moneyText's form.
    LineBytes& money(int64_t tenThousandths);
    QByteArrayView bytes() const { return QByteArrayView(b_.data(), qsizetype(b_.size())); }

    // A line begins where the bytes end now.
    void beginLine() { line_ = b_.size(); }
    // Ends the line begun last with CR LF; traced as writeSalesLine traces.
    void endLine(bool traced = true);
    // Writes the lines to the sales file and clears them; False when the file
    // takes no more lines.
    bool write();

private:
    std::string b_;
    size_t line_ = 0;
};

// Hundredths as a decimal number without trailing zeros (150 -> 1.5).
QString hundredthsText(int64_t hundredths);
// "$#,##0.00" of a currency value.
QString dollarText(int64_t tenThousandths);
// The date of a sales line: dd/mm/yyyy whatever the locale.
QString salesDateText(const QDate& d);
// The ECR Number column of sales types 1 to 6: with setting 26 on the fourth
// part of a dotted address as a plain number (the text unchanged when it has none).
QString ecrColumn(const RegisterLayout& layout);
// Writes a sales line to the sales file and, while tracing, "Sales:  " + line
// to the comms log. False when the file takes no more lines.
bool writeSalesLine(const QString& line, bool traced = true);

// Pauses of the Z clearing: after a failed try, and between status polls
// (the register's values; tests shorten them).
struct ClearTiming {
    float tryPauseSeconds = 1.0f;
    float pollPauseSeconds = 0.5f;
};
ClearTiming& clearTiming();

// What the data packets of a sales block share, read at the block's header
// (and at a transfer's first packet when that is no header).
struct BlockFacts {
    // The columns every line of the block begins with (date, ECR, type and
    // level), in the file's code page.
    QByteArray columns;
    bool noDescription = false;
    bool times1000 = false;  // setting 38
    int marker = 0;          // the double-width marker
    bool formed = false;
};

}  // namespace sales

// One sales read, made by the read run for all its transfers; the sales
// handlers work in the read in progress: the one made last, until it ends.
class SalesRead {
public:
    explicit SalesRead(const QDate& salesDate);
    ~SalesRead();
    SalesRead(const SalesRead&) = delete;
    SalesRead& operator=(const SalesRead&) = delete;

    QDate SalesDate;
    bool EanSalesActive = false;
    int16_t ClerkSalesType = 5;  // 5 clerks, 6 cashiers
    // Index 0 reads as 0; 1..n the clerk (or cashier) numbers of the last preset read.
    std::vector<int16_t> ClerkList{0};
    // The clerk (or cashier) number the last clerk block header selected; -1
    // for an index outside ClerkList.
    int32_t clerkNumber = 0;
    CustomerTotals CustomerSalesTotals;
    // The purchase date of the customer records that follow a date record;
    // kept for the whole transfer.
    QString customerDateText;
    void ResetClerkList();

    // The blocks of the item, department, transaction, hourly and clerk sales.
    sales::BlockFacts itemBlock, departmentBlock, transactionBlock, hourlyBlock, clerkBlock;
    // A packet's lines, formed in one kept buffer.
    sales::LineBytes packetLines;
};
// The read in progress; error 91 naming it when there is none.
SalesRead& salesRead();
