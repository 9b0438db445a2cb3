#include "common/reg_lookups.h"

#include "common/common_hooks.h"
#include "common/null_safe.h"
#include "common/rv_misc.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/fds.h"
#include "link/register_types.h"
#include "platform/errors.h"

#include <QComboBox>
#include <QLabel>
#include <QWidget>

namespace {

platform::dao::Database& db()
{
    if (!TheDatabase)
        platform::raise(91, {}, QStringLiteral("GUIcommon"));
    return *TheDatabase;
}

template <class T>
T* control(QWidget* form, const char* name)
{
    T* c = form ? form->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!c)
        platform::raise(438, {}, QStringLiteral("GUIcommon"));  // object doesn't support this property
    return c;
}

platform::dao::RecordsetPtr registerRow(const QString& reg_Num)
{
    return db().OpenRecordset(QStringLiteral("SELECT * FROM RegisterParameters WHERE RegisterNumber = ?"),
                              platform::dao::dbOpenDynaset, platform::dao::Parameters{reg_Num});
}

bool isPlainNumber(const QString& s)
{
    return isNumericValue(s) && !s.contains(QLatin1Char('.'));
}

}  // namespace

namespace common {

QString lastRegisterNumberUsed()
{
    FS_PROC("GUIcommon", "Function lastRegisterNumberUsed");
    return hooks().lastRegisterNumberUsed();
}

}  // namespace common

QString EcrDescription(int16_t register_type)
{
    FS_PROC("GUIcommon", "Function EcrDescription", faults::fsArgs("register_type", register_type));
    return regtypes::ecrDescription(register_type);
}

int16_t NumberOfKeyboardLevels(int16_t reg_Type)
{
    FS_PROC("GUIcommon", "Function NumberOfKeyboardLevels", faults::fsArgs("reg_Type", reg_Type));
    return regtypes::keyboardLevels(reg_Type);
}

void GUIpopulate_cbRegno(QWidget* current_Form, int16_t fds_File, bool include_Reg_Names, bool only_Tcp_Regs)
{
    FS_PROC("GUIcommon", "Sub GUIpopulate_cbRegno",
            faults::fsArgs("fds_File", fds_File, "include_Reg_Names", include_Reg_Names, "only_Tcp_Regs", only_Tcp_Regs));
    auto* cb = control<QComboBox>(current_Form, "cbRegno");
    {
        const QSignalBlocker quiet(cb);
        cb->clear();
    }
    auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM RegisterParameters ORDER BY RegisterNumber"),
                                 platform::dao::dbOpenSnapshot);
    const QString last = common::lastRegisterNumberUsed();
    int select = 0;
    int count = 0;
    {
        const QSignalBlocker quiet(cb);
        while (!rs->EOF_()) {
            const QString regno = rs->Fields("RegisterNumber").text();
            rs->MoveNext();
            if (only_Tcp_Regs && isPlainNumber(regno))
                continue;
            FDSEntry scratch;
            const bool found = getRVFDSEntry(regno, fds_File, scratch);
            const bool always = fds_File == 164 || fds_File == 179 || fds_File == 195 || fds_File == 210 || fds_File == 212;
            if (!found && !always)
                continue;
            QString entry = regno;
            if (include_Reg_Names) {
                auto row = registerRow(regno);
                const QString name = row->EOF_() ? QString() : NullSafeStr(row->Fields("RegisterName").Value()).toString();
                row->Close();
                if (!name.isEmpty())
                    entry += QStringLiteral(" - ") + name;
            }
            cb->addItem(entry);
            if (regno == last)
                select = count;
            ++count;
        }
        cb->setCurrentIndex(-1);
    }
    rs->Close();
    if (count > 0)
        cb->setCurrentIndex(select);
}

QString GetRegisterNumber(QWidget* current_Form)
{
    FS_PROC("GUIcommon", "Function GetRegisterNumber");
    auto* cb = control<QComboBox>(current_Form, "cbRegno");
    if (cb->currentIndex() < 0)
        return {};
    return SSplit(cb->currentText(), QStringLiteral(" ")).at(0);
}

QString GetRegisterType(QWidget* current_Form, bool Get_From_Database, const QString& reg_Num)
{
    FS_PROC("GUIcommon", "Function GetRegisterType",
            faults::fsArgs("Get_From_Database", Get_From_Database, "reg_Num", reg_Num));
    if (Get_From_Database) {
        auto rs = registerRow(reg_Num);
        // A missing row or a Null type reads as 0, as the other readers do.
        const QString t = rs->EOF_() ? QStringLiteral("0") : NullSafeNum(rs->Fields("RegType").Value()).toString();
        rs->Close();
        return t;
    }
    auto* cb = control<QComboBox>(current_Form, "cbRegisterType");
    if (cb->currentIndex() < 0)
        return {};
    return SSplit(cb->currentText(), QStringLiteral(" ")).at(0);
}

QString GetRegisterName(QWidget* current_Form, bool Get_From_Database, const QString& reg_Num)
{
    FS_PROC("GUIcommon", "Function GetRegisterName",
            faults::fsArgs("Get_From_Database", Get_From_Database, "reg_Num", reg_Num));
    if (Get_From_Database) {
        auto rs = registerRow(reg_Num);
        const QString n = rs->EOF_() ? QString() : NullSafeStr(rs->Fields("RegisterName").Value()).toString();
        rs->Close();
        return n;
    }
    return control<QLabel>(current_Form, "lblRegisterName")->text();
}

void SaveRegisterName(const QString& reg_Num, const QString& new_Name)
{
    FS_PROC("GUIcommon", "Sub SaveRegisterName", faults::fsArgs("reg_Num", reg_Num, "new_Name", new_Name));
    auto rs = registerRow(reg_Num);
    if (!rs->EOF_()) {
        rs->Edit();
        rs->Fields("RegisterName").setValue(new_Name);
        rs->Update();
    }
    rs->Close();
}

void LoadRegDetailsFrame(QWidget* current_Form)
{
    FS_PROC("GUIcommon", "Sub LoadRegDetailsFrame");
    auto* name = control<QLabel>(current_Form, "lblRegisterName");
    auto* type = control<QLabel>(current_Form, "lblRegisterType");
    const QString regno = GetRegisterNumber(current_Form);
    auto rs = registerRow(regno);
    if (AnyData(*rs)) {
        name->setText(NullSafeStr(rs->Fields("RegisterName").Value()).toString());
        type->setText(NullSafeNum(rs->Fields("RegType").Value()).toString());
    } else {
        name->clear();
        type->clear();
    }
    rs->Close();
}
