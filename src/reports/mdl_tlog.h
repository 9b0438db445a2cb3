#pragma once
// The transaction-log report (module mdlTLog): every item sale and points
// transaction of an identified member in the T-Log server's TLogData becomes
// a row of TLogReport, named by the product list of the register's location.

#include "platform/dao/dao.h"

#include <QString>
#include <vector>

// A location whose database exists, open for the run with its products (by Code).
struct TLogLocation {
    platform::dao::DatabasePtr db;
    platform::dao::RecordsetPtr products;
};
// A register of a listed location.
struct TLogRegister {
    QString registerNumber;
    QString locDesc;
    int location = 0;  // index into tlogLocations
};
// Kept between runs, emptied at the start of the next one.
extern std::vector<TLogLocation> tlogLocations;
extern std::vector<TLogRegister> tlogRegisters;

// The whole report. False when the T-Log database (setting 40 + "\RovanTlog.mdb")
// does not exist (the user is told); True otherwise, also when the user stopped
// at a missing location database (TLogReport then keeps its rows).
bool doTLogReport();
// Opens the location databases of LocationMaster and lists their registers.
// False when the user chose to stop at a location database that does not exist.
bool buildRegisterList();
// The first register-list entry whose number is regnum exactly, or -1.
int findRegisterNumber(const QString& regnum);
// Closes every location database and its products.
void closeDatabases();
