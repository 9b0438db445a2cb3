/*
 * Converts loosely typed values and texts to numbers, Booleans and list indexes, and writes values
 * by VB format patterns. The number readers rest on isNumericValue or a strict pattern, and work
 * on texts with "." as the decimal point and "," as the group separator. The regional variants add
 * only a translation step: plainFromRegional turns a typed text into that plain form before the
 * same readers see it, and FormatRegional hands other separators to the formatter that Format
 * uses. Apart from the default locale, which is read afresh on each call, the functions keep no
 * changeable state.
 */
#include "platform/vb_runtime.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <limits>

namespace platform::vb {

namespace {

// The separators a number is written with: "." and "," for files, the wire and
// SQL; the user's regional ones for what the windows show.
struct Separators {
    // The defaults are the plain form, which Format gets by passing Separators{}. They are strings
    // because plainFromRegional allows for separators of more than one character.
    QString point = QStringLiteral("."), group = QStringLiteral(",");
};

Separators regionalSeparators()
{
    const QLocale loc = regionalLocale();
    return {loc.decimalPoint(), loc.groupSeparator()};
}

// Picks the section for the sign, splits it into prefix, digit body and suffix, rounds, then
// builds the digits. For -1234.5 and "#,##0.00;(#,##0.00)" the second section gives the prefix
// "(", the body "#,##0.00" and the suffix ")", and the result is "(1,234.50)".
QString formatNumber(double v, QString pat, const Separators& sep = {})
{
    const QStringList sections = pat.split(QLatin1Char(';'));
    QString sec = sections.value(0);
    bool negSection = false;
    // An empty or absent section falls back to the first. A negative section shows the sign in its
    // own way, so negSection keeps the minus from being added at the end.
    if (v < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        sec = sections[1];
        negSection = true;
    }
    if (v == 0 && sections.size() > 2 && !sections[2].isEmpty())
        sec = sections[2];
    // split literal prefix / suffix around the digit placeholders
    int firstPh = -1, lastPh = -1;
    for (int i = 0; i < sec.size(); ++i) {
        const QChar ch = sec[i];
        if (ch == QLatin1Char('0') || ch == QLatin1Char('#') || ch == QLatin1Char('.') || ch == QLatin1Char(',')) {
            if (firstPh < 0)
                firstPh = i;
            lastPh = i;
        }
    }
    // A section without digit places is plain text: "0;0;none" writes 0 as "none".
    if (firstPh < 0)
        return sec;
    QString prefix = sec.left(firstPh), suffix = sec.mid(lastPh + 1), body = sec.mid(firstPh, lastPh - firstPh + 1);
    // Scaled before the rounding, so the places count for the percentage: 0.125 with "0.00%" is
    // 12.5 and gives "12.50%". The sign itself stays in the prefix or suffix.
    const bool percent = suffix.contains(QLatin1Char('%')) || prefix.contains(QLatin1Char('%'));
    if (percent)
        v *= 100;
    const int dotAt = body.indexOf(QLatin1Char('.'));
    const QString intPart = dotAt < 0 ? body : body.left(dotAt);
    const QString fracPart = dotAt < 0 ? QString() : body.mid(dotAt + 1);
    const bool group = intPart.contains(QLatin1Char(','));
    // A "0" is a digit that must appear, a "#" one that may: "#,##0.0#" needs one whole digit and
    // one decimal, and allows two decimals.
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int fracZeros = int(fracPart.count(QLatin1Char('0')));
    const int fracMax = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
    double a = std::fabs(v);
    // half away from zero at the last place, as VB's Format
    const double scale = std::pow(10.0, fracMax);
    // The small addend lifts halves that binary fractions store slightly too low: 1.005 * 100
    // comes out just under 100.5, and would otherwise round to 1.00 instead of 1.01. Working on
    // the absolute value makes negative halves round away from zero too.
    a = std::floor(a * scale + 0.5 + 1e-9) / scale;
    QString digits = QString::number(a, 'f', fracMax);
    QString ip = digits, fp;
    const int d = digits.indexOf(QLatin1Char('.'));
    if (d >= 0) {
        ip = digits.left(d);
        fp = digits.mid(d + 1);
    }
    // Zeros in "#" places go, those in "0" places stay: 1.5 with "0.0#" is first "1.50", then
    // "1.5".
    while (fp.size() > fracZeros && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    // With no "0" before the point the lone zero is dropped: 0.5 with "#.00" gives ".50".
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    // Padding comes before the grouping, so that added zeros are grouped as well: 7 with "0,000"
    // gives "0,007".
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    if (group) {
        QString g;
        for (int i = 0; i < ip.size(); ++i) {
            // Counts the digits still to come, so groups form from the right: 1234567 gets
            // separators before the 2 and the 5.
            if (i && (ip.size() - i) % 3 == 0)
                g += sep.group;
            g += ip[i];
        }
        ip = g;
    }
    QString r = ip;
    // The point is written when decimals follow or when the pattern ends in a bare point: 5 gives
    // "5" with "0.##" but "5." with "0.".
    if (dotAt >= 0 && (!fp.isEmpty() || fracZeros > 0))
        r += sep.point + fp;
    else if (dotAt >= 0 && fracMax == 0)
        r += sep.point;
    // A value that rounds to zero loses its minus: -0.001 with "0.00" gives "0.00". The minus goes
    // before the prefix, so -5 with "$0.00" is "-$5.00".
    const bool neg = v < 0 && !negSection && a != 0;
    return (neg ? QStringLiteral("-") : QString()) + prefix + r + suffix;
}

// A date or date-time value; any other value reads as an ISO date-time, else
// gives an invalid one.
QDateTime asDateTime(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    return QDateTime::fromString(value.toString(), Qt::ISODate);
}

}  // namespace

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Collects the characters that can still belong to a number and stops at the first that cannot:
// "12abc" gives 12, "5-3" gives 5 and "1,500" gives 1. A sign counts only at the start or straight
// after the exponent letter.
double Val(const QString& text)
{
    QString s;
    bool dot = false, exp = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char(' ') || ch == QLatin1Char('\t'))
            continue;
        if (ch.isDigit())
            s += ch;
        else if ((ch == QLatin1Char('-') || ch == QLatin1Char('+')) && (s.isEmpty() || s.endsWith(QLatin1Char('E'))))
            s += ch;
        else if (ch == QLatin1Char('.') && !dot && !exp) {
            s += ch;
            dot = true;
        } else if ((ch == QLatin1Char('e') || ch == QLatin1Char('E')) && !exp && !s.isEmpty()) {
            s += QLatin1Char('E');
            exp = true;
        } else
            break;
    }
    // Drops an unfinished tail that would make the conversion fail: "1e+" is collected as "1E+"
    // and cut back to "1". A text with no digits ends up empty and gives 0.
    while (!s.isEmpty() && !s.back().isDigit())
        s.chop(1);
    return s.toDouble();
}

QString LTrim(const QString& s)
{
    qsizetype a = 0;
    while (a < s.size() && s[a] == QLatin1Char(' '))
        ++a;
    return s.mid(a);
}

QString RTrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QString Trim(const QString& s)
{
    return RTrim(LTrim(s));
}

// Writes to number only when it returns true, so callers may preset it; a null pointer asks for
// the test alone.
bool isNumericValue(const QVariant& v, double* number)
{
    if (isNull(v))
        return false;
    switch (v.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: return false;
    case QMetaType::Bool:
        // True is -1, as in VB, so toInt32HalfEven turns a true into -1 and NullSafeListIndex
        // answers it with the default.
        if (number)
            *number = v.toBool() ? -1.0 : 0.0;
        return true;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return false;
        bool ok = false;
        const double d = t.toDouble(&ok);
        // The conversion also accepts "inf" and "nan", which are not numbers here.
        if (!ok || !std::isfinite(d))
            return false;
        if (number)
            *number = d;
        return true;
    }
    default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            return false;
        if (number)
            *number = d;
        return true;
    }
    }
}

bool isGroupedNumber(const QString& text, double* number)
{
    const QString t = text.trimmed();
    if (!t.contains(QLatin1Char(',')))
        return isNumericValue(t, number);
    // The commas must be checked before they are removed below, since afterwards "1,5,0" would
    // look like 150.
    static const QRegularExpression grouped(QStringLiteral("^[+-]?[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]*)?$"));
    if (!grouped.match(t).hasMatch())
        return false;
    return isNumericValue(QString(t).remove(QLatin1Char(',')), number);
}

bool isDecimalNumber(const QString& text, double* number)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]*)?$"));
    // Strips blanks only, where isGroupedNumber strips all white space; a leading tab therefore
    // fails the pattern.
    const QString t = Trim(text);
    if (!decimal.match(t).hasMatch())
        return false;
    if (number)
        *number = t.toDouble();
    return true;
}

bool toInt32HalfEven(const QVariant& v, int32_t& out)
{
    double d = 0;
    if (!isNumericValue(v, &d))
        return false;
    // 2.5 becomes 2 and 3.5 becomes 4. The range is tested after the rounding and before the cast,
    // because converting a double outside the range is undefined. On failure out keeps its value.
    const double r = std::nearbyint(d);  // the default rounding mode: halves to even
    if (r < double(std::numeric_limits<int32_t>::min()) || r > double(std::numeric_limits<int32_t>::max()))
        return false;
    out = int32_t(r);
    return true;
}

QVariant NullSafeStr(const QVariant& v)
{
    if (isNull(v))
        return QString();
    return v;
}

QVariant NullSafeNum(const QVariant& v)
{
    if (!isNumericValue(v))
        return 0;
    // The result is the text as written, not a converted number: " 007 " gives "007".
    return v.toString().trimmed();
}

bool NullSafeBoolean(const QVariant& v, bool nullValue)
{
    if (isNull(v))
        return nullValue;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // The words are tried before the number, as "true" and "false" do not read as numbers. Of
    // other texts "0" is false, "-1" is true, and "yes" gives nullValue.
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    double d = 0;
    if (!isNumericValue(v, &d))
        return nullValue;
    return d != 0.0;
}

int32_t NullSafeListIndex(const QVariant& i, int32_t list_count, int32_t default_li)
{
    int32_t n = 0;
    if (!toInt32HalfEven(i, n))
        return default_li;
    // Widened to 64 bits so that list_count - 1 cannot overflow. With an empty list the limit is
    // -1 and every index gives default_li, which is returned without a check against the list.
    if (int64_t(n) > int64_t(list_count) - 1 || n < 0)
        return default_li;
    return n;
}

bool isDateFormat(const QString& pattern)
{
    const QString up = pattern.toUpper();
    // The names go first because several contain date letters, such as the D in "Fixed" and
    // "Standard".
    for (const char* named : {"GENERAL NUMBER", "FIXED", "STANDARD", "PERCENT", "CURRENCY", "YES/NO", "TRUE/FALSE"})
        if (up == QLatin1String(named))
            return false;
    // One such letter anywhere decides, even in literal text: "0 kg" is a number pattern, "0 min"
    // a date pattern.
    for (const char c : {'D', 'Y', 'H', 'N', 'M', 'S'})
        if (up.contains(QLatin1Char(c)))
            return true;
    return false;
}

namespace {

// Tries the named formats, then dates, then number patterns; a value that does not suit the chosen
// one comes back as its text. The separators affect only the output: a text value is read with "."
// as its point.
QString formatWith(const QVariant& value, const QString& pattern, const Separators& sep)
{
    if (isNull(value))
        return {};
    const QString p = pattern;
    const QString up = p.toUpper();
    bool isNum = false;
    double n = 0;
    if (value.typeId() == QMetaType::QString)
        n = value.toString().trimmed().toDouble(&isNum);
    else if (value.typeId() != QMetaType::QDateTime && value.typeId() != QMetaType::QDate)
        n = value.toDouble(&isNum);
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 is written as 0.3.
    if (up == QLatin1String("GENERAL NUMBER"))
        return isNum ? QString::number(n, 'g', 15).replace(QLatin1Char('.'), sep.point) : value.toString();
    if (up == QLatin1String("FIXED"))
        return isNum ? formatNumber(n, QStringLiteral("0.00"), sep) : value.toString();
    if (up == QLatin1String("STANDARD"))
        return isNum ? formatNumber(n, QStringLiteral("#,##0.00"), sep) : value.toString();
    if (up == QLatin1String("PERCENT"))
        return isNum ? formatNumber(n, QStringLiteral("0.00%"), sep) : value.toString();
    // The second section puts negative amounts in parentheses: -5 gives "($5.00)".
    if (up == QLatin1String("CURRENCY"))
        return isNum ? formatNumber(n, QStringLiteral("$#,##0.00;($#,##0.00)"), sep) : value.toString();
    if (up == QLatin1String("YES/NO"))
        return isNum ? (n != 0 ? QStringLiteral("Yes") : QStringLiteral("No")) : value.toString();
    if (up == QLatin1String("TRUE/FALSE"))
        return isNum ? (n != 0 ? QStringLiteral("True") : QStringLiteral("False")) : value.toString();
    if (isDateFormat(p)) {
        const QDateTime dt = asDateTime(value);
        if (!dt.isValid())
            return value.toString();
        // VB: m after h is minutes; n is minutes
        QString q;
        // Translates the pattern run by run into Qt's date letters, where M is the month and m the
        // minute. "dd/mm/yyyy" becomes "dd'/'MM'/'yyyy", while "hh:mm" becomes "HH':'mm" because
        // the hour came first. Other characters are quoted so that Qt does not read them as format
        // letters.
        bool afterHour = false;
        for (int i = 0; i < p.size();) {
            const QChar ch = p[i].toLower();
            int run = 1;
            while (i + run < p.size() && p[i + run].toLower() == ch)
                ++run;
            if (ch == QLatin1Char('d'))
                q += QString(run, QLatin1Char('d'));
            else if (ch == QLatin1Char('y'))
                q += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            else if (ch == QLatin1Char('h')) {
                q += QString(run, QLatin1Char('H'));
                afterHour = true;
            } else if (ch == QLatin1Char('n'))
                q += QString(run, QLatin1Char('m'));
            else if (ch == QLatin1Char('m'))
                q += afterHour ? QString(run, QLatin1Char('m')) : QString(run, QLatin1Char('M'));
            else if (ch == QLatin1Char('s'))
                q += QString(run, QLatin1Char('s'));
            else
                q += QLatin1Char('\'') + p.mid(i, run) + QLatin1Char('\'');
            i += run;
        }
        return dt.toString(q);
    }
    if (!isNum)
        return value.toString();
    return formatNumber(n, p, sep);
}

}  // namespace

QString Format(const QVariant& value, const QString& pattern)
{
    return formatWith(value, pattern, Separators{});
}

QString FormatRegional(const QVariant& value, const QString& pattern)
{
    return formatWith(value, pattern, regionalSeparators());
}

QLocale regionalLocale()
{
    return QLocale();
}

QString plainFromRegional(const QString& text)
{
    const Separators r = regionalSeparators();
    // Already the plain form, so even a misplaced "." or "," stays for the readers to judge.
    if (r.point == QLatin1String(".") && r.group == QLatin1String(","))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // One pass over the input, so swapped separators are not translated twice: the German
        // "1.234,5" becomes "1,234.5". The group separator is tested for being empty because an
        // empty one would match everywhere and never advance i.
        if (text.mid(i, r.point.size()) == r.point) {
            out += QLatin1Char('.');
            i += r.point.size();
        } else if (!r.group.isEmpty() && text.mid(i, r.group.size()) == r.group) {
            out += QLatin1Char(',');
            i += r.group.size();
        } else if (text[i] == QLatin1Char('.') || text[i] == QLatin1Char(',')) {
            out += QLatin1Char('?');  // not a separator here: the text is no number
            ++i;
        } else {
            out += text[i++];
        }
    }
    return out;
}

QString regionalFromPlain(const QString& text)
{
    const Separators r = regionalSeparators();
    if (r.point == QLatin1String(".") && r.group == QLatin1String(","))
        return text;
    QString out;
    out.reserve(text.size());
    // Each character is replaced once, which keeps a swap of the two separators right: "1,234.5"
    // becomes "1.234,5" in German.
    for (QChar c : text)
        out += c == QLatin1Char('.') ? r.point : c == QLatin1Char(',') ? r.group : QString(c);
    return out;
}

bool isRegionalNumber(const QString& text, double* number)
{
    // Group separators arrive as commas, which isNumericValue refuses: the German "1.234" is no
    // number here, while isRegionalGroupedNumber reads it as 1234.
    return isNumericValue(plainFromRegional(text), number);
}

bool isRegionalGroupedNumber(const QString& text, double* number)
{
    return isGroupedNumber(plainFromRegional(text), number);
}

bool isRegionalDecimalNumber(const QString& text, double* number)
{
    return isDecimalNumber(plainFromRegional(text), number);
}

}  // namespace platform::vb
