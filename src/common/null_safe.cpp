#include "common/null_safe.h"

#include "faults/fs_guard.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace {

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace

bool isNumericValue(const QVariant& v, double* number)
{
    FS_PROC("NullSafe", "Function isNumericValue", faults::fsArgs("v", v));
    if (isNull(v))
        return false;
    switch (v.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return false;
    case QMetaType::Bool:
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

bool toInt32HalfEven(const QVariant& v, int32_t& out)
{
    FS_PROC("NullSafe", "Function toInt32HalfEven", faults::fsArgs("v", v));
    double d = 0;
    if (!isNumericValue(v, &d))
        return false;
    const double r = std::nearbyint(d);  // the default rounding mode: halves to even
    if (r < double(std::numeric_limits<int32_t>::min()) || r > double(std::numeric_limits<int32_t>::max()))
        return false;
    out = int32_t(r);
    return true;
}

QVariant NullSafeStr(const QVariant& v)
{
    // Passwords pass here on their way out of the database: the trace shows
    // the value's type only, never the value.
    FS_PROC("NullSafe", "Function NullSafeStr", faults::fsArgs("v", QString::fromLatin1(v.typeName())));
    if (isNull(v))
        return QString();
    return v;
}

QVariant NullSafeNum(const QVariant& v)
{
    FS_PROC("NullSafe", "Function NullSafeNum", faults::fsArgs("v", v));
    if (!isNumericValue(v))
        return 0;
    return v.toString().trimmed();
}

bool NullSafeBoolean(const QVariant& v, bool nullValue)
{
    FS_PROC("NullSafe", "Function NullSafeBoolean", faults::fsArgs("v", v, "nullValue", nullValue));
    if (isNull(v))
        return nullValue;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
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
    FS_PROC("NullSafe", "Function NullSafeListIndex",
            faults::fsArgs("i", i, "list_count", list_count, "default_li", default_li));
    int32_t n = 0;
    if (!toInt32HalfEven(i, n))
        return default_li;
    if (int64_t(n) > int64_t(list_count) - 1 || n < 0)
        return default_li;
    return n;
}
