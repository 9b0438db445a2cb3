#pragma once
// Text measurement of the print layer, at its fixed resolution (one pixel for each twip).

#include "platform/print/document.h"

#include <QFontMetricsF>

namespace platform::print {

// The metrics of a font; the reference stays valid until the next call.
const QFontMetricsF& metricsFor(const FontSpec& spec);

// The width of the widest line of a text.
double textWidth(const QFontMetricsF& m, const QString& text);

}  // namespace platform::print
