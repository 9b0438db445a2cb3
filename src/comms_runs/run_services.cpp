/*
 * Keeps the one hook table, built on the first call.
 */
#include "comms_runs/run_services.h"

namespace comms_runs {

Hooks& hooks()
{
    static Hooks h;
    return h;
}

}  // namespace comms_runs
