/*
 * Raises error 91 with the hook's name added to the standard error text.
 */
#include "platform/hooks.h"

#include "platform/errors.h"

namespace platform {

void raiseHookMissing(const char* hook)
{
    raise(91,
          errorText(91) + QStringLiteral(" (hook ") + QString::fromLatin1(hook) + QStringLiteral(" is not installed)"));
}

}  // namespace platform
