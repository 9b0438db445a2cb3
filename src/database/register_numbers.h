#pragma once
// Giving a register a new number or a new type in every table of the site
// database. Each operation runs in one transaction of mainWorkspace: it takes
// effect whole or not at all.

#include "platform/dao/dao.h"

#include <QString>
#include <cstdint>

// Result of a renumbering onto a number that some table already holds: the
// register data would merge, so nothing is changed.
constexpr int16_t kRegisterNumberInUse = 3022;

// Deletes the register's stored data that no longer fit (by type), then
// renumbers it. 0, kRegisterNumberInUse, or the engine's error number (nothing
// changed).
int16_t ChangeRegisterNumber(const QString& new_ecr_Num, const QString& orig_ecr_Num, int16_t orig_ecr_Type,
                             bool renumber_Only, bool include_srv_and_functxt);
// Sets field_Name from orig_ecr_Num to new_ecr_Num in every table that has it.
int16_t UpdateRegisterNumber(platform::dao::Database& db, const QString& field_Name, const QString& new_ecr_Num,
                             const QString& orig_ecr_Num);
// Sets RegType on every row of the register in every table that has it
// (the FreeKeyFunction catalogues excepted).
int16_t ChangeRegTypeInAllTables(platform::dao::Database& db, const QString& reg_Num, int16_t new_reg_type);

namespace database {
// A register number in its stored form: six digits, or an IPv4 address as given.
QString storedRegisterNumber(const QVariant& number);
// A table or field name as an SQL identifier.
QString sqlName(const QString& name);
}  // namespace database
