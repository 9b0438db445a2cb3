#pragma once
// Number display formats as VB's Format writes them: "0", "0.0", "0.00",
// "#,##0.00", literals around the digits, and sections "positive;negative;zero";
// "," and "." write the user's regional separators.

#include <QString>

namespace platform::forms {

QString formatNumber(double value, const QString& format);

}  // namespace platform::forms
