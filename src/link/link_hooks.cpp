/*
 * Holds the program's single Hooks object, constructed at the first hooks() call.
 */
#include "link/link_hooks.h"

namespace rvlink {

Hooks& hooks()
{
    static Hooks h;
    return h;
}

}  // namespace rvlink
