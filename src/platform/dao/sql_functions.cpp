// The functions the translated statements call, registered on each connection.
#include "platform/dao/internal.h"
#include "platform/vb_runtime.h"

#include <cmath>

namespace platform::dao::detail {

static QString argText(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    default:
        return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_value_text16(v)), sqlite3_value_bytes16(v) / 2);
    }
}

static void resultText(sqlite3_context* c, const QString& s)
{
    sqlite3_result_text16(c, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

static bool anyNull(int n, sqlite3_value** a)
{
    for (int i = 0; i < n; ++i)
        if (sqlite3_value_type(a[i]) == SQLITE_NULL)
            return true;
    return false;
}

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
    if (!isNull(value) && platform::vb::isDateFormat(pattern) && toDateTime(value, &dt) && dt.isValid())
        return platform::vb::Format(dt, pattern);
    return platform::vb::Format(value, pattern);
}

static QVariant valueOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    default: return QVariant(argText(v));
    }
}

static void jetLike(const QString& pat, const QString& text, bool* out)
{
    // * any run, ? one character, # one digit, [abc] [!abc] [a-z] a set; no regard to case
    std::function<bool(int, int)> match = [&](int p, int s) -> bool {
        while (p < pat.size()) {
            const QChar c = pat[p];
            if (c == QLatin1Char('*')) {
                while (p < pat.size() && pat[p] == QLatin1Char('*'))
                    ++p;
                if (p == pat.size())
                    return true;
                for (int k = s; k <= text.size(); ++k)
                    if (match(p, k))
                        return true;
                return false;
            }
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
                if (e < 0)
                    return false;
                QString set = pat.mid(p + 1, e - p - 1);
                bool neg = set.startsWith(QLatin1Char('!'));
                if (neg)
                    set = set.mid(1);
                const QChar t = text[s].toLower();
                bool in = false;
                for (int k = 0; k < set.size(); ++k) {
                    if (k + 2 < set.size() && set[k + 1] == QLatin1Char('-')) {
                        if (t >= set[k].toLower() && t <= set[k + 2].toLower())
                            in = true;
                        k += 2;
                    } else if (set[k].toLower() == t) {
                        in = true;
                    }
                }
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
        return s == text.size();
    };
    *out = match(0, 0);
}

struct FirstLast {
    bool set = false;
    QVariant v;
};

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

void registerFunctions(sqlite3* db, bool* strict)
{
    using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);
    auto reg = [db](const char* name, int n, Fn f) {
        sqlite3_create_function_v2(db, name, n, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f, nullptr, nullptr,
                                   nullptr);
    };
    reg("jet_cat", -1, [](sqlite3_context* c, int n, sqlite3_value** a) {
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
    });
    reg("jet_left", 2, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_null(c);
        resultText(c, argText(a[0]).left(qMax(0, int(numberOf(a[1])))));
    });
    reg("jet_right", 2, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_null(c);
        resultText(c, argText(a[0]).right(qMax(0, int(numberOf(a[1])))));
    });
    auto mid = [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (sqlite3_value_type(a[0]) == SQLITE_NULL)
            return sqlite3_result_null(c);
        const int start = int(numberOf(a[1]));
        if (start < 1)
            return sqlite3_result_error(c, "Invalid procedure call or argument", -1);
        const QString s = argText(a[0]);
        resultText(c, n > 2 ? s.mid(start - 1, qMax(0, int(numberOf(a[2])))) : s.mid(start - 1));
    };
    reg("jet_mid", 2, mid);
    reg("jet_mid", 3, mid);
    reg("jet_len", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_null(c);
        sqlite3_result_int(c, int(argText(a[0]).size()));
    });
    reg("jet_val", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_error(c, "Invalid use of Null", -1);
        const double d = platform::vb::Val(argText(a[0]));
        if (d == std::floor(d) && std::fabs(d) < 9e15)
            sqlite3_result_int64(c, qint64(d));
        else
            sqlite3_result_double(c, d);
    });
    auto nz = [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (sqlite3_value_type(a[0]) != SQLITE_NULL)
            return sqlite3_result_value(c, a[0]);
        if (n > 1)
            return sqlite3_result_value(c, a[1]);
        sqlite3_result_text(c, "", 0, SQLITE_STATIC);
    };
    reg("jet_nz", 1, nz);
    reg("jet_nz", 2, nz);
    reg("jet_iif", 3, [](sqlite3_context* c, int, sqlite3_value** a) {
        const bool t = sqlite3_value_type(a[0]) != SQLITE_NULL && numberOf(a[0]) != 0;
        sqlite3_result_value(c, t ? a[1] : a[2]);
    });
    auto format = [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (sqlite3_value_type(a[0]) == SQLITE_NULL)
            return sqlite3_result_null(c);
        QVariant v = valueOf(a[0]);
        if (v.typeId() == QMetaType::QString) {
            const QByteArray u = v.toString().toUtf8();
            if (u.size() >= 10 && u[4] == '-' && u[7] == '-') {
                const QDateTime dt = dateFromStorage(u.constData(), int(u.size()));
                if (dt.isValid())
                    v = dt;
            }
        }
        resultText(c, n > 1 ? jetFormat(v, argText(a[1])) : argText(a[0]));
    };
    reg("jet_format", 1, format);
    reg("jet_format", 2, format);
    reg("jet_cstr", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_error(c, "Invalid use of Null", -1);
        resultText(c, argText(a[0]));
    });
    reg("jet_trim", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_null(c);
        resultText(c, platform::vb::Trim(argText(a[0])));
    });
    reg("jet_ltrim", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_null(c);
        resultText(c, platform::vb::LTrim(argText(a[0])));
    });
    reg("jet_rtrim", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_null(c);
        resultText(c, platform::vb::RTrim(argText(a[0])));
    });
    reg("jet_int", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_null(c);
        sqlite3_result_double(c, std::floor(numberOf(a[0])));
    });
    reg("jet_fix", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_null(c);
        sqlite3_result_double(c, std::trunc(numberOf(a[0])));
    });
    auto cint = [](sqlite3_context* c, int n, sqlite3_value** a, double lo, double hi) {
        if (anyNull(n, a))
            return sqlite3_result_error(c, "Invalid use of Null", -1);
        bool ok;
        const double d = std::nearbyint(numberOf(a[0], &ok));
        if (!ok)
            return sqlite3_result_error(c, "Type mismatch", -1);
        if (d < lo || d > hi)
            return sqlite3_result_error(c, "Overflow", -1);
        sqlite3_result_int64(c, qint64(d));
    };
    static auto cintS = cint;
    reg("jet_cint", 1, [](sqlite3_context* c, int n, sqlite3_value** a) { cintS(c, n, a, -32768, 32767); });
    reg("jet_clng", 1,
        [](sqlite3_context* c, int n, sqlite3_value** a) { cintS(c, n, a, -2147483648.0, 2147483647.0); });
    reg("jet_cdbl", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_error(c, "Invalid use of Null", -1);
        bool ok;
        const double d = numberOf(a[0], &ok);
        if (!ok)
            return sqlite3_result_error(c, "Type mismatch", -1);
        sqlite3_result_double(c, d);
    });
    reg("jet_ccur", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_error(c, "Invalid use of Null", -1);
        const double d = numberOf(a[0]);
        if (!(std::fabs(d) <= 922337203685477.0))
            return sqlite3_result_error(c, "Overflow", -1);
        sqlite3_result_double(c, Currency::fromDouble(d).toDouble());
    });
    reg("jet_str", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (anyNull(n, a))
            return sqlite3_result_null(c);
        const double d = numberOf(a[0]);
        const QString s = argText(a[0]);
        resultText(c, d >= 0 ? QLatin1Char(' ') + s : s);
    });
    reg("jet_chr", 1,
        [](sqlite3_context* c, int, sqlite3_value** a) { resultText(c, QString(QChar(char16_t(numberOf(a[0]))))); });
    reg("jet_asc", 1, [](sqlite3_context* c, int, sqlite3_value** a) {
        const QString s = argText(a[0]);
        if (s.isEmpty())
            return sqlite3_result_error(c, "Invalid procedure call or argument", -1);
        sqlite3_result_int(c, s[0].unicode());
    });
    auto instr = [](sqlite3_context* c, int n, sqlite3_value** a) {
        int start = 1, k = 0;
        if (n == 3) {
            start = int(numberOf(a[0]));
            k = 1;
        }
        if (sqlite3_value_type(a[k]) == SQLITE_NULL || sqlite3_value_type(a[k + 1]) == SQLITE_NULL)
            return sqlite3_result_null(c);
        sqlite3_result_int(c, int(argText(a[k]).indexOf(argText(a[k + 1]), start - 1, Qt::CaseInsensitive)) + 1);
    };
    reg("jet_instr", 2, instr);
    reg("jet_instr", 3, instr);
    sqlite3_create_function_v2(
        db, "jet_now", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context* c, int, sqlite3_value**) { resultText(c, dateToStorage(QDateTime::currentDateTime())); },
        nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        db, "jet_date", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context* c, int, sqlite3_value**) {
            resultText(c, dateToStorage(QDateTime(QDate::currentDate(), QTime(0, 0))));
        },
        nullptr, nullptr, nullptr);
    auto part = [](sqlite3_context* c, sqlite3_value* v, int which) {
        QDateTime dt;
        if (sqlite3_value_type(v) == SQLITE_NULL || !toDateTime(valueOf(v), &dt))
            return sqlite3_result_null(c);
        sqlite3_result_int(c, which == 0 ? dt.date().year() : which == 1 ? dt.date().month() : dt.date().day());
    };
    static auto partS = part;
    reg("jet_year", 1, [](sqlite3_context* c, int, sqlite3_value** a) { partS(c, a[0], 0); });
    reg("jet_month", 1, [](sqlite3_context* c, int, sqlite3_value** a) { partS(c, a[0], 1); });
    reg("jet_day", 1, [](sqlite3_context* c, int, sqlite3_value** a) { partS(c, a[0], 2); });
    reg("jet_isnull", 1, [](sqlite3_context* c, int, sqlite3_value** a) {
        sqlite3_result_int(c, sqlite3_value_type(a[0]) == SQLITE_NULL ? -1 : 0);
    });
    reg("jet_space", 1, [](sqlite3_context* c, int, sqlite3_value** a) {
        resultText(c, QString(qMax(0, int(numberOf(a[0]))), QLatin1Char(' ')));
    });
    reg("jet_string", 2, [](sqlite3_context* c, int, sqlite3_value** a) {
        const QString s = argText(a[1]);
        resultText(c, QString(qMax(0, int(numberOf(a[0]))), s.isEmpty() ? QLatin1Char(' ') : s[0]));
    });
    // LIKE with the engine's wildcards
    auto like = [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL)
            return sqlite3_result_null(c);
        bool m = false;
        jetLike(argText(a[0]), argText(a[1]), &m);
        sqlite3_result_int(c, m ? 1 : 0);
    };
    reg("like", 2, like);
    reg("like", 3, like);
    // First / Last aggregates
    auto step = [](sqlite3_context* c, sqlite3_value* v, bool last) {
        auto* st = static_cast<FirstLast**>(sqlite3_aggregate_context(c, sizeof(FirstLast*)));
        if (!*st)
            *st = new FirstLast;
        if (!(*st)->set || last) {
            (*st)->v = valueOf(v);
            (*st)->set = true;
        }
    };
    static auto stepS = step;
    auto final = [](sqlite3_context* c) {
        auto* st = static_cast<FirstLast**>(sqlite3_aggregate_context(c, 0));
        if (!st || !*st)
            return sqlite3_result_null(c);
        resultVariant(c, (*st)->v);
        delete *st;
    };
    sqlite3_create_function_v2(
        db, "jet_first", 1, SQLITE_UTF8, nullptr, nullptr,
        [](sqlite3_context* c, int, sqlite3_value** a) { stepS(c, a[0], false); }, final, nullptr);
    sqlite3_create_function_v2(
        db, "jet_last", 1, SQLITE_UTF8, nullptr, nullptr,
        [](sqlite3_context* c, int, sqlite3_value** a) { stepS(c, a[0], true); }, final, nullptr);
    // strict: failing rows raise; otherwise they are skipped (Execute without dbFailOnError)
    sqlite3_create_function_v2(
        db, "orv_strict", 0, SQLITE_UTF8, strict,
        [](sqlite3_context* c, int, sqlite3_value**) {
            sqlite3_result_int(c, *static_cast<bool*>(sqlite3_user_data(c)) ? 1 : 0);
        },
        nullptr, nullptr, nullptr);
}

}  // namespace platform::dao::detail
