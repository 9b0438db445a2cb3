/*
 * Maps host numbers 1 to 127 onto the address block chosen by an environment variable, for single
 * hosts, whole texts and rotating ranges. Every address is formed by loopbackHost, which throws
 * for a number out of range or reserved.
 */
#include "loopback.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QtGlobal>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace testsupport {

int loopbackBlock()
{
    // Read once per process, so later changes to the variable have no effect; a throw leaves it
    // unset and the next call tries again.
    static const int block = [] {
        const QByteArray v = qgetenv("ORV_TEST_LOOPBACK_BLOCK");
        if (v.isEmpty() || v == "0")
            return 0;
        if (v == "1")
            return 1;
        throw std::invalid_argument("ORV_TEST_LOOPBACK_BLOCK must be 0 or 1, not " + v.toStdString());
    }();
    return block;
}

QString loopbackHost(int n)
{
    if (n < 1 || n > 127 || n == kWalkthroughHost)
        throw std::out_of_range("no test loopback address " + std::to_string(n));
    return QStringLiteral("127.0.0.%1").arg(n + 127 * loopbackBlock());
}

QString inLoopbackBlock(QString text)
{
    if (loopbackBlock() == 0)
        return text;
    static const QRegularExpression address(QStringLiteral("\\b127\\.0\\.0\\.(\\d{1,3})\\b"));
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& m : address.globalMatch(text)) {
        out += QStringView(text).sliced(from, m.capturedStart() - from);
        out += loopbackHost(m.captured(1).toInt());
        from = m.capturedEnd();
    }
    out += QStringView(text).sliced(from);
    return out;
}

QString LoopbackRange::take()
{
    if (next_ > last_)
        next_ = first_;
    // Tested after the wrap, so a first_ equal to the reserved number is skipped too. A range of 4
    // to 6 yields 4, 6, 4.
    if (next_ == kWalkthroughHost)
        ++next_;
    taken_ = next_++;
    return loopbackHost(taken_);
}

}  // namespace testsupport
