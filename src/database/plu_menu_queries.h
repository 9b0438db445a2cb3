#pragma once
// The two stored queries that list every register's PLU menus together with
// the site's products, for the PLU menu editor.

#include "platform/dao/dao.h"

#include <QString>
#include <cstdint>

extern const QString qryMenuPlusSql;
extern const QString qryMenuPlus14Sql;

// Replaces qryMenuPlus and qryMenuPlus14 in the database. 0, or the engine's
// error number of the creation that failed.
int16_t CreatePluMenuQuerydef(platform::dao::Database& db);
