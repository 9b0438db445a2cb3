#pragma once
// Register look-ups for the forms that work on one register, and the facts a
// register-type code gives (module GUIcommon).

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

// "an RZ-1020", "a KM-1200", "an RZ-1040S" ...
QString EcrDescription(int16_t register_type);
int16_t NumberOfKeyboardLevels(int16_t reg_Type);

// Fills current_Form's cbRegno from RegisterParameters and selects an entry.
void GUIpopulate_cbRegno(QWidget* current_Form, int16_t fds_File, bool include_Reg_Names = false,
                         bool only_Tcp_Regs = false);
QString GetRegisterNumber(QWidget* current_Form);
QString GetRegisterType(QWidget* current_Form, bool Get_From_Database = false, const QString& reg_Num = {});
QString GetRegisterName(QWidget* current_Form, bool Get_From_Database = false, const QString& reg_Num = {});
void SaveRegisterName(const QString& reg_Num, const QString& new_Name);
void LoadRegDetailsFrame(QWidget* current_Form);

namespace common {
// The main window's last register used (hook lastRegisterNumberUsed).
QString lastRegisterNumberUsed();
}  // namespace common
