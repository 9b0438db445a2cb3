/*
 * Holds the single hook table, which is built on the first call.
 */
#include "common/common_hooks.h"

namespace common {

Hooks& hooks()
{
    static Hooks h;
    return h;
}

}  // namespace common
