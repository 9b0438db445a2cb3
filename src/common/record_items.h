#pragma once
// What the PLU, EAN and department records share: the items of field 1 by
// register-type group (one table each, walked by the encoder and by the
// decoder), the columns the encoders read, and the encodings of numbers,
// prices and texts. Used by the record sources of this folder only.

#include "common/product_records.h"
#include "common/received_text.h"
#include "link/register_types.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <initializer_list>

namespace common::products::detail {

// ---- items of field 1 ---------------------------------------------------------

// D1: two decimal digits, D2: four, H1: a hex byte, NN: the two KP digits,
// Z: a zero byte.
enum class Enc : uint8_t { D1, D2, H1, NN, Z };
// clang-format off
enum V : uint8_t {
    vDept, vBase, vProgram, vTax, vCommission, vZero, vMixMatch, vKP, vPrint, vTare, vGroup, vPint,
    vCondProg, vCondTable, vLinkSet, vLinkSetTable, vPromotion,
    vRecipe1, vRecipe2, vRecipe3, vRecipe4, vRecipe5, vRecipe6, vRecipe7,
    vHourly1, vHourly2, vHourly3, vKeyColour, vHappy,
    // departments
    vStatus, vAmountEntry, vHalo, vMinus, vPS2, vKeyAttribute,
    vCount
};
// clang-format on
struct Item {
    V value;
    Enc enc;
};
using Items = std::initializer_list<Item>;

constexpr Item d1(V v)
{
    return {v, Enc::D1};
}
constexpr Item d2(V v)
{
    return {v, Enc::D2};
}
constexpr Item h1(V v)
{
    return {v, Enc::H1};
}
constexpr Item nn()
{
    return {vKP, Enc::NN};
}
constexpr Item z()
{
    return {vZero, Enc::Z};
}

// The items of field 1 of a PLU record (plu_records.cpp), an EAN record
// (ean_records.cpp) and a department record (dept_records.cpp).
Items pluItems(rvlink::regtypes::PluGroup g);
Items eanItems(rvlink::regtypes::EanGroup g);
Items deptItems(rvlink::regtypes::DeptGroup g);

// Bytes an item takes (its hex characters on send are twice as many).
int width(Enc e);
bool hasItem(Items items, V value);
// The items' values written in their encodings.
void appendItem(QString& out, const Item& it, const int64_t* vals);
// Field-1 values from its bytes at the places the items give; false on a
// digit that is none. end is the byte after the last item.
bool decodeItems(Items items, QByteArrayView f1, int64_t* v, int& end);

// ---- columns read on send -----------------------------------------------------

// Every column an encoder reads, in its reader slot.
#define ORV_SEVEN(X, name) X(name##1) X(name##2) X(name##3) X(name##4) X(name##5) X(name##6) X(name##7)
// clang-format off
#define ORV_SEND_COLUMNS(X)                                                                               \
    X(Code) X(DeptNum) X(BaseQty) X(ProgramPrintOnClerkReport) X(ProgramPriceShift) X(Program3to4)        \
    X(ProgramAmountEntry) X(ProgramTax) X(CommissionNo) X(MixMatchTableNo) X(KP1) X(KP2)                  \
    X(PS2PrintOnReceipt) X(PS21to7) X(TareTableTareNo) X(TareTableScaleEntry) X(GroupNumber) X(PintQty)   \
    X(CondimentProgram) X(CondimentTableNo) X(LinkSetType) X(LinkSetTableNo) X(PromotionTableNo)          \
    X(HourlyGroup1) X(HourlyGroup2) X(HourlyGroup3) X(KeyAttribute) X(HappyHour) X(PromoGroup) X(PointsX) \
    X(GamingAllowAccrue) X(GamingAllowRedeem) X(GamingUseMultiplier)                                      \
    ORV_SEVEN(X, RecipeTableNo) ORV_SEVEN(X, Price) ORV_SEVEN(X, PintPrice) ORV_SEVEN(X, Points)          \
    ORV_SEVEN(X, Description) ORV_SEVEN(X, DisplayDesc)                                                   \
    X(Discount) X(Group) X(halo) X(ProgramReceiptType) X(Program3) X(ProgramSICS) X(ProgramItemVP)        \
    X(Price) X(DEPTDescription) X(DEPTDispDesc)
// clang-format on
#define ORV_SEND_COLUMN_ENUM(name) c##name,
enum C : uint8_t { ORV_SEND_COLUMNS(ORV_SEND_COLUMN_ENUM) cCount };
#undef ORV_SEND_COLUMN_ENUM

const QString& columnName(C c);
// The k-th (from 1) of seven numbered columns.
inline C nth(C first, int k)
{
    return C(first + k - 1);
}
QVariant get(const RowReader& row, C c);
// A column as a whole number (Null and texts that are no number read 0).
int64_t num(const RowReader& row, C c);
bool yes(const RowReader& row, C c);
QString text(const RowReader& row, C c);

// ---- encodings ----------------------------------------------------------------

// Decimal digits, the low-order ones kept; no sign.
void appendDigits(QString& out, int64_t v, int n);
QString digits(int64_t v, int n);
void appendHexByte(QString& out, int64_t v);
// Zeros appended up to bytes.
void padTo(QString& hex, int bytes);

// What a price's sign makes of its record: refused (the PLU prices), or left
// out of the digits (a department's sign travels in its Minus flag).
enum class PriceSign { refused, dropped };
// An amount in hundredths, halves to even, without its sign; false when the
// register's price digits cannot hold it (a refused sign, or more digits):
// such a record is not sent. Null and texts that are no number are 0.
bool priceDigits(const QVariant& v, int digits, int64_t& out, PriceSign sign = PriceSign::refused);

// A text as the register takes it: the double-width marker for "^" and either
// marker, each character a code-page-1252 byte in hex, cut or padded to the size.
QString registerText(const QString& t, int16_t regtype, int16_t bytes, uint8_t pad);
// Notes in out.cut a column's text that a field of width characters cuts.
void noteCut(Record& out, C column, const QString& t, int16_t width);

// The gaming bytes ending field 1 under setting 23 with a file 15 layout: 2
// (PointsX), 3 (the flags byte, then PointsX) or 0.
int16_t gamingTail(bool hasFds15, const CodecSettings& s);
void appendGamingBytes(QString& out, bool hasFds15, const CodecSettings& s, const RowReader& row);

// A layout's size of a field; sizes past its field count are left from an
// earlier layout in the cache and are no fields of this one.
int16_t size(const FDSEntry& l, int field);
// A field's hex appended to a record, when the layout has the field.
void addField(Record& out, const FDSEntry& layout, int field, const QString& hex);

// ---- decoding -------------------------------------------------------------------

// The n bytes of a field from at on, or as many as it holds (QByteArray::mid
// without the copy).
QByteArrayView piece(QByteArrayView field, qsizetype at, qsizetype n);
// The byte of a field at at (a place before or past it reads 0).
int byteAt(QByteArrayView field, qsizetype at);
// A packed-decimal field's number (bytecodes::packedDecimal).
bool packed(QByteArrayView bytes, int64_t& value);
// The 14-digit code of a label of digits: removeBarcodeFormatChr(label, true).
QString code14OfDigits(QByteArrayView d);
// The same of a packed-decimal label whose nibbles are all decimal digits.
QString code14OfPacked(QByteArrayView label);

// ---- received PLU and EAN rows ------------------------------------------------

// Sets the columns of a received row, each then given; the row starts with
// none given.
class RowWriter {
public:
    explicit RowWriter(ProductRow& row) : row_(row) { row_.given.fill(false); }
    void number(int column, int64_t n)
    {
        row_.number[size_t(column)] = n;
        row_.given[size_t(column)] = true;
    }
    void text(int column, const QString& t)
    {
        row_.text[size_t(column)] = t;
        row_.given[size_t(column)] = true;
    }

private:
    ProductRow& row_;
};

// What decodeProduct reads after the columns PLU and EAN records share: v
// holds the values of field 1's items, end the place after them.
bool decodePluRest(int16_t regtype, const rvlink::regtypes::RecordCodecFacts& facts, const ProductFields& f, int64_t* v,
                   int end, int16_t levels, bool hasFds15, const CodecSettings& s, RowWriter& w);
bool decodeEanRest(int16_t regtype, const rvlink::regtypes::RecordCodecFacts& facts, const ProductFields& f,
                   const int64_t* v, int end, RowWriter& w);

}  // namespace common::products::detail
