#pragma once
// Conversions of values that may be Null (a database column or a control's value).

#include <QString>
#include <QVariant>
#include <cstdint>

// True for a number, or a text that reads as a decimal number (blanks around it
// allowed). Null, the empty text and dates are not numeric.
bool isNumericValue(const QVariant& v, double* number = nullptr);
// A number rounded to the nearest whole number, halves to the even one; false
// when it is not numeric or does not fit 32 bits.
bool toInt32HalfEven(const QVariant& v, int32_t& out);

// Null gives the empty text; any other value is returned unchanged.
QVariant NullSafeStr(const QVariant& v);
// Null, non-numeric values and failures give the integer 0; a numeric value its
// text with surrounding blanks removed.
QVariant NullSafeNum(const QVariant& v);
// The value as a Boolean; nullValue for Null or a value that does not convert.
bool NullSafeBoolean(const QVariant& v, bool nullValue = false);
// The value when it is a valid index of a list of list_count entries, else default_li.
int32_t NullSafeListIndex(const QVariant& i, int32_t list_count, int32_t default_li);
