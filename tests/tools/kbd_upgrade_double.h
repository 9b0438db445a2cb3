#pragma once
// The keyboard conversion of the touch-screen library replaced for the tools'
// tests: linked in the library's place, KBDupgrade does what the test sets
// (false while nothing is set).

#include "platform/dao/dao.h"

#include <QString>
#include <functional>

namespace tooltest {

using KbdUpgrade = std::function<bool(platform::dao::Workspace& wrk, platform::dao::Database& db, const QString& reg,
                                      bool isAlreadyVeltraSmart, bool isVeltraLinkDB, bool display_Progress)>;
extern KbdUpgrade kbdUpgrade;

}  // namespace tooltest
