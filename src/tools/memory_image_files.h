#pragma once
// File > Import/Export > "Import All Ram Data from File" and File > Delete
// Files > "Delete AllRam Export Files": memory-image files (XTttttRnnnnnn.are,
// lines RecordNumber,type,"Data") loaded into a register's stored image, and
// removed from the working directory.

#include <QString>
#include <cstdint>

void mnuImportAllRam_Click();
void mnuDeleteAllRamExports_Click();

// Loads import_File into the stored image of register reg_Number (as entered)
// with the type reg_Type. The whole file is read and checked first; the
// register's earlier data go, and its register row (a default one when it had
// none) and the file's rows come, in one transaction. False, with the register
// as it was and the user told why, when the file is missing, empty or has a
// line that is no image row, or the rows cannot be stored.
bool ImportAllRamData(const QString& reg_Number, int16_t reg_Type, const QString& import_File);
