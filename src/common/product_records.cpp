/*
 * Turns a database row into the upper-case hex of a PLU or EAN record, and the bytes of a received
 * record back into a row. On send, encodePlu gathers the columns into the value array v through
 * pluValues, walks the type's item list to build field 1, then adds the price, text and points
 * fields. On receive, decodeProduct fills the same kind of array from field 1, writes the columns
 * common to both files and leaves the rest to decodeEanRest or decodePluRest. The bit packing in
 * pluValues and the unpacking on receive must change together.
 */
#include "common/record_items.h"

#include "common/rv_misc.h"
#include "faults/fs_guard.h"

#include <algorithm>

namespace common::products {

using namespace detail;
using namespace rvlink::regtypes;

namespace {

// Fills the values without regard to which of them the type's layout has; the item list picks from
// them afterwards.
void pluValues(int16_t regtype, const RowReader& row, int64_t* v)
{
    const RecordCodecFacts& f = recordCodecFacts(regtype);
    const int64_t ae = num(row, cProgramAmountEntry);
    // With a fixed amount entry, 1 is sent as 0 and any other value as 1. Otherwise four columns
    // share the byte: clerk report 1, price shift 2, Program3to4 1 and amount entry 2 give 128 +
    // 64 + 8 + 2 = 202, which the decoder splits by the same shifts. The columns are not masked
    // here, so each must stay within its own bits.
    if (f.pluFixedAmountEntry)
        v[vProgram] = ae == 1 ? 0 : 1;
    else
        // Program3to4 sits in bits 3-4, where the column's name and the decoder put it.
        v[vProgram] = num(row, cProgramPrintOnClerkReport) * 128 + num(row, cProgramPriceShift) * 32 +
            num(row, cProgram3to4) * 8 + ae;
    v[vDept] = num(row, cDeptNum);
    v[vBase] = num(row, cBaseQty);
    v[vTax] = num(row, cProgramTax);
    v[vCommission] = num(row, cCommissionNo);
    v[vMixMatch] = num(row, cMixMatchTableNo);
    // Two decimal digits in one value: KP1 3 and KP2 7 give 37, split again by / 10 and % 10. The
    // remainders keep a larger number out of the other digit.
    v[vKP] = (num(row, cKP1) % 10) * 10 + num(row, cKP2) % 10;
    v[vPrint] = num(row, cPS2PrintOnReceipt) + num(row, cPS21to7) * 2;
    // Tare number 5 with scale entry 2 gives 5 + 32 = 37, read back as 37 & 15 = 5 and 37 >> 4 =
    // 2. The tare number must therefore stay below 16.
    v[vTare] = num(row, cTareTableTareNo) + num(row, cTareTableScaleEntry) * 16;
    v[vGroup] = num(row, cGroupNumber);
    v[vPint] = num(row, cPintQty);
    v[vCondProg] = num(row, cCondimentProgram);
    v[vCondTable] = num(row, cCondimentTableNo);
    v[vLinkSet] = num(row, cLinkSetType);
    v[vLinkSetTable] = num(row, cLinkSetTableNo);
    v[vPromotion] = num(row, cPromotionTableNo);
    for (int k = 0; k < 7; ++k)
        v[vRecipe1 + k] = num(row, nth(cRecipeTableNo1, k + 1));
    for (int k = 0; k < 3; ++k)
        v[vHourly1 + k] = num(row, C(cHourlyGroup1 + k));
    const int64_t key = num(row, cKeyAttribute);
    v[vKeyColour] = key == 0 ? 14 : key;
    v[vHappy] = num(row, cHappyHour);
    v[vZero] = 0;
}

}  // namespace

// False means that the type has no item list for this file. A price that does not fit still
// returns true, so the caller must look at out.unfit before sending. For a PLU, levels must come
// from a successful pluDescriptionLevels, as its count divides the text fields; an EAN record uses
// one level.
bool encodePlu(int16_t regtype, int16_t file, const FDSEntry& layout, const DescriptionLevels& levels, bool hasFds15,
               const CodecSettings& s, const RowReader& row, Record& out)
{
    FS_PROC("RvSend", "Function encodePlu", faults::fsArgs("regtype", regtype, "file", file));
    const RecordCodecFacts& f = recordCodecFacts(regtype);
    const bool ean = file == 49;
    const Items items = ean ? eanItems(f.ean) : pluItems(f.plu);
    if (items.size() == 0)
        return false;
    int64_t v[vCount] = {};
    pluValues(regtype, row, v);

    // The key is the only part a row's text reaches unconverted: the rest is
    // upper-case hex already.
    const QString key = FormatPluNumber(regtype, text(row, cCode), file, s.skipBarcodeFormat);
    // labelsize counts bytes of two digits: with 7 bytes, 12345 becomes 00000000012345. A longer
    // key loses its leading digits.
    out.text = key.rightJustified(2 * layout.labelsize, QLatin1Char('0')).right(2 * layout.labelsize).toUpper();
    // The caller may pass a record used for an earlier row, so what that row left is cleared.
    out.sizes = dataSize_t{};
    out.unfit.clear();
    out.cut.clear();
    out.text.reserve(out.text.size() +
                     2 *
                         (size(layout, 1) + size(layout, 3) + size(layout, 4) + size(layout, 7) + size(layout, 20) +
                          size(layout, 47)));

    // Field 1: the group, zeros up to the room left for the tail, the tail.
    const int16_t f1size = size(layout, 1);
    QString f1;
    f1.reserve(2 * f1size);
    for (const Item& it : items)
        appendItem(f1, it, v);
    const int16_t n = ean ? 1 : levels.levels;
    // Goes right behind the items, because decodePluRest reads it at their end offset.
    if (!ean && f.happyHour && levels.secondGeneration)
        appendHexByte(f1, v[vHappy]);
    QString tail;
    if (f.smartCard)
        appendDigits(tail, num(row, cPromoGroup), 2);
    appendGamingBytes(tail, hasFds15, s, row);
    // The tail has to end on the last byte of field 1, since the decoder finds the gaming bytes by
    // counting from the end. Its length is halved because two hex digits make a byte: a 30-byte
    // field with a 2-byte tail leaves 28 for the body.
    if (!ean)
        fixField1Length(f1, int16_t(f1size - tail.size() / 2));
    f1 += tail;
    if (ean)
        padTo(f1, f1size);  // keeps the fields after it where the layout has them

    const auto add = [&](int field, const QString& hex) { addField(out, layout, field, hex); };
    add(1, f1);

    // A price the register cannot hold is named, not cut: the record is not sent.
    const auto appendPrice = [&](QString& to, C column) {
        int64_t h = 0;
        // Only the first misfit is named, and the encoding goes on. A price takes six digits in
        // three bytes, 12.34 as 001234.
        if (!priceDigits(get(row, column), 6, h) && out.unfit.isEmpty())
            out.unfit = columnName(column);
        appendDigits(to, h, 6);
    };
    QString f3;
    f3.reserve(2 * size(layout, 3));
    // The layout sets the number of prices: 9 bytes take Price1 to Price3, and a longer field
    // stops at the seven columns there are.
    for (int k = 1; k <= std::min(7, size(layout, 3) / 3); ++k)
        appendPrice(f3, nth(cPrice1, k));
    padTo(f3, size(layout, 3));
    add(3, f3);

    QString desc1 = text(row, cDescription1);
    // The trim reaches Description1 and the levels that fall back on it; other texts of their own
    // keep their length up to the field's width.
    if (s.trimDesc15)
        desc1 = desc1.left(15);
    const uint8_t pad = ean ? 0 : f.pluTextPad;
    const int16_t f4 = size(layout, 4);
    QString f4text;
    f4text.reserve(2 * f4);
    // Each level gets an equal share of the field, 20 bytes of 60 at three levels. An empty level
    // repeats the first text, and noteCut is then given Description1, the column the text came
    // from.
    for (int j = 1; j <= n; ++j) {
        const QString d = j == 1 ? desc1 : text(row, nth(cDescription1, j));
        noteCut(out, d.isEmpty() ? cDescription1 : nth(cDescription1, j), d.isEmpty() ? desc1 : d, int16_t(f4 / n));
        f4text += registerText(d.isEmpty() ? desc1 : d, regtype, int16_t(f4 / n), pad);
    }
    padTo(f4text, f4);
    add(4, f4text);

    QString f7;
    f7.reserve(2 * size(layout, 7));
    for (int k = 1; k <= std::min(7, size(layout, 7) / 3); ++k)
        appendPrice(f7, nth(cPintPrice1, k));
    padTo(f7, size(layout, 7));
    add(7, f7);

    if (!ean && f.descLevels == DescLevels::ByDisplaySize) {
        QString f20;
        f20.reserve(2 * size(layout, 20));
        for (int j = 1; j <= n; ++j) {
            // An empty display text falls back on Description1 too, already trimmed if that
            // setting is on.
            const QString d = text(row, nth(cDisplayDesc1, j));
            noteCut(out, d.isEmpty() ? cDescription1 : nth(cDisplayDesc1, j), d.isEmpty() ? desc1 : d,
                    int16_t(size(layout, 20) / n));
            f20 += registerText(d.isEmpty() ? desc1 : d, regtype, int16_t(size(layout, 20) / n), pad);
        }
        padTo(f20, size(layout, 20));
        add(20, f20);
    }

    if (f.smartCard) {
        QString f47;
        f47.reserve(2 * size(layout, 47));
        // Two bytes a level, the width decodePluRest reads the points in.
        for (int k = 1; k <= std::min(7, size(layout, 47) / 2); ++k)
            appendDigits(f47, num(row, nth(cPoints1, k)), 4);
        padTo(f47, size(layout, 47));
        add(47, f47);
    }
    return true;
}

// ---- decoding -------------------------------------------------------------------

const std::array<QString, kProductColumnCount>& productColumnNames()
{
    // Built once, at the first call, so the names are not converted again for each row.
    static const std::array<QString, kProductColumnCount> names = [] {
        std::array<QString, kProductColumnCount> n;
        for (int c = 0; c < kProductColumnCount; ++c)
            n[size_t(c)] = QString::fromLatin1(kProductColumns[c].name);
        return n;
    }();
    return names;
}

// given is not consulted, so the caller has to check it first. Prices are held in hundredths: 1234
// gives 12.34.
QVariant ProductRow::value(int column) const
{
    const int64_t n = number[size_t(column)];
    switch (kProductColumns[column].kind) {
    case ColumnKind::Number: return QVariant(qlonglong(n));
    case ColumnKind::Flag: return QVariant(n != 0);
    case ColumnKind::Price: return QVariant(double(n) / 100.0);
    case ColumnKind::Text: break;
    }
    return QVariant(text[size_t(column)]);
}

bool decodeProduct(int16_t regtype, int16_t file, const ProductFields& f, int16_t levels, bool hasFds15,
                   const CodecSettings& s, ProductRow& out)
{
    FS_PROC("RvRecv", "Function decodeProduct", faults::fsArgs("regtype", regtype, "file", file));
    const RecordCodecFacts& facts = recordCodecFacts(regtype);
    const bool ean = file == 49;
    if (!isPackedCode(f.label))
        return false;
    int64_t v[vCount] = {};
    const Items items = ean ? eanItems(facts.ean) : pluItems(facts.plu);
    int end = 0;
    // A type without a list still yields the department from the first byte of field 1; end stays
    // 0.
    if (items.size() == 0) {
        if (!packed(piece(f.f1, 0, 1), v[vDept]))
            return false;
    } else if (!decodeItems(items, f.f1, v, end)) {
        return false;
    }

    RowWriter w(out);
    // An EAN's code is the first 14 digits of its label.
    const QString code14 = code14OfPacked(ean ? piece(f.label, 0, 7) : f.label);
    // Code drops the leading zeros, while Code14 and PluString keep all 14 digits.
    w.text(productColumn("Code"), removeLeadingZeros(code14));
    w.text(productColumn("Code14"), code14);
    w.text(productColumn("PluString"), code14);
    w.number(productColumn("DeptNum"), v[vDept]);
    w.number(productColumn("BaseQty"), v[vBase]);
    const int64_t p = v[vProgram];
    w.number(productColumn("ProgramPrintOnClerkReport"), (p >> 7) & 1);
    w.number(productColumn("ProgramPriceShift"), (p >> 5) & 3);
    w.number(productColumn("Program3to4"), (p >> 3) & 3);
    w.number(productColumn("ProgramTax"), v[vTax]);
    w.number(productColumn("CommissionNo"), v[vCommission]);
    w.number(productColumn("TareTableTareNo"), v[vTare] & 15);
    w.number(productColumn("TareTableScaleEntry"), (v[vTare] >> 4) & 3);
    w.number(productColumn("CondimentProgram"), v[vCondProg]);
    w.number(productColumn("CondimentTableNo"), v[vCondTable]);
    w.number(productColumn("LinkSetType"), v[vLinkSet] & 3);
    w.number(productColumn("LinkSetTableNo"), v[vLinkSetTable]);
    w.number(productColumn("MixMatchTableNo"), v[vMixMatch]);
    // Adding k relies on the numbered columns being neighbours in kProductColumns.
    for (int k = 0; k < 3; ++k) {
        w.number(productColumn("RecipeTableNo1") + k, v[vRecipe1 + k]);
        w.number(productColumn("HourlyGroup1") + k, v[vHourly1 + k]);
    }
    w.number(productColumn("GroupNumber"), v[vGroup]);
    w.number(productColumn("KP1"), v[vKP] / 10);
    w.number(productColumn("KP2"), v[vKP] % 10);
    // The remaining fields can still be refused after the columns above were written, so on false
    // the whole row is to be dropped.
    return ean ? decodeEanRest(regtype, facts, f, v, end, w)
               : decodePluRest(regtype, facts, f, v, end, levels, hasFds15, s, w);
}

}  // namespace common::products
