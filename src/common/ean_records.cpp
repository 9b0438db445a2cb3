#include "common/record_items.h"

namespace common::products::detail {

using namespace rvlink::regtypes;

Items eanItems(EanGroup g)
{
    static const Items g1044 = {d1(vDept), d1(vBase), h1(vProgram), h1(vTax), d1(vCommission), z()};
    static const Items g1170 = {d1(vDept), d1(vBase),       nn(),      h1(vPrint),   h1(vProgram),
                                h1(vTax),  d1(vCommission), h1(vTare), d1(vMixMatch)};
    switch (g) {
    case EanGroup::G1044: return g1044;
    case EanGroup::G1170: return g1170;
    case EanGroup::None: break;
    }
    return {};
}

bool decodeEanRest(int16_t regtype, const RecordCodecFacts& facts, const ProductFields& f, const int64_t* v, int end,
                   RowWriter& w)
{
    int64_t promo = 0;
    if (facts.smartCard && eanItems(facts.ean).size() != 0 && !packed(piece(f.f1, end, 1), promo))
        return false;
    w.number(productColumn("PromoGroup"), promo);
    // Bits 0-1 of the program byte mark a record not accessed; the amount
    // entry of an EAN is always 2.
    w.number(productColumn("ProgramNonAccessedRecord"), v[vProgram] & 3);
    w.number(productColumn("ProgramAmountEntry"), 2);
    w.number(productColumn("PintQty"), 0);
    // Three prices and two points, a level the field cuts short read as far
    // as it goes.
    const auto levelsOf = [&w](QByteArrayView field, int bytes, int levels, int first) {
        for (int k = 0; k < levels; ++k) {
            int64_t n = 0;
            if (field.size() > bytes * k && !packed(piece(field, bytes * k, bytes), n))
                return false;
            w.number(first + k, n);
        }
        return true;
    };
    if (!levelsOf(f.f3, 3, 3, productColumn("Price1")) || !levelsOf(f.points, 2, 2, productColumn("Points1")))
        return false;
    const QString d = textOfBytes(f.f4, receivedMarker(regtype));
    if (!d.isEmpty())
        w.text(productColumn("Description1"), d);
    return true;
}

}  // namespace common::products::detail
