// The functions the translated statements call, registered on each connection.
#include "platform/dao/internal.h"
#include "platform/vb_runtime.h"

#include <cmath>

namespace platform::dao::detail {

// Gives the text the string functions work on, so they accept numbers too. Null becomes a null
// QString, so a function for which Null matters tests the type before calling this.
static QString argText(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        // A whole double is written as an integer, so 3.0 gives "3". Fractions and values from
        // 1e15 up take the 'g' form, whose 15 digits turn the sum of 0.1 and 0.2 into "0.3".
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    default:
        // Text and blobs both end here. sqlite3_value_bytes16 counts bytes while fromUtf16 wants
        // 16-bit units, hence the half.
        return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_value_text16(v)), sqlite3_value_bytes16(v) / 2);
    }
}

static void resultText(sqlite3_context* c, const QString& s)
{
    // The length is in bytes, two for each QChar. SQLITE_TRANSIENT makes SQLite take its own copy,
    // which is needed because callers pass temporaries.
    sqlite3_result_text16(c, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

static bool anyNull(int n, sqlite3_value** a)
{
    for (int i = 0; i < n; ++i)
        if (sqlite3_value_type(a[i]) == SQLITE_NULL)
            return true;
    return false;
}

// A text counts as a number only as a whole, blanks around it aside: " 12 " gives 12, while
// "12abc" gives 0 and sets ok to false. Null takes the same path, since its text is empty. A
// caller that leaves ok out works on with the 0.
static double numberOf(sqlite3_value* v, bool* ok = nullptr)
{
    if (ok)
        *ok = true;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default: {
        bool good = false;
        const double d = argText(v).trimmed().toDouble(&good);
        if (ok)
            *ok = good;
        return good ? d : 0;
    }
    }
}

// Format with a date pattern takes every value the engine reads as a date.
QString jetFormat(const QVariant& value, const QString& pattern)
{
    QDateTime dt;
    // The pattern is tested before the conversion, so a number under a number pattern is never
    // turned into a date. When the conversion fails, the value goes to Format as it came.
    if (!isNull(value) && platform::vb::isDateFormat(pattern) && toDateTime(value, &dt) && dt.isValid())
        return platform::vb::Format(dt, pattern);
    return platform::vb::Format(value, pattern);
}

// Integers become qint64 and reals double, the types resultVariant hands back as numbers, so a
// value survives the way through FirstLast unchanged in kind. A blob comes out as text.
static QVariant valueOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    default: return QVariant(argText(v));
    }
}

// Matches by walking p through the pattern and s through the text, and recurses only at a star.
// For "a*c" against "abc", the a matches, then the rest "c" is tried at index 1, where it fails on
// b, and at index 2, where it succeeds.
static void jetLike(const QString& pat, const QString& text, bool* out)
{
    // * any run, ? one character, # one digit, [abc] [!abc] [a-z] a set; no regard to case
    std::function<bool(int, int)> match = [&](int p, int s) -> bool {
        while (p < pat.size()) {
            const QChar c = pat[p];
            if (c == QLatin1Char('*')) {
                // A run of stars means the same as one star. Skipping the run keeps each further
                // star from adding another level of recursion over the same text.
                while (p < pat.size() && pat[p] == QLatin1Char('*'))
                    ++p;
                if (p == pat.size())
                    return true;
                // Tries the rest of the pattern at each possible end of the star's run, the
                // shortest first. The recursive call settles the whole remainder, so the loop
                // above does not go on after it.
                for (int k = s; k <= text.size(); ++k)
                    if (match(p, k))
                        return true;
                return false;
            }
            // This has to come after the star branch: a star can match nothing at the end of the
            // text, as in "abc*" against "abc", but each pattern item below uses up one character.
            if (s >= text.size())
                return false;
            if (c == QLatin1Char('?')) {
                ++p;
                ++s;
                continue;
            }
            if (c == QLatin1Char('#')) {
                if (!text[s].isDigit())
                    return false;
                ++p;
                ++s;
                continue;
            }
            if (c == QLatin1Char('[')) {
                const int e = pat.indexOf(QLatin1Char(']'), p + 1);
                // A bracket that is never closed matches nothing; it is not taken as a plain
                // character.
                if (e < 0)
                    return false;
                QString set = pat.mid(p + 1, e - p - 1);
                bool neg = set.startsWith(QLatin1Char('!'));
                if (neg)
                    set = set.mid(1);
                const QChar t = text[s].toLower();
                bool in = false;
                for (int k = 0; k < set.size(); ++k) {
                    // A hyphen makes a range only with a character on both sides. In "a-cx" the
                    // range a to c is tested and then x; in "a-" the hyphen stands for itself.
                    if (k + 2 < set.size() && set[k + 1] == QLatin1Char('-')) {
                        if (t >= set[k].toLower() && t <= set[k + 2].toLower())
                            in = true;
                        // Together with the loop's own step this passes the hyphen and the upper
                        // end, so neither is tested again as a single character.
                        k += 2;
                    } else if (set[k].toLower() == t) {
                        in = true;
                    }
                }
                // Fails when a plain set lacks the character or a negated one has it: "[!0-9]"
                // against "5" makes both flags true.
                if (in == neg)
                    return false;
                p = e + 1;
                ++s;
                continue;
            }
            if (c.toLower() != text[s].toLower())
                return false;
            ++p;
            ++s;
        }
        // The pattern must cover the whole text: "ab" does not match "abc".
        return s == text.size();
    };
    *out = match(0, 0);
}

// State of one group. The flag is kept apart from the value because a Null in the first row is
// itself a result First has to keep.
struct FirstLast {
    bool set = false;
    QVariant v;
};

// Counterpart of valueOf. Types other than Null, the two integer types and double go out as their
// text.
static void resultVariant(sqlite3_context* c, const QVariant& v)
{
    if (isNull(v))
        sqlite3_result_null(c);
    else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        sqlite3_result_int64(c, v.toLongLong());
    else if (v.typeId() == QMetaType::Double)
        sqlite3_result_double(c, v.toDouble());
    else
        resultText(c, v.toString());
}

// ---- the functions ---------------------------------------------------------------------

namespace {

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

// Null counts as empty text as long as one argument is not Null: Null with "a" gives "a", Null
// with Null gives Null. A call without arguments gives Null too.
void jetCat(sqlite3_context* c, int n, sqlite3_value** a)
{
    QString s;
    bool all = true;
    for (int i = 0; i < n; ++i) {
        if (sqlite3_value_type(a[i]) != SQLITE_NULL)
            all = false;
        s += argText(a[i]);
    }
    if (all)
        sqlite3_result_null(c);
    else
        resultText(c, s);
}

void jetLeft(sqlite3_context* c, int n, sqlite3_value** a)
{
    if (anyNull(n, a))
        return sqlite3_result_null(c);
    // The clamp matters because QString::left returns the whole string for a negative count. With
    // it, -1 gives an empty text.
    resultText(c, argText(a[0]).left(qMax(0, int(numberOf(a[1])))));
}

void jetRight(sqlite3_context* c, int n, sqlite3_value** a)
{
    if (anyNull(n, a))
        return sqlite3_result_null(c);
    // QString::right also takes a negative count as the whole string, hence the same clamp.
    resultText(c, argText(a[0]).right(qMax(0, int(numberOf(a[1])))));
}

void jetMid(sqlite3_context* c, int n, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL)
        return sqlite3_result_null(c);
    // Positions count from 1. A Null start reads as 0 and so fails like any start below 1.
    const int start = int(numberOf(a[1]));
    if (start < 1)
        return sqlite3_result_error(c, "Invalid procedure call or argument", -1);
    const QString s = argText(a[0]);
    // For "abcdef", start 2 and length 3 become mid(1, 3), which is "bcd". A start past the end
    // gives an empty text. The length is clamped because mid reads a negative one as everything up
    // to the end.
    resultText(c, n > 2 ? s.mid(start - 1, qMax(0, int(numberOf(a[2])))) : s.mid(start - 1));
}

void jetLen(sqlite3_context* c, int n, sqlite3_value** a)
{
    if (anyNull(n, a))
        return sqlite3_result_null(c);
    // Counts UTF-16 units, so a character outside the basic plane counts as two. A number has the
    // length of its argText form: 1 for 3.0.
    sqlite3_result_int(c, int(argText(a[0]).size()));
}

void jetVal(sqlite3_context* c, int n, sqlite3_value** a)
{
    if (anyNull(n, a))
        return sqlite3_result_error(c, "Invalid use of Null", -1);
    const double d = platform::vb::Val(argText(a[0]));
    // Whole results go back as integers, so "12 apples" gives 12 and not 12.0. The bound keeps the
    // cast well inside qint64.
    if (d == std::floor(d) && std::fabs(d) < 9e15)
        sqlite3_result_int64(c, qint64(d));
    else
        sqlite3_result_double(c, d);
}

void jetNz(sqlite3_context* c, int n, sqlite3_value** a)
{
    // Handing on the value itself keeps its type; a number does not become text on the way.
    if (sqlite3_value_type(a[0]) != SQLITE_NULL)
        return sqlite3_result_value(c, a[0]);
    if (n > 1)
        return sqlite3_result_value(c, a[1]);
    sqlite3_result_text(c, "", 0, SQLITE_STATIC);
}

void jetIif(sqlite3_context* c, int, sqlite3_value** a)
{
    // A Null condition counts as false, and so does a text that is no number. SQLite evaluates all
    // three arguments before the call, so an error in the branch not chosen still fails the
    // statement.
    const bool t = sqlite3_value_type(a[0]) != SQLITE_NULL && numberOf(a[0]) != 0;
    sqlite3_result_value(c, t ? a[1] : a[2]);
}

void jetFormatOf(sqlite3_context* c, int n, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL)
        return sqlite3_result_null(c);
    QVariant v = valueOf(a[0]);
    if (v.typeId() == QMetaType::QString) {
        const QByteArray u = v.toString().toUtf8();
        // Only a text with hyphens at the places a stored date has them is tried as one. Any other
        // text, or one that gives no valid date, is formatted as text.
        if (u.size() >= 10 && u[4] == '-' && u[7] == '-') {
            const QDateTime dt = dateFromStorage(u.constData(), int(u.size()));
            if (dt.isValid())
                v = dt;
        }
    }
    // Without a pattern the value's plain text comes back, so a stored date keeps its stored form.
    resultText(c, n > 1 ? jetFormat(v, argText(a[1])) : argText(a[0]));
}

void jetCStr(sqlite3_context* c, int n, sqlite3_value** a)
{
    if (anyNull(n, a))
        return sqlite3_result_error(c, "Invalid use of Null", -1);
    resultText(c, argText(a[0]));
}

// Trim, LTrim and RTrim: Null stays Null.
template <QString (*trim)(const QString&)>
void jetTrimmed(sqlite3_context* c, int n, sqlite3_value** a)
{
    if (anyNull(n, a))
        return sqlite3_result_null(c);
    resultText(c, trim(argText(a[0])));
}

// Int and Fix: Null stays Null.
template <double (*round)(double)>
void jetRounded(sqlite3_context* c, int n, sqlite3_value** a)
{
    if (anyNull(n, a))
        return sqlite3_result_null(c);
    // The result stays a double, but argText shows a whole one without decimals. A text that is no
    // number counts as 0.
    sqlite3_result_double(c, round(numberOf(a[0])));
}

// Rounds down, so -2.5 gives -3; truncOf gives -2 for the same value.
double floorOf(double d)
{
    return std::floor(d);
}

double truncOf(double d)
{
    return std::trunc(d);
}

// CInt and CLng: halves to the even neighbour, Overflow outside the type's range.
template <qint64 lo, qint64 hi>
void jetWhole(sqlite3_context* c, int n, sqlite3_value** a)
{
    if (anyNull(n, a))
        return sqlite3_result_error(c, "Invalid use of Null", -1);
    bool ok;
    // Rounding comes before the range test. For the 16-bit range, 32767.4 becomes 32767 and fits,
    // while 32767.5 becomes 32768 and overflows. Halves go to even because that is the default
    // rounding mode: 2.5 gives 2 and 3.5 gives 4.
    const double d = std::nearbyint(numberOf(a[0], &ok));
    // numberOf returns 0 for a text it cannot read, which would pass the range test, so the flag
    // has to be looked at first.
    if (!ok)
        return sqlite3_result_error(c, "Type mismatch", -1);
    if (d < double(lo) || d > double(hi))
        return sqlite3_result_error(c, "Overflow", -1);
    sqlite3_result_int64(c, qint64(d));
}

void jetCDbl(sqlite3_context* c, int n, sqlite3_value** a)
{
    if (anyNull(n, a))
        return sqlite3_result_error(c, "Invalid use of Null", -1);
    bool ok;
    const double d = numberOf(a[0], &ok);
    if (!ok)
        return sqlite3_result_error(c, "Type mismatch", -1);
    sqlite3_result_double(c, d);
}

void jetCCur(sqlite3_context* c, int n, sqlite3_value** a)
{
    if (anyNull(n, a))
        return sqlite3_result_error(c, "Invalid use of Null", -1);
    const double d = numberOf(a[0]);
    // Currency::fromDouble multiplies by 10000 and casts to qint64; up to this limit the product
    // still fits. Written as a negated comparison, the test also refuses NaN, for which every
    // comparison is false.
    if (!(std::fabs(d) <= 922337203685477.0))
        return sqlite3_result_error(c, "Overflow", -1);
    sqlite3_result_double(c, Currency::fromDouble(d).toDouble());
}

void jetStr(sqlite3_context* c, int n, sqlite3_value** a)
{
    if (anyNull(n, a))
        return sqlite3_result_null(c);
    const double d = numberOf(a[0]);
    const QString s = argText(a[0]);
    // The space stands where a minus sign would be: 5 gives " 5" and -5 gives "-5".
    resultText(c, d >= 0 ? QLatin1Char(' ') + s : s);
}

void jetChr(sqlite3_context* c, int, sqlite3_value** a)
{
    resultText(c, QString(QChar(char16_t(numberOf(a[0])))));
}

void jetAsc(sqlite3_context* c, int, sqlite3_value** a)
{
    const QString s = argText(a[0]);
    // Null arrives here as an empty text, so it raises the same error.
    if (s.isEmpty())
        return sqlite3_result_error(c, "Invalid procedure call or argument", -1);
    sqlite3_result_int(c, s[0].unicode());
}

void jetInStr(sqlite3_context* c, int n, sqlite3_value** a)
{
    int start = 1, k = 0;
    if (n == 3) {
        // The three-argument form puts the start first, so the two texts move up by one place.
        start = int(numberOf(a[0]));
        k = 1;
    }
    if (sqlite3_value_type(a[k]) == SQLITE_NULL || sqlite3_value_type(a[k + 1]) == SQLITE_NULL)
        return sqlite3_result_null(c);
    // indexOf counts from 0 and gives -1 for no hit, so adding 1 yields both the position and the
    // 0 for not found. Looking for "n" in "banana" from 4 searches from index 3, finds index 4 and
    // returns 5.
    sqlite3_result_int(c, int(argText(a[k]).indexOf(argText(a[k + 1]), start - 1, Qt::CaseInsensitive)) + 1);
}

void jetNow(sqlite3_context* c, int, sqlite3_value**)
{
    resultText(c, dateToStorage(QDateTime::currentDateTime()));
}

void jetDate(sqlite3_context* c, int, sqlite3_value**)
{
    resultText(c, dateToStorage(QDateTime(QDate::currentDate(), QTime(0, 0))));
}

// Year, Month and Day of a value the engine reads as a date; else Null.
enum class DatePart { Year, Month, Day };

template <DatePart part>
void jetDatePart(sqlite3_context* c, int, sqlite3_value** a)
{
    QDateTime dt;
    // Numbers and texts alike go to toDateTime, which decides what is a date. Null is tested first
    // so that it never gets there.
    if (sqlite3_value_type(a[0]) == SQLITE_NULL || !toDateTime(valueOf(a[0]), &dt))
        return sqlite3_result_null(c);
    const QDate d = dt.date();
    sqlite3_result_int(c, part == DatePart::Year ? d.year() : part == DatePart::Month ? d.month() : d.day());
}

void jetIsNull(sqlite3_context* c, int, sqlite3_value** a)
{
    // -1 is the value of True in Visual Basic; SQLite takes any number but 0 as true, so it works
    // in a condition as well.
    sqlite3_result_int(c, sqlite3_value_type(a[0]) == SQLITE_NULL ? -1 : 0);
}

void jetSpace(sqlite3_context* c, int, sqlite3_value** a)
{
    resultText(c, QString(qMax(0, int(numberOf(a[0]))), QLatin1Char(' ')));
}

void jetString(sqlite3_context* c, int, sqlite3_value** a)
{
    const QString s = argText(a[1]);
    // Only the first character is repeated: 3 and "ab" give "aaa". An empty or Null text has no
    // first character to read, so a blank takes its place.
    resultText(c, QString(qMax(0, int(numberOf(a[0]))), s.isEmpty() ? QLatin1Char(' ') : s[0]));
}

// LIKE with the engine's wildcards.
void jetLikeOf(sqlite3_context* c, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL)
        return sqlite3_result_null(c);
    bool m = false;
    // SQLite turns "x LIKE y" into like(y, x), so the pattern is the first argument. The escape
    // character of the three-argument form is not read.
    jetLike(argText(a[0]), argText(a[1]), &m);
    sqlite3_result_int(c, m ? 1 : 0);
}

// First and Last: the group's first value, or its last.
template <bool last>
void firstLastStep(sqlite3_context* c, int, sqlite3_value** a)
{
    // SQLite gives each group a zeroed block and returns the same block for its later rows. The
    // block holds just a pointer because SQLite frees it without running destructors, which the
    // QVariant needs.
    auto* st = static_cast<FirstLast**>(sqlite3_aggregate_context(c, sizeof(FirstLast*)));
    if (!*st)
        *st = new FirstLast;
    // First stores once, even a Null; Last overwrites on each row. Which row is first or last
    // follows from the order in which SQLite delivers them.
    if (!(*st)->set || last) {
        (*st)->v = valueOf(a[0]);
        (*st)->set = true;
    }
}

void firstLastFinal(sqlite3_context* c)
{
    // A size of 0 asks for the block without creating one, so a group without rows yields a null
    // pointer and the result Null.
    auto* st = static_cast<FirstLast**>(sqlite3_aggregate_context(c, 0));
    if (!st || !*st)
        return sqlite3_result_null(c);
    resultVariant(c, (*st)->v);
    delete *st;
}

// Strict: failing rows raise; otherwise they are skipped (Execute without dbFailOnError).
void orvStrict(sqlite3_context* c, int, sqlite3_value**)
{
    // The flag is read through the pointer at each call, so a change made after registration takes
    // effect.
    sqlite3_result_int(c, *static_cast<bool*>(sqlite3_user_data(c)) ? 1 : 0);
}

// The value a statement stores in a Yes/No or number column (orv_store(value, type,
// column, marked)), as a record set stores it: rounded to the column's type, checked against
// its range, a text read as a number. A value that does not fit raises when strict or not
// `marked`; otherwise it becomes the error's text ("orv:..."), which the column's range
// check leaves out with its row.
void orvStore(sqlite3_context* c, int, sqlite3_value** a)
{
    const int type = sqlite3_value_int(a[1]);
    switch (sqlite3_value_type(a[0])) {
    // A Yes/No column holds no Null, so Null is stored there as 0.
    case SQLITE_NULL: return type == dbBoolean ? sqlite3_result_int(c, 0) : sqlite3_result_null(c);
    case SQLITE_INTEGER:
        // Integers that fit pass through without the cost of a conversion. One that does not, such
        // as 300 for dbByte with its range 0 to 255, falls through to convertForColumn below.
        if (type == dbByte || type == dbInteger || type == dbLong) {
            const qint64 i = sqlite3_value_int64(a[0]);
            const qint64 lo = type == dbByte ? 0 : type == dbInteger ? -32768 : -2147483648LL;
            const qint64 hi = type == dbByte ? 255 : type == dbInteger ? 32767 : 2147483647LL;
            if (i >= lo && i <= hi)
                return sqlite3_result_value(c, a[0]);
        }
        break;
    default: break;
    }
    // Kept so that a row which is merely skipped can leave Err as it was before the failed
    // conversion.
    const platform::ErrObject before = platform::Err;
    try {
        resultVariant(c, convertForColumn(valueOf(a[0]), type, 0, argText(a[2])));
    } catch (const RuntimeError& e) {
        const QByteArray m = QStringLiteral("orv:%1:%2").arg(e.number()).arg(argText(a[2])).toUtf8();
        // Raising needs only one of the two: the strict flag, or a column that is not marked and
        // so has no range check to drop the row.
        if (*static_cast<bool*>(sqlite3_user_data(c)) || !sqlite3_value_int(a[3])) {
            sqlite3_result_error(c, m.constData(), int(m.size()));
        } else {
            platform::Err = before;
            sqlite3_result_text(c, m.constData(), int(m.size()), SQLITE_TRANSIENT);
        }
    }
}

// A value arithmetic works with (orv_number(value, column)), read as a number the way
// the column reads a value: a text that is no number fails with the column's 3421 (or
// 3349), as a failing function does (without dbFailOnError the statement stores nothing).
void orvNumber(sqlite3_context* c, int, sqlite3_value** a)
{
    const int t = sqlite3_value_type(a[0]);
    // Only text and blobs need reading; numbers and Null go on with their type unchanged.
    if (t == SQLITE_NULL || t == SQLITE_INTEGER || t == SQLITE_FLOAT)
        return sqlite3_result_value(c, a[0]);
    const platform::ErrObject before = platform::Err;
    try {
        const double d = convertForColumn(valueOf(a[0]), dbDouble, 0, argText(a[1])).toDouble();
        // A text such as "12" thus joins the arithmetic as an integer, and "12.5" as a double.
        if (d == std::floor(d) && std::fabs(d) < 9e15)
            sqlite3_result_int64(c, qint64(d));
        else
            sqlite3_result_double(c, d);
    } catch (const RuntimeError& e) {
        // Err is put back although the call fails: the message alone carries the error's number
        // and column.
        platform::Err = before;
        const QByteArray m = QStringLiteral("orv:%1:%2").arg(e.number()).arg(argText(a[1])).toUtf8();
        sqlite3_result_error(c, m.constData(), int(m.size()));
    }
}

// One entry stands for one name with one argument count. SQLite refuses calls with any other
// count, which is why the functions read a[0] or a[1] without checking n.
struct SqlFunction {
    const char* name;
    int arguments;  // -1: any number
    Fn function;
    // The same arguments give the same result (not so for the clock).
    bool deterministic = true;
};

// Functions with an optional argument have two entries and tell the forms apart by n. The "like"
// entries replace SQLite's own, so on these connections % and _ are plain characters in a LIKE
// pattern.
constexpr SqlFunction kFunctions[] = {
    {"jet_cat", -1, jetCat},
    {"jet_left", 2, jetLeft},
    {"jet_right", 2, jetRight},
    {"jet_mid", 2, jetMid},
    {"jet_mid", 3, jetMid},
    {"jet_len", 1, jetLen},
    {"jet_val", 1, jetVal},
    {"jet_nz", 1, jetNz},
    {"jet_nz", 2, jetNz},
    {"jet_iif", 3, jetIif},
    {"jet_format", 1, jetFormatOf},
    {"jet_format", 2, jetFormatOf},
    {"jet_cstr", 1, jetCStr},
    {"jet_trim", 1, jetTrimmed<platform::vb::Trim>},
    {"jet_ltrim", 1, jetTrimmed<platform::vb::LTrim>},
    {"jet_rtrim", 1, jetTrimmed<platform::vb::RTrim>},
    {"jet_int", 1, jetRounded<floorOf>},
    {"jet_fix", 1, jetRounded<truncOf>},
    {"jet_cint", 1, jetWhole<-32768, 32767>},
    {"jet_clng", 1, jetWhole<-2147483648LL, 2147483647>},
    {"jet_cdbl", 1, jetCDbl},
    {"jet_ccur", 1, jetCCur},
    {"jet_str", 1, jetStr},
    {"jet_chr", 1, jetChr},
    {"jet_asc", 1, jetAsc},
    {"jet_instr", 2, jetInStr},
    {"jet_instr", 3, jetInStr},
    {"jet_now", 0, jetNow, false},
    {"jet_date", 0, jetDate, false},
    {"jet_year", 1, jetDatePart<DatePart::Year>},
    {"jet_month", 1, jetDatePart<DatePart::Month>},
    {"jet_day", 1, jetDatePart<DatePart::Day>},
    {"jet_isnull", 1, jetIsNull},
    {"jet_space", 1, jetSpace},
    {"jet_string", 2, jetString},
    {"like", 2, jetLikeOf},
    {"like", 3, jetLikeOf},
};

struct SqlAggregate {
    const char* name;
    Fn step;
};

// Both share firstLastFinal; only the step differs.
constexpr SqlAggregate kAggregates[] = {
    {"jet_first", firstLastStep<false>},
    {"jet_last", firstLastStep<true>},
};

}  // namespace

// SQLite keeps the strict pointer and reads it during later statements, so the bool must outlive
// the connection's use of these functions.
void registerFunctions(sqlite3* db, bool* strict)
{
    for (const SqlFunction& f : kFunctions)
        sqlite3_create_function_v2(db, f.name, f.arguments, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   nullptr, f.function, nullptr, nullptr, nullptr);
    for (const SqlAggregate& f : kAggregates)
        sqlite3_create_function_v2(db, f.name, 1, SQLITE_UTF8, nullptr, nullptr, f.step, firstLastFinal, nullptr);
    sqlite3_create_function_v2(db, "orv_strict", 0, SQLITE_UTF8, strict, orvStrict, nullptr, nullptr, nullptr);
    // Not marked deterministic, because the flag behind strict can change the outcome for equal
    // arguments.
    sqlite3_create_function_v2(db, "orv_store", 4, SQLITE_UTF8, strict, orvStore, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "orv_number", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, orvNumber, nullptr,
                               nullptr, nullptr);
}

}  // namespace platform::dao::detail
