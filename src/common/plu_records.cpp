/*
 * Holds the parts of the product codec that concern PLU records alone: the item lists of field 1,
 * the second half of the decoding, and the level count of a layout. decodeProduct reads the listed
 * items into v and passes v and the end position to decodePluRest, which adds what follows the
 * items, then the prices, points and texts. encodePlu walks the same list from pluItems, so both
 * directions agree on where a value sits. The level count from pluDescriptionLevels is an input to
 * both.
 */
#include "common/record_items.h"

#include "common/rv_misc.h"

#include <algorithm>

namespace common::products {

namespace detail {

using namespace rvlink::regtypes;

#define ORV_RECIPES3 d2(vRecipe1), d2(vRecipe2), d2(vRecipe3)
#define ORV_HOURLY d1(vHourly1), d1(vHourly2), d1(vHourly3)

// The order of a list is the order of the values in field 1, on send and on receive, so moving an
// entry shifts what lies behind it. None gives an empty list: encodePlu then refuses the record,
// and decodeProduct reads only the department.
Items pluItems(PluGroup g)
{
    static const Items g801 = {d1(vDept), h1(vProgram)};
    static const Items g1010 = {d1(vDept), d1(vBase), h1(vProgram), h1(vTax), d1(vCommission), z(), d1(vMixMatch)};
    static const Items g1040 = {d1(vDept), d1(vBase), h1(vProgram), h1(vTax), z(), z()};
    static const Items g1150 = {d1(vDept), d1(vBase), nn(), h1(vProgram), h1(vTax)};
    static const Items g1170 = {d1(vDept), d1(vBase),       nn(),      h1(vPrint), h1(vProgram),
                                h1(vTax),  d1(vCommission), h1(vTare), d1(vGroup), d1(vPint)};
    static const Items g1200 = {d1(vDept),     h1(vProgram),   h1(vTax),     d1(vCommission),   h1(vTare),
                                d1(vCondProg), d1(vCondTable), d1(vLinkSet), d1(vLinkSetTable), d1(vMixMatch),
                                d1(vBase),     ORV_RECIPES3,   ORV_HOURLY,   d1(vGroup),        nn(),
                                h1(vPrint),    d1(vPint)};
    static const Items g1370 = {
        d1(vDept),      h1(vProgram), h1(vTax),          d1(vCommission), h1(vTare),  d1(vCondProg),
        d1(vCondTable), d1(vLinkSet), d1(vLinkSetTable), d1(vPromotion),  d1(vBase),  ORV_RECIPES3,
        d2(vRecipe4),   d2(vRecipe5), d2(vRecipe6),      d2(vRecipe7),    ORV_HOURLY, d1(vGroup),
        nn(),           h1(vPrint),   d1(vPint),         h1(vKeyColour)};
    switch (g) {
    case PluGroup::G801: return g801;
    case PluGroup::G1010: return g1010;
    case PluGroup::G1040: return g1040;
    case PluGroup::G1150: return g1150;
    case PluGroup::G1170: return g1170;
    case PluGroup::G1200: return g1200;
    case PluGroup::G1370: return g1370;
    case PluGroup::None: break;
    }
    return {};
}

#undef ORV_RECIPES3
#undef ORV_HOURLY

// end is the offset just behind the decoded items in field 1, or 0 when the list is empty. The
// first number that packed refuses ends the work with false.
bool decodePluRest(int16_t regtype, const RecordCodecFacts& facts, const ProductFields& f, int64_t* v, int end,
                   int16_t levels, bool hasFds15, const CodecSettings& s, RowWriter& w)
{
    const QByteArrayView f1 = f.f1;
    const Items items = pluItems(facts.plu);
    // A layout without this item gets 10 instead of the 0 that v starts with.
    if (items.size() != 0 && !hasItem(items, vPint))
        v[vPint] = 10;
    // The happy-hour byte follows the group where the description size is of
    // the second generation (as the sender writes it).
    bool v2 = false;
    if (facts.happyHour && descNum1370(int16_t(f.f4.size()), v2) > 0 && v2)
        v[vHappy] = byteAt(f1, end);

    int64_t promo = 0, pointsX = 0, flags = 0;
    const int tail = gamingTail(hasFds15, s);
    if (facts.smartCard) {
        // The promo byte sits either right behind the items or just before the gaming tail: in a
        // 30-byte field without a tail that is offset 29. A negative offset, from a field too
        // short, leaves promo 0.
        const qsizetype at = decoderFacts(regtype).pluPromoAfterItems ? end : f1.size() - 1 - tail;
        if (at >= 0 && !packed(piece(f1, at, 1), promo))
            return false;
    } else if (tail > 0) {
        // PointsX is the last two bytes, with the flags byte before them when the tail has three.
        // The min keeps last() within a shorter field.
        if (!packed(f1.last(std::min<qsizetype>(2, f1.size())), pointsX))
            return false;
        if (tail == 3)
            flags = byteAt(f1, f1.size() - 3);
    }

    // Seven levels of each: those the field holds whole, the rest 0.
    const auto levelsOf = [&w](QByteArrayView field, int bytes, int first) {
        for (int k = 0; k < 7; ++k) {
            // Nine bytes of 3-byte prices fill levels 1 to 3; levels 4 to 7 skip the read and
            // store this 0.
            int64_t n = 0;
            if (k < field.size() / bytes && !packed(piece(field, bytes * k, bytes), n))
                return false;
            w.number(first + k, n);
        }
        return true;
    };
    if (!levelsOf(f.f3, 3, productColumn("Price1")) || !levelsOf(f.f7, 3, productColumn("PintPrice1")) ||
        !levelsOf(f.points, 2, productColumn("Points1")))
        return false;

    // Where the amount entry is fixed the sender writes 1 as 0 and 2 as 1, so 1 is added back
    // here.
    w.number(productColumn("ProgramAmountEntry"), (v[vProgram] & 3) + (facts.pluFixedAmountEntry ? 1 : 0));
    w.number(productColumn("PS2PrintOnReceipt"), v[vPrint] & 1);
    // k is an offset from the first column, so 3 to 6 are RecipeTableNo4 to RecipeTableNo7;
    // decodeProduct has written the first three.
    for (int k = 3; k < 7; ++k)
        w.number(productColumn("RecipeTableNo1") + k, v[vRecipe1 + k]);
    w.number(productColumn("HappyHour"), v[vHappy]);
    w.number(productColumn("PintQty"), v[vPint]);
    w.number(productColumn("PromoGroup"), promo);
    w.number(productColumn("PromotionTableNo"), v[vPromotion]);
    w.number(productColumn("KeyAttribute"), v[vKeyColour] == 0 ? 13 : v[vKeyColour]);
    w.number(productColumn("PointsX"), pointsX);
    w.number(productColumn("GamingAllowAccrue"), (flags & 1) != 0);
    w.number(productColumn("GamingAllowRedeem"), (flags & 2) != 0);
    w.number(productColumn("GamingUseMultiplier"), (flags & 4) != 0);

    // Description k and DisplayDesc k side by side; an empty text column may
    // refuse "": empty levels stay not given.
    const auto setText = [&w](int level, int display, const QString& t) {
        // Each level takes two neighbouring columns: level 2 with display 1 is offset 5,
        // DisplayDesc3.
        if (!t.isEmpty())
            w.text(productColumn("Description1") + 2 * level + display, t);
    };
    const char16_t marker = receivedMarker(regtype);
    const QByteArrayView d4 = f.f4;
    if (facts.descLevels == DescLevels::One) {
        setText(0, 0, textOfBytes(d4, marker));
        return true;
    }
    const QByteArrayView d20 = f.f20;
    // The lower bound keeps the divisions below from dividing by zero, the upper one keeps setText
    // within the seven column pairs. A field 20 of 48 bytes gives 3 levels, and a field 4 of 60
    // bytes then 20 bytes for each.
    const int levelCount =
        std::clamp(facts.descLevels == DescLevels::ByDisplaySize ? int(d20.size() / 16) : int(levels), 1, 7);
    const int w4 = int(d4.size()) / levelCount;
    for (int k = 0; k < levelCount; ++k)
        setText(k, 0, textOfBytes(piece(d4, k * w4, w4), marker));
    if (facts.descLevels == DescLevels::ByDisplaySize) {
        const int w20 = int(d20.size()) / levelCount;
        for (int k = 0; k < levelCount; ++k)
            setText(k, 1, textOfBytes(piece(d20, k * w20, w20), marker));
    }
    return true;
}

}  // namespace detail

using namespace detail;
using namespace rvlink::regtypes;

bool pluDescriptionLevels(int16_t regtype, const FDSEntry& layout, DescriptionLevels& out)
{
    out = DescriptionLevels{};
    const RecordCodecFacts& f = recordCodecFacts(regtype);
    if (f.descLevels == DescLevels::ByDisplaySize) {
        out.levels = int16_t(std::clamp(size(layout, 20) / 16, 1, 7));
        return true;
    }
    if (f.descLevels != DescLevels::ByDescSize)
        return true;
    const int16_t f4 = size(layout, 4);
    // 48 bytes divide into three texts of 16 or four of 12, so the prices in field 3 decide: 9
    // bytes give 3 levels, 12 give 4, and any other number of prices is refused.
    if (f4 == 48) {
        const int prices = size(layout, 3) / 3;
        if (prices != 3 && prices != 4)
            return false;
        out.levels = int16_t(prices);
        return true;
    }
    bool v2 = false;
    const int16_t n = descNum1370(f4, v2);
    if (n <= 0)
        return false;
    // Capped at the seven Description columns a row has. secondGeneration makes encodePlu write
    // the happy-hour byte for the types that have one.
    out.levels = int16_t(std::min<int16_t>(n, 7));
    out.secondGeneration = v2;
    return true;
}

}  // namespace common::products
