#pragma once
// The PLU (file 17), EAN (file 49), department (file 1) and linked-EAN records
// as one description per register-type group: the encoder and the decoder
// walk the same item lists, so a field sits where its decoder reads it.
//
// Rows are passed as column-name -> value maps (a record set's row on send,
// the columns to set on receive), so each layout is checked without a link.

#include "link/comms_context.h"
#include "platform/dao/dao.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace common::products {

// The settings the records depend on: 23 "Gaming Configuration", 25 "Skip
// Barcode Formating", 34 "Trim PLU Desc To 15".
struct CodecSettings {
    int16_t gaming = 0;
    bool skipBarcodeFormat = false;
    bool trimDesc15 = false;
    static CodecSettings current();
};

// A row read on send: the column's value, an invalid QVariant for a column the
// row lacks (read as Null). A record set's reader finds each column an encoder
// reads once, as the set's column, and reads the current row by it (bench/plu_round_trip:
// with every name looked up on every row, the send misses its 2x of the floor); any
// other reader is asked by name.
class RowReader {
public:
    using ByName = std::function<QVariant(const QString& column)>;

    explicit RowReader(ByName byName);
    // The current row of the set, for the set's life.
    explicit RowReader(platform::dao::Recordset& rs);
    // By name, looked up on every call.
    QVariant operator()(const QString& column) const;
    // By slot: one of the columns an encoder reads, in sendColumns() order.
    QVariant value(int slot, const QString& column) const;

private:
    ByName byName_;
    std::vector<platform::dao::Column> columns_;  // a record set's, by slot
    platform::dao::Recordset* rs_ = nullptr;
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
    // The texts their fields cut (a character other than a blank past the
    // field's width), a column once: its reader slot and the narrowest width
    // in characters it was cut to.
    std::vector<std::pair<int, int16_t>> cut;
};

// One PLU record (file 17) or EAN record (file 49) of a row; false when the
// type has no such record.
bool encodePlu(int16_t regtype, int16_t file, const FDSEntry& layout, const DescriptionLevels& levels, bool hasFds15,
               const CodecSettings& s, const RowReader& row, Record& out);

// A received record's fields as their bytes, by field number (0 = label); a
// field not in the reply is empty.
struct ReceivedFields {
    QByteArrayView field[80];
};

// ---- received PLU and EAN rows ------------------------------------------------

// How a column of a received product row holds its value.
enum class ColumnKind : uint8_t { Number, Flag, Price, Text };
struct ProductColumn {
    const char* name;
    ColumnKind kind;
};
// The columns a received PLU (file 17) or EAN (file 49) record gives, in the
// order a row holds and stores them: Description k and DisplayDesc k side by side.
// clang-format off
inline constexpr ProductColumn kProductColumns[] = {
    {"Code", ColumnKind::Text}, {"Code14", ColumnKind::Text}, {"PluString", ColumnKind::Text},
    {"DeptNum", ColumnKind::Number}, {"BaseQty", ColumnKind::Number},
    {"ProgramPrintOnClerkReport", ColumnKind::Number}, {"ProgramPriceShift", ColumnKind::Number},
    {"Program3to4", ColumnKind::Number}, {"ProgramAmountEntry", ColumnKind::Number},
    {"ProgramTax", ColumnKind::Number}, {"PS2PrintOnReceipt", ColumnKind::Number},
    {"CommissionNo", ColumnKind::Number}, {"TareTableTareNo", ColumnKind::Number},
    {"TareTableScaleEntry", ColumnKind::Number}, {"CondimentProgram", ColumnKind::Number},
    {"CondimentTableNo", ColumnKind::Number}, {"LinkSetType", ColumnKind::Number},
    {"LinkSetTableNo", ColumnKind::Number}, {"MixMatchTableNo", ColumnKind::Number},
    {"RecipeTableNo1", ColumnKind::Number}, {"RecipeTableNo2", ColumnKind::Number},
    {"RecipeTableNo3", ColumnKind::Number}, {"RecipeTableNo4", ColumnKind::Number},
    {"RecipeTableNo5", ColumnKind::Number}, {"RecipeTableNo6", ColumnKind::Number},
    {"RecipeTableNo7", ColumnKind::Number},
    {"HourlyGroup1", ColumnKind::Number}, {"HourlyGroup2", ColumnKind::Number}, {"HourlyGroup3", ColumnKind::Number},
    {"GroupNumber", ColumnKind::Number}, {"KP1", ColumnKind::Number}, {"KP2", ColumnKind::Number},
    {"HappyHour", ColumnKind::Number}, {"PintQty", ColumnKind::Number}, {"PromoGroup", ColumnKind::Number},
    {"PromotionTableNo", ColumnKind::Number}, {"KeyAttribute", ColumnKind::Number},
    {"PointsX", ColumnKind::Number},
    {"GamingAllowAccrue", ColumnKind::Flag}, {"GamingAllowRedeem", ColumnKind::Flag},
    {"GamingUseMultiplier", ColumnKind::Flag},
    {"Price1", ColumnKind::Price}, {"Price2", ColumnKind::Price}, {"Price3", ColumnKind::Price},
    {"Price4", ColumnKind::Price}, {"Price5", ColumnKind::Price}, {"Price6", ColumnKind::Price},
    {"Price7", ColumnKind::Price},
    {"PintPrice1", ColumnKind::Price}, {"PintPrice2", ColumnKind::Price}, {"PintPrice3", ColumnKind::Price},
    {"PintPrice4", ColumnKind::Price}, {"PintPrice5", ColumnKind::Price}, {"PintPrice6", ColumnKind::Price},
    {"PintPrice7", ColumnKind::Price},
    {"Points1", ColumnKind::Number}, {"Points2", ColumnKind::Number}, {"Points3", ColumnKind::Number},
    {"Points4", ColumnKind::Number}, {"Points5", ColumnKind::Number}, {"Points6", ColumnKind::Number},
    {"Points7", ColumnKind::Number},
    {"Description1", ColumnKind::Text}, {"DisplayDesc1", ColumnKind::Text},
    {"Description2", ColumnKind::Text}, {"DisplayDesc2", ColumnKind::Text},
    {"Description3", ColumnKind::Text}, {"DisplayDesc3", ColumnKind::Text},
    {"Description4", ColumnKind::Text}, {"DisplayDesc4", ColumnKind::Text},
    {"Description5", ColumnKind::Text}, {"DisplayDesc5", ColumnKind::Text},
    {"Description6", ColumnKind::Text}, {"DisplayDesc6", ColumnKind::Text},
    {"Description7", ColumnKind::Text}, {"DisplayDesc7", ColumnKind::Text},
    {"ProgramNonAccessedRecord", ColumnKind::Number},
};
// clang-format on
inline constexpr int kProductColumnCount = int(std::size(kProductColumns));

// The place of a column in kProductColumns; a name it lacks stops the build.
consteval int productColumn(std::string_view name)
{
    for (int c = 0; c < kProductColumnCount; ++c)
        if (name == kProductColumns[c].name)
            return c;
    throw "not a column of a received product row";
}
// The columns a record of file 17 (PLU) or 49 (EAN) may give: the first n of
// kProductColumns (ProgramNonAccessedRecord, the last, is an EAN record's only).
constexpr int productColumnsOf(int16_t file)
{
    return file == 49 ? kProductColumnCount : productColumn("ProgramNonAccessedRecord");
}
// The names of kProductColumns as texts.
const std::array<QString, kProductColumnCount>& productColumnNames();

// The columns of a received PLU or EAN record: every column the record gives,
// a value by its column's kind; the others are not given (the table's default).
struct ProductRow {
    std::array<int64_t, kProductColumnCount> number{};  // Number, Flag (0, 1), Price (hundredths)
    std::array<QString, kProductColumnCount> text;      // Text
    std::array<bool, kProductColumnCount> given{};
    // The value a given column is set to.
    QVariant value(int column) const;
    const QString& code14() const { return text[productColumn("Code14")]; }
    const QString& description1() const { return text[productColumn("Description1")]; }
};

// The fields of a received PLU or EAN record, as their bytes: label, 1, 3, 4,
// 7, 20 and the points field (47, or an EAN record's last field); empty when
// not in the reply.
struct ProductFields {
    QByteArrayView label, f1, f3, f4, f7, f20, points;
};
// A received record of file 17 (PLU) or 49 (EAN) as the row to store; levels
// is pluDescriptionLevels for the types counting by field 4 (PLU records).
// False (nothing to store) when the label or a number holds anything but the
// digits its encoding takes.
bool decodeProduct(int16_t regtype, int16_t file, const ProductFields& f, int16_t levels, bool hasFds15,
                   const CodecSettings& s, ProductRow& out);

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
// The same of a packed-decimal field: a byte or more, every nibble a digit.
bool isPackedCode(QByteArrayView bytes);
// The 14-digit code of a received label.
QString code14OfLabel(const QByteArray& label);
// A stored product code a register can key: 1 to 14 decimal digits (the
// width of Code14), nothing else.
bool isProductCode(const QString& code);

}  // namespace common::products
