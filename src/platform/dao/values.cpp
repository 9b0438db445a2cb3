// Values: conversion and range checks as the engine applies them, storage form, errors.
#include "platform/dao/internal.h"
#include "platform/dao/storage_faults.h"
#include "platform/errors.h"
#include "platform/passed_faults.h"

#include <cmath>
#include <limits>

namespace platform::dao {

Currency Currency::fromDouble(double d)
{
    // Outside the range (or NaN) there is no count of ten-thousandths to hold.
    const double scaled = std::nearbyint(d * 10000.0);
    // The test is negated so that NaN, which fails every comparison, also raises. The upper bound
    // is exclusive because 2^63 itself does not fit a qint64, and casting it would be undefined.
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
        platform::raise(6, QStringLiteral("Overflow"));
    return Currency{qint64(scaled)};
}

// Parses the digits directly, without passing through a double, so no binary rounding gets in. It
// accepts one leading sign, digits and one point; exponents and thousands separators fail. On
// failure it returns zero and clears *ok, so a caller that passes no ok cannot tell failure from
// "0".
Currency Currency::fromString(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    bool neg = t.startsWith(QLatin1Char('-'));
    if (neg || t.startsWith(QLatin1Char('+')))
        t = t.mid(1);
    const int dot = t.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    // "5." and ".5" are accepted; an empty text, a lone sign or a lone point is not.
    bool good = !t.isEmpty() && (!whole.isEmpty() || !frac.isEmpty());
    for (QChar ch : whole + frac)
        good = good && ch.isDigit();
    Currency c;
    if (good) {
        bool okW = true;
        // okW turns false when the whole part does not fit 64 bits, and the range check below then
        // rejects the text.
        const qint64 w = whole.isEmpty() ? 0 : whole.toLongLong(&okW);
        // Padded to four digits so that position gives the value: "5" becomes "5000", which is .5
        // in ten-thousandths.
        QString f4 = (frac + QStringLiteral("0000")).left(4);
        qint64 f = f4.toLongLong();
        // half away from zero on the fifth decimal
        if (frac.size() > 4 && frac.at(4).digitValue() >= 5)
            ++f;
        // Within the range (922337203685477.5807, one more below zero) or no value.
        good = okW && (w < 922337203685477LL || (w == 922337203685477LL && f <= (neg ? 5808 : 5807)));
        // For a negative value the parts are subtracted in turn. The lowest value, with f = 5808,
        // fits only this way; its positive sum would overflow before the sign was applied.
        if (good)
            c.scaled = neg ? -(w * 10000) - f : w * 10000 + f;
    }
    if (ok)
        *ok = good;
    return good ? c : Currency{};
}

QString Currency::toString() const
{
    const qint64 a = scaled < 0 ? -scaled : scaled;
    QString s = QString::number(a / 10000);
    qint64 f = a % 10000;
    if (f) {
        // The padding keeps the zeros after the point and the loop drops those at the end: a
        // remainder of 5 gives "0005", one of 5000 gives "5".
        QString fs = QStringLiteral("%1").arg(f, 4, 10, QLatin1Char('0'));
        while (fs.endsWith(QLatin1Char('0')))
            fs.chop(1);
        s += QLatin1Char('.') + fs;
    }
    return scaled < 0 ? QLatin1Char('-') + s : s;
}

void raiseItemNotFound(const QString& name)
{
    platform::raise(3265, {}, QStringLiteral("DAO.Collection"));
}

namespace detail {

// Builds the error with the standard text for its number if no description is given, and with the
// caller's native code. The storage-fault note has to come before the raise, since control does
// not come back from it.
void fail(int number, const QString& description, int native, platform::SourceLocation where)
{
    RuntimeError e(number, description.isEmpty() ? errorText(number) : description, QStringLiteral("DAO.Database"));
    e.nativeCode = native;
    platform::noteRaisedStorageFault(isStorageFault(e));
    platform::raise(std::move(e), where);
}

// Turns an SQLite failure into an engine error number. The order of the tests matters: our own
// "orv:" messages first, then result codes, and message texts last, for failures whose code says
// too little. Without a db only rc is used and the message is empty.
int jetNumberFor(sqlite3* db, int rc, QString* description)
{
    // Both are read at once, because the next call on this connection may overwrite them.
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    int n = 3000;
    QString d;
    if (msg.startsWith(QLatin1String("orv:"))) {  // our own checks: orv:<number>:<detail>
        const QStringList parts = msg.split(QLatin1Char(':'));
        // "orv:3314:Name" splits into "orv", "3314" and "Name", giving n = 3314 and what = "Name".
        // A number without a case below keeps its standard text.
        n = parts.value(1).toInt();
        const QString what = parts.value(2);
        if (n == 3314)
            d = QStringLiteral("The field '%1' cannot contain a Null value because the Required property for this "
                               "field is set to True. Enter a value in this field.")
                    .arg(what);
        else if (n == 3315)
            d = QStringLiteral("Field '%1' cannot be a zero-length string.").arg(what);
        else if (n == 3201)
            d = QStringLiteral("You cannot add or change a record because a related record is required in table '%1'.")
                    .arg(what);
        else if (n == 3421)
            d = QStringLiteral("Data type conversion error. (%1)").arg(what);
        else if (n == 3349)
            d = QStringLiteral("Numeric field overflow. (%1)").arg(what);
        else if (n == 3200)
            d = QStringLiteral("The record cannot be deleted or changed because table '%1' includes related records.")
                    .arg(what);
    } else if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) {
        // The extended code is needed here: the primary code says only that some constraint
        // failed.
        n = 3022;
    } else if (ext == SQLITE_CONSTRAINT_NOTNULL) {
        n = 3314;
    } else if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
        // The mask strips an extended code to its primary one: SQLITE_BUSY_SNAPSHOT is 517, and
        // 517 & 0xff is 5, SQLITE_BUSY.
        n = 3260;
    } else if ((rc & 0xff) == SQLITE_READONLY) {
        n = 3027;
        d = QStringLiteral("Cannot update. Database or object is read-only.");
    } else if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT) {
        n = 3049;
    } else if ((rc & 0xff) == SQLITE_FULL) {
        n = 3026;
    } else if ((rc & 0xff) == SQLITE_IOERR) {
        n = 3043;
        d = QStringLiteral("Disk or network error. (%1)").arg(msg);
    } else if ((rc & 0xff) == SQLITE_CANTOPEN) {
        n = 3024;
    } else if (msg.startsWith(QLatin1String("no such table:"))) {
        // The prefix is 14 characters long, so mid(15) also skips the space: "no such table:
        // Orders" yields "Orders".
        n = 3078;
        d = QStringLiteral("The Microsoft Jet database engine cannot find the input table or query '%1'. Make sure it "
                           "exists and that its name is spelled correctly.")
                .arg(msg.mid(15).trimmed());
    } else if (msg.startsWith(QLatin1String("no such column:"))) {
        // A name that cannot be resolved is reported as a parameter without a value, with the name
        // in brackets.
        n = 3061;
        d = QStringLiteral("Too few parameters. Expected 1. (%1)").arg(msg.mid(16).trimmed());
    } else if (msg.contains(QLatin1String("already exists"))) {
        // SQLite's message begins with the kind of object, which separates an existing index from
        // an existing table.
        n = msg.startsWith(QLatin1String("index")) ? 3375 : 3010;
    } else if (msg.startsWith(QLatin1String("duplicate column"))) {
        n = 3191;
    } else if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input")) ||
               msg.startsWith(QLatin1String("near "))) {
        n = 3075;
        d = QStringLiteral("Syntax error in query expression. (%1)").arg(msg);
    } else if (msg.startsWith(QLatin1String("no such function"))) {
        n = 3085;
        d = QStringLiteral("Undefined function in expression. (%1)").arg(msg);
    } else if (msg.contains(QLatin1String("wrong number of arguments"))) {
        n = 3075;
        d = msg;
    } else if (msg.contains(QLatin1String("misuse of aggregate")) || msg.contains(QLatin1String("GROUP BY"))) {
        n = 3122;
        d = QStringLiteral("You tried to execute a query that does not include the specified expression as part of an "
                           "aggregate function. (%1)")
                .arg(msg);
    } else {
        // Anything unmatched keeps 3000 and carries SQLite's own text.
        d = QStringLiteral("Reserved error (%1).").arg(msg);
    }
    // A caller that wants just the number may pass null for the description.
    if (description)
        *description = d.isEmpty() ? errorText(n) : d;
    return n;
}

// Raises the mapped error and keeps the extended SQLite code as the native code, so the exact
// cause survives the mapping of several codes to one number.
void failSqlite(sqlite3* db, int rc, const QString& context, platform::SourceLocation where)
{
    QString d;
    const int n = jetNumberFor(db, rc, &d);
    fail(n, d, db ? sqlite3_extended_errcode(db) : rc, where);
}

// For table and column names: a quote inside is doubled, so a"b becomes "a""b" and cannot end the
// identifier early.
QString quoteId(const QString& name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// For string literals, not names: O'Brien becomes 'O''Brien'.
QString quoteText(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// Sizes are in bytes, except dbText, where 50 is a count of characters. Types that are not listed,
// such as memo and long binary, give 0 for no fixed size.
int defaultSize(int type)
{
    switch (type) {
    case dbBoolean:
    case dbByte: return 1;
    case dbInteger: return 2;
    case dbLong:
    case dbSingle: return 4;
    case dbCurrency:
    case dbDouble:
    case dbDate: return 8;
    case dbText: return 50;
    case dbGUID: return 16;
    default: return 0;
    }
}

// The declared names are chosen so that typeFromDeclared can read the type back from the schema; a
// new type needs a change in both. Types stored as BLOB all come back as dbLongBinary.
QString sqliteType(int type, int size)
{
    switch (type) {
    case dbBoolean: return QStringLiteral("BIT");
    case dbByte: return QStringLiteral("BYTE");
    case dbInteger: return QStringLiteral("SHORT");
    case dbLong: return QStringLiteral("LONG");
    case dbCurrency: return QStringLiteral("CURRENCY");
    case dbSingle: return QStringLiteral("SINGLE");
    case dbDouble: return QStringLiteral("DOUBLE");
    case dbDate: return QStringLiteral("DATETIME");
    // NOCASE makes comparisons and unique indexes on the column ignore the case of ASCII letters.
    // Without a size the column is declared with 255.
    case dbText: return QStringLiteral("TEXT(%1) COLLATE NOCASE").arg(size > 0 ? size : 255);
    case dbMemo: return QStringLiteral("LONGTEXT COLLATE NOCASE");
    case dbBinary:
    case dbLongBinary: return QStringLiteral("BLOB");
    default: return QStringLiteral("BLOB");
    }
}

// The first match wins, so the order is part of the logic: LONGTEXT must be tested before LONG,
// and SMALLINT before the general INT. A column declared without a type is a memo, and an unknown
// name such as DECIMAL is read as dbDouble. *size stays 0 except for text.
int typeFromDeclared(const QString& declared, int* size)
{
    const QString d = declared.toUpper();
    *size = 0;
    // "TEXT(40)" has its brackets at 4 and 7, so two characters from 5 give 40. Without brackets
    // the size is 255.
    auto sized = [&](int t) {
        const int a = d.indexOf(QLatin1Char('(')), b = d.indexOf(QLatin1Char(')'));
        *size = a > 0 && b > a ? d.mid(a + 1, b - a - 1).toInt() : 255;
        return t;
    };
    if (d.startsWith(QLatin1String("BIT")) || d.startsWith(QLatin1String("BOOL")))
        return dbBoolean;
    if (d.startsWith(QLatin1String("BYTE")))
        return dbByte;
    if (d.startsWith(QLatin1String("SHORT")) || d.startsWith(QLatin1String("SMALLINT")))
        return dbInteger;
    if (d.startsWith(QLatin1String("LONGTEXT")) || d.startsWith(QLatin1String("MEMO")))
        return dbMemo;
    if (d.startsWith(QLatin1String("LONG")) || d.contains(QLatin1String("INT")) ||
        d.startsWith(QLatin1String("COUNTER")))
        return dbLong;
    if (d.startsWith(QLatin1String("CURRENCY")))
        return dbCurrency;
    if (d.startsWith(QLatin1String("SINGLE")) || d.startsWith(QLatin1String("FLOAT4")))
        return dbSingle;
    if (d.startsWith(QLatin1String("DOUBLE")) || d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")))
        return dbDouble;
    if (d.startsWith(QLatin1String("DATE")))
        return dbDate;
    if (d.contains(QLatin1String("CHAR")) || d.startsWith(QLatin1String("TEXT")))
        return sized(dbText);
    if (d.contains(QLatin1String("CLOB")))
        return dbMemo;
    if (d.contains(QLatin1String("BLOB")))
        return dbLongBinary;
    if (d.isEmpty())
        return dbMemo;
    return dbDouble;
}

// ---- dates ------------------------------------------------------------------
namespace {
// One format shared by the whole process, built on first use and so ready even for calls made
// during static initialisation.
QString& shortForm()
{
    static QString form = QStringLiteral("dd/MM/yyyy");
    return form;
}
}  // namespace
}  // namespace detail

QString shortDateFormat()
{
    return detail::shortForm();
}
// An empty format brings back the default.
void setShortDateFormat(const QString& format)
{
    detail::shortForm() = format.isEmpty() ? QStringLiteral("dd/MM/yyyy") : format;
}
// Leaves out the part that carries nothing: 5 March 2024 at 14:30 gives "05/03/2024 14:30:00", the
// same day at midnight just the date, and a time on 30 Dec 1899, the zero day, just the time. The
// zero day at midnight is shown as a date.
QString dateText(const QDateTime& dt)
{
    if (!dt.isValid())
        return {};
    const bool dayZero = dt.date() == QDate(1899, 12, 30);
    const bool midnight = dt.time() == QTime(0, 0);
    if (dayZero && !midnight)
        return dt.time().toString(QStringLiteral("HH:mm:ss"));
    const QString d = dt.date().toString(detail::shortForm());
    return midnight ? d : d + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
}

namespace detail {

// The fixed-width form with the year first sorts as text in date order, so the database can
// compare dates as strings. Fractions of a second are dropped.
QString dateToStorage(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    const int y = d.year();
    // The fast path below has room for exactly four year digits and no sign; other values go
    // through Qt's formatter.
    if (!d.isValid() || !t.isValid() || y < 0 || y > 9999)
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // "yyyy-MM-dd HH:mm:ss" without the locale's formatter
    char16_t out[19];
    auto put = [&out](int at, int v, int digits) {
        // Digits are written from the right and padded with zeros: put(5, 3, 2) writes '3' at 6
        // and '0' at 5.
        for (int i = digits - 1; i >= 0; --i, v /= 10)
            out[at + i] = char16_t(u'0' + v % 10);
    };
    put(0, y, 4);
    out[4] = u'-';
    put(5, d.month(), 2);
    out[7] = u'-';
    put(8, d.day(), 2);
    out[10] = u' ';
    put(11, t.hour(), 2);
    out[13] = u':';
    put(14, t.minute(), 2);
    out[16] = u':';
    put(17, t.second(), 2);
    return QString(reinterpret_cast<const QChar*>(out), 19);
}

// Reads exactly n characters, so the caller must know that they are there. A character that is not
// a digit gives -1, which is no month or day, so QDate comes out invalid.
static int num(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

QDateTime dateFromStorage(const char* t, int len)
{
    // The length is tested before t[4] and t[7] are read. The character at position 10 is not
    // looked at, so a space and a "T" before the time both pass. Text without this shape goes to
    // Qt's ISO parser and may give an invalid result.
    if (len >= 10 && t[4] == '-' && t[7] == '-') {
        QDate d(num(t, 4), num(t + 5, 2), num(t + 8, 2));
        QTime tm(0, 0, 0);
        if (len >= 19)
            tm = QTime(num(t + 11, 2), num(t + 14, 2), num(t + 17, 2));
        return QDateTime(d, tm);
    }
    return QDateTime::fromString(QString::fromUtf8(t, len), Qt::ISODate);
}

// Returns false when the value cannot be read as a date. A QDateTime is passed on as it is, even
// an invalid one, so callers must also test isValid().
bool toDateTime(const QVariant& v, QDateTime* out)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: *out = v.toDateTime(); return true;
    case QMetaType::QDate: *out = QDateTime(v.toDate(), QTime(0, 0)); return true;
    // A time alone is placed on the zero day, which dateText shows as just a time.
    case QMetaType::QTime: *out = QDateTime(QDate(1899, 12, 30), v.toTime()); return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        // days since 30 Dec 1899, fraction = time of day, from the year 100 to 9999
        const double d = v.toDouble();
        // Negated so that NaN is refused as well, before the value reaches the casts below.
        if (!(d >= -657434.0 && d < 2958466.0))
            return false;
        // floor keeps the fraction from zero up to one, also before the zero day. 2.75 gives 2
        // days and 64800 seconds, which is 1 Jan 1900 18:00.
        const double days = std::floor(d);
        // Rounding can give the full 86400; addSecs then moves on to the next day, where a QTime
        // could not hold it.
        const qint64 secs = qint64(std::llround((d - days) * 86400.0));
        *out = QDateTime(QDate(1899, 12, 30).addDays(qint64(days)), QTime(0, 0)).addSecs(secs);
        return true;
    }
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        const QByteArray u = s.toUtf8();
        // The storage form is tried first, then the list in order until one fits. The day stands
        // before the month, so "5/3/2024" is 5 March.
        QDateTime dt = dateFromStorage(u.constData(), int(u.size()));
        static const char* formats[] = {"d/M/yyyy H:mm:ss", "d/M/yyyy H:mm", "d/M/yyyy", "d-M-yyyy",
                                        "yyyy/M/d",         "H:mm:ss",       "H:mm",     "d MMM yyyy"};
        for (const char* f : formats) {
            if (dt.isValid())
                break;
            dt = QDateTime::fromString(s, QLatin1String(f));
            if (!dt.isValid()) {
                QDate d = QDate::fromString(s, QLatin1String(f));
                if (d.isValid())
                    dt = QDateTime(d, QTime(0, 0));
            }
        }
        if (!dt.isValid())
            return false;
        *out = dt;
        return true;
    }
    default: return false;
    }
}

// ---- conversion -------------------------------------------------------------
[[noreturn]] static void overflow(const QString& field)
{
    fail(3349, QStringLiteral("Numeric field overflow. (%1)").arg(field));
}
// Does not return, so callers can use their value after this check without another test.
[[noreturn]] static void mismatch(const QString& field)
{
    fail(3421, QStringLiteral("Data type conversion error. (%1)").arg(field));
}

[[noreturn]] static void tooLong(const QString& field)
{
    fail(3163,
         QStringLiteral("The field is too small to accept the amount of data you attempted to add. Try inserting or "
                        "pasting less data. (%1)")
             .arg(field));
}

// A text read as a number: digits with one "." and an exponent, signs, spaces around it;
// True/False and Yes/No. Nothing the locale or C's reader would add (thousands, currency
// signs, brackets, hex, NaN, infinity). A number too large comes back infinite.
static bool textNumber(const QString& text, double* out)
{
    const QString s = text.trimmed();
    // True is -1 here, the same value convertForColumn stores in a Yes/No column.
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        s.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0) {
        *out = -1;
        return true;
    }
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
        s.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0) {
        *out = 0;
        return true;
    }
    for (const QChar ch : s)
        if (!((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('.') ||
              ch == QLatin1Char('e') || ch == QLatin1Char('E') || ch == QLatin1Char('+') || ch == QLatin1Char('-')))
            return false;
    bool ok = false;
    *out = s.toDouble(&ok);
    return ok || std::isinf(*out);
}

// Gives the plain numeric reading, without range checks; number() adds those. The casts of
// constData are valid only because typeId has just named the held type.
static bool toNumber(const QVariant& v, double* out)
{
    switch (v.typeId()) {
    // the common forms read as they are held, without QMetaType's conversion
    case QMetaType::Double: *out = *static_cast<const double*>(v.constData()); return true;
    case QMetaType::Int: *out = *static_cast<const int*>(v.constData()); return true;
    case QMetaType::Bool: *out = v.toBool() ? -1 : 0; return true;
    case QMetaType::QString: return textNumber(*static_cast<const QString*>(v.constData()), out);
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime dt = v.toDateTime();
        // The reverse of the numeric case in toDateTime: 1 Jan 1900 18:00 is 237600 seconds after
        // the base, which gives 2.75.
        const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
        *out = double(base.secsTo(dt)) / 86400.0;
        return true;
    }
    default: {
        bool ok = false;
        *out = v.toDouble(&ok);
        return ok;
    }
    }
}

// The value as a number a column can hold: 3421 for no number (NaN is none), 3349 for an
// infinite one.
static double number(const QVariant& v, const QString& field)
{
    double d;
    if (!toNumber(v, &d) || std::isnan(d))
        mismatch(field);
    if (std::isinf(d))
        overflow(field);
    return d;
}

// Turns a caller's value into the form a column stores, or raises: an int for Yes/No and whole
// numbers, a double for currency and floating types, text for dates. size limits dbText alone, and
// only when above 0. field is used just to name the column in the error.
QVariant convertForColumn(const QVariant& v, int type, int size, const QString& field)
{
    if (isNull(v))
        return type == dbBoolean ? QVariant(0) : QVariant();  // a Yes/No column holds no Null: No
    const int id = v.typeId();
    switch (type) {
    case dbBoolean: {
        if (id == QMetaType::Bool)
            return QVariant(*static_cast<const bool*>(v.constData()) ? -1 : 0);
        return QVariant(number(v, field) != 0 ? -1 : 0);
    }
    case dbByte:
    case dbInteger:
    case dbLong: {
        // Whole numbers are checked in 64 bits before they are narrowed, and need no detour
        // through a double.
        if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt) {
            const qint64 i = id == QMetaType::Int    ? qint64(*static_cast<const int*>(v.constData()))
                : id == QMetaType::LongLong ? *static_cast<const qint64*>(v.constData())
                                            : qint64(*static_cast<const uint*>(v.constData()));
            const qint64 lo = type == dbByte ? 0 : type == dbInteger ? -32768 : std::numeric_limits<qint32>::min();
            const qint64 hi = type == dbByte ? 255 : type == dbInteger ? 32767 : std::numeric_limits<qint32>::max();
            if (i < lo || i > hi)
                overflow(field);
            return QVariant(int(i));
        }
        const double d = std::nearbyint(number(v, field));  // to even, as the engine rounds
        const double lo = type == dbByte ? 0 : type == dbInteger ? -32768 : -2147483648.0;
        const double hi = type == dbByte ? 255 : type == dbInteger ? 32767 : 2147483647.0;
        // The range is checked after rounding: 255.4 becomes 255 and fits a byte, while 255.5
        // becomes 256 and overflows.
        if (d < lo || d > hi)
            overflow(field);
        return QVariant(int(d));
    }
    case dbCurrency: {
        Currency c;
        if (id == QMetaType::QString) {
            bool ok = false;
            // Text is first read exactly. What fromString refuses but textNumber accepts, such as
            // "1e3" or "yes", then goes through a double.
            c = Currency::fromString(v.toString(), &ok);
            if (!ok) {
                const double d = number(v, field);
                // Stays inside the range fromDouble accepts, so a large amount raises 3349 with
                // the field's name and not the general overflow 6.
                if (!(std::fabs(d) <= 922337203685477.0))
                    overflow(field);
                c = Currency::fromDouble(d);
            }
        } else if (id == QMetaType::Int || id == QMetaType::LongLong) {
            const qint64 i = v.toLongLong();
            // Within this limit i * 10000 still fits 64 bits.
            if (i > 922337203685477LL || i < -922337203685477LL)
                overflow(field);
            c.scaled = i * 10000;
        } else {
            const double d = number(v, field);
            if (std::fabs(d) > 922337203685477.0)
                overflow(field);
            c = Currency::fromDouble(d);
        }
        // The column holds the amount as a double and not the scaled count: 12345 is stored as
        // 1.2345.
        return QVariant(double(c.scaled) / 10000.0);
    }
    case dbSingle:
    case dbDouble: {
        const double d = number(v, field);
        if (type == dbSingle) {
            // Tested before narrowing to float. The result is widened again, so the stored value
            // has float precision: 0.1 becomes about 0.100000001.
            if (std::fabs(d) > 3.402823466e38)
                overflow(field);
            return QVariant(double(float(d)));
        }
        return QVariant(d);
    }
    case dbDate: {
        QDateTime dt;
        if (!toDateTime(v, &dt) || !dt.isValid())
            mismatch(field);
        return QVariant(dateToStorage(dt));
    }
    case dbText:
    case dbMemo: {
        if (id == QMetaType::QString) {
            // a text is stored as it is, sharing the caller's string
            const QString& t = *static_cast<const QString*>(v.constData());
            // The length is counted in QString's UTF-16 units, so a character outside the basic
            // plane takes two.
            if (type == dbText && size > 0 && t.size() > size)
                tooLong(field);
            return v;
        }
        QString s;
        switch (v.typeId()) {
        case QMetaType::Bool: s = v.toBool() ? QStringLiteral("True") : QStringLiteral("False"); break;
        case QMetaType::QDateTime: s = dateText(v.toDateTime()); break;
        case QMetaType::QDate: s = dateText(QDateTime(v.toDate(), QTime(0, 0))); break;
        // Fifteen digits hide the binary noise: 0.1 + 0.2 is written as "0.3". A float gets seven
        // for the same reason.
        case QMetaType::Double: s = QString::number(v.toDouble(), 'g', 15); break;
        case QMetaType::Float: s = QString::number(v.toFloat(), 'g', 7); break;
        default: s = v.toString();
        }
        if (type == dbText && size > 0 && s.size() > size)
            tooLong(field);
        return QVariant(s);
    }
    // Other types, such as binary, pass through unconverted and unchecked.
    default: return v;
    }
}

// True for exactly those types that convertForColumn turns into an int or a double; a new numeric
// type has to be added in both.
bool convertedWhenStored(int type)
{
    return type == dbBoolean || type == dbByte || type == dbInteger || type == dbLong || type == dbCurrency ||
        type == dbSingle || type == dbDouble;
}

// keep tells SQLite who owns the bytes: with SQLITE_TRANSIENT it makes its own copy, with
// SQLITE_STATIC the caller must keep them unchanged for as long as they are bound.
void bindText(sqlite3_stmt* st, int i, const QByteArray& utf8, sqlite3_destructor_type keep)
{
    // Given its terminator, SQLite holds the text as terminated: the checks' text functions
    // (length) then read it in place instead of copying it to add one. A text with a NUL
    // inside is bound by its length, so it stays whole.
    const bool terminated = !utf8.contains('\0');
    sqlite3_bind_text(st, i, utf8.constData(), terminated ? -1 : int(utf8.size()), keep);
}

// Binds by the type the value holds, not by the column's type, so range checks belong in
// convertForColumn beforehand. Yes/No values and dates take the same stored form as there.
void bindValue(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (isNull(v)) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    // the stored forms, without going through QMetaType's conversion
    case QMetaType::Int: sqlite3_bind_int64(st, i, *static_cast<const int*>(v.constData())); return;
    case QMetaType::Double: {
        // SQLite would hold a NaN as Null
        const double d = *static_cast<const double*>(v.constData());
        if (std::isnan(d))
            fail(3421, QStringLiteral("Data type conversion error."));
        sqlite3_bind_double(st, i, d);
        return;
    }
    // The UTF-8 bytes are a temporary that dies with this statement, so SQLite has to copy them.
    case QMetaType::QString: bindText(st, i, static_cast<const QString*>(v.constData())->toUtf8(), SQLITE_TRANSIENT); return;
    case QMetaType::Bool: sqlite3_bind_int(st, i, v.toBool() ? -1 : 0); break;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar: sqlite3_bind_int64(st, i, v.toLongLong()); break;
    case QMetaType::Float:
        if (std::isnan(v.toFloat()))
            fail(3421, QStringLiteral("Data type conversion error."));
        sqlite3_bind_double(st, i, v.toDouble());
        break;
    case QMetaType::QDateTime:
    case QMetaType::QDate: bindText(st, i, dateToStorage(v.toDateTime()).toUtf8(), SQLITE_TRANSIENT); break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        // the database is UTF-8: converting here is cheaper than SQLite's own translation
        bindText(st, i, v.toString().toUtf8(), SQLITE_TRANSIENT);
    }
}

// Saves SQLite's copy of a text by parking the UTF-8 bytes in held. The caller must keep held
// alive and untouched until the parameter is bound again or the statement is done, and needs a
// separate one for each parameter. Values other than text go to bindValue, which leaves held
// alone.
void bindHeld(sqlite3_stmt* st, int i, const QVariant& v, QByteArray& held)
{
    if (v.typeId() != QMetaType::QString)
        return bindValue(st, i, v);
    held = static_cast<const QString*>(v.constData())->toUtf8();
    bindText(st, i, held, SQLITE_STATIC);
}

static QVariant textValue(sqlite3_value* v)
{
    return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
}

// Gives an int where the number fits 32 bits and a qint64 otherwise: 3000000000 comes back as a
// qint64. Code that tests typeId must expect both.
static QVariant wholeValue(sqlite3_value* v)
{
    const qint64 n = sqlite3_value_int64(v);
    return n >= INT32_MIN && n <= INT32_MAX ? QVariant(int(n)) : QVariant(n);
}

// Reads by the column's type first. SQLite lets a column hold values of another storage class, so
// a value that does not suit its type falls to the second switch and is returned as what it is:
// text in a dbLong column comes back as a string.
QVariant readValue(sqlite3_stmt* st, int i, int type)
{
    // The column's value read once, then taken apart without asking the statement again for
    // each part. A connection is used from one thread only, as reading a statement's value
    // this way requires.
    sqlite3_value* v = sqlite3_column_value(st, i);
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_NULL)
        return QVariant();
    switch (type) {
    // Any number but zero is True, so rows written with 1 read the same as those with -1.
    case dbBoolean: return QVariant(sqlite3_value_int64(v) != 0);
    case dbByte:
    case dbInteger:
    case dbLong:
        if (t == SQLITE_INTEGER)
            return wholeValue(v);
        break;
    // Rounds back to four decimals, so a computed 0.30000000000000004 is read as 0.3.
    case dbCurrency: return QVariant(double(std::llround(sqlite3_value_double(v) * 10000.0)) / 10000.0);
    case dbSingle: return QVariant(float(sqlite3_value_double(v)));
    case dbDouble: return QVariant(sqlite3_value_double(v));
    case dbDate:
        if (t == SQLITE_TEXT) {
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return QVariant(dateFromStorage(p, sqlite3_value_bytes(v)));
        }
        break;
    case dbText:
    case dbMemo:
        if (t == SQLITE_TEXT)
            return textValue(v);
        break;
    default: break;
    }
    // Reached by types without a case above and by values whose storage class did not match.
    switch (t) {
    case SQLITE_INTEGER: return wholeValue(v);
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default: return textValue(v);
    }
}

}  // namespace detail
}  // namespace platform::dao
