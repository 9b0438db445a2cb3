#pragma once
// The VB run-time functions the program leans on everywhere: Val, the blank-only
// Trim family, the Null-safe conversions and Format. One home for all folders;
// the fault kit's traced forms of the NullSafe functions live in common/null_safe.

#include <QLocale>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace platform::vb {

// Null (or an invalid value), as IsNull sees it.
bool isNull(const QVariant& v);

// The leading number of a text; blanks and tabs anywhere in it are skipped, as
// VB's Val does ("1 2" is 12). No number gives 0.
double Val(const QString& text);

// Trim, LTrim, RTrim: blanks (code 32) only, never tabs or line ends.
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);

// True for a number, or a text that reads as a decimal number (blanks around it
// allowed). Null, the empty text and dates are not numeric.
bool isNumericValue(const QVariant& v, double* number = nullptr);
// A number as a grouping pattern such as "##,##0" writes it: one to three
// digits, then groups of three each led by a comma ("1,500", "-1,000,000",
// "1,500.25"; never "1,5,0" or ",500"). A text without a comma reads as
// isNumericValue reads it.
bool isGroupedNumber(const QString& text, double* number = nullptr);
// A plain decimal number, stricter than isNumericValue: blanks around it, an
// optional sign, at least one digit and at most one decimal point among or
// after the digits (" 7 ", "-5.5", "05", "5."); no exponent ("1e1"), no
// grouping, no point before every digit (".5").
bool isDecimalNumber(const QString& text, double* number = nullptr);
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

// True when a Format pattern formats dates and times (d, m, y, h, n, s in it,
// and not one of the named formats).
bool isDateFormat(const QString& pattern);
// VB's Format: the named formats ("General Number", "Fixed", "Standard",
// "Percent", "Currency", "Yes/No", "True/False"), number patterns ("0000",
// "0.00", "#,##0.00", sections "positive;negative;zero", literals around the
// digits, "%") and date patterns ("dd/mm/yyyy", "hh:nn:ss"). Null gives "";
// a value the pattern cannot take is written as its text.
QString Format(const QVariant& value, const QString& pattern);

// The user's regional number settings, for what windows show and read (VB's
// Format, CStr and CDbl in a window): QLocale's default, the system locale
// (LC_NUMERIC) unless QLocale::setDefault chose another. Files, the wire, SQL
// and Val always use "." and "," (Format and the readers above).
QLocale regionalLocale();
// Format with the regional separators: "," of a pattern is the group
// separator, "." the decimal separator.
QString FormatRegional(const QVariant& value, const QString& pattern);
// A number's text with "." and "," as the regional separators ("12.5" is
// "12,5" in German); other characters unchanged.
QString regionalFromPlain(const QString& text);
// A text typed with the regional separators, as "." and "," write it ("12,5"
// in German is "12.5"); a "." or "," that is no regional separator makes it
// no number. Unchanged where the separators are "." and ",".
QString plainFromRegional(const QString& text);
// isNumericValue, isGroupedNumber and isDecimalNumber of a text typed with
// the regional separators.
bool isRegionalNumber(const QString& text, double* number = nullptr);
bool isRegionalGroupedNumber(const QString& text, double* number = nullptr);
bool isRegionalDecimalNumber(const QString& text, double* number = nullptr);

}  // namespace platform::vb
