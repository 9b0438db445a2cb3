#include "common/null_safe.h"

#include "faults/fs_guard.h"
#include "platform/vb_runtime.h"

// The traced forms of the run-time conversions (module NullSafe).

bool isNumericValue(const QVariant& v, double* number)
{
    FS_PROC("NullSafe", "Function isNumericValue", faults::fsArgs("v", v));
    return platform::vb::isNumericValue(v, number);
}

bool toInt32HalfEven(const QVariant& v, int32_t& out)
{
    FS_PROC("NullSafe", "Function toInt32HalfEven", faults::fsArgs("v", v));
    return platform::vb::toInt32HalfEven(v, out);
}

QVariant NullSafeStr(const QVariant& v)
{
    // Passwords pass here on their way out of the database: the trace shows
    // the value's type only, never the value.
    FS_PROC("NullSafe", "Function NullSafeStr", faults::fsArgs("v", faults::FsTypeName{v.typeName()}));
    return platform::vb::NullSafeStr(v);
}

QVariant NullSafeNum(const QVariant& v)
{
    FS_PROC("NullSafe", "Function NullSafeNum", faults::fsArgs("v", v));
    return platform::vb::NullSafeNum(v);
}

bool NullSafeBoolean(const QVariant& v, bool nullValue)
{
    FS_PROC("NullSafe", "Function NullSafeBoolean", faults::fsArgs("v", v, "nullValue", nullValue));
    return platform::vb::NullSafeBoolean(v, nullValue);
}

int32_t NullSafeListIndex(const QVariant& i, int32_t list_count, int32_t default_li)
{
    FS_PROC("NullSafe", "Function NullSafeListIndex",
            faults::fsArgs("i", i, "list_count", list_count, "default_li", default_li));
    return platform::vb::NullSafeListIndex(i, list_count, default_li);
}
