/*
 * Turns department rows into register records and back. deptItems gives the ordered items of the
 * status field (field 1) for a register group, and both directions walk that same list, so a
 * change to a list moves what is sent and what is read together. encodeDept works out the item
 * values from the row into an array indexed by item, then appends the ones the list names, a tail,
 * the price and the texts. decodeDept fills the same kind of array from the received bytes and
 * writes the columns only once every read has succeeded, so out is empty when it returns false.
 */
#include "common/record_items.h"

#include "common/rv_misc.h"
#include "faults/fs_guard.h"

#include <algorithm>

namespace common::products {

namespace detail {

using namespace rvlink::regtypes;

// The order here is the order in the field, and each item starts where the one before it ends, so
// dropping or swapping one shifts the rest. The lists are static and built once, at the first
// call. None gives an empty list, which encodeDept refuses.
Items deptItems(DeptGroup g)
{
    // This group has no status item: the amount entry travels on its own and the group shrinks to
    // a flag in vMinus, which is why decodeDept treats G801 apart.
    static const Items g801 = {h1(vTax), z(), h1(vAmountEntry), d1(vHalo), d1(vMinus)};
    static const Items g1010 = {d1(vGroup), d1(vHalo), h1(vStatus), h1(vTax), d1(vCommission), z()};
    static const Items g1040 = {d1(vGroup), d1(vHalo), h1(vStatus), h1(vTax), z(), z()};
    static const Items g1044 = {d1(vGroup), d1(vHalo), h1(vStatus), h1(vTax), d1(vCommission), z(), z()};
    static const Items g1150 = {d1(vGroup), d1(vHalo), nn(), h1(vStatus), h1(vTax), z()};
    static const Items g1170 = {d1(vGroup), d1(vHalo),       nn(),     d1(vPS2), h1(vStatus),
                                h1(vTax),   d1(vCommission), h1(vTare)};
    static const Items g1200 = {h1(vStatus), h1(vTare), h1(vTax), d1(vHalo), d1(vCommission),
                                d1(vGroup),  nn(),      d1(vPS2), z(),       z()};
    static const Items g1350 = {h1(vStatus),     h1(vTare),  h1(vTax), d1(vHalo),
                                d1(vCommission), d1(vGroup), nn(),     d1(vPS2)};
    static const Items g1370 = {h1(vStatus), h1(vTare), h1(vTax), d1(vHalo),        d1(vCommission),
                                d1(vGroup),  nn(),      d1(vPS2), h1(vKeyAttribute)};
    switch (g) {
    case DeptGroup::G801: return g801;
    case DeptGroup::G1010: return g1010;
    case DeptGroup::G1040: return g1040;
    case DeptGroup::G1044: return g1044;
    case DeptGroup::G1150: return g1150;
    case DeptGroup::G1170: return g1170;
    case DeptGroup::G1200: return g1200;
    case DeptGroup::G1350: return g1350;
    case DeptGroup::G1370: return g1370;
    case DeptGroup::None: break;
    }
    return {};
}

}  // namespace detail

namespace {

using namespace detail;
using namespace rvlink::regtypes;

// 1234 becomes 12.34. The result is a QVariant so that put takes its QVariant overload; a bare
// double would be ambiguous between the int64_t and bool ones.
QVariant price(int64_t hundredthsValue)
{
    return double(hundredthsValue) / 100.0;
}

// The cast settles on one QVariant integer type, whichever type int64_t stands for on the
// platform.
void put(Columns& out, const QString& c, int64_t v)
{
    out.emplace_back(c, QVariant(qlonglong(v)));
}
void put(Columns& out, const QString& c, bool v)
{
    out.emplace_back(c, QVariant(v));
}
void put(Columns& out, const QString& c, const QVariant& v)
{
    out.emplace_back(c, v);
}
void put(Columns& out, const QString& c, const QString& v)
{
    out.emplace_back(c, QVariant(v));
}

}  // namespace

// ---- departments ------------------------------------------------------------------

bool encodeDept(int16_t regtype, const FDSEntry& layout, bool hasFds15, const CodecSettings& s, const RowReader& row,
                Record& out)
{
    FS_PROC("RvSend", "Function encodeDept", faults::fsArgs("regtype", regtype));
    const RecordCodecFacts& f = recordCodecFacts(regtype);
    const Items items = deptItems(f.dept);
    if (items.size() == 0)
        return false;
    int64_t v[vCount] = {};
    const bool minus = yes(row, cDiscount);
    // A discount row goes out as group 10 whatever its Group column holds; decodeDept turns 10
    // back into Discount with Group 0.
    v[vGroup] = minus ? 10 : num(row, cGroup);
    v[vMinus] = v[vGroup] == 10 ? 2 : 0;
    // A fixed halo of zero or more overrides the row; a negative one means the row decides.
    v[vHalo] = f.deptFixedHalo >= 0 ? f.deptFixedHalo : num(row, chalo);
    v[vAmountEntry] = num(row, cProgramAmountEntry);
    // Amount entry takes bits 0-1, receipt type bit 2, Program3 bit 3, SICS bits 4-5, the clerk
    // report bit 6 and VP bit 7. Amount entry 2, receipt type 1 and SICS 3 give 2 + 4 + 48 = 54,
    // from which decodeDept gets SICS back as (54 >> 4) & 3 = 3.
    v[vStatus] = v[vAmountEntry] + 4 * num(row, cProgramReceiptType) + 8 * num(row, cProgram3) +
        16 * num(row, cProgramSICS) + 64 * num(row, cProgramPrintOnClerkReport) + 128 * num(row, cProgramItemVP);
    v[vAmountEntry] &= 3;
    v[vTax] = num(row, cProgramTax);
    v[vKP] = (num(row, cKP1) % 10) * 10 + num(row, cKP2) % 10;
    v[vPS2] = num(row, cPS2PrintOnReceipt) + 2 * num(row, cPS21to7);
    v[vCommission] = num(row, cCommissionNo);
    // The tare number sits in the low four bits and the scale entry above it: tare 3 with scale
    // entry 1 gives 19.
    v[vTare] = num(row, cTareTableTareNo) + 16 * num(row, cTareTableScaleEntry);
    const int64_t key = num(row, cKeyAttribute);
    v[vKeyAttribute] = key == 0 ? 11 : key;

    // Two digits for each label byte, and at least one byte: a labelsize of 0 still gives two
    // digits.
    out.text = digits(num(row, cDeptNum), 2 * std::max<int16_t>(1, layout.labelsize));
    out.sizes = dataSize_t{};
    out.unfit.clear();
    out.cut.clear();
    QString f1;
    for (const Item& it : items)
        appendItem(f1, it, v);
    // The tail has to stand at the very end of field 1, where decodeDept looks for it. It is
    // therefore built first, and the items are fitted to the field size less the tail's bytes, two
    // hex digits to a byte: a tail of 4 digits takes 2 bytes off.
    QString tail;
    if (f.deptPromoByte)
        appendDigits(tail, num(row, cPromoGroup), 2);
    else
        appendGamingBytes(tail, hasFds15, s, row);
    fixField1Length(f1, int16_t(size(layout, 1) - tail.size() / 2));
    f1 += tail;
    int64_t hundredthsPrice = 0;
    // A price that does not fit does not stop the record: encodeDept still returns true, so the
    // caller has to look at out.unfit.
    if (!priceDigits(get(row, cPrice), 6, hundredthsPrice, PriceSign::dropped))
        out.unfit = columnName(cPrice);
    const QString price = digits(hundredthsPrice, 6);
    const QString desc = text(row, cDEPTDescription);
    QString display = text(row, cDEPTDispDesc);
    // With no display text the description stands in, and a cut is then noted against the
    // description column, where the text came from.
    const C displayColumn = display.isEmpty() ? cDEPTDescription : cDEPTDispDesc;
    if (display.isEmpty())
        display = desc;
    const auto add = [&](int field, const QString& hex) { addField(out, layout, field, hex); };
    add(1, f1);
    QString p3 = price;
    padTo(p3, size(layout, 3));
    add(3, p3);
    noteCut(out, cDEPTDescription, desc, size(layout, 4));
    add(4, registerText(desc, regtype, size(layout, 4), f.deptTextPad));
    if (f.descLevels == DescLevels::ByDisplaySize) {
        noteCut(out, displayColumn, display, size(layout, 20));
        add(20, registerText(display, regtype, size(layout, 20), f.deptTextPad));
    }
    return true;
}

bool decodeDept(int16_t regtype, const ReceivedFields& fl, bool hasFds15, const CodecSettings& s, Columns& out,
                int64_t& deptNum, QString& description)
{
    FS_PROC("RvRecv", "Function decodeDept", faults::fsArgs("regtype", regtype));
    const RecordCodecFacts& f = recordCodecFacts(regtype);
    out.clear();
    int64_t hundredthsPrice = 0;
    // The number and the price are required; if either cannot be read there is no record. The
    // output arguments may already have changed by then.
    if (!packed(fl.field[0], deptNum) || !packed(fl.field[3], hundredthsPrice))
        return false;
    description = receivedText(fl.field[4], regtype);

    // The status field at the sender's places: numbers in packed decimal, KP
    // as the two digits of a byte, every other item a byte.
    const QByteArrayView st = fl.field[1];
    // Values the group's list does not name stay 0 and are written as such: G1010 has no tare
    // item, so its tare columns come out as 0.
    int64_t v[vCount] = {};
    int at = 0;
    for (const Item& it : deptItems(f.dept)) {
        const int w = width(it.enc);
        const QByteArrayView part = piece(st, at, w);
        // The offset moves on for every item, fillers included, before the value is looked at;
        // otherwise the items after a filler would be read from the wrong place.
        at += w;
        switch (it.value) {
        case vGroup:
        case vHalo:
        case vCommission:
        case vKP:
            if (!packed(part, v[it.value]))
                return false;
            break;
        case vZero: break;
        default: v[it.value] = byteAt(part, 0); break;
        }
    }
    const bool flagByte = f.dept == DeptGroup::G801;
    const int64_t program = flagByte ? v[vAmountEntry] : v[vStatus];
    int64_t group = v[vGroup];
    // Only the minus flag survives in G801: group 10 is sent as 2 and reads back as 10, while
    // group 7 is sent as 0 and reads back as 1.
    if (flagByte)
        group = (v[vMinus] & 2) ? 10 : 1;
    const int64_t sics = flagByte ? (v[vMinus] & 1) : (program >> 4) & 3;

    // The end of the status field.
    int64_t promo = 0, pointsX = 0, flags = 0;
    // The tail is read from the end of the field, so the items before it need not be measured: one
    // promo byte, or the two points bytes, which under gaming 2 follow a byte of flags.
    if (decoderFacts(regtype).deptPromoTail) {
        // last() needs a count no larger than the view, so an empty field asks for 0 bytes.
        if (!packed(st.last(std::min<qsizetype>(1, st.size())), promo))
            return false;
    } else if (hasFds15 && (s.gaming == 1 || s.gaming == 2)) {
        if (!packed(st.last(std::min<qsizetype>(2, st.size())), pointsX))
            return false;
        if (s.gaming == 2)
            flags = byteAt(st, st.size() - 3);
    }

    QString display;
    // Only G1370 reads a display text of its own, from field 20. The other groups repeat the
    // description, and None leaves the text empty so that its column is not written.
    if (f.dept == DeptGroup::G1370)
        display = receivedText(fl.field[20], regtype);
    else if (f.dept != DeptGroup::None)
        display = description;

    const bool minus = group == 10;
    put(out, QStringLiteral("DeptNum"), deptNum);
    if (!description.isEmpty())  // an empty text column may refuse ""
        put(out, QStringLiteral("DEPTDescription"), description);
    put(out, QStringLiteral("Price"), price(hundredthsPrice));
    put(out, QStringLiteral("halo"), v[vHalo]);
    put(out, QStringLiteral("ProgramSICS"), sics);
    put(out, QStringLiteral("ProgramAmountEntry"), program & 3);
    put(out, QStringLiteral("ProgramReceiptType"), (program >> 2) & 1);
    put(out, QStringLiteral("Program3"), (program >> 3) & 1);
    put(out, QStringLiteral("ProgramPrintOnClerkReport"), (program >> 6) & 1);
    put(out, QStringLiteral("PS2PrintOnReceipt"), v[vPS2] & 1);
    put(out, QStringLiteral("ProgramItemVP"), (program >> 7) & 1);
    put(out, QStringLiteral("ProgramTax"), v[vTax]);
    put(out, QStringLiteral("TareTableTareNo"), v[vTare] & 15);
    put(out, QStringLiteral("TareTableScaleEntry"), (v[vTare] >> 4) & 3);
    put(out, QStringLiteral("TareTable6to7"), (v[vTare] >> 6) & 3);
    put(out, QStringLiteral("CommissionNo"), v[vCommission]);
    put(out, QStringLiteral("KP1"), v[vKP] / 10);
    put(out, QStringLiteral("KP2"), v[vKP] % 10);
    put(out, QStringLiteral("PromoGroup"), promo);
    put(out, QStringLiteral("KeyAttribute"), v[vKeyAttribute] == 0 ? 10 : v[vKeyAttribute]);
    if (!display.isEmpty())
        put(out, QStringLiteral("DEPTDispDesc"), display);
    put(out, QStringLiteral("Discount"), minus);
    put(out, QStringLiteral("Group"), minus ? int64_t(0) : group);
    put(out, QStringLiteral("PointsX"), pointsX);
    put(out, QStringLiteral("GamingAllowAccrue"), (flags & 1) != 0);
    put(out, QStringLiteral("GamingAllowRedeem"), (flags & 2) != 0);
    put(out, QStringLiteral("GamingUseMultiplier"), (flags & 4) != 0);
    return true;
}

}  // namespace common::products
