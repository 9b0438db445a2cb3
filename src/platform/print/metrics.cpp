/*
 * Measures text for the print layer, reusing font metrics from a small cache that all callers
 * share.
 */
#include "platform/print/metrics.h"

#include <deque>
#include <utility>

namespace platform::print {

const QFontMetricsF& metricsFor(const FontSpec& spec)
{
    // A document uses few fonts: the last ones are kept.
    static std::deque<std::pair<FontSpec, QFontMetricsF>> kept;
    for (const auto& [s, m] : kept) {
        if (s == spec)
            return m;
    }
    // Eviction follows insertion order, since a hit above does not move its entry: a seventeenth
    // font drops the one added first.
    if (kept.size() >= 16)
        kept.pop_front();
    kept.emplace_back(spec, QFontMetricsF(printFont(spec)));
    return kept.back().second;
}

double textWidth(const QFontMetricsF& m, const QString& text)
{
    if (!text.contains(QLatin1Char('\n')))
        return m.horizontalAdvance(text);
    double w = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        w = std::max(w, m.horizontalAdvance(line));
    return w;
}

}  // namespace platform::print
