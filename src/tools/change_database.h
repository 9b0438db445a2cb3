#pragma once
// Switching the whole program to another site database, and the customer
// folders under "\Customers" that the database commands open and create.

#include <QString>

// The folder "\Customers" at the root of the current drive.
QString customersFolder();
// The answer to a customer-name prompt reduced to one folder name: its last
// path component (after the last "\", "/" or ":") without its extension
// ("a\b.c" gives "b"; "" stays "").
QString customerName(const QString& answer);
// name in folder as it exists, whatever its letter case; folder/name when
// there is none.
QString existingIn(const QString& folder, const QString& name);

// The database file sNewDatabase in folder sBuffer becomes the open site
// database: the folder becomes the working and data directory, the file is
// brought to the current version and opened shared, the user is told when
// show_message is set, the counts, settings, "All ECR Files" boxes and the
// main window's captions follow.
void ChangeCurrentDatabase(const QString& sBuffer, const QString& sNewDatabase, bool show_message);
