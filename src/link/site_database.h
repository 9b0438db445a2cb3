#pragma once
// The one connection to the site database that the whole program shares (none
// while closed). The database layer opens and closes it (OpenVeltraDbase,
// CloseVeltraDbase); the link reads the registers' layouts from its table FDS.

#include "platform/dao/dao.h"

extern platform::dao::DatabasePtr TheDatabase;
