#pragma once
// Questions about what the open site database and the working folder hold: a
// file, rows in a table, a register's layout of a file, registers, one
// register, a register served by the Calvera gaming server.

#include <QString>
#include <cstdint>

// The file exists (a relative path lies in the working directory; the name's
// letter case does not matter, as on Windows). Folders are no files.
bool CheckIfFileExists(const QString& tgtFile);
// The table holds at least one row. tbl is a fixed table name of the program.
bool TableDataExists(const QString& tbl);
// Some register has exactly one stored layout of the file.
bool FdsEntryExists(int16_t fileNumber);
bool NoRegistersExist();
// The register (number or IP address, as RNFormat stores it) is in RegisterParameters.
bool CheckIfRegisterExists(const QString& tgtRegister);
// The register's tblTcpConfig row names the Calvera gaming server (GamingInterface 2).
bool isCalveraGamingConfig(const QString& reg_Num);
