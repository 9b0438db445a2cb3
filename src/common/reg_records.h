#pragma once
// A register's modified mark and its removal from every table (module RegRecords).

#include <QString>
#include <QStringList>
#include <cstdint>

bool IsRegisterModified(const QString& regnum);
void MarkRegisterModified(const QString& regnum, bool modified);
// Removes the register, tells the user and logs the removal.
void DeleteRegister(const QString& reg_Num, int16_t reg_Type);
// Removes one register (or, with DeletePluAndDeptData, every product and
// department) in one transaction; False, with nothing changed, when a step fails.
bool ZotRegisterFromDatabase(const QString& reg_Number, bool DeletePluAndDeptData);
// After a failed ZotRegisterFromDatabase: "  " and the message of the
// database's storage fault that stopped it (another program holding it, a
// full disk); empty for any other failure.
QString storageFaultNote();
// The per-register tables a removal empties, in order.
const QStringList& registerTables();
