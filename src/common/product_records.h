#pragma once
// The PLU (file 17), EAN (file 49), department (file 1) and linked-EAN records
// as one description per register-type group: the encoder and the decoder
// walk the same item lists, so a field sits where its decoder reads it.
//
// Rows are passed as column-name -> value maps (a record set's row on send,
// the columns to set on receive), so each layout is checked without a link.

#include "link/comms_context.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace products {

// The settings the records depend on: 23 "Gaming Configuration", 25 "Skip
// Barcode Formating", 34 "Trim PLU Desc To 15".
struct CodecSettings {
    int16_t gaming = 0;
    bool skipBarcodeFormat = false;
    bool trimDesc15 = false;
    static CodecSettings current();
};

// A row read on send: the column's value, an invalid QVariant for a column the
// row lacks (read as Null). A reader turns a column name into a handle (-1 for
// a column the row lacks) and reads the current row by handle; the encoders
// keep the handles of the columns they read in numbered slots, so the rows of
// a record set are read without looking their names up again.
class RowReader {
public:
    using Resolve = std::function<int(const QString& column)>;
    using Read = std::function<QVariant(int handle)>;
    static constexpr int kSlots = 96;

    RowReader(Resolve resolve, Read read);
    // By name, looked up on every call.
    QVariant operator()(const QString& column) const;
    // By slot: the name is looked up on the slot's first use only, so a slot
    // stands for one column for the reader's life.
    QVariant value(int slot, const QString& column) const;

private:
    Resolve resolve_;
    Read read_;
    mutable std::array<int, kSlots> handles_;
};
RowReader hashReader(const QHash<QString, QVariant>& row);
// Every column an encoder reads of a row (PLU, EAN and department records).
const QStringList& sendColumns();
// Columns to set on receive, in order.
using Columns = std::vector<std::pair<QString, QVariant>>;

// Description levels of a PLU layout; false when the layout cannot be used
// (types counting by field 4 with a size the rule does not know).
struct DescriptionLevels {
    int16_t levels = 1;
    bool secondGeneration = false;
};
bool pluDescriptionLevels(int16_t regtype, const FDSEntry& layout, DescriptionLevels& out);

struct Record {
    QString text;      // upper-case hex: key then fields in field order
    dataSize_t sizes;  // layout size of each field in the record, else 0
    // The first column whose value its field cannot hold (a sign, or more
    // digits than the field has: a price of 10000.00 in six digits); such a
    // record is not to be sent. Empty when every value fits.
    QString unfit;
};

// The PLU key digits of a stored code for a file (FormatPluNumber), and the
// record key of 2 x labelsize digits.
QString formattedCode(int16_t regtype, const QString& code, int16_t file, const CodecSettings& s);

// One PLU record (file 17) or EAN record (file 49) of a row; false when the
// type has no such record.
bool encodePlu(int16_t regtype, int16_t file, const FDSEntry& layout, const DescriptionLevels& levels, bool hasFds15,
               const CodecSettings& s, const RowReader& row, Record& out);

// A received record's fields as hex text, by field number (0 = label); a
// field not in the reply is empty.
struct ReceivedFields {
    QByteArray field[80];
};

// The columns of a PLU row from a received file-17 record. levels is
// pluDescriptionLevels for the types counting by field 4. False (nothing to
// store) when the label or a number field holds anything but decimal digits.
bool decodePlu(int16_t regtype, const ReceivedFields& f, int16_t levels, bool hasFds15, const CodecSettings& s,
               Columns& out, QString& code14);

// The fields of a received file-17 record decodePluRow reads, as views.
struct PluFieldViews {
    QByteArrayView label, f1, f3, f4, f7, f20, f47;
};
// The columns decodePlu gives, by their place in pluRowColumns (its order):
// a row is decoded into again record after record, and keeps a value while
// the record's number for it stays the same.
struct PluRow {
    static constexpr int kColumns = 76;
    static constexpr int kCode14 = 1;
    static constexpr int kDescription1 = 62;
    std::array<QVariant, kColumns> value;
    std::array<bool, kColumns> given{};    // an empty description is not given
    std::array<int64_t, kColumns> held{};  // what a number's value was made of
};
// The names of the columns of a PLU row by their places.
const std::array<QString, PluRow::kColumns>& pluRowColumns();
// decodePlu into a row: the same columns and values.
bool decodePluRow(int16_t regtype, const PluFieldViews& f, int16_t levels, bool hasFds15, const CodecSettings& s,
                  PluRow& out);
// The same for an EAN record of file 49: fields 1, 3, 4 and the points field
// (passed as field[47] whatever its number).
bool decodeEan(int16_t regtype, const ReceivedFields& f, Columns& out, QString& code14);

// One department record (file 1); false when the type has none.
bool encodeDept(int16_t regtype, const FDSEntry& layout, bool hasFds15, const CodecSettings& s, const RowReader& row,
                Record& out);

// The columns of a department row from a received file-1 record: label (the
// department number), field 1 (the status field, read at the places the
// sender writes them), 3 (price), 4 (description) and 20 (display text).
// False (nothing to store) when a number holds anything but decimal digits.
bool decodeDept(int16_t regtype, const ReceivedFields& f, bool hasFds15, const CodecSettings& s, Columns& out,
                int64_t& deptNum, QString& description);

// A linked-EAN record: EAN key and the PLU in field 1.
QString linkRecord(const QString& ean, const QString& plu, int16_t labelsize, int16_t f1size);

// Helpers shared with the handlers.
// Digits read as a decimal number; false when a character is no digit or the
// value is beyond the int64 range (leading zeros are no limit).
inline bool decimal(QByteArrayView digits, int64_t& value)
{
    value = 0;
    const bool fits = digits.size() <= 18;  // 18 digits always do
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        const int digit = c - '0';
        if (!fits && value > (std::numeric_limits<int64_t>::max() - digit) / 10)
            return false;  // more than any column holds: a damaged field
        value = value * 10 + digit;
    }
    return true;
}
// A received product code (a label, a linked PLU): one digit or more, and
// nothing but digits.
bool isCode(QByteArrayView digits);
// The 14-digit code of a received label.
QString code14OfLabel(const QByteArray& label);
// A stored product code a register can key: 1 to 14 decimal digits (the
// width of Code14), nothing else.
bool isProductCode(const QString& code);

}  // namespace products
