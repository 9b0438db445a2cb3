/*
 * Holds the one shared hook table, built on first use.
 */
#include "modem/modem_hooks.h"

namespace modem {

Hooks& hooks()
{
    static Hooks h;
    return h;
}

}  // namespace modem
