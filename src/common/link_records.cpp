/*
 * Joins two numbers as fixed-width digits, padded with zeros or cut to their last digits: ean 123
 * and plu 7 with sizes 2 and 1 give 012307.
 */
#include "common/product_records.h"

#include "common/rv_misc.h"

namespace common::products {

QString linkRecord(const QString& ean, const QString& plu, int16_t labelsize, int16_t f1size)
{
    const auto asDigits = [](const QString& t, int n) {
        QString d = removeLeadingZeros(t.trimmed());
        return d.rightJustified(n, QLatin1Char('0')).right(n);
    };
    return asDigits(ean, 2 * labelsize) + asDigits(plu, 2 * f1size);
}

}  // namespace common::products
