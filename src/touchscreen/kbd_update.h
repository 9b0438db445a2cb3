#pragma once
// The conversion of a stored touch-screen keyboard to the gaming attribute set
// (module KbdUpdate): two places opened in the attribute numbering at 285, the
// gaming attributes of table GamingNewAttrs added, every attribute and free
// key row given the keyboard's type, and the register's file layouts and
// memory image deleted, all in one transaction of the workspace.

#include "platform/dao/dao.h"

#include <QString>
#include <QVariant>
#include <cstdint>

// True when the conversion was committed, False when it was rolled back
// ("Bad Upgrade"). isAlreadyVeltraSmart and display_Progress are not read:
// the attribute count gives the keyboard's version. isVeltraLinkDB chooses
// the tables with the suffix "3900" (else "KeyAttribute" and "FreeKey").
bool KBDupgrade(platform::dao::Workspace& wrk, platform::dao::Database& db, const QString& register_,
                bool isAlreadyVeltraSmart, bool isVeltraLinkDB, bool display_Progress = true);

// The keyboard version of an attribute count: 569 standard (0), 571 gaming
// (100), 609, 610, 612, 613 the extended set's versions 1 to 4, else -1.
int16_t codeFromAttributeCount(int32_t ac);

// One conversion step over an open record set: version 0 renumbers every row
// (285 and above up by two), gives it the keyboard's type, adds the reference
// rows of the step when asked and moves currentVer to 1; any other version
// sets done. False when a run-time error stopped the step.
bool upgradeGamingAttrs(const QString& regno, int16_t registerType, platform::dao::Recordset& rsAttr,
                        platform::dao::Recordset* rsNewAttr, bool addTheNewAttrs, int16_t& currentVer, bool& done);
// Adds to rsAttr the reference rows whose step column ("V0_1" for version 0)
// is True; the number of rows added.
int32_t addNewAttrs(platform::dao::Recordset& rsAttr, platform::dao::Recordset& rsNewAttr, const QString& regno,
                    int16_t registerType, int16_t currentVer);
// Deletes the register's rows of the tables stored exactly as "FDS" and
// "AllRam"; False when a run-time error stopped it.
bool upgradeAllDatabase(platform::dao::Database& db, const QString& register_);
// Whether a table has exactly two of the columns "RegNum", "RegisterNumber"
// and "RegType" (names compared exactly); the register column's name and
// type code are written out.
bool hasRequiredFields(platform::dao::TableDef& tb, QString& regNumFieldName, int16_t& regNumFieldType);
// The register number as a condition's value for a column of that type code:
// text for a text column (10), else the number.
QVariant fixRegisterNumber(const QVariant& regno, int16_t regnoType);
// The type code of table FDS's RegisterNumber column.
int16_t RegisterNumberType(platform::dao::Database& db);
