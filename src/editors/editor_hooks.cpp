/*
 * Keeps the single Hooks object, built on first use, that callers share.
 */
#include "editors/editor_hooks.h"

namespace editors {

Hooks& hooks()
{
    static Hooks h;
    return h;
}

}  // namespace editors
