/*
 * Holds the one Hooks object, built on first use and shared.
 */
#include "tools/tools_hooks.h"

namespace tools {

Hooks& hooks()
{
    static Hooks h;
    return h;
}

}  // namespace tools
