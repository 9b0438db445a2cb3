/*
 * Passes KBDupgrade calls on to whatever a test has put in tooltest::kbdUpgrade, and returns false
 * while that is empty; the global keeps its value between tests.
 */
#include "kbd_upgrade_double.h"

#include "touchscreen/kbd_update.h"

namespace tooltest {
KbdUpgrade kbdUpgrade;
}  // namespace tooltest

bool KBDupgrade(platform::dao::Workspace& wrk, platform::dao::Database& db, const QString& register_,
                bool isAlreadyVeltraSmart, bool isVeltraLinkDB, bool display_Progress)
{
    return tooltest::kbdUpgrade && tooltest::kbdUpgrade(wrk, db, register_, isAlreadyVeltraSmart, isVeltraLinkDB,
                                                        display_Progress);
}
