/*
 * Finds a register's row in RegisterParameters, renames the register there, and answers questions
 * about a type code through rvlink::regtypes. SaveRegisterName gets its editable row from
 * registerParametersRow, which needs TheDatabase to be set. The last register used is one global,
 * open to other code directly or through its accessor in common.
 */
#include "common/reg_lookups.h"

#include "common/common_hooks.h"
#include "common/null_safe.h"
#include "common/rv_misc.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/register_types.h"
#include "platform/errors.h"

QString lastRegisterNumberUsed;

namespace {

platform::dao::Database& db()
{
    if (!TheDatabase)
        platform::raise(91, {}, QStringLiteral("GUIcommon"));
    return *TheDatabase;
}

}  // namespace

namespace common {

// reg_Num is compared as given, without RNFormat, so pass it in its stored form.
platform::dao::RecordsetPtr registerParametersRow(const QString& reg_Num)
{
    FS_PROC("GUIcommon", "Function registerParametersRow", faults::fsArgs("reg_Num", reg_Num));
    return db().OpenRecordset(QStringLiteral("SELECT * FROM RegisterParameters WHERE RegisterNumber = ?"),
                              platform::dao::dbOpenDynaset, platform::dao::Parameters{reg_Num});
}

QString lastRegisterNumberUsed()
{
    FS_PROC("GUIcommon", "Function lastRegisterNumberUsed");
    // The leading :: picks the global variable; the bare name here would mean this function.
    return ::lastRegisterNumberUsed;
}

}  // namespace common

QString EcrDescription(int16_t register_type)
{
    FS_PROC("GUIcommon", "Function EcrDescription", faults::fsArgs("register_type", register_type));
    return rvlink::regtypes::ecrDescription(register_type);
}

int16_t NumberOfKeyboardLevels(int16_t reg_Type)
{
    FS_PROC("GUIcommon", "Function NumberOfKeyboardLevels", faults::fsArgs("reg_Type", reg_Type));
    return rvlink::regtypes::keyboardLevels(reg_Type);
}

void SaveRegisterName(const QString& reg_Num, const QString& new_Name)
{
    FS_PROC("GUIcommon", "Sub SaveRegisterName", faults::fsArgs("reg_Num", reg_Num, "new_Name", new_Name));
    auto rs = common::registerParametersRow(reg_Num);
    // With no matching row the rename does nothing and reports nothing.
    if (!rs->EOF_()) {
        rs->Edit();
        rs->Fields("RegisterName").setValue(new_Name);
        rs->Update();
    }
    rs->Close();
}
