#include "loopback.h"

namespace testsupport {

QString takeLoopbackHost(int& next)
{
    if (next == kWalkthroughHost)
        ++next;
    return QStringLiteral("127.0.0.%1").arg(next++);
}

}  // namespace testsupport
