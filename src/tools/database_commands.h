#pragma once
// The main window's database commands: File > "Open Database" and "Create New
// Database", Tools > "Compact/Repair Database".

// Asks for a customer name (or a folder in the browser) and opens that
// folder's site database.
void mnuOpenDatabase_Click();
// Makes an emptied copy of the open database in a new customer folder under
// "\Customers" and offers to open it.
void mnuCreateCustFile_Click();
// Compacts the open database file in place, after the user's confirmation.
void mnuCompactDatabase_Click();
