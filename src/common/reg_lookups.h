#pragma once
// Register look-ups and the facts a register-type code gives (module GUIcommon);
// the look-ups on a form's controls are in common/gui_common.

#include "platform/dao/dao.h"

#include <QString>
#include <cstdint>
#include <functional>

// "an RZ-1020", "a KM-1200", "an RZ-1040S" ...
QString EcrDescription(int16_t register_type);
int16_t NumberOfKeyboardLevels(int16_t reg_Type);

void SaveRegisterName(const QString& reg_Num, const QString& new_Name);

// The register last chosen or worked on: the register lists and windows
// start on it.
extern QString lastRegisterNumberUsed;

namespace common {
// The RegisterParameters row of a register (a dynaset) on the open site database.
platform::dao::RecordsetPtr registerParametersRow(const QString& reg_Num);
// lastRegisterNumberUsed, as the register lists read it.
QString lastRegisterNumberUsed();
}  // namespace common
