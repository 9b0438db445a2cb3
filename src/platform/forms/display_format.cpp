/*
 * Turns a number into text from a format of up to three sections split by ";", for positive,
 * negative and zero values. formatNumber picks the section and whether a minus sign is added;
 * formatSection rounds the value and lays its digits into the placeholders, with the separators of
 * the regional locale.
 */
#include "platform/forms/display_format.h"

#include "platform/vb_runtime.h"

#include <QStringList>
#include <cmath>

namespace platform::forms {

namespace {
bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

QString formatSection(double value, const QString& section, bool minusSign, const QLocale& loc)
{
    // first and last bound the digit pattern; text outside it is copied as it stands. "$#,##0.00
    // kg" gives prefix "$", body "#,##0.00" and suffix " kg".
    int first = -1, last = -1;
    for (int i = 0; i < section.size(); ++i) {
        if (isPlaceholder(section[i]) ||
            ((section[i] == QLatin1Char('.') || section[i] == QLatin1Char(',')) && first >= 0)) {
            if (first < 0)
                first = i;
            last = i;
        } else if (section[i] == QLatin1Char('.') && first < 0) {
            first = last = i;
        }
    }
    if (first < 0)
        return section;  // no digits: the literal text
    const QString prefix = section.left(first), suffix = section.mid(last + 1);
    const QString body = section.mid(first, last - first + 1);
    const int point = body.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? body : body.left(point);
    const QString decPart = point < 0 ? QString() : body.mid(point + 1);
    const bool thousands = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int forcedDec = int(decPart.count(QLatin1Char('0')));
    const int maxDec = forcedDec + int(decPart.count(QLatin1Char('#')));

    // Half away from zero, as Format rounds.
    const double scale = std::pow(10.0, maxDec);
    // The 1e-9 lifts halves that binary storage leaves just short: 1.005 * 100 is slightly under
    // 100.5, yet gives 1.01.
    const double rounded = std::floor(std::fabs(value) * scale + 0.5 + 1e-9) / scale;
    QString digits = QString::number(rounded, 'f', maxDec);
    QString ip = digits, dp;
    if (maxDec > 0) {
        ip = digits.left(digits.indexOf(QLatin1Char('.')));
        dp = digits.mid(digits.indexOf(QLatin1Char('.')) + 1);
        // Zeros under "#" are dropped, those under "0" stay: 1.5 in "0.0##" goes from "500" to
        // "5".
        while (dp.size() > forcedDec && dp.endsWith(QLatin1Char('0')))
            dp.chop(1);
    }
    // With no "0" before the point, 0.5 in "#.##" shows as ".5".
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    if (thousands) {
        // Working from the right keeps the remaining positions valid: 1234567 is split at 4, then
        // at 1.
        for (int i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, loc.groupSeparator());
    }
    QString out = ip;
    if (point >= 0 && (!dp.isEmpty() || forcedDec > 0 || maxDec == 0))
        out += loc.decimalPoint() + dp;
    // The point stays even when all optional decimals are gone: 5 in "0.##" gives "5.".
    if (point >= 0 && dp.isEmpty() && maxDec > 0 && forcedDec == 0)
        out += loc.decimalPoint();
    // A value rounded to zero loses its minus: -0.001 in "0.00" gives "0.00".
    const bool negative = minusSign && value < 0 && rounded != 0;
    return (negative ? QStringLiteral("-") : QString()) + prefix + out + suffix;
}
}  // namespace

QString formatNumber(double value, const QString& format)
{
    const QLocale loc = platform::vb::regionalLocale();
    if (format.isEmpty())
        return platform::vb::regionalFromPlain(QString::number(value, 'g', 15));
    const QStringList sections = format.split(QLatin1Char(';'));
    // The negative section supplies its own sign, so -5 in "0;(0)" gives "(5)". An empty one falls
    // back to the first section with a minus.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return formatSection(-value, sections[1], false, loc);
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return formatSection(0, sections[2], false, loc);
    return formatSection(value, sections[0], true, loc);
}

}  // namespace platform::forms
