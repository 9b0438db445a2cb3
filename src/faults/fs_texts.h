#pragma once
// The fault kit's fixed texts, error categories and internal-error report.

#include <QString>
#include <cstdint>

namespace faults {

// The kit text of an id; the empty text for an id the table does not hold.
QString pfMsg(int16_t id);
// The category id of a run-time error number.
int16_t pfErrCategory(int32_t number);
// The name of a category id, "Unknown Error Class" for ids not in the table.
QString pfCategoryName(int16_t category);
// The program's version as the kit shows it: major ".", two-digit minor,
// ".WD [build ", four-digit revision, ", dbVer = ", database version, "]".
QString pfVersionText();
// The kit's last-resort report of a failure inside itself; never raises.
void pfErr(int16_t number, const QString& place);

}  // namespace faults
